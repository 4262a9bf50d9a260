// Local
#include "tests/cli/programrun.h"
#include "tests/support/importfixtures.h"

// Qt
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// std
#include <memory>

using namespace vuk;

using test::Run;

// What vukalbum says of its own command line, on which stream, with which exit status.
class TestVukalbumUsage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answersHelpAndVersion_data();
    void answersHelpAndVersion();
    void namesWhatWasWrongFirst_data();
    void namesWhatWasWrongFirst();
    void takesPathsThatLookLikeOptionsAfterTheEnd();

private:
    // Runs the program in the temporary folder, so a relative path in a row refers to that folder
    // and anything written by mistake turns up there.
    Run vukalbum(const QStringList &args) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The folder starts empty, and namesWhatWasWrongFirst() relies on that to show that a rejected
// command line writes nothing.
void TestVukalbumUsage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Run TestVukalbumUsage::vukalbum(const QStringList &args) const
{
    return test::vukalbum(args, m_dir->path());
}

void TestVukalbumUsage::answersHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out"); // what standard output begins with

    // The three ways of asking for general help must give the same text, so they share one
    // expectation.
    const QString usage = QStringLiteral("使い方: vukalbum <コマンド> [引数]\n");
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("help") << QStringList{"help"} << usage;
    // The expected number comes from the environment, which keeps it out of the source.
    // VUK_VERSION has to be set for the test run.
    QTest::newRow("--version")
        << QStringList{"--version"}
        << QStringLiteral("vukalbum %1\n").arg(qEnvironmentVariable("VUK_VERSION"));
    QTest::newRow("make --help") << QStringList{"make", "--help"}
                                 << QStringLiteral("使い方: vukalbum make [--jobs N] "
                                                   "IMAGE_FOLDER ALBUM_FOLDER/NAME\n");
    QTest::newRow("dump -h") << QStringList{"dump", "-h"}
                             << QStringLiteral("使い方: vukalbum dump FILE.tp\n");
    // No a.tp exists here. Help must win even after a file argument, before the program tries to
    // open that file.
    QTest::newRow("check --help after a file")
        << QStringList{"check", "a.tp", "--help"}
        << QStringLiteral("使い方: vukalbum check FILE.tp\n");
}

void TestVukalbumUsage::answersHelpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);

    const Run run = vukalbum(args);
    QCOMPARE(run.exitCode, 0);
    // Only the beginning is compared, so the help text can grow further down without changing the
    // rows.
    QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
    // Help that was asked for is a result and goes to standard output; usage shown after a mistake
    // goes to standard error.
    QCOMPARE(run.err, QString());
    // The version is the whole output, so here nothing may follow the expected line.
    if (args.first() == QStringLiteral("--version"))
        QCOMPARE(run.out, out);
}

void TestVukalbumUsage::namesWhatWasWrongFirst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("problem"); // the first line of standard error
    QTest::addColumn<QString>("usage");   // the usage that follows it

    // Beginnings of the usage texts, enough to tell which command's usage was printed.
    const QString all = QStringLiteral("使い方: vukalbum <コマンド>");
    const QString make = QStringLiteral("使い方: vukalbum make");
    const QString dump = QStringLiteral("使い方: vukalbum dump");
    const QString check = QStringLiteral("使い方: vukalbum check");
    QTest::newRow("no command") << QStringList{} << "vukalbum: コマンドを指定してください" << all;
    QTest::newRow("unknown command")
        << QStringList{"frob"} << "vukalbum: 不明なコマンド: frob" << all;
    // The unknown option stands before a valid command, and the general usage must follow, not
    // that of make.
    QTest::newRow("unknown option")
        << QStringList{"--frob", "make"} << "vukalbum: 不明なオプション: --frob" << all;
    QTest::newRow("a command shown safely")
        << QStringList{"fr\x1b[2Job"} << "vukalbum: 不明なコマンド: fr\\x1b[2Job" << all;

    // One message covers zero, a negative number, a word that is no number and a missing value.
    const QString fewJobs =
        QStringLiteral("vukalbum make: --jobs には 1 以上の数を指定してください");
    QTest::newRow("--jobs 0") << QStringList{"make", "--jobs", "0", "a", "b"} << fewJobs << make;
    QTest::newRow("--jobs=-3") << QStringList{"make", "--jobs=-3", "a", "b"} << fewJobs << make;
    QTest::newRow("--jobs x") << QStringList{"make", "--jobs", "x", "a", "b"} << fewJobs << make;
    QTest::newRow("--jobs last") << QStringList{"make", "a", "b", "--jobs"} << fewJobs << make;
    // The first value above the upper limit of 1024, with a message of its own.
    QTest::newRow("--jobs 1025") << QStringList{"make", "--jobs", "1025", "a", "b"}
                                 << "vukalbum make: --jobs には 1024 以下の数を指定してください"
                                 << make;
    QTest::newRow("make -q") << QStringList{"make", "-q", "a", "b"}
                             << "vukalbum make: 不明なオプション: -q" << make;
    QTest::newRow("make alone")
        << QStringList{"make"}
        << "vukalbum make: IMAGE_FOLDER と ALBUM_FOLDER/NAME を指定してください" << make;
    QTest::newRow("make a") << QStringList{"make", "a"}
                            << "vukalbum make: ALBUM_FOLDER/NAME を指定してください" << make;
    QTest::newRow("make a b c") << QStringList{"make", "a", "b", "c"}
                                << "vukalbum make: 余分な引数: c" << make;
    QTest::newRow("make of an empty folder name")
        << QStringList{"make", "", "b"} << "vukalbum make: IMAGE_FOLDER が空です" << make;
    // Once the extension .tp is taken off, nothing is left to serve as the album's name.
    QTest::newRow("make without a name")
        << QStringList{"make", "a", "albums/.tp"}
        << "vukalbum make: 「albums/.tp」にはアルバムの名前がありません" << make;

    QTest::newRow("dump alone") << QStringList{"dump"}
                                << "vukalbum dump: FILE.tp を指定してください" << dump;
    QTest::newRow("dump a b") << QStringList{"dump", "a.tp", "b.tp"}
                              << "vukalbum dump: 余分な引数: b.tp" << dump;
    QTest::newRow("dump --json") << QStringList{"dump", "--json", "a.tp"}
                                 << "vukalbum dump: 不明なオプション: --json" << dump;
    QTest::newRow("check alone") << QStringList{"check"}
                                 << "vukalbum check: FILE.tp を指定してください" << check;
    // After -- the word -b.tp counts as one path too many. Without the separator its leading dash
    // would make it an option, as with --json above.
    QTest::newRow("check -- a b") << QStringList{"check", "--", "a.tp", "-b.tp"}
                                  << "vukalbum check: 余分な引数: -b.tp" << check;
}

void TestVukalbumUsage::namesWhatWasWrongFirst()
{
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    QFETCH(QString, usage);

    const Run run = vukalbum(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // Empty parts are kept, since the blank line between problem and usage is part of what is
    // checked: index 0 is the problem, 1 the blank line, 2 the usage. value() gives an empty
    // string for an index past the end, so short output fails a comparison and does not crash the
    // test.
    const QStringList lines = run.err.split(u'\n');
    QCOMPARE(lines.value(0), problem);
    QCOMPARE(lines.value(1), QString());
    QVERIFY2(lines.value(2).startsWith(usage), qPrintable(run.err));
    // Several rows name an album to make, so this shows that the arguments are checked before
    // anything is created.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// After "--" every word is a path, whatever it begins with.
void TestVukalbumUsage::takesPathsThatLookLikeOptionsAfterTheEnd()
{
    QDir sandbox(m_dir->path());
    // A folder named exactly like an option of make, so only the separator can turn it into a
    // path.
    QVERIFY(sandbox.mkdir(QStringLiteral("--jobs")));
    QCOMPARE(test::writeNumberedImages(sandbox.filePath(QStringLiteral("--jobs")),
                                       QStringLiteral("img%1.bmp"), 2, {20, 10})
                 .size(),
             2);

    // Here --jobs is the image folder and -h the album. The album has no folder part, so its files
    // land in the working directory, which is the sandbox.
    Run run = vukalbum({QStringLiteral("make"), QStringLiteral("--"), QStringLiteral("--jobs"),
                        QStringLiteral("-h")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("2枚の画像取り込み終了")), qPrintable(run.err));
    QVERIFY(sandbox.exists(QStringLiteral("-h.tp")));
    QVERIFY(sandbox.exists(QStringLiteral("-h.bmp")));

    // The dump goes to standard output and starts with the number of images, the two written
    // above. This run uses the album just made, so the order of the three commands matters.
    run = vukalbum({QStringLiteral("dump"), QStringLiteral("--"), QStringLiteral("-h.tp")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("{\"count\": 2,")), qPrintable(run.out));

    // A sound album makes check say nothing on either stream. Standard error is compared first, so
    // if the check fails, the test log shows its message and not just a status.
    run = vukalbum({QStringLiteral("check"), QStringLiteral("--"), QStringLiteral("-h.tp")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 0);
}

// As these tests only start a child process, an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestVukalbumUsage)
#include "tst_vukalbum_usage.moc"
