#include "import/folderlisting.h"

// Local
#include "tests/support/childprocess.h"
#include "tests/support/importfixtures.h"
#include "tests/support/rawnames.h"

// Qt
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// System
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vuk;

namespace {

bool touch(const QString &path)
{
    return test::writeBytes(path, {});
}

QStringList names(const FolderListing &listing)
{
    QStringList result;
    for (const FolderEntry &entry : listing.entries)
        result.append(entry.name);
    return result;
}

// `folder` listed by nobody, in a child that has given up root for it. The child sends the
// listing back through a pipe, which holds it until the child has ended: a listing of a few
// entries, well within the pipe's buffer. The child's exit status: 0 once it has sent the
// listing, 125 where it could not give up root, -signal where a signal ended it.
int listAsNobody(const QByteArray &folder, const QString &folderText, FolderListing &listing)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const int status = test::inChild([&] {
        ::close(ends[0]);
        if (!test::becomeNobody())
            return 125;
        const FolderListing seen = listFolder(folder, folderText, QStringLiteral("*"));
        QByteArray sent;
        QDataStream out(&sent, QIODevice::WriteOnly);
        out << seen.error;
        for (const FolderEntry &entry : seen.entries)
            out << entry.name << entry.nativeName;
        return ::write(ends[1], sent.constData(), size_t(sent.size())) == sent.size() ? 0 : 1;
    });
    ::close(ends[1]);
    QFile pipe;
    if (!pipe.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(ends[0]);
        return -1;
    }
    QDataStream in(pipe.readAll());
    if (status != 0)
        return status;
    in >> listing.error;
    while (!in.atEnd()) {
        FolderEntry entry;
        in >> entry.name >> entry.nativeName;
        listing.entries.append(entry);
    }
    return 0;
}

} // namespace

class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void matching_data();
    void matching();
    void wildcardsInNames_data();
    void wildcardsInNames();
    void naturalOrderOfListing();
    void nativeNames();
    void folderGivenByItsBytes();
    void unreadableFolder_data();
    void unreadableFolder();
    void unreadableByPermission();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// One folder holding every kind of entry the rules tell apart.
void TestFolderListing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"a.bmp", "B.BMP", "IMG_0001.JPG", "photo.jpeg", "x.JPEG", "notes.txt",
                             "album.tp", "album.tpx", "jpg", ".hidden.jpg", "._IMG_0001.JPG"})
        QVERIFY(touch(path(QString::fromLatin1(name))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir.jpg")));
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("y.jpg"))).constData(), 0644), 0);
    QVERIFY(QFile::link(path(QStringLiteral("a.bmp")), path(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(path(QStringLiteral("gone.bmp")), path(QStringLiteral("dangling.jpg"))));
    QVERIFY(QFile::link(path(QStringLiteral("dir.jpg")), path(QStringLiteral("dirlink.jpg"))));
}

void TestFolderListing::matching_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("expected");

    // Left out of every row: dir.jpg and dirlink.jpg (folders), y.jpg (a FIFO),
    // dangling.jpg (no file behind it), .hidden.jpg and ._IMG_0001.JPG (hidden).
    const QStringList images = {"a.bmp",    "B.BMP",      "IMG_0001.JPG",
                                "link.jpg", "photo.jpeg", "x.JPEG"};
    QTest::newRow("import pattern") << "*.bmp;*.jpg" << images;
    QTest::newRow("blanks and empty parts") << "  *.bmp ; ;*.jpg  " << images;
    QTest::newRow("upper-case pattern") << "*.BMP" << QStringList{"a.bmp", "B.BMP"};
    QTest::newRow(".jpeg taken as itself") << "*.jpeg" << QStringList{"photo.jpeg", "x.JPEG"};
    QTest::newRow(".tp stays exact") << "*.tp" << QStringList{"album.tp"};
    QTest::newRow("question mark is one character") << "?.bmp" << QStringList{"a.bmp", "B.BMP"};
    QTest::newRow("star matches an empty run")
        << "*jpg" << QStringList{"IMG_0001.JPG", "jpg", "link.jpg", "photo.jpeg", "x.JPEG"};
    QTest::newRow("star") << "*"
                          << QStringList{"a.bmp",        "album.tp", "album.tpx", "B.BMP",
                                         "IMG_0001.JPG", "jpg",      "link.jpg",  "notes.txt",
                                         "photo.jpeg",   "x.JPEG"};
    QTest::newRow("no pattern") << "" << QStringList{};
}

void TestFolderListing::matching()
{
    QFETCH(QString, patterns);
    QFETCH(QStringList, expected);

    const FolderListing listing =
        listFolder(QFile::encodeName(m_dir->path()), m_dir->path(), patterns);
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QCOMPARE(names(listing), expected);
    QVERIFY(listing.unnamable.isEmpty());
    for (const FolderEntry &entry : listing.entries)
        QCOMPARE(entry.nativeName, QFile::encodeName(entry.name));
}

// Names may hold "*" and "?" themselves; a pattern's "*" still matches any run of them.
void TestFolderListing::wildcardsInNames_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("star before a star") << "*.jpg" << QStringList{"*1.jpg", "a*b.jpg"};
    QTest::newRow("star after a letter") << "a*" << QStringList{"a*b.jpg"};
    QTest::newRow("star alone") << "*" << QStringList{"*1.jpg", "?.bmp", "a*b.jpg"};
    QTest::newRow("question mark") << "?.bmp" << QStringList{"?.bmp"};
}

void TestFolderListing::wildcardsInNames()
{
    QFETCH(QString, patterns);
    QFETCH(QStringList, expected);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("wild")));
    for (const char *name : {"*1.jpg", "?.bmp", "a*b.jpg"})
        QVERIFY(touch(path(QStringLiteral("wild/") + QLatin1String(name))));
    const QString wild = path(QStringLiteral("wild"));
    const FolderListing listing = listFolder(QFile::encodeName(wild), wild, patterns);
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QCOMPARE(names(listing), expected);
}

void TestFolderListing::naturalOrderOfListing()
{
    QTemporaryDir dir;
    for (const char *name :
         {"img10.jpg", "IMG3.jpg", "img2.jpg", "img02.jpg", "Img2.jpg", "img1.bmp", "img100.jpg"})
        QVERIFY(touch(dir.filePath(QString::fromLatin1(name))));

    const FolderListing listing =
        listFolder(QFile::encodeName(dir.path()), dir.path(), QStringLiteral("*.bmp;*.jpg"));
    QCOMPARE(names(listing), (QStringList{"img1.bmp", "Img2.jpg", "img02.jpg", "img2.jpg",
                                          "IMG3.jpg", "img10.jpg", "img100.jpg"}));
}

// Names from a Windows archive arrive as CP932 bytes; a name no encoding gives back exactly
// is reported, not listed under a name that would open another file or none.
void TestFolderListing::nativeNames()
{
    QTemporaryDir dir;
    const QByteArray in = QFile::encodeName(dir.path()) + '/';
    test::RawNames files;
    const QByteArray cp932Name("\x8e\xca\x90\x5e.jpg"); // 写真.jpg
    const QByteArray cp932Tilde("\x81\x60.bmp");        // ～.bmp (U+FF5E only in CP932)
    const QByteArray utf8Name("\xe5\x86\x99\xe7\x9c\x9f"
                              "2.jpg");      // 写真2.jpg
    const QByteArray broken("\xff\xfe.jpg"); // neither UTF-8 nor CP932
    const QByteArray cutLead("a\x82.jpg");   // lead byte without trail
    const QByteArray oneWay("\xed\x40.jpg"); // NEC-selected duplicate, re-encodes as FA 5C
    const QByteArray brokenText("\xff.txt");
    for (const QByteArray &name :
         {cp932Name, cp932Tilde, utf8Name, broken, cutLead, oneWay, brokenText})
        QVERIFY(files.file(in + name));

    const FolderListing listing =
        listFolder(QFile::encodeName(dir.path()), dir.path(), QStringLiteral("*.bmp;*.jpg"));
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QCOMPARE(names(listing), (QStringList{QStringLiteral("写真.jpg"), QStringLiteral("写真2.jpg"),
                                          QStringLiteral("～.bmp")}));
    QCOMPARE(listing.entries[0].nativeName, cp932Name);
    QCOMPARE(listing.entries[1].nativeName, utf8Name);
    QCOMPARE(listing.entries[2].nativeName, cp932Tilde);
    QCOMPARE(listing.unnamable, (QList<QByteArray>{cutLead, oneWay, broken}));

    const QByteArray opened =
        joinNativePath(QFile::encodeName(dir.path()), listing.entries[0].nativeName);
    const int fd = ::open(opened.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    ::close(fd);
}

// A folder whose own name is not UTF-8 is read by its bytes and named by the text given.
void TestFolderListing::folderGivenByItsBytes()
{
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/\x82\xa0\xff";
    test::RawNames files;
    QVERIFY(files.folder(folder));
    QVERIFY(files.file(folder + "/a.jpg"));
    QVERIFY(files.file(folder + "/\x8e\xca\x90\x5e.bmp"));

    FolderListing listing =
        listFolder(folder, QStringLiteral("shown"), QStringLiteral("*.bmp;*.jpg"));
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QCOMPARE(names(listing), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("写真.bmp")}));

    listing = listFolder(folder + "/a.jpg", QStringLiteral("shown/a.jpg"), QStringLiteral("*"));
    QVERIFY(!listing.ok());
    QVERIFY2(listing.error.contains(QStringLiteral("「shown/a.jpg」")), qPrintable(listing.error));
}

void TestFolderListing::unreadableFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "no such folder";
    QTest::newRow("a file") << "a.bmp";
    QTest::newRow("a FIFO") << "y.jpg";
}

void TestFolderListing::unreadableFolder()
{
    QFETCH(QString, name);
    const QString folder = path(name);

    const FolderListing listing =
        listFolder(QFile::encodeName(folder), folder, QStringLiteral("*"));
    QVERIFY(!listing.ok());
    QVERIFY2(listing.error.contains(folder), qPrintable(listing.error));
    QVERIFY(listing.entries.isEmpty());
}

// Root reads every folder whatever its permissions: as root, nobody lists the folder, the
// way to it left open, so that only the folder's own mode keeps it out.
void TestFolderListing::unreadableByPermission()
{
    const QString folder = path(QStringLiteral("dir.jpg"));
    QVERIFY(touch(folder + QStringLiteral("/inside.jpg")));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
    FolderListing listing;
    int child = 0;
    if (::geteuid() == 0) {
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        child = listAsNobody(QFile::encodeName(folder), folder, listing);
    } else {
        listing = listFolder(QFile::encodeName(folder), folder, QStringLiteral("*"));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (child == 125)
        QSKIP("running as root, but could not give up root for nobody");
    QCOMPARE(child, 0);
    if (::geteuid() == 0)
        qInfo("listed as nobody");
    QVERIFY2(!listing.ok(), "a folder of mode 000 was read");
    QVERIFY(listing.error.contains(QStringLiteral("dir.jpg")));
    QVERIFY(listing.entries.isEmpty());
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
