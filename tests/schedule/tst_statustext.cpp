#include "schedule/Statustext.h"

#include <QtTest>

namespace {

// "Mi 12:00:30" as a clock sample.
TClockSample Um(const QString& text)
{
    static const QStringList tage = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const QStringList t = text.split(u' ');
    const QStringList hms = t[1].split(u':');
    TClockSample s;
    s.DayOfWeek = int(tage.indexOf(t[0])) + 1;
    s.Time = (hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms.value(2).toInt()) / 86400.0;
    return s;
}

} // namespace

class TstStatustext : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Pfad(const QString& name) const
    {
        return name.isEmpty() ? QString() : m_dir.filePath(name + QStringLiteral(".wav"));
    }
    // Lines "0111110 08:00 17:59 buero" (days So..Sa, start, end, file).
    TEintragListe Plan(const QStringList& zeilen) const
    {
        TEintragListe l;
        for (const QString& z : zeilen) {
            const QStringList f = z.split(u' ');
            auto e = std::make_unique<TEintrag>();
            e->Tage = TageAusText(f[0]);
            e->Start = ZeitAusText(f[1]);
            e->Ende = ZeitAusText(f[2]);
            e->Ansage = Pfad(f.value(3));
            l.push_back(std::move(e));
        }
        return l;
    }

private slots:
    // The target exists: an entry naming it is known to copy nothing.
    void initTestCase() { QFile(Pfad("ziel")).open(QIODevice::WriteOnly); }

    void texte_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("um");
        QTest::addColumn<QString>("haelt");
        QTest::addColumn<QString>("fehl");
        QTest::addColumn<QString>("text");

        const QStringList woche = {"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"};
        QTest::newRow("kein Ziel") << woche << ""
                                   << "Mi 12:00"
                                   << ""
                                   << ""
                                   << "Kein Ziel gewählt";
        QTest::newRow("im Fenster")
            << woche << "ziel"
            << "Mi 12:00"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00: abend.wav";
        QTest::newRow("über das Wochenende")
            << woche << "ziel"
            << "Fr 19:00:10"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Mo 08:00: buero.wav";
        QTest::newRow("Lücke") << woche << "ziel"
                               << "Sa 10:00"
                               << "abend"
                               << ""
                               << "Jetzt: abend.wav (bleibt) · ab Mo 08:00: buero.wav";
        // The tick comes at second 30: the window ending 17:59 is over.
        QTest::newRow("Ende mit Sekunden") << woche << "ziel"
                                           << "Mi 17:59:30"
                                           << "buero"
                                           << ""
                                           << "Jetzt: buero.wav (bleibt) · ab Mi 18:00: abend.wav";
        QTest::newRow("noch nichts kopiert") << woche << "ziel"
                                             << "Mi 12:00:30"
                                             << ""
                                             << ""
                                             << "Jetzt: keine Ansage des Plans (Zieldatei bleibt "
                                                "unverändert) · ab Mi 12:01: buero.wav";
        QTest::newRow("leerer Plan")
            << QStringList() << "ziel"
            << "Mi 12:00"
            << ""
            << ""
            << "Jetzt: keine Ansage des Plans (Zieldatei bleibt unverändert)";
        QTest::newRow("Überlappung, die spätere gewinnt")
            << QStringList{"1111111 00:00 23:59 buero", "0111110 12:00 12:59 mittag"} << "ziel"
            << "Mi 12:30"
            << "mittag"
            << ""
            << "Jetzt: mittag.wav (Mo-Fr 12:00-12:59) · ab Mi 13:00: buero.wav";
        // The target as Ansage and an empty Ansage copy nothing: the entry
        // before them still decides what the target holds, and nothing changes.
        QTest::newRow("Ziel und leere Ansage")
            << QStringList{"0111110 08:00 17:59 buero", "0111110 12:00 12:59 ziel",
                           "0111110 12:00 12:59"}
            << "ziel"
            << "Mi 12:30"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59)";
        QTest::newRow("23:59 an 00:00")
            << QStringList{"0100000 18:00 23:59 abend", "0010000 00:00 07:59 nacht"} << "ziel"
            << "Mo 23:59"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo 18:00-23:59) · ab Di 00:00: nacht.wav";
        QTest::newRow("Kopie fehlgeschlagen")
            << woche << "ziel"
            << "Mi 12:00"
            << ""
            << "buero"
            << "Kopie von buero.wav fehlgeschlagen – neuer Versuch jede Minute";
    }
    void texte()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, ziel);
        QFETCH(QString, um);
        QFETCH(QString, haelt);
        QFETCH(QString, fehl);
        QFETCH(QString, text);
        const TEintragListe l = Plan(plan);
        const TPlanSicht sicht(l, Pfad(ziel));
        const TZielStand stand{Pfad(haelt), Pfad(haelt)};
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um(um), Pfad(fehl))).Text, text);
    }

    void tooltipMitPfaden()
    {
        const TEintragListe l = Plan({"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"});
        const TPlanSicht sicht(l, Pfad("ziel"));
        const TZielStand stand{Pfad("buero"), Pfad("buero")};
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um("Mi 12:00"), QString())).Tooltip,
                 QStringLiteral("Zieldatei: %1\nJetzt: %2 (Mo-Fr 08:00-17:59)\nab Mi 18:00: %3")
                     .arg(Pfad("ziel"), Pfad("buero"), Pfad("abend")));
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um("Mi 12:00"), Pfad("abend"))).Tooltip,
                 QStringLiteral("Kopie von %1 fehlgeschlagen\nZieldatei: %2")
                     .arg(Pfad("abend"), Pfad("ziel")));
    }
};

QTEST_GUILESS_MAIN(TstStatustext)
#include "tst_statustext.moc"
