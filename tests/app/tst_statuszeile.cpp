#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Gitter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

// The main window keeps its status line in step with ticks, edits and the
// target, on the clock seam.
class TstStatuszeile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    static QString Status(TMainForm& f) { return f.findChild<QLabel*>("StatusText")->text(); }
    // No original tells the answering machine's format: the line says so
    // until the first tick.
    const QString NichtPruefbar = QStringLiteral(" · Format nicht prüfbar");

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u'.'; }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        QVERIFY(SchreibeDatei(
            m_ordner->Ini(),
            QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                           "[Werktag]\nLines=2\n"
                           "Tag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\nAnsage0=\"%2\"\n"
                           "Tag1=\"1000001\"\nStart1=\"00:00\"\nEnde1=\"23:59\"\nAnsage1=\"%3\"\n")
                .arg(Pfad("ziel.wav"), Pfad("buero.wav"), Pfad("wochenende.wav"))
                .toUtf8()));
        QVERIFY(SchreibeDatei(Pfad("wochenende.wav"), "WOCHENENDE"));
    }
    void cleanup() { m_ordner.reset(); }

    void tickEditUndZiel()
    {
        SetClock([] { return TClockSample{(12 * 3600 + 30) / 86400.0, 4}; }); // Wed 12:00:30
        TScriptedMessages msgs;
        TScriptedFiles files;
        TMainForm f;
        // The start runs a step at once. The announcement is missing: the
        // step fails, says so, and the tick tries again.
        QCOMPARE(
            Status(f),
            QStringLiteral("Kopie von buero.wav fehlgeschlagen (Ansage nicht vorhanden) – neuer "
                           "Versuch jede Minute") +
                NichtPruefbar);
        QVERIFY(f.findChild<QLabel*>("StatusText")->toolTip().contains(Pfad("buero.wav")));
        QVERIFY(msgs.Shown.isEmpty());
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        f.TimerTimer();
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("BUERO"));
        QCOMPARE(Status(f),
                 QStringLiteral("Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Sa 00:00 Uhr: "
                                "wochenende.wav"));

        // Deleting the weekend entry leaves a plan that changes nothing more.
        SetzeZeile(f.Grid(), 1);
        f.Loeschen1Click();
        QCOMPARE(Status(f), QStringLiteral("Jetzt: buero.wav (Mo-Fr 08:00-17:59)"));

        // The window has closed at the next tick: the target keeps it, and
        // Thursday's window copies nothing new.
        SetClock([] { return TClockSample{(18 * 3600 + 30) / 86400.0, 4}; });
        f.TimerTimer();
        QCOMPARE(Status(f), QStringLiteral("Jetzt: buero.wav (bleibt)"));

        // A new target holds nothing of the plan yet.
        TModalDriver drv;
        files.Answers = {Pfad("neu.wav")};
        drv.Actions = {Klick("BitBtn1", "BitBtn2")};
        f.Einstellungen1Click();
        QCOMPARE(f.Ziel, Pfad("neu.wav"));
        QCOMPARE(Status(f), QStringLiteral("Jetzt: keine Ansage des Plans (Zieldatei bleibt "
                                           "unverändert) · ab Do 08:00 Uhr: buero.wav") +
                                NichtPruefbar);
    }

    // Exceptions and a switch-now reach the line on load, after the
    // exceptions dialog, and when a switch-now is set or ended.
    void ausnahmeUndSofortansage()
    {
        QVERIFY(SchreibeDatei(m_ordner->Ini(),
                              QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                                             "[Werktag]\nLines=1\nTag0=\"0111110\"\n"
                                             "Start0=\"08:00\"\nEnde0=\"17:59\"\nAnsage0=\"%2\"\n"
                                             "Ausnahmen=1\nAVon0=24.12.2026\nABis0=26.12.2026\n"
                                             "AAnsage0=\"%3\"\nAName0=\"Weihnachten\"\n")
                                  .arg(Pfad("ziel.wav"), Pfad("buero.wav"), Pfad("fest.wav"))
                                  .toUtf8()));
        QVERIFY(SchreibeDatei(Pfad("urlaub.wav"), "URLAUB"));
        // Wednesday 23.12.2026 19:00:30, far from any change of the clocks.
        SetClock([] { return TClockSample{(19 * 3600 + 30) / 86400.0, 4, QDate(2026, 12, 23)}; });
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(Status(f), QStringLiteral("Jetzt: keine Ansage des Plans (Zieldatei bleibt "
                                           "unverändert) · ab Do 00:00 Uhr: fest.wav") +
                                NichtPruefbar);

        TModalDriver drv;
        drv.Actions << [](QWidget* w) {
            Child<QPushButton>(w, "BLoeschen")->click();
            Child<QPushButton>(w, "BitBtn1")->click();
        };
        f.Ausnahmen1Click();
        QVERIFY(f.Ausnahmen.empty());
        QCOMPARE(Status(f), QStringLiteral("Jetzt: keine Ansage des Plans (Zieldatei bleibt "
                                           "unverändert) · ab Do 08:00 Uhr: buero.wav") +
                                NichtPruefbar);

        drv.Actions << [this](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText(Pfad("urlaub.wav"));
            Child<QRadioButton>(w, "RBBis")->setChecked(true);
            Child<QDateTimeEdit>(w, "DTEBis")
                ->setDateTime(QDateTime(QDate(2026, 12, 28), QTime(8, 0)));
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        f.Sofortwechseln1Click();
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("URLAUB"));
        QCOMPARE(Status(f),
                 QStringLiteral(
                     "Sofortansage urlaub.wav bis Mo 08:00 Uhr · ab Mo 08:00 Uhr: buero.wav") +
                     NichtPruefbar);

        f.findChild<QAction*>("Planmaessig1")->trigger();
        QCOMPARE(Status(f),
                 QStringLiteral("Jetzt: urlaub.wav (bleibt) · ab Do 08:00 Uhr: buero.wav") +
                     NichtPruefbar);
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A line wider than the window is drawn cut with "…", never mid-word
    // without it; its text and tooltip stay whole.
    void langeZeileGekuerzt()
    {
        const QString lang = QString(60, u'x') + QStringLiteral(".wav");
        QVERIFY(SchreibeDatei(
            m_ordner->Ini(),
            QStringLiteral("[System]\nFirst=1\nAktProfil=Immer\nZiel=%1\n\n[Immer]\nLines=1\n"
                           "Tag0=\"1111111\"\nStart0=\"00:00\"\nEnde0=\"23:59\"\nAnsage0=\"%2\"\n")
                .arg(Pfad("ziel.wav"), Pfad(lang))
                .toUtf8()));
        QVERIFY(SchreibeDatei(Pfad(lang), "LANG"));
        SetClock([] { return TClockSample{0.5, 4}; });
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QLabel* l = f.findChild<QLabel*>("StatusText");
        QVERIFY(l->text().contains(lang));
        QVERIFY(l->toolTip().contains(Pfad(lang)));
        const QRect r = l->contentsRect();
        QVERIFY(l->fontMetrics().horizontalAdvance(l->text()) > r.width());
        // What the label shows against the same label given the cut text.
        QLabel probe;
        probe.setFont(l->font());
        probe.setAlignment(l->alignment());
        probe.setContentsMargins(l->contentsMargins());
        probe.setText(l->fontMetrics().elidedText(l->text(), Qt::ElideRight, r.width()));
        QVERIFY(probe.text().endsWith(QChar(0x2026)));
        probe.resize(l->size());
        QCOMPARE(l->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 probe.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void keinZiel()
    {
        QVERIFY(SchreibeDatei(m_ordner->Ini(), "[System]\nFirst=1\nAktProfil=Werktag\n\n"
                                               "[Werktag]\nLines=0\n"));
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(Status(f), QStringLiteral("Keine Zieldatei gewählt"));
    }
};

QTEST_MAIN(TstStatuszeile)
#include "tst_statuszeile.moc"
