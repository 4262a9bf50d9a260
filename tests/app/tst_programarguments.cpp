// Local
#include "app/programarguments.h"

// Qt
#include <QApplication>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

// std
#include <memory>
#include <vector>

using namespace vuk;

// Checks how CommandLine shares the program's words with Qt, once inside this process and once
// through the real program. main() makes a fixed argv, lets CommandLine read it first and hands
// what CommandLine gives back to QApplication, so the first test sees the result of both. The
// table in readsTheWords_data() feeds command lines that no QApplication has touched. The last
// table starts the program named by the environment variable VUKIMG as a child process and
// compares its exit code and both output streams.
Q_DECLARE_METATYPE(CommandLine::Request)

namespace {

using Words = QList<QByteArray>;

// A command line made of `words` after the program's name, kept alive with its argv.
struct MadeCommandLine
{
    explicit MadeCommandLine(const Words &words) : storage(words)
    {
        // The name goes in before the pointers are taken: a later change to storage could move the
        // bytes that argv points at.
        storage.prepend("vukimg");
        for (QByteArray &word : storage)
            argv.push_back(word.data());
        // The null pointer ends argv as C expects but is not counted: {"a.tp", "-h"} gives a count
        // of 3 and four pointers.
        argv.push_back(nullptr);
        commandLine = std::make_unique<CommandLine>(int(storage.size()), argv.data());
    }

    Words storage;
    std::vector<char *> argv;
    // Declared last, so it is destroyed first, while the words and pointers it was given still
    // exist.
    std::unique_ptr<CommandLine> commandLine;
};

} // namespace

// Run with a command line of its own, made in main() below: Qt's options around and between
// the paths, an option that neither Qt nor the program knows, an album whose name is not
// UTF-8, and after "--" words that would be Qt's options and the program's.
class TestProgramArguments : public QObject
{
    Q_OBJECT

public:
    explicit TestProgramArguments(CommandLine &commandLine) : m_commandLine(commandLine) {}

private slots:
    void qtTakesItsOptionsAndThePathsKeepTheirBytes();
    void readsTheWords_data();
    void readsTheWords();
    void programAnswersItsOptions_data();
    void programAnswersItsOptions();

private:
    CommandLine &m_commandLine;
};

void TestProgramArguments::qtTakesItsOptionsAndThePathsKeepTheirBytes()
{
    // Style and direction show that Qt acted on "-style fusion" and on "-reverse", although a path
    // and an unknown option stand between them.
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QCOMPARE(m_commandLine.request(), CommandLine::Request::Run);
    const CommandLine::Arguments arguments = m_commandLine.arguments();
    // The first path must keep its bytes 0xff 0x82 0xa0, which a trip through UTF-8 text would
    // lose. "-style" and "--help" stand after "--", so they count as paths here.
    QCOMPARE(arguments.paths, (Words{"\xff\x82\xa0.tp", "photos", "-style", "--help"}));
    QCOMPARE(arguments.unknownOption, QByteArray("--not-qt"));
}

// The words as they stand when Qt takes none of them.
void TestProgramArguments::readsTheWords_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<Words>("paths");
    QTest::addColumn<QByteArray>("unknownOption");

    using R = CommandLine::Request;
    QTest::newRow("nothing") << Words{} << R::Run << Words{} << QByteArray();
    QTest::newRow("a path") << Words{"a.tp"} << R::Run << Words{"a.tp"} << QByteArray();
    QTest::newRow("--help") << Words{"--help"} << R::Help << Words{} << QByteArray();
    QTest::newRow("-h after a path")
        << Words{"a.tp", "-h"} << R::Help << Words{"a.tp"} << QByteArray();
    QTest::newRow("--version") << Words{"--version"} << R::Version << Words{} << QByteArray();
    // Of two requests the earlier one wins, so "--version --help" answers with the version.
    QTest::newRow("the first request")
        << Words{"--version", "--help"} << R::Version << Words{} << QByteArray();
    // The first "--" ends the options and is dropped; the second comes after it and is kept as a
    // path.
    QTest::newRow("after --") << Words{"--", "--help", "-x", "--"} << R::Run
                              << Words{"--help", "-x", "--"} << QByteArray();
    QTest::newRow("before and after --")
        << Words{"a", "--", "b"} << R::Run << Words{"a", "b"} << QByteArray();
    // The first unknown option is the one reported: "-x" here, not "--y". The request stays Run,
    // and the paths on both sides of it are still collected.
    QTest::newRow("an unknown option")
        << Words{"a", "-x", "b", "--y"} << R::Run << Words{"a", "b"} << QByteArray("-x");
    QTest::newRow("- alone is a name") << Words{"-"} << R::Run << Words{"-"} << QByteArray();
}

void TestProgramArguments::readsTheWords()
{
    QFETCH(Words, words);
    QFETCH(CommandLine::Request, request);
    QFETCH(Words, paths);
    QFETCH(QByteArray, unknownOption);

    const MadeCommandLine made(words);
    QCOMPARE(made.commandLine->request(), request);
    const CommandLine::Arguments arguments = made.commandLine->arguments();
    QCOMPARE(arguments.paths, paths);
    QCOMPARE(arguments.unknownOption, unknownOption);
}

// The real program, as a shell runs it.
void TestProgramArguments::programAnswersItsOptions_data()
{
    QTest::addColumn<QStringList>("args");
    // False takes the display variables out of the child's environment; true leaves the
    // environment as the test run has it.
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // what standard output begins with
    QTest::addColumn<QString>("err"); // the first line of standard error

    const QString usage = QStringLiteral("使い方: vukimg [ALBUM.tp | FOLDER]\n");
    // VUK_VERSION must be set for the test run to the version the program was built with, or the
    // expected text does not match.
    const QString version = QStringLiteral("vukimg %1\n").arg(qEnvironmentVariable("VUK_VERSION"));
    QTest::newRow("--help") << QStringList{"--help"} << true << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << true << 0 << usage << QString();
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << false << 0 << usage << QString();
    QTest::newRow("--help after Qt's option")
        << QStringList{"-platform", "offscreen", "--help"} << true << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << QString();
    QTest::newRow("an unknown option") << QStringList{"--frob"} << true << 2 << QString()
                                       << QStringLiteral("vukimg: 不明なオプション: --frob");
    QTest::newRow("an unknown option after a path")
        << QStringList{"album.tp", "-x"} << true << 2 << QString()
        << QStringLiteral("vukimg: 不明なオプション: -x");
    // The escape character must reach standard error as the four characters \x1b, so that a
    // terminal does not act on the sequence and clear its screen.
    QTest::newRow("an option shown safely")
        << QStringList{"--a\x1b[2J"} << true << 2 << QString()
        << QStringLiteral("vukimg: 不明なオプション: --a\\x1b[2J");
}

void TestProgramArguments::programAnswersItsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const QString vukimg = qEnvironmentVariable("VUKIMG");
    // An unset VUKIMG gives an empty path, which ends the test here with a clear message instead
    // of a failed start.
    QVERIFY2(QFile::exists(vukimg), "VUKIMG names no program");
    // A runtime folder of its own, as a desktop session gives one, so that Qt says nothing
    // about a missing one.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Without these three variables the answer has to come before anything needs a screen.
    if (!display) {
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(vukimg, args);
    // The child sees the end of its standard input at once and cannot wait for words from it.
    process.closeWriteChannel();
    // Thirty seconds at most; a program that opens its window instead of answering fails here.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), exitCode);
    // An empty expectation means that nothing at all may be printed. Otherwise the beginning is
    // enough, since the usage goes on after its first line.
    if (out.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.startsWith(out), qPrintable(said));
    if (err.isEmpty())
        QCOMPARE(errors, QString());
    else
        QCOMPARE(errors.section(u'\n', 0, 0), err);
}

int main(int, char **)
{
    // Writable arrays, because argv holds pointers to non-const char. They live until main()
    // returns and so outlast both objects made from them.
    char program[] = "vukimg";
    char style[] = "-style";
    char fusion[] = "fusion";
    char album[] = "\xff\x82\xa0.tp";
    char other[] = "--not-qt";
    char reverse[] = "-reverse";
    char folder[] = "photos";
    char end[] = "--";
    char styleAfterEnd[] = "-style";
    char help[] = "--help";
    char *argv[] = {program, style, fusion,        album, other,  reverse,
                    folder,  end,   styleAfterEnd, help,  nullptr};
    // Ten words; the closing null pointer is not counted. The order matters: CommandLine must have
    // read argv before QApplication takes its own options out.
    CommandLine commandLine(10, argv);
    QApplication app(commandLine.qtArgc(), commandLine.qtArgv());
    TestProgramArguments test(commandLine);
    return QTest::qExec(&test);
}

#include "tst_programarguments.moc"
