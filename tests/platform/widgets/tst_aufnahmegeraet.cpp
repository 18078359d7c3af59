#include "platform/widgets/Aufnahmegeraet.h"

#include "support/Tondatei.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

int Threads()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// Open files of this process that have no name any more.
int Namenlose()
{
    int n = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        n += fd.symLinkTarget().endsWith(QStringLiteral(" (deleted)"));
    return n;
}

} // namespace

// The recording's life: SDL's capture thread only while it records, the
// file held without a name and gone with the recording.
class TstAufnahmegeraet : public QObject
{
    Q_OBJECT

private slots:
    void leben()
    {
        QTemporaryDir dir;
        qputenv("SDL_AUDIODRIVER", "dummy");
        TAufnahmegeraet g;
        const int threads = Threads(), namenlos = Namenlose();
        QVERIFY(g.Beginne(dir.path() + u'/', 600.0));
        QVERIFY(g.Laeuft());
        QVERIFY(Threads() > threads);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QTRY_VERIFY(g.Sekunden() >= 0.2);
        g.Beende();
        QVERIFY(g.Vorhanden());
        // Not recording, nothing of SDL's runs on (a joined thread may stay
        // listed for a moment after its end).
        QTRY_COMPARE(Threads(), threads);
        QCOMPARE(Namenlose(), namenlos + 1);
        const TTonInhalt t = LiesTon(g.Datei());
        QVERIFY(t.Ok);
        QCOMPARE(t.Info.samplerate, AufnahmeRate);
        QCOMPARE(double(t.Info.frames) / AufnahmeRate, g.Sekunden());
        QVERIFY(!g.Schnitt().Laut);
        g.Verwirf();
        QVERIFY(!g.Vorhanden());
        QVERIFY(g.Datei().isEmpty());
        QCOMPARE(Namenlose(), namenlos);
    }

    // At the limit the recording ends by itself and says why.
    void grenze()
    {
        QTemporaryDir dir;
        qputenv("SDL_AUDIODRIVER", "dummy");
        TAufnahmegeraet g;
        bool geendet = false;
        g.OnEnde = [&] { geendet = true; };
        QVERIFY(g.Beginne(dir.path() + u'/', 0.3));
        QTRY_VERIFY(geendet);
        QVERIFY(!g.Laeuft());
        QVERIFY(g.Vorhanden());
        QCOMPARE(g.Sekunden(), 0.3);
        QVERIFY2(g.Abbruch().startsWith(QStringLiteral("Die Aufnahme hat die Grenze")),
                 qPrintable(g.Abbruch()));
    }
};

QTEST_MAIN(TstAufnahmegeraet)
#include "tst_aufnahmegeraet.moc"
