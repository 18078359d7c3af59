#include "platform/core/BlockFile.h"
#include "schedule/Entscheidung.h"
#include "schedule/Wochenrechnung.h"
#include "support/AnsagenOrdner.h"

#include <QtTest>

#include <unistd.h>

using namespace Wochenrechnung;

class TstWochentafeln : public QObject, TAnsagenOrdner
{
    Q_OBJECT

    // Monday 08:30 as a minute of the week.
    static constexpr int Montag0830 = 8 * 60 + 30;

    // The entry whose copy puts its file into the target on Monday at 08:30
    // (-1 none), and which entries' files were asked about on the way.
    int Gewinner(const TEintragListe& plan, QList<int>& gefragt)
    {
        const TPlanSicht sicht(plan, m_ziel);
        gefragt.clear();
        const auto tafeln = TWochentafeln::Fuer(plan, m_ziel);
        return tafeln
            ->Minutentafel(0.0,
                           [&](int i) {
                               gefragt << i;
                               return sicht.Schreibt(i);
                           })
            .SchreibtIn(Montag0830);
    }

    static bool Verlinke(const QString& von, const QString& nach)
    {
        return ::unlink(QFile::encodeName(nach).constData()) == 0 &&
               ::link(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
    }

private slots:
    // Tables ask about no file of an entry that later entries which write
    // hide on all its minutes; built again after an edit they ask only about
    // the new entry's file, and answers given for one target file are never
    // used for another.
    void answersFollowTheTargetFile()
    {
        Ansagen({"a", "b", "c", "d"});
        QStringList zeilen = {"0100000 08:00:00 09:00:00 a", "0100000 08:00:00 09:00:00 b"};
        QList<int> gefragt;
        QCOMPARE(Gewinner(Plan(zeilen), gefragt), 1);
        QCOMPARE(gefragt, QList<int>({1}));

        zeilen << "0010000 08:00:00 09:00:00 c";
        QCOMPARE(Gewinner(Plan(zeilen), gefragt), 1);
        QCOMPARE(gefragt, QList<int>({2}));

        // The target becomes b's file: b writes nothing now, and a shows.
        QVERIFY(Verlinke(m_pfad["b"], m_ziel));
        QCOMPARE(Gewinner(Plan(zeilen), gefragt), 0);
        QCOMPARE(gefragt, QList<int>({2, 1, 0}));
        zeilen << "0001000 08:00:00 09:00:00 d";
        QCOMPARE(Gewinner(Plan(zeilen), gefragt), 0);
        QCOMPARE(gefragt, QList<int>({3}));

        // A file of its own again.
        QVERIFY(::unlink(QFile::encodeName(m_ziel).constData()) == 0);
        QVERIFY(SchreibeDatei(m_ziel, "ORIGINAL"));
        QCOMPARE(Gewinner(Plan(zeilen), gefragt), 1);
        QCOMPARE(gefragt, QList<int>({3, 2, 1}));
    }
};

QTEST_GUILESS_MAIN(TstWochentafeln)
#include "tst_wochentafeln.moc"
