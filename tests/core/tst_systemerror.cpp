#include "core/systemerror.h"

// Qt
#include <QTest>

// std
#include <algorithm>

// System
#include <cerrno>
#include <cstring>

using namespace vuk;

namespace {

bool hasLatinLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

} // namespace

class TestSystemError : public QObject
{
    Q_OBJECT

private slots:
    void everyFileErrorHasItsOwnReason_data();
    void everyFileErrorHasItsOwnReason();
    void otherNumbersAreNamedByNumber();
    void aFailedWriteIsNoFailedRead();
};

// What open, read, write, fsync, close, rename, link, unlink, rmdir, mkdir, opendir,
// readdir, realpath, flock, stat and access can fail with (errno(3) and their own pages).
void TestSystemError::everyFileErrorHasItsOwnReason_data()
{
    QTest::addColumn<int>("error");

    for (const int error :
         {EACCES,  EPERM,     ENOENT,       ENOTDIR,  EISDIR,      EEXIST,       ENOTEMPTY,
          EROFS,   ENOSPC,    EDQUOT,       EFBIG,    EOVERFLOW,   ENAMETOOLONG, ELOOP,
          EMLINK,  EXDEV,     EBUSY,        ETXTBSY,  EAGAIN,      EINTR,        ECANCELED,
          EILSEQ,  EINVAL,    ENOTSUP,      ENOSYS,   EIO,         ENOMEDIUM,    EUCLEAN,
          EBADMSG, ENXIO,     ENODEV,       ESTALE,   ENOTCONN,    ECONNABORTED, ECONNRESET,
          ENOLINK, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, EREMOTEIO,    ETIMEDOUT,
          EPIPE,   EMFILE,    ENFILE,       ENOMEM,   ENOBUFS,     ENOLCK,       EDEADLK,
          EBADF,   EFAULT,    ESPIPE})
        QTest::newRow(strerrorname_np(error)) << error;
}

void TestSystemError::everyFileErrorHasItsOwnReason()
{
    QFETCH(int, error);
    const QString reason = systemErrorReason(error);
    QVERIFY2(!reason.isEmpty() && !hasLatinLetter(reason), qPrintable(reason));
    QVERIFY2(!reason.contains(QStringLiteral("システムのエラー")), qPrintable(reason));
    QVERIFY(reason != QString::fromLocal8Bit(std::strerror(error)));
}

void TestSystemError::otherNumbersAreNamedByNumber()
{
    QCOMPARE(systemErrorReason(EHWPOISON),
             QStringLiteral("システムのエラーです（エラー番号 %1）").arg(EHWPOISON));
    QCOMPARE(systemErrorReason(4095), QStringLiteral("システムのエラーです（エラー番号 4095）"));
    // No number at all falls through to English.
    for (int error = 0; error < 4096; ++error)
        QVERIFY2(!hasLatinLetter(systemErrorReason(error)), qPrintable(systemErrorReason(error)));
}

// An input/output error met while writing says that the drive could not be written.
void TestSystemError::aFailedWriteIsNoFailedRead()
{
    QCOMPARE(writeErrorReason(EIO), QStringLiteral("ドライブに書き込めません"));
    QCOMPARE(writeErrorReason(ENOSPC), systemErrorReason(ENOSPC));
    QCOMPARE(writeErrorReason(EACCES), systemErrorReason(EACCES));
}

QTEST_GUILESS_MAIN(TestSystemError)
#include "tst_systemerror.moc"
