// Local
#include "files/albumtemp.h"
#include "files/commitjournal.h"
#include "files/fileidentity.h"
#include "tests/files/pairfixtures.h"

// Qt
#include <QTemporaryDir>
#include <QTest>

// System
#include <sys/stat.h>
#include <unistd.h>

using namespace vuk;
using namespace vuk::test;

namespace {

enum class Planter
{
    Owner, // the album's owner, who reads it
    Other, // another user
    Root,
};
enum class Kind
{
    Intent,    // completing it would rename the planter's file over the record
    Undo,      // rolling it back would remove both album files, named as its new files
    Temporary, // removing it would remove the planter's file
    Backup,    // an undo whose backup, the planter's file, would replace the record
};
enum class Form
{
    Regular,
    Link, // to a file outside the folder
    Fifo,
};
enum class Reader
{
    Owner,
    Root,
};

constexpr uid_t Nobody = 65534;
constexpr uid_t Intruder = 12345;

} // namespace

// Files of the album's name form put into its folder by someone: what the reader does with
// them depends on who put them there and what they are, never on their names alone.
class TestLeftoverTrust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void onlyOurOwnLeftoversAreActedOn_data();
    void onlyOurOwnLeftoversAreActedOn();

private:
    QByteArray folder() const { return QFile::encodeName(m_dir->path()) + "/album"; }
    QByteArray outside() const { return QFile::encodeName(m_dir->path()) + "/outside"; }
    uid_t owner() const { return ::geteuid() == 0 ? Nobody : ::geteuid(); }
    uid_t uidOf(Planter planter) const;
    bool plant(const QByteArray &name, const QByteArray &bytes, Form form, uid_t uid);
    QByteArray plantKind(Kind kind, Form form, uid_t uid);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLeftoverTrust::initTestCase()
{
    QVERIFY(!oldPair().sheet.isEmpty());
    QVERIFY(!newPair().sheet.isEmpty());
}

void TestLeftoverTrust::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QCOMPARE(::mkdir(folder().constData(), 0755), 0);
    QCOMPARE(::mkdir(outside().constData(), 0755), 0);
    QVERIFY(putFile(outside() + "/secret", "the planter's secret"));
    QVERIFY(putFile(outside() + "/journal", "see below"));
}

uid_t TestLeftoverTrust::uidOf(Planter planter) const
{
    switch (planter) {
    case Planter::Owner:
        return owner();
    case Planter::Other:
        return Intruder;
    case Planter::Root:
        break;
    }
    return 0;
}

// `bytes` under `name` in the album's folder, owned by `uid`: the file itself, a link to a
// file outside that holds them, or a FIFO.
bool TestLeftoverTrust::plant(const QByteArray &name, const QByteArray &bytes, Form form, uid_t uid)
{
    const QByteArray path = folder() + '/' + name;
    bool made = false;
    switch (form) {
    case Form::Regular:
        made = putFile(path, bytes);
        break;
    case Form::Link: {
        const QByteArray target = outside() + "/planted-" + name;
        made = putFile(target, bytes) && ::symlink(target.constData(), path.constData()) == 0;
        break;
    }
    case Form::Fifo:
        made = ::mkfifo(path.constData(), 0644) == 0;
        break;
    }
    return made && (::geteuid() != 0 || ::lchown(path.constData(), uid, uid) == 0);
}

// Plants a leftover of `kind`; returns the name that the reader must name when it leaves
// it alone.
QByteArray TestLeftoverTrust::plantKind(Kind kind, Form form, uid_t uid)
{
    const QByteArray prefix = albumTempPrefix("trip");
    const QByteArray record = fileBytes(folder() + "/trip.tp");
    const QByteArray sheet = fileBytes(folder() + "/trip.bmp");
    const QByteArray evil = newPair().record;
    switch (kind) {
    case Kind::Intent: {
        const QByteArray journal =
            encodeJournal({{"trip.tp", prefix + "0000000a.tmp", 1, identityOf(evil), {}, {}, -1}});
        if (!plant(prefix + "0000000a.tmp", evil, Form::Regular, uid))
            return {};
        return plant(prefix + "0000000b.intent", journal, form, uid) ? prefix + "0000000b.intent"
                                                                     : QByteArray();
    }
    case Kind::Undo: {
        const QByteArray journal = encodeJournal(
            {{"trip.tp", prefix + "0000000a.tmp", 1, identityOf(record), {}, {}, -1},
             {"trip.bmp", prefix + "0000000c.tmp", 1, identityOf(sheet), {}, {}, -1}});
        return plant(prefix + "0000000b.undo", journal, form, uid) ? prefix + "0000000b.undo"
                                                                   : QByteArray();
    }
    case Kind::Temporary:
        return plant(prefix + "0000000a.tmp", evil, form, uid) ? prefix + "0000000a.tmp"
                                                               : QByteArray();
    case Kind::Backup: {
        const QByteArray journal =
            encodeJournal({{"trip.tp", prefix + "0000000a.tmp", 1, identityOf(record),
                            prefix + "0000000d.tmp", identityOf(evil), int64_t(uid)}});
        if (!plant(prefix + "0000000d.tmp", evil, form, uid))
            return {};
        return plant(prefix + "0000000b.undo", journal, Form::Regular, uid)
                   ? prefix + "0000000b.undo"
                   : QByteArray();
    }
    }
    return {};
}

void TestLeftoverTrust::onlyOurOwnLeftoversAreActedOn_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("planter");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("sticky");
    const char *readers[] = {"owner", "root"};
    const char *planters[] = {"owner's", "another user's", "root's"};
    const char *kinds[] = {"intent", "undo", "temporary", "backup"};
    const char *forms[] = {"file", "link", "FIFO"};
    for (int reader = 0; reader < 2; ++reader)
        for (int planter = 0; planter < 3; ++planter)
            for (int kind = 0; kind < 4; ++kind)
                for (int form = 0; form < 3; ++form)
                    for (const bool sticky : {true, false})
                        QTest::addRow("%s reads: %s %s, %s, %s", readers[reader], planters[planter],
                                      kinds[kind], forms[form],
                                      sticky ? "sticky folder" : "group folder")
                            << reader << planter << kind << form << sticky;
}

// Each row: the album afterwards is byte for byte what it was (or recovered, where the
// leftover is the reader's own regular file), nothing outside the folder changed, and the
// reader's message names what it left alone.
void TestLeftoverTrust::onlyOurOwnLeftoversAreActedOn()
{
    QFETCH(int, reader);
    QFETCH(int, planter);
    QFETCH(int, kind);
    QFETCH(int, form);
    QFETCH(bool, sticky);
    const bool root = ::geteuid() == 0;
    if (!root && reader == int(Reader::Root))
        QSKIP("reading as root needs root");
    if (!root && planter != int(Planter::Owner))
        QSKIP("planting another user's or root's file needs root");
    QCOMPARE(::chmod(folder().constData(), sticky ? 01777 : 0777), 0);
    QVERIFY(writePair(folder(), oldPair()));
    if (root)
        for (const char *name : {"/trip.tp", "/trip.bmp"})
            QCOMPARE(::chown((folder() + name).constData(), owner(), owner()), 0);
    const uid_t planterUid = uidOf(Planter(planter));
    const QByteArray leftover = plantKind(Kind(kind), Form(form), planterUid);
    QVERIFY(!leftover.isEmpty());
    const QList<QByteArray> before = folderNames(folder());
    const QList<QByteArray> outsideBefore = folderNames(outside());
    const QByteArray secret = fileBytes(outside() + "/secret");

    // The reader runs in a child: as the owner it gives up root first.
    int channel[2];
    QCOMPARE(::pipe(channel), 0);
    const int status = inChild([&] {
        if (root && reader == int(Reader::Owner) && !becomeNobody())
            return 125;
        FileOps ops;
        const AlbumRead read = readAlbumRecord(sourceIn(folder()), ops);
        const QByteArray said = read.recovery.summary().toUtf8();
        const bool written =
            ::write(channel[1], said.constData(), size_t(said.size())) == said.size();
        return read.ok() && written ? 0 : 1;
    });
    ::close(channel[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(channel[0]);
    const QString message = QString::fromUtf8(said);

    const uid_t readerUid = reader == int(Reader::Root) ? 0 : owner();
    const bool trusted = planterUid == readerUid || (readerUid == 0 && planterUid == owner());
    // Root's own undo that names the owner's record as its new file is not what it says:
    // kept whole, and named.
    const bool consistent = planterUid == owner() || kind != int(Kind::Backup);
    const bool ours = trusted && form == int(Form::Regular) && consistent;
    const bool named = message.contains(QString::fromLatin1(leftover));
    QVERIFY2(status == 0 || (ours && kind == int(Kind::Undo)),
             qPrintable(QStringLiteral("status %1: %2").arg(status).arg(message)));
    if (ours) {
        // Recovered: the leftover is gone, and nothing is said of it.
        QVERIFY2(!named, qPrintable(message));
        QVERIFY(!folderNames(folder()).contains(leftover));
    } else {
        QVERIFY2(named, qPrintable(message));
        QVERIFY(folderNames(folder()).contains(leftover));
        QCOMPARE(whichPair(folder(), "trip"), QStringLiteral("old"));
        // Another's files stay all; of the reader's own, a temporary that no journal it can
        // read names is tidied (the intent's, beside an intent that is a link or a FIFO).
        if (!trusted)
            QCOMPARE(folderNames(folder()), before);
        for (const QByteArray &name : folderNames(folder()))
            QVERIFY(before.contains(name));
    }
    QCOMPARE(folderNames(outside()), outsideBefore);
    QCOMPARE(fileBytes(outside() + "/secret"), secret);
    for (const QByteArray &name : outsideBefore)
        if (name.startsWith("planted-"))
            QVERIFY(!fileBytes(outside() + '/' + name).isEmpty());
}

QTEST_GUILESS_MAIN(TestLeftoverTrust)
#include "tst_leftovertrust.moc"
