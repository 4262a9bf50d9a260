/*
 * Checks vuk::naturalCompare against a table of string pairs, each with the exact result expected
 * for a against b. Qt Test calls order() once for each row that order_data() adds, and order()
 * compares the pair both ways round. The rows pin digit runs to their numeric value, letters to an
 * order without case, and ties to the exact text.
 */
#include "core/naturalcompare.h"

// Qt
#include <QTest>

class TestNaturalCompare : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
};

void TestNaturalCompare::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("number by value") << "img2"
                                     << "img10" << -1;
    QTest::newRow("case ignored before numbers") << "IMG2"
                                                 << "img10" << -1;
    QTest::newRow("case ignored in letters") << "apple"
                                             << "Banana" << -1;
    // 02 and 2 are equal in value, so the text decides: '0' (0x30) comes before '2' (0x32), hence
    // -1.
    QTest::newRow("leading zeros equal in value, exact text decides") << "img02"
                                                                      << "img2" << -1;
    QTest::newRow("case alone, exact text decides") << "IMG2"
                                                    << "img2" << -1;
    QTest::newRow("same") << "img2.jpg"
                          << "img2.jpg" << 0;
    QTest::newRow("prefix first") << "img"
                                  << "img1" << -1;
    QTest::newRow("later number decides") << "a1b2"
                                          << "a1b10" << -1;
    QTest::newRow("zeros do not outweigh value") << "x0009"
                                                 << "x10" << -1;
    // Twenty nines already exceed 2^64 - 1 (about 1.8e19), so parsing into a 64-bit integer would
    // overflow here.
    QTest::newRow("number beyond 64 bits") << "n99999999999999999999"
                                           << "n100000000000000000000" << -1;
    QTest::newRow("digit before letter") << "a1"
                                         << "ab" << -1;
    QTest::newRow("dot before digit") << "a.jpg"
                                      << "a1.jpg" << -1;
    QTest::newRow("Japanese by code point") << "あ"
                                            << "い" << -1;
}

void TestNaturalCompare::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);

    QCOMPARE(vuk::naturalCompare(a, b), order);
    // Swapping the arguments must flip the sign, as sorting needs a consistent order; for equal
    // strings -0 is still 0.
    QCOMPARE(vuk::naturalCompare(b, a), -order);
}

QTEST_GUILESS_MAIN(TestNaturalCompare)
#include "tst_naturalcompare.moc"
