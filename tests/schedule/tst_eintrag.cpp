/*
 * Tests the texts of a schedule entry: weekdays as seven digits and as a readable list, and times
 * of day as text and as a fraction of a day. Times are parsed and then formatted again, so both
 * directions are checked together. The format settings are global and some tests change them,
 * which is why init() sets them anew before each run.
 */
#include "platform/core/FormatSettings.h"
#include "schedule/Eintrag.h"
#include "support/ScriptedMessages.h"

#include <QtTest>

class TstEintrag : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Puts back what zeitAusText and jedeMinute change, so the result does not depend on the
        // order of the tests.
        FormatSettings().TimeSeparator = u':';
        FormatSettings().TimeAMString = QStringLiteral("AM");
        FormatSettings().TimePMString = QStringLiteral("PM");
    }

    void neuerEintrag()
    {
        TScriptedMessages msgs;
        TEintrag e;
        // The days are numbered from 1 to 7, not from 0.
        for (int j = 1; j <= 7; ++j)
            QVERIFY(!e.Tage[j]);
        QCOMPARE(e.Start, 0.0);
        QCOMPARE(e.Ende, 0.0);
        QVERIFY(e.Ansage.isEmpty());
        QVERIFY(msgs.Shown.isEmpty());
    }

    void tageAlsText_data()
    {
        QTest::addColumn<QString>("ziffern"); // So Mo Di Mi Do Fr Sa
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("Mo-Fr") << "0111110" << "Mo-Fr";
        // Neighbouring days are joined with a hyphen, and gaps start a new part after a comma.
        QTest::newRow("Mo,Di,Do,Fr") << "0110110" << "Mo-Di, Do-Fr";
        QTest::newRow("Mo,Mi,Fr") << "0101010" << "Mo, Mi, Fr";
        // Sunday is the first digit but comes last in the text, so Friday, Saturday and Sunday
        // form one run.
        QTest::newRow("Fr,Sa,So") << "1000011" << "Fr-So";
        QTest::newRow("alle") << "1111111" << "Mo-So";
        // Saturday and Sunday alone stay separate, although two neighbours such as Fr-Sa are
        // joined.
        QTest::newRow("Sa,So") << "1000001" << "Sa, So";
        QTest::newRow("Mo,Sa,So") << "1100001" << "Mo, Sa, So";
        QTest::newRow("So") << "1000000" << "So";
        QTest::newRow("keiner") << "0000000" << "";
        QTest::newRow("Sa") << "0000001" << "Sa";
        QTest::newRow("Fr-Sa") << "0000011" << "Fr-Sa";
        QTest::newRow("Mo-Sa") << "0111111" << "Mo-Sa";
        QTest::newRow("Mo,Mi-Sa,So") << "1101111" << "Mo, Mi-So";
        QTest::newRow("Mo,So") << "1100000" << "Mo, So";
        QTest::newRow("Di") << "0010000" << "Di";
        // clang-format on
    }
    void tageAlsText()
    {
        QFETCH(QString, ziffern);
        QFETCH(QString, text);
        const TTage tage = TageAusText(ziffern);
        QCOMPARE(TageAlsText(tage), text);
        QCOMPARE(TageAlsZiffern(tage), ziffern);
    }

    void tageAusText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ziffern");
        // Missing digits count as days not set.
        QTest::newRow("zwei Zeichen") << "11"
                                      << "1100000";
        QTest::newRow("leer") << ""
                              << "0000000";
        // Only the digit 1 sets a day; other characters, blanks included, hold their place as 0.
        QTest::newRow("andere Zeichen") << "1x2 1a1"
                                        << "1000101";
        // Characters after the seventh are ignored, so the ones at the end set nothing.
        QTest::newRow("zu lang") << "000000011111"
                                 << "0000000";
    }
    void tageAusText()
    {
        QFETCH(QString, text);
        QFETCH(QString, ziffern);
        QCOMPARE(TageAlsZiffern(TageAusText(text)), ziffern);
    }

    void zeitAusText_data()
    {
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ergebnis"); // empty: refused
        // The texts are written with a colon under both settings and have to give the same
        // results. "8.05" is refused even when the dot is the separator.
        for (const QString& sep : {QStringLiteral(":"), QStringLiteral(".")}) {
            auto row = [&](const char* name, const char* text, const char* erg) {
                QTest::newRow(qPrintable(sep + name)) << sep << text << erg;
            };
            row("08:05", "08:05", "08:05");
            row("blank 8:05", " 8:05", "08:05");
            row("008:05", "008:05", "08:05");
            row("8 : 05", "8 : 05", "08:05");
            row("8:05 pm", "8:05 pm", "20:05");
            row("8:05PM", "8:05PM", "20:05");
            // On the twelve-hour clock 12 am is the hour 0, and 12 pm stays 12. With such a
            // suffix, 0 and 13 are refused.
            row("12 am", "12:30 am", "00:30");
            row("12 pm", "12:00 PM", "12:00");
            // Seconds are checked but then dropped, not rounded: 17:59:30 stays 17:59.
            row("seconds", "17:59:30", "17:59");
            row("trailing blanks", "23:59  ", "23:59");
            row("00:13", "00:13", "00:13");
            row("24:00", "24:00", "");
            row("13 pm", "13:00 pm", "");
            row("0 am", "0:00 am", "");
            row("08:60", "08:60", "");
            row("second 60", " 8:05:60", "");
            row("empty", "", "");
            row("letters", "ab:cd", "");
            row("bare hour", "8", "");
            row("dot", "8.05", "");
            row("trailing junk", "8:05x", "");
            row("separator only", "8:", "");
        }
    }
    void zeitAusText()
    {
        QFETCH(QString, sep);
        QFETCH(QString, text);
        QFETCH(QString, ergebnis);
        FormatSettings().TimeSeparator = sep.at(0);
        TScriptedMessages msgs;
        TBefunde befunde;
        const double t = ZeitAusText(text, befunde);
        QCOMPARE(FormatSettings().TimeSeparator, sep.at(0));
        QVERIFY(msgs.Shown.isEmpty());
        if (ergebnis.isEmpty()) {
            // A refused text gives the same value as midnight, so only the finding tells them
            // apart.
            QCOMPARE(t, 0.0);
            QCOMPARE(befunde.size(), 1);
            QVERIFY(befunde[0].Fehler());
            // The finding keeps the text as entered, including its leading blanks.
            QCOMPARE(befunde[0].Wert, text);
            QCOMPARE(befunde[0].Text(), QStringLiteral("Fehler im Zeitformat: ") + text);
        } else {
            QVERIFY(befunde.isEmpty());
            QCOMPARE(ZeitAlsText(t), ergebnis);
        }
        // Neither parsing nor formatting may leave the global separator changed.
        QCOMPARE(FormatSettings().TimeSeparator, sep.at(0));
    }

    // Every minute of the day survives the text round trip.
    void jedeMinute()
    {
        TScriptedMessages msgs;
        FormatSettings().TimeSeparator = u'.';
        for (int min = 0; min < 1440; ++min) {
            const QString text = QStringLiteral("%1:%2")
                                     .arg(min / 60, 2, 10, QChar(u'0'))
                                     .arg(min % 60, 2, 10, QChar(u'0'));
            const double t = ZeitAusText(text);
            QCOMPARE(ZeitAlsText(t), text);
            // Many of these fractions have no exact double, so a value may lie just below its
            // minute. Formatting must not slip to the minute before; 480 / 1440.0, for example,
            // has to give 08:00.
            QCOMPARE(ZeitAlsText(min / 1440.0), text);
        }
        QVERIFY(msgs.Shown.isEmpty());
    }

    void uhrzeitText()
    {
        TScriptedMessages msgs;
        TEintrag e;
        // Entered without the leading zero; the range text pads it to 08:00.
        e.Start = ZeitAusText(QStringLiteral("8:00"));
        e.Ende = ZeitAusText(QStringLiteral("17:59"));
        QCOMPARE(UhrzeitText(e), QStringLiteral("08:00-17:59"));
    }
};

QTEST_GUILESS_MAIN(TstEintrag)
#include "tst_eintrag.moc"
