// Local
#include "app/programarguments.h"

// Qt
#include <QApplication>
#include <QStyle>
#include <QTest>

using namespace vuk;

// Run with a command line of its own, made in main() below: Qt's options around and between
// the paths, and an album whose name is not UTF-8.
class TestProgramArguments : public QObject
{
    Q_OBJECT

public:
    explicit TestProgramArguments(QList<QByteArray> remaining) : m_remaining(std::move(remaining))
    {
    }

private slots:
    void qtTakesItsOptionsAndThePathsKeepTheirBytes();

private:
    QList<QByteArray> m_remaining;
};

void TestProgramArguments::qtTakesItsOptionsAndThePathsKeepTheirBytes()
{
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QCOMPARE(m_remaining, (QList<QByteArray>{"\xff\x82\xa0.tp", "--not-qt", "photos"}));
}

int main(int, char **)
{
    char program[] = "vukimg";
    char style[] = "-style";
    char fusion[] = "fusion";
    char album[] = "\xff\x82\xa0.tp";
    char other[] = "--not-qt";
    char reverse[] = "-reverse";
    char folder[] = "photos";
    char *argv[] = {program, style, fusion, album, other, reverse, folder, nullptr};
    int argc = 7;
    QApplication app(argc, argv);
    TestProgramArguments test(programArguments(argc, argv));
    return QTest::qExec(&test);
}

#include "tst_programarguments.moc"
