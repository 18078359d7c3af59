#include "app/Benachrichtigung.h"
#include "app/TraySymbol.h"

#include <QImage>
#include <QtTest>

// The tray's pictures and the notifications' hourly limit.
class TstTraySymbol : public QObject
{
    Q_OBJECT

private slots:
    // Each state must be told by its outline alone (the alpha mask, without
    // any colour), as a user who cannot tell red from green sees it.
    void shapesDifferBeyondColour()
    {
        const TTrayZustand alle[] = {TTrayZustand::Ohne, TTrayZustand::Bereit, TTrayZustand::Fehler,
                                     TTrayZustand::Format, TTrayZustand::Sofort};
        for (int groesse : {16, 22, 32}) {
            QList<QImage> formen;
            for (TTrayZustand z : alle) {
                const QImage bild = TraySymbolBild(z).pixmap(groesse).toImage();
                QCOMPARE(bild.width(), groesse);
                formen << bild.convertToFormat(QImage::Format_Alpha8);
            }
            for (qsizetype i = 0; i < formen.size(); ++i)
                for (qsizetype j = i + 1; j < formen.size(); ++j)
                    QVERIFY2(formen[i] != formen[j],
                             qPrintable(QStringLiteral("states %1 and %2 share an outline at %3 px")
                                            .arg(i)
                                            .arg(j)
                                            .arg(groesse)));
        }
    }

    void hourlyLimit_data()
    {
        QTest::addColumn<QDateTime>("zuletzt");
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<bool>("faellig");
        const QDateTime t(QDate(2026, 12, 23), QTime(12, 0));
        QTest::newRow("never sent") << QDateTime() << t << true;
        QTest::newRow("a minute later") << t << t.addSecs(60) << false;
        QTest::newRow("59:59 later") << t << t.addSecs(3599) << false;
        QTest::newRow("an hour later") << t << t.addSecs(3600) << true;
        QTest::newRow("clock set back") << t << t.addSecs(-60) << true;
    }
    void hourlyLimit()
    {
        QFETCH(QDateTime, zuletzt);
        QFETCH(QDateTime, jetzt);
        QFETCH(bool, faellig);
        QCOMPARE(BenachrichtigungFaellig(zuletzt, jetzt), faellig);
    }

    // Without a session bus nothing goes out, and nothing blocks or fails.
    void withoutBusNothingIsSent()
    {
        TBenachrichtigung b;
        QVERIFY(!b.Melde(TAnlass::KopieFehlgeschlagen, QStringLiteral("x"),
                         QDateTime(QDate(2026, 12, 23), QTime(12, 0))));
    }
};

QTEST_MAIN(TstTraySymbol)
#include "tst_traysymbol.moc"
