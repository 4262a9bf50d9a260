// Local
#include "tests/app/dropevents.h"
#include "tests/app/programdriver.h"
#include "tests/files/pairfixtures.h"
#include "tests/support/importfixtures.h"
#include "tests/support/rawnames.h"

// Qt
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// System
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace vuk;
using namespace vuk::test;

namespace {

const QString WhatOpens =
    QStringLiteral("VukImgで開けるのは、アルバムのファイル（.tp）かフォルダです。");

// An album named アルバム in code page 932, as albums from Windows archives are.
const QByteArray Cp932Name("\x83\x41\x83\x8b\x83\x6f\x83\x80");

QStringList shown(const QList<SeenBox> &boxes)
{
    QStringList texts;
    for (const SeenBox &box : boxes)
        texts.append(box.title + u'|' + box.text + u'|' + box.informativeText);
    return texts;
}

// Local files as a file manager drags them: text/uri-list, one URL a line.
std::unique_ptr<QMimeData> uriList(const QByteArray &lines)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), lines);
    return data;
}

} // namespace

class TestPathOpening : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void albumOpensAsOpenOpensIt_data();
    void albumOpensAsOpenOpensIt();
    void folderIsImportedAsFolderSearchImportsIt_data();
    void folderIsImportedAsFolderSearchImportsIt();
    void namesThatAreNotUtf8();
    void refusedPathsChangeNothing_data();
    void refusedPathsChangeNothing();
    void dropsAreTakenAsArguments_data();
    void dropsAreTakenAsArguments();
    void dropsRefusedOverTheWindow_data();
    void dropsRefusedOverTheWindow();
    void dropDuringAJobIsRefused();

private:
    QByteArray root() const { return QFile::encodeName(m_root); }
    QString start() const { return m_root + QStringLiteral("/start"); }
    QString photos() const { return start() + QStringLiteral("/photos"); }
    QString albums() const { return start() + QStringLiteral("/albums"); }
    QByteArray expanded(QByteArray path) const { return path.replace("%T", root()); }
    QString expanded(QString text) const { return text.replace(QStringLiteral("%T"), m_root); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    std::unique_ptr<RawNames> m_raw;
};

// start/photos: 12 images; start/albums: albums of 7 (trip.tp, TRIP.TP, アルバム.tp in code
// page 932), a .tp that is no album and a record without its sheet; start/empty, a folder
// without images; start/notes.txt; start/pipe.tp, a FIFO; start/link, a link to photos.
void TestPathOpening::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QDir(m_dir->path()).canonicalPath();
    m_raw = std::make_unique<RawNames>();
    for (const QString &folder : {photos(), albums(), start() + QStringLiteral("/empty")})
        QVERIFY(QDir().mkpath(folder));
    QCOMPARE(writeNumberedImages(photos(), QStringLiteral("img%1.bmp"), 12, {40, 30}).size(), 12);
    const QByteArray albumFolder = QFile::encodeName(albums());
    const PairBytes pair = pairBytes(QStringLiteral("trip"), 7, qRgb(0, 120, 200));
    for (const QByteArray &name : {QByteArray("trip"), QByteArray("TRIP"), Cp932Name}) {
        QVERIFY(
            m_raw->file(albumFolder + '/' + name + (name == "TRIP" ? ".TP" : ".tp"), pair.record));
        QVERIFY(m_raw->file(albumFolder + '/' + name + ".bmp", pair.sheet));
    }
    QVERIFY(m_raw->file(albumFolder + "/foreign.tp", "not an album"));
    QVERIFY(m_raw->file(albumFolder + "/nosheet.tp", pair.record));
    QVERIFY(writeBytes(start() + QStringLiteral("/notes.txt"), "notes"));
    QCOMPARE(::mkfifo(QFile::encodeName(start() + QStringLiteral("/pipe.tp")).constData(), 0644),
             0);
    QVERIFY(QFile::link(photos(), start() + QStringLiteral("/link")));
}

void TestPathOpening::cleanup()
{
    m_raw.reset();
    m_dir.reset();
}

void TestPathOpening::albumOpensAsOpenOpensIt_data()
{
    QTest::addColumn<QString>("listed");      // picked in the dialog's file list
    QTest::addColumn<QByteArray>("argument"); // %T the sandbox; the current folder is start/
    QTest::addColumn<bool>("opens");
    QTest::newRow("by its path") << "trip.tp" << QByteArray("%T/start/albums/trip.tp") << true;
    QTest::newRow("relative, through ..")
        << "trip.tp" << QByteArray("photos/../albums/trip.tp") << true;
    QTest::newRow("in capitals") << "TRIP.TP" << QByteArray("%T/start/albums/TRIP.TP") << true;
    QTest::newRow("named in code page 932")
        << "アルバム.tp" << QByteArray("albums/" + Cp932Name + ".tp") << true;
    QTest::newRow("no album") << "foreign.tp" << QByteArray("albums/foreign.tp") << false;
    QTest::newRow("its sheet missing") << "nosheet.tp" << QByteArray("albums/nosheet.tp") << false;
}

// The argument and the dialog's Open give the same screen, the same state and the same
// messages, over an album imported before; an album that fails leaves that one.
void TestPathOpening::albumOpensAsOpenOpensIt()
{
    QFETCH(QString, listed);
    QFETCH(QByteArray, argument);
    QFETCH(bool, opens);
    QList<Screen> screens;
    QList<QStringList> boxes;
    for (const bool byArgument : {false, true}) {
        StartedProgram p(start());
        QVERIFY(p.importFolder(photos()));
        BoxAnswerer answerer(QMessageBox::Ok);
        if (byArgument)
            p.program.openPaths({expanded(argument)});
        else
            QVERIFY(p.open(albums(), listed));
        QVERIFY(!p.program.dialogs().dialog());
        QCOMPARE(p.frm().cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!p.frm().jobRunning());
        screens.append(screenOf(p));
        boxes.append(shown(answerer.seen));
    }
    QVERIFY(screens.first() == screens.last());
    QCOMPARE(boxes.last(), boxes.first());
    QCOMPARE(boxes.last().size(), opens ? 0 : 1);
    QCOMPARE(screens.last().status, opens ? QStringLiteral("7枚の画像取り込み終了")
                                          : QStringLiteral("12枚の画像取り込み終了"));
    if (opens)
        QCOMPARE(screens.last().openedRecord,
                 QFile::encodeName(albums()) + '/' + argument.mid(argument.lastIndexOf('/') + 1));
}

void TestPathOpening::folderIsImportedAsFolderSearchImportsIt_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::newRow("by its path") << QByteArray("%T/start/photos");
    QTest::newRow("relative, with a trailing slash") << QByteArray("photos/");
    QTest::newRow("through . and ..") << QByteArray("./albums/../photos");
    QTest::newRow("through a link") << QByteArray("%T/start/link");
}

// The images are recorded by the folder's real path, as the dialog, which starts at the
// real current folder, records them.
void TestPathOpening::folderIsImportedAsFolderSearchImportsIt()
{
    QFETCH(QByteArray, argument);
    QList<Screen> screens;
    for (const bool byArgument : {false, true}) {
        StartedProgram p(start());
        BoxAnswerer answerer(QMessageBox::Ok);
        if (byArgument)
            p.program.openPaths({expanded(argument)});
        else
            QVERIFY(p.importFolder(photos()));
        QVERIFY(answerer.seen.isEmpty());
        screens.append(screenOf(p));
    }
    QVERIFY(screens.first() == screens.last());
    QCOMPARE(screens.last().status, QStringLiteral("12枚の画像取り込み終了"));
    QCOMPARE(screens.last().album.FilePath[11], photos() + QStringLiteral("/img12.bmp"));
    QCOMPARE(screens.last().openedRecord, QString());
}

// Bytes that the dialog lists by their decoded names reach the jobs unchanged: an album whose
// name is text in no encoding opens, a folder named in code page 932 is recorded by its
// decoded name; a folder whose name is text in no encoding cannot be recorded, and the
// album opened before stays, still known as opened from its record.
void TestPathOpening::namesThatAreNotUtf8()
{
    const QByteArray albumFolder = QFile::encodeName(albums());
    const PairBytes pair = pairBytes(QStringLiteral("raw"), 4, qRgb(200, 0, 0));
    QVERIFY(m_raw->file(albumFolder + "/\xff.tp", pair.record));
    QVERIFY(m_raw->file(albumFolder + "/\xff.bmp", pair.sheet));
    const QByteArray folder = root() + "/start/\x82\xa0";
    QVERIFY(m_raw->folder(folder));
    for (const char *image : {"img1.bmp", "img2.bmp"})
        QVERIFY(m_raw->move(QFile::encodeName(photos()) + '/' + image, folder + '/' + image));

    const QByteArray noText = root() + "/start/\xff";
    QVERIFY(m_raw->folder(noText));
    QVERIFY(m_raw->move(QFile::encodeName(photos()) + "/img3.bmp", noText + "/img3.bmp"));

    StartedProgram p(start());
    BoxAnswerer answerer(QMessageBox::Ok);
    p.program.openPaths({albumFolder + "/\xff.tp"});
    QCOMPARE(p.frm().statusText(), QStringLiteral("4枚の画像取り込み終了"));
    QCOMPARE(p.frm().cells().nameText(3), QStringLiteral("raw-3.bmp"));
    QCOMPARE(p.sengen().openedRecordPath, albumFolder + "/\xff.tp");
    const Screen opened = screenOf(p);
    p.program.openPaths({noText});
    QCOMPARE(
        shown(answerer.seen),
        QStringList{QStringLiteral("ｴﾗｰ|フォルダ「%1/\\xff」の名前は文字に直せないため、アルバム"
                                   "に記録できません。|")
                        .arg(start())});
    QVERIFY(screenOf(p) == opened);
    answerer.seen.clear();

    p.program.openPaths({folder});
    QCOMPARE(p.frm().statusText(), QStringLiteral("2枚の画像取り込み終了"));
    QCOMPARE(p.sengen().Album.FilePath[1], start() + QStringLiteral("/あ/img2.bmp"));
    QVERIFY(answerer.seen.isEmpty());
}

void TestPathOpening::refusedPathsChangeNothing_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments"); // %T the sandbox
    QTest::addColumn<QString>("message");
    const QString neither =
        QStringLiteral("「%1」は、アルバムのファイルでもフォルダでもありません。");
    const QString cannot = QStringLiteral("「%1」を開けません（%2）。");
    QTest::newRow("nothing there") << QList<QByteArray>{"%T/start/gone.tp"}
                                   << cannot.arg("%T/start/gone.tp", "見つかりません") + WhatOpens;
    QTest::newRow("under a file") << QList<QByteArray>{"%T/start/notes.txt/a.tp"}
                                  << cannot.arg("%T/start/notes.txt/a.tp",
                                                "フォルダではありません") +
                                         WhatOpens;
    QTest::newRow("an image") << QList<QByteArray>{"%T/start/photos/img1.bmp"}
                              << neither.arg("%T/start/photos/img1.bmp") + WhatOpens;
    QTest::newRow("a text file") << QList<QByteArray>{"notes.txt"}
                                 << neither.arg("notes.txt") + WhatOpens;
    QTest::newRow("a device") << QList<QByteArray>{"/dev/null"}
                              << neither.arg("/dev/null") + WhatOpens;
    // Looked up, never opened: a pipe would block the program.
    QTest::newRow("a pipe named like an album")
        << QList<QByteArray>{"pipe.tp"} << neither.arg("pipe.tp") + WhatOpens;
    QTest::newRow("a folder without images")
        << QList<QByteArray>{"empty"}
        << QStringLiteral("フォルダ「%T/start/empty」には、取り込める画像（BMPかJPEGのファイル）"
                          "がありません。");
    QTest::newRow("line break and right-to-left mark")
        << QList<QByteArray>{"a\nb\xe2\x80\xae.jpg"}
        << cannot.arg("a\\x0ab\\u202e.jpg", "見つかりません") + WhatOpens;
    QTest::newRow("bytes that are no text")
        << QList<QByteArray>{"\xff.jpg"} << cannot.arg("\\xff.jpg", "見つかりません") + WhatOpens;
    // The system would stop at the NUL and import photos/.
    QTest::newRow("a NUL byte") << QList<QByteArray>{QByteArray("photos\0x", 8)}
                                << cannot.arg("photos\\x00x", "見つかりません") + WhatOpens;
    QTest::newRow("markup") << QList<QByteArray>{"<b>x</b>.tp"}
                            << cannot.arg("<b>x</b>.tp", "見つかりません") + WhatOpens;
    QTest::newRow("two") << QList<QByteArray>{"%T/start/albums/trip.tp", "%T/start/photos"}
                         << QStringLiteral("一度に開けるのは一つだけなので、どれも開きません（2個渡"
                                           "されました）。") +
                                WhatOpens;
}

// A message that names the path safely, as plain text, and the program as it was: at
// start-up, empty.
void TestPathOpening::refusedPathsChangeNothing()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, message);
    for (QByteArray &argument : arguments)
        argument = expanded(argument);
    StartedProgram p(start());
    const Screen before = screenOf(p);
    BoxAnswerer answerer(QMessageBox::Ok);
    p.program.openPaths(arguments);
    QCOMPARE(answerer.seen.size(), 1);
    const SeenBox &box = answerer.seen.first();
    QCOMPARE(box.title, QStringLiteral("ｴﾗｰ"));
    QCOMPARE(box.text, expanded(message));
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(screenOf(p) == before);
    QVERIFY(!p.frm().jobRunning());
}

void TestPathOpening::dropsAreTakenAsArguments_data()
{
    QTest::addColumn<QByteArray>("lines"); // text/uri-list, %T the sandbox
    QTest::addColumn<QString>("status");   // after the drop
    QTest::addColumn<QString>("message");  // the one message, if any
    QTest::newRow("a folder") << QByteArray("file://%T/start/photos\r\n")
                              << "12枚の画像取り込み終了"
                              << "";
    QTest::newRow("an album") << QByteArray("file://%T/start/albums/trip.tp\r\n")
                              << "7枚の画像取り込み終了"
                              << "";
    QTest::newRow("an album named in code page 932, from this host")
        << QByteArray("file://localhost%T/start/albums/%83%41%83%8B%83%6F%83%80.tp\r\n")
        << "7枚の画像取り込み終了"
        << "";
    QTest::newRow("an image")
        << QByteArray("file://%T/start/photos/img1.bmp\r\n") << ""
        << "「%T/start/photos/img1.bmp」は、アルバムのファイルでもフォルダでもありません。" +
               WhatOpens;
    QTest::newRow("two")
        << QByteArray("# two files\r\nfile://%T/start/albums/trip.tp\r\n"
                      "file://%T/start/photos\r\n")
        << ""
        << "一度に開けるのは一つだけなので、どれも開きません（2個渡されました）。" + WhatOpens;
}

// A drop of local files is taken over the window, as a copy even where the source proposes a
// move (Shift held), and does what the same path given as the argument does.
void TestPathOpening::dropsAreTakenAsArguments()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, status);
    QFETCH(QString, message);
    StartedProgram p(start());
    const Screen before = screenOf(p);
    BoxAnswerer answerer(QMessageBox::Ok);
    const std::unique_ptr<QMimeData> data = uriList(expanded(lines));
    const DropAnswer answer =
        dragAndDrop(p.frm(), *data, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier);
    QVERIFY(answer.enterAccepted);
    QVERIFY(answer.dropAccepted);
    QCOMPARE(answer.action, Qt::CopyAction);
    if (message.isEmpty()) {
        QTRY_COMPARE(p.frm().statusText(), status);
        QVERIFY(answerer.seen.isEmpty());
    } else {
        QTRY_COMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().text, expanded(message));
        QVERIFY(screenOf(p) == before);
    }
}

void TestPathOpening::dropsRefusedOverTheWindow_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes"); // %T the sandbox
    QTest::addColumn<Qt::DropActions>("offered");
    const Qt::DropActions copy = Qt::CopyAction;
    QTest::newRow("text") << "text/plain" << QByteArray("%T/start/photos") << copy;
    QTest::newRow("a web address")
        << "text/uri-list" << QByteArray("https://example.com/trip.tp\r\n") << copy;
    QTest::newRow("a file of another host")
        << "text/uri-list" << QByteArray("file://elsewhere.example/trip.tp\r\n") << copy;
    QTest::newRow("a local file among others")
        << "text/uri-list"
        << QByteArray("file://%T/start/photos\r\nhttps://example.com/trip.tp\r\n") << copy;
    // The source would remove what it takes as moved.
    QTest::newRow("a folder offered as a move only")
        << "text/uri-list" << QByteArray("file://%T/start/photos\r\n")
        << Qt::DropActions(Qt::MoveAction);
}

// Refused at the door, so that the pointer shows it, and nothing happens.
void TestPathOpening::dropsRefusedOverTheWindow()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(Qt::DropActions, offered);
    StartedProgram p(start());
    const Screen before = screenOf(p);
    BoxAnswerer answerer(QMessageBox::Ok);
    QMimeData data;
    data.setData(format, expanded(bytes));
    const DropAnswer answer = dragAndDrop(p.frm(), data, offered);
    QVERIFY(!answer.enterAccepted);
    QVERIFY(!answer.dropAccepted);
    QTest::qWait(50);
    QVERIFY(answerer.seen.isEmpty());
    QVERIFY(screenOf(p) == before);
}

// While the dialog's import runs (at one of its yields), a drag is refused and its drop does
// nothing; once it has ended, the same drag is taken.
void TestPathOpening::dropDuringAJobIsRefused()
{
    StartedProgram p(start());
    const std::unique_ptr<QMimeData> data =
        uriList(expanded(QByteArray("file://%T/start/albums/trip.tp")));
    DropAnswer during;
    bool dropped = false;
    QObject::connect(&p.frm(), &MainFrm::statusTextSet, &p.frm(), [&](const QString &text) {
        if (text == QStringLiteral("( 4/12取り込み済)") && !dropped) {
            dropped = true;
            during = dragAndDrop(p.frm(), *data);
        }
    });
    QVERIFY(p.importFolder(photos()));
    QVERIFY(dropped);
    QVERIFY(!during.enterAccepted);
    QVERIFY(!during.dropAccepted);
    QTest::qWait(50);
    QCOMPARE(p.frm().statusText(), QStringLiteral("12枚の画像取り込み終了"));
    QCOMPARE(p.sengen().openedRecordPath, QByteArray());

    const DropAnswer after = dragAndDrop(p.frm(), *data);
    QVERIFY(after.enterAccepted && after.dropAccepted);
    QTRY_COMPARE(p.frm().statusText(), QStringLiteral("7枚の画像取り込み終了"));
}

QTEST_MAIN(TestPathOpening)
#include "tst_pathopening.moc"
