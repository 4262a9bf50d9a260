// Local
#include "dialog/dirlist.h"
#include "dialog/folderindent.h"

// Qt
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// std
#include <algorithm>

using namespace vuk;

namespace {

const QColor Ink(255, 0, 0);

// Where the text of `row` begins: the leftmost pixel of the ink colour (blended into the
// white background at the glyphs' edges) in the row as the list draws it. The folder
// icons hold no such red. -1 when the row shows none.
int inkLeft(const QImage &shown, const QRect &row)
{
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 170 && c.blue() < 170)
                return x;
        }
    return -1;
}

} // namespace

class TestDirList : public QObject
{
    Q_OBJECT

private slots:
    void namesOfOneDepthStartAtOneX();
};

// Subfolders whose names begin with kana, kanji, half-width katakana and Latin letters,
// one level below the folder shown: each name starts at the same x, one step right of the
// folder's own, and every row has one height. (Indentation made of blanks moved names that
// begin with kana about 11 pixels left: a blank takes the width of the font beside it.)
void TestDirList::namesOfOneDepthStartAtOneX()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QStringList names{QStringLiteral("あいうえお"), QStringLiteral("漢字"),
                            QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("Latin"),
                            QStringLiteral("photos")};
    for (const QString &name : names)
        QVERIFY(QDir(tmp.path()).mkdir(name));

    DirList list(tmp.path());
    QPalette palette = list.palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText})
        palette.setColor(role, Ink);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::white);
    list.setPalette(palette);
    list.resize(400, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage shown = list.viewport()->grab().toImage();

    const int folderRow = list.currentRow();
    const int depth = list.item(folderRow)->data(FolderIndent::DepthRole).toInt();
    QCOMPARE(depth, QDir(tmp.path()).absolutePath().count(u'/'));
    const int folderX = inkLeft(shown, list.visualItemRect(list.item(folderRow)));
    QVERIFY(folderX >= 0);

    QStringList listed;
    QList<int> xs;
    QString seen;
    for (int row = folderRow + 1; row < list.count(); ++row) {
        listed.append(list.item(row)->text());
        QCOMPARE(list.item(row)->data(FolderIndent::DepthRole).toInt(), depth + 1);
        xs.append(inkLeft(shown, list.visualItemRect(list.item(row))));
        seen += QStringLiteral("%1 at %2; ").arg(listed.last()).arg(xs.last());
    }
    listed.sort();
    QStringList sortedNames = names;
    sortedNames.sort();
    QCOMPARE(listed, sortedNames);
    const auto [least, most] = std::minmax_element(xs.begin(), xs.end());
    // Glyphs differ by their own side bearings, a pixel or two.
    QVERIFY2(*least >= 0 && *most - *least <= 2, qPrintable(seen));
    QVERIFY2(
        qAbs(*least - folderX - FolderIndent::Step) <= 2,
        qPrintable(QStringLiteral("folder at %1, subfolders from %2").arg(folderX).arg(*least)));

    const int height = list.visualItemRect(list.item(0)).height();
    QVERIFY(height >= list.fontMetrics().height());
    for (int row = 0; row < list.count(); ++row)
        QCOMPARE(list.visualItemRect(list.item(row)).height(), height);
}

QTEST_MAIN(TestDirList)
#include "tst_dirlist.moc"
