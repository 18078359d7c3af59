/*
 * Checks ToInt16 and ToWord at the edges of their ranges: for both conversions each row tells
 * whether the value comes back unchanged or ERangeError is thrown.
 */
#include "platform/core/CheckedInt.h"

#include <QtTest>

class TstCheckedInt : public QObject
{
    Q_OBJECT
private slots:
    // The 16-bit conversions keep every value in range and refuse the first
    // one outside it on either side.
    void bounds_data()
    {
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("int16");
        QTest::addColumn<bool>("word");
        QTest::newRow("-32769") << -32769LL << false << false;
        // The ranges overlap only from 0 to 32767: -1 fits ToInt16 alone, 32768 fits ToWord alone.
        QTest::newRow("-32768") << -32768LL << true << false;
        QTest::newRow("-1") << -1LL << true << false;
        QTest::newRow("0") << 0LL << true << true;
        QTest::newRow("32767") << 32767LL << true << true;
        QTest::newRow("32768") << 32768LL << false << true;
        QTest::newRow("65535") << 65535LL << false << true;
        QTest::newRow("65536") << 65536LL << false << false;
    }
    void bounds()
    {
        QFETCH(qlonglong, value);
        QFETCH(bool, int16);
        QFETCH(bool, word);
        // The result is widened again before comparing, so a wrapped value, such as -32768 for
        // 32768, would show up.
        if (int16)
            QCOMPARE(qlonglong(ToInt16(value)), value);
        else
            QVERIFY_THROWS_EXCEPTION(ERangeError, ToInt16(value));
        if (word)
            QCOMPARE(qlonglong(ToWord(value)), value);
        else
            QVERIFY_THROWS_EXCEPTION(ERangeError, ToWord(value));
    }
};

QTEST_APPLESS_MAIN(TstCheckedInt)
#include "tst_checkedint.moc"
