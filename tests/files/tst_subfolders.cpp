#include "files/subfolders.h"

// Local
#include "tests/support/rawnames.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vuk;

class TestSubfolders : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryFolderByItsBytes();
    void unreadableFolder();
};

// Folders of every encoding are listed, each shown as the file list shows names and held
// by its bytes; files, dangling links and hidden folders are not folders to enter.
void TestSubfolders::listsEveryFolderByItsBytes()
{
    QTemporaryDir dir;
    const QByteArray in = QFile::encodeName(dir.path()) + '/';
    test::RawNames made;
    const QByteArray cp932("\x82\xa0");               // あ in code page 932
    const QByteArray utf8("\xe3\x81\x82");            // あ in UTF-8
    const QByteArray noText("\xff\xfe");              // neither
    const QByteArray cp932Photos("\x8e\xca\x90\x5e"); // 写真
    for (const QByteArray &name : {QByteArray("img10"), QByteArray("img2"), QByteArray(".hidden"),
                                   cp932, utf8, noText, cp932Photos})
        QVERIFY(made.folder(in + name));
    QVERIFY(made.file(in + "file"));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("img2")), dir.filePath(QStringLiteral("link"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                        dir.filePath(QStringLiteral("dangling"))));

    const SubfolderListing listing = listSubfolders(QFile::encodeName(dir.path()), dir.path());
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QStringList names;
    QList<QByteArray> bytes;
    for (const Subfolder &folder : listing.folders) {
        names.append(folder.name);
        bytes.append(folder.nativeName);
    }
    // Natural order by what is shown; the two spellings of あ by their bytes.
    QCOMPARE(names,
             (QStringList{QStringLiteral("\\xff\\xfe"), QStringLiteral("img2"),
                          QStringLiteral("img10"), QStringLiteral("link"), QStringLiteral("あ"),
                          QStringLiteral("あ"), QStringLiteral("写真")}));
    QCOMPARE(bytes, (QList<QByteArray>{noText, "img2", "img10", "link", cp932, utf8, cp932Photos}));
}

void TestSubfolders::unreadableFolder()
{
    QTemporaryDir dir;
    const QByteArray missing = QFile::encodeName(dir.path()) + "/\x82\xa0/gone";
    const SubfolderListing listing = listSubfolders(missing, QStringLiteral("shown/gone"));
    QVERIFY(!listing.ok());
    QVERIFY2(listing.error.contains(QStringLiteral("「shown/gone」")), qPrintable(listing.error));
    QVERIFY(listing.folders.isEmpty());
}

QTEST_GUILESS_MAIN(TestSubfolders)
#include "tst_subfolders.moc"
