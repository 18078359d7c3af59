#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Dateiinhalt.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"

#include <QLabel>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

// The main window finds the answering machine's format at start, keeps it
// in the settings file, and marks announcements in the status line without
// a single box.
class TstZielformatStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    static QLabel* Status(TMainForm& f) { return f.findChild<QLabel*>("StatusText"); }
    // The extra text must bring its own line break. Left empty, it yields just the blank line
    // before [Woche]; with a ZielFormat line, that line follows Ziel and the blank line stays.
    QByteArray Ini(const QString& extra = QString()) const
    {
        return QStringLiteral(
                   "[System]\nFirst=1\nAktProfil=Woche\nZiel=%1\n%2\n[Woche]\nLines=1\n"
                   "Tag0=\"1111111\"\nStart0=\"00:00\"\nEnde0=\"23:59\"\nAnsage0=\"%3\"\n")
            .arg(Pfad("ziel.wav"), extra, Pfad("gross.wav"))
            .toUtf8();
    }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u'.'; }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        SetClock([] { return TClockSample{(12 * 3600 + 30) / 86400.0, 4}; });
        QVERIFY(SchreibeTon(Pfad("gross.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5,
                            697.0, {0.1}));
    }
    void cleanup() { m_ordner.reset(); }

    void ausDemOriginal()
    {
        QVERIFY(SchreibeDatei(m_ordner->Ini(), Ini()));
        QVERIFY(SchreibeTon(Pfad("ziel.wav.Original"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                            0.2, 697.0, {0.1}));
        TScriptedMessages msgs;
        {
            TMainForm f;
            QCOMPARE(f.ZielFormat.Schluessel(), QStringLiteral("WAV PCM_16 8000 1"));
            QCOMPARE(LiesDatei(m_ordner->Ini()),
                     Ini(QStringLiteral("ZielFormat=WAV PCM_16 8000 1\n")));
            f.TimerTimer();
            // The problem first, marked by a picture that only points at
            // the words.
            QCOMPARE(Status(f)->text(),
                     QStringLiteral("falsches Format: gross.wav · Jetzt: gross.wav (Mo-So "
                                    "00:00-23:59)"));
            auto* symbol = f.findChild<QLabel*>("StatusSymbol");
            QVERIFY(symbol->isVisibleTo(&f) && !symbol->pixmap().isNull());
            QCOMPARE(symbol->toolTip(), QStringLiteral("falsches Format: gross.wav"));
            QCOMPARE(symbol->accessibleName(), QStringLiteral("Problem"));
            // The grid marks the row: a picture, the words in its tooltip
            // and for a screen reader.
            const QModelIndex zelle = f.Grid()->model()->index(0, 2);
            const QString marke =
                QStringLiteral("Spielt jetzt\nfalsches Format: Die Ansage hat 44100 Hz, Stereo, "
                               "16-Bit-PCM; der Anrufbeantworter spielt 8000 Hz, Mono, 16-Bit-"
                               "PCM.");
            QCOMPARE(zelle.data(Qt::AccessibleDescriptionRole).toString(), marke);
            QCOMPARE(zelle.data(Qt::ToolTipRole).toString(), Pfad("gross.wav") + u'\n' + marke);
            QVERIFY(!zelle.data(Qt::DecorationRole).value<QIcon>().isNull());
            // Reached by keyboard, the row shows the same words.
            f.show();
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            QTableView* g = f.Grid();
            g->setFocus();
            g->setCurrentIndex(QModelIndex());
            QTest::keyClick(g, Qt::Key_Down);
            QCOMPARE(g->currentIndex().row(), 0);
            QTRY_COMPARE(QToolTip::text(), marke);
            QVERIFY(Status(f)->toolTip().contains(
                Pfad("gross.wav") + QStringLiteral(": Die Ansage hat 44100 Hz, Stereo, 16-Bit-"
                                                   "PCM; der Anrufbeantworter spielt 8000 Hz, "
                                                   "Mono, 16-Bit-PCM.")));
            f.close();
        }
        // The original gone, the key still knows.
        QVERIFY(QFile::remove(Pfad("ziel.wav.Original")));
        TMainForm f;
        QCOMPARE(f.ZielFormat.Schluessel(), QStringLiteral("WAV PCM_16 8000 1"));
        QVERIFY(Status(f)->text().startsWith(QStringLiteral("falsches Format: gross.wav · ")));
        QVERIFY(msgs.Shown.isEmpty());
    }

    void ohneOriginalNichtGeraten()
    {
        // The target holds our own copy: it says nothing about the machine.
        QVERIFY(SchreibeDatei(m_ordner->Ini(), Ini()));
        QVERIFY(QFile::copy(Pfad("gross.wav"), Pfad("ziel.wav")));
        TScriptedMessages msgs;
        TMainForm f;
        QVERIFY(!f.ZielFormat.Bekannt());
        QCOMPARE(LiesDatei(m_ordner->Ini()), Ini());
        QVERIFY(Status(f)->text().endsWith(QStringLiteral(" · Format nicht prüfbar")));
        QVERIFY(Status(f)->toolTip().contains(QStringLiteral("die Ansagen werden nicht geprüft")));
        // Said once: the next minute tick no longer says it in the line.
        f.TimerTimer();
        QCOMPARE(Status(f)->text(), QStringLiteral("Jetzt: gross.wav (Mo-So 00:00-23:59)"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A silent announcement in the right format: the line marks it as it
    // marks a wrong format, with the reason in the tooltip.
    void stilleAnsage()
    {
        QVERIFY(SchreibeDatei(m_ordner->Ini(), Ini()));
        QVERIFY(SchreibeTon(Pfad("ziel.wav.Original"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                            0.5, 697.0, {0.1}));
        QVERIFY(SchreibeTon(Pfad("gross.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0,
                            697.0, {0.0}));
        TScriptedMessages msgs;
        TMainForm f;
        f.TimerTimer();
        QCOMPARE(Status(f)->text(),
                 QStringLiteral("Klangproblem: gross.wav · Jetzt: gross.wav (Mo-So 00:00-23:59)"));
        QVERIFY(Status(f)->toolTip().contains(
            Pfad("gross.wav") + QStringLiteral(": Die Ansage ist still (unter −60 LUFS).")));
        QVERIFY(msgs.Shown.isEmpty());
    }
};

QTEST_MAIN(TstZielformatStart)
#include "tst_zielformat_start.moc"
