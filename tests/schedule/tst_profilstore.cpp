/*
 * Checks how plan profiles are saved to and loaded from an INI file, down to the exact bytes, and
 * how the index of profile names is read and extended. init() gives every run an absent INI file
 * and an editor pointed at it, shared through m_file and m_ini. Loading returns its findings,
 * which the tests turn into texts; where a TScriptedMessages is checked, it must have shown
 * nothing. The executable also serves as its own child process: started with --save-child it saves
 * a large plan and halts at a chosen step, so that killDuringSave() can kill it there.
 */
#include "components/EasyINI/EasyINI.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/ProfilStore.h"
#include "support/ScriptedMessages.h"

#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

#include <cstdlib>
#include <unistd.h>

namespace {

// Has to return void, because a failing QVERIFY leaves the function with a plain return.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(SchreibeDatei(path, bytes));
}

QByteArray ReadBytes(const QString& path)
{
    return LiesDatei(path);
}

// Days and times are given as in the file and go through the parsers. The seven digits run from
// Sunday to Saturday, so "0111110" is Monday to Friday.
std::unique_ptr<TEintrag> Eintrag(const char* tage, const char* start, const char* ende,
                                  const QString& ansage)
{
    auto e = std::make_unique<TEintrag>();
    e->Tage = TageAusText(QString::fromLatin1(tage));
    e->Start = ZeitAusText(QString::fromLatin1(start));
    e->Ende = ZeitAusText(QString::fromLatin1(ende));
    e->Ansage = ansage;
    return e;
}

// The boxes' texts that the window shows for a load's findings.
QStringList Meldungstexte(const TBefunde& befunde)
{
    // Keeps the texts alone; emptyProfileMessage() looks at the Fehler flag of the messages
    // itself.
    QStringList t;
    for (const TMeldung& m : Meldungen(befunde))
        t << m.Text;
    return t;
}

// Turns an entry into a line such as "0111110 08:00-17:59 /a.wav", so that one QCOMPARE covers
// days, times, path, number and order of the entries.
QStringList Texte(const TEintragListe& liste)
{
    QStringList t;
    for (const auto& e : liste)
        t << TageAlsZiffern(e->Tage) + u' ' + UhrzeitText(*e) + u' ' + e->Ansage;
    return t;
}

// Every key and value of the file, to show that nothing else changed.
QStringList Inhalt(const QString& file)
{
    // Values are read through the profile functions and so come without their outer quotes:
    // Tag0="0111110" in the file gives "Werktag/Tag0=0111110" here. The order of sections and keys
    // is kept and takes part in comparisons.
    QStringList all;
    for (const QString& s : GetPrivateProfileSectionNames(file))
        for (const QString& k : GetPrivateProfileKeyNames(s, file))
            all << s + u'/' + k + u'=' + GetPrivateProfileString(s, k, QString(), file);
    return all;
}

// The large plan that the kill test saves over a small one.
TEintragListe GrosserPlan(int n)
{
    // Odd entries get the weekdays, even ones the weekend, and the index in the path makes every
    // entry different.
    TEintragListe liste;
    for (int i = 0; i < n; ++i)
        liste.push_back(Eintrag(i % 2 ? "0111110" : "1000001", "08:00", "17:59",
                                QStringLiteral("/ansagen/abteilung/eintrag_%1.wav").arg(i)));
    return liste;
}

// Has to stay at or below 32767, since a save of 32768 entries is refused, as tooManyToSave()
// shows.
constexpr int GrosseZahl = 20000;

// The step at which Halt() stops, kept outside it because the hook is passed nothing but the
// current step. With -1 the save runs through to its end.
int HaltBei = -1;

// The saving child waits at the step asked for until it is killed.
void Halt(TReplaceStep schritt)
{
    // The hook is called at several steps of one save; the ones not asked for pass straight
    // through.
    if (int(schritt) != HaltBei)
        return;
    // The parent waits for this line before it kills. Standard output is a pipe there and
    // therefore buffered, so without the flush the line would stay in this process and the parent
    // would run into its timeout.
    fputs("halt\n", stdout);
    fflush(stdout);
    // pause() returns after a handled signal, hence the loop: the save must not go on from here.
    for (;;)
        ::pause();
}

// The child's whole work, done without a QCoreApplication: it saves the large plan under the name
// "Plan" into the file given, which already holds the small plan.
int SpeicherKind(const char* file, int haltBei)
{
    TIniEditor ini;
    ini.SetFileLocation(TIniEditor::PathInFileName);
    ini.SetFileName(QFile::decodeName(file));
    const TEintragListe liste = GrosserPlan(GrosseZahl);
    // Set before the hook is installed and the save starts, so that the first step reported is
    // already compared with the right number.
    HaltBei = haltBei;
    SetProfileReplaceHook(Halt);
    SpeichereProfil(liste, ini, QStringLiteral("Plan"));
    // Reached only when the save has returned. The parent expects this line from the complete run
    // and its absence from the killed one.
    fputs("done\n", stdout);
    fflush(stdout);
    return 0;
}

} // namespace

// A test with a _data partner runs once per row, and init() runs before each of these runs, so no
// row sees the file of the one before.
class TstProfilStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    // Only the path is fixed by init(); the file appears when a test or a save writes it.
    QString m_file;
    std::unique_ptr<TIniEditor> m_ini;

private slots:
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        // The comma decides how Lines is read in handWritten(). The dot as time separator shows
        // that files keep the colon whatever the setting: roundTrip() expects "08:00".
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().TimeSeparator = u'.';
        m_file = m_ordner->Ini();
        // Some tests need the file to be missing, not just empty: emptyNameWritesNothing() and the
        // row "no settings yet".
        QFile::remove(m_file);
        m_ini = std::make_unique<TIniEditor>();
        m_ini->SetFileLocation(TIniEditor::PathInFileName);
        m_ini->SetFileName(m_file);
    }

    void roundTrip()
    {
        TScriptedMessages msgs;
        TEintragListe liste;
        // The quotes inside the path are stored as they are, without escaping. Reading takes off
        // only the outer pair, so the path comes back unchanged.
        liste.push_back(
            Eintrag("0111110", "08:00", "17:59", QStringLiteral("/ansagen/büro \"neu\".wav")));
        liste.push_back(
            Eintrag("1000001", "00:00", "23:59", QStringLiteral("/ansagen/wochenende.wav")));
        SpeichereProfil(liste, *m_ini, QStringLiteral("Werktag"));
        QCOMPARE(ReadBytes(m_file), QByteArray("[Werktag]\n"
                                               "Lines=2\n"
                                               "Tag0=\"0111110\"\n"
                                               "Start0=\"08:00\"\n"
                                               "Ende0=\"17:59\"\n"
                                               "Ansage0=\"/ansagen/büro \"neu\".wav\"\n"
                                               "Tag1=\"1000001\"\n"
                                               "Start1=\"00:00\"\n"
                                               "Ende1=\"23:59\"\n"
                                               "Ansage1=\"/ansagen/wochenende.wav\"\n"));
        // The old entry alt.wav has to be gone after loading, which shows that a load replaces the
        // list and does not append to it.
        const QStringList saved = Texte(liste);
        TEintragListe geladen;
        geladen.push_back(Eintrag("1111111", "01:00", "02:00", QStringLiteral("alt.wav")));
        // Saved as "Werktag" and loaded as "werktag": the case of a section name does not matter.
        LadeProfil(geladen, *m_ini, QStringLiteral("werktag"));
        QCOMPARE(Texte(geladen), saved);
        QVERIFY(msgs.Shown.isEmpty());
    }

    // Keys of a longer list stay in the file but are not read.
    void shorterListKeepsStaleKeys()
    {
        TScriptedMessages msgs;
        TEintragListe liste;
        for (const char* a : {"a.wav", "b.wav", "c.wav"})
            liste.push_back(Eintrag("0100000", "08:00", "09:00", QString::fromLatin1(a)));
        SpeichereProfil(liste, *m_ini, QStringLiteral("P"));
        // Leaves a.wav and c.wav. The second save writes them under the numbers 0 and 1 with
        // Lines=2, while Ansage2 from the first save still says c.wav.
        liste.erase(liste.begin() + 1);
        SpeichereProfil(liste, *m_ini, QStringLiteral("P"));
        QCOMPARE(m_ini->ReadStr(QStringLiteral("P"), QStringLiteral("Lines"), QString()),
                 QStringLiteral("2"));
        QCOMPARE(m_ini->ReadStr(QStringLiteral("P"), QStringLiteral("Ansage2"), QString()),
                 QStringLiteral("c.wav"));
        TEintragListe geladen;
        LadeProfil(geladen, *m_ini, QStringLiteral("P"));
        // Lines alone limits the reading: with Lines=2 the numbers 0 and 1 are read and the
        // leftover number 2 is ignored.
        QCOMPARE(geladen.size(), size_t(2));
        QCOMPARE(geladen[1]->Ansage, QStringLiteral("c.wav"));
        QCOMPARE(geladen[0]->Ansage, QStringLiteral("a.wav"));
    }

    // Hand-written sections: with or without quotes, Lines as a real.
    void handWritten_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("message"); // the one for Lines = 0
        // Mixes what a person may type: other upper and lower case, blanks around the equals sign,
        // and no, single or double quotes. All of it must load like a saved profile.
        const QByteArray entries =
            "tag0=0111110\r\nSTART0 = 08:00\r\nEnde0='17:59'\r\nAnsage0=/a.wav\r\n"
            "Tag1=\"0000011\"\r\nStart1=\"18:00\"\r\nEnde1=\"23:59\"\r\nAnsage1=\"/b.wav\"\r\n";
        QTest::newRow("unquoted and quoted") << "[Plan]\r\nLines=2\r\n" + entries << 2 << false;
        // With the comma as decimal separator "2,9" is a number and is cut, not rounded, to 2.
        // "2.9" in the row further down is no number then and counts as 0.
        QTest::newRow("Lines 2,9 loads 2") << "[Plan]\r\nLines=2,9\r\n" + entries << 2 << false;
        QTest::newRow("Lines 1E0") << "[plan]\r\nlines=1E0\r\n" + entries << 1 << false;
        QTest::newRow("Lines 2.9 reads as 0") << "[Plan]\r\nLines=2.9\r\n" + entries << 0 << true;
        // A negative count loads nothing and empties the list like 0 does, but the message about
        // an empty profile belongs to 0 alone.
        QTest::newRow("negative Lines, no message")
            << "[Plan]\r\nLines=-2\r\n" + entries << 0 << false;
        // Only the keys that a read of Tag1 etc. finds: another spelling of
        // the number is another key, and the first of duplicates counts.
        QTest::newRow("other spellings and duplicates")
            << "[Plan]\r\nLines=2\r\nTag01=1111111\r\nAnsage+1=/x.wav\r\n" + entries +
                   "TAG0=1111111\r\nansage1=/c.wav\r\nEnde2=23:00\r\n"
            << 2 << false;
    }
    void handWritten()
    {
        QFETCH(QByteArray, section);
        QFETCH(int, count);
        QFETCH(bool, message);
        TScriptedMessages msgs;
        // First=1 marks the first start as done. Without it the rows with 0 entries could not
        // expect the message, as "first start" in emptyProfileMessage_data() shows.
        WriteBytes(m_file, "[System]\r\nFirst=1\r\n" + section);
        TEintragListe liste;
        liste.push_back(Eintrag("1111111", "01:00", "02:00", QStringLiteral("alt.wav")));
        const TBefunde befunde = LadeProfil(liste, *m_ini, QStringLiteral("Plan"));
        // The rows differ only in how many of these two entries they load, so the first count of
        // them are the expected list: none, one or both.
        const QStringList alle = {QStringLiteral("0111110 08:00-17:59 /a.wav"),
                                  QStringLiteral("0000011 18:00-23:59 /b.wav")};
        QCOMPARE(Texte(liste), alle.mid(0, count));
        QCOMPARE(Meldungstexte(befunde),
                 message ? QStringList{"Keine Einträge im Profil <Plan>"} : QStringList());
        QVERIFY(msgs.Shown.isEmpty());
    }

    // After the first start an empty profile says so, with its name between
    // the angle brackets, and the list is emptied.
    void emptyProfileMessage_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        // A count of 0 and a section that does not exist give the same message, with the name as
        // it was asked for.
        QTest::newRow("Lines 0") << QByteArray("[System]\nFirst=1\n[Leer]\nLines=0\n") << "Leer"
                                 << QStringList{"Keine Einträge im Profil <Leer>"};
        QTest::newRow("missing profile") << QByteArray("[System]\nFirst=1\n") << "Neu"
                                         << QStringList{"Keine Einträge im Profil <Neu>"};
        QTest::newRow("empty name") << QByteArray("[System]\nFirst=1\n") << ""
                                    << QStringList{"Keine Einträge im Profil <>"};
        // With First=0 nothing is reported, though the profile is just as empty as in the rows
        // above.
        QTest::newRow("first start") << QByteArray("[System]\nFirst=0\n") << "" << QStringList();
        QTest::newRow("no settings yet") << QByteArray() << "Neu" << QStringList();
    }
    void emptyProfileMessage()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        // Empty bytes stand for a missing file: nothing is written then and the file stays absent,
        // as init() left it.
        if (!file.isEmpty())
            WriteBytes(m_file, file);
        TScriptedMessages msgs;
        TEintragListe liste;
        liste.push_back(Eintrag("1111111", "01:00", "02:00", QStringLiteral("alt.wav")));
        const QList<TMeldung> meldungen = Meldungen(LadeProfil(liste, *m_ini, name));
        QVERIFY(liste.empty());
        QStringList texte;
        // An empty profile is a notice and no error, so Fehler has to be false in each message. In
        // the rows without messages the loop does nothing.
        for (const TMeldung& m : meldungen) {
            texte << m.Text;
            QVERIFY(!m.Fehler);
        }
        QCOMPARE(texte, messages);
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A bad time is found and loads 00:00; loading goes on.
    void badTimeDuringLoad()
    {
        // Only Start1 is bad, since 25 is no hour. The entry before it and the other keys of the
        // same entry are good and have to survive.
        WriteBytes(m_file, "[P]\nLines=2\nTag0=0100000\nStart0=07:00\nEnde0=08:00\nAnsage0=/a.wav\n"
                           "Tag1=0010000\nStart1=25:00\nEnde1=09:00\nAnsage1=/b.wav\n");
        TScriptedMessages msgs;
        TEintragListe liste;
        const TBefunde befunde = LadeProfil(liste, *m_ini, QStringLiteral("P"));
        // The finding keeps kind, place and the raw value apart, and Text() joins kind and value.
        // The place is not part of that text.
        QCOMPARE(befunde.size(), 1);
        QCOMPARE(befunde[0].Art, TBefundArt::Zeitformat);
        QCOMPARE(befunde[0].Ort, QStringLiteral("im Profil <P>"));
        QCOMPARE(befunde[0].Wert, QStringLiteral("25:00"));
        QCOMPARE(befunde[0].Text(), QStringLiteral("Fehler im Zeitformat: 25:00"));
        QCOMPARE(Texte(liste),
                 QStringList({"0100000 07:00-08:00 /a.wav", "0010000 00:00-09:00 /b.wav"}));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A signed 16-bit count ends at 32767 and at -32768, so two rows lie one step outside, on
    // either side, and 40000 lies well beyond.
    void linesOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("40000") << QByteArray("40000");
        QTest::newRow("32768") << QByteArray("32768");
        QTest::newRow("-32769") << QByteArray("-32769");
    }
    void linesOutOfRange()
    {
        QFETCH(QByteArray, lines);
        TScriptedMessages msgs;
        WriteBytes(m_file, "[P]\nLines=" + lines + "\n");
        TEintragListe liste;
        liste.push_back(Eintrag("1111111", "01:00", "02:00", QStringLiteral("alt.wav")));
        // The exception has to come before the list is touched: the one old entry is still there
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(ERangeError, LadeProfil(liste, *m_ini, QStringLiteral("P")));
        QCOMPARE(liste.size(), size_t(1));
    }

    // More entries than a 16-bit count holds are refused, not stored as a
    // negative count.
    void tooManyToSave()
    {
        WriteBytes(m_file, "[P]\nLines=1\n");
        TEintragListe liste;
        for (int i = 0; i < 32768; ++i)
            liste.push_back(std::make_unique<TEintrag>());
        QVERIFY_THROWS_EXCEPTION(ERangeError, SpeichereProfil(liste, *m_ini, QStringLiteral("P")));
        // The old count is still in the file, so the refusal comes before Lines is written.
        QCOMPARE(m_ini->ReadStr(QStringLiteral("P"), QStringLiteral("Lines"), QString()),
                 QStringLiteral("1"));
    }

    void emptyNameWritesNothing()
    {
        TEintragListe liste;
        liste.push_back(Eintrag("1111111", "01:00", "02:00", QStringLiteral("a.wav")));
        // An empty name is ignored without an exception, and not even an empty file is created.
        SpeichereProfil(liste, *m_ini, QString());
        QVERIFY(!QFile::exists(m_file));
    }

    // A profile name (or a path) with a line break cannot create or change
    // any other key: such a write is refused.
    void hostileNames_data()
    {
        // Written as it stands, the path in the last row would end the line of Ansage0 and start a
        // new [System] section with its own Ziel. The other rows try the same through the section
        // name, with CRLF, LF and a lone CR.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ansage");
        QTest::newRow("name CRLF") << "X]\r\n[System]\r\nZiel=/tmp/boese\r\nFirst=0\r\n[Y"
                                   << "/a.wav";
        QTest::newRow("name LF") << "Werktag\nProfil2=Boese\nAktProfil=Boese"
                                 << "/a.wav";
        QTest::newRow("name CR") << "Werktag\rZiel=/tmp/boese"
                                 << "/a.wav";
        QTest::newRow("path") << "Werktag"
                              << "/a.wav\"\n[System]\nZiel=\"/tmp/boese";
    }
    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, ansage);
        TScriptedMessages msgs;
        WriteBytes(m_file,
                   "[System]\nAktProfil=Werktag\nZiel=/tmp/gut\nFirst=1\nProfil1=Werktag\n\n"
                   "[Werktag]\nLines=1\nTag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\n"
                   "Ansage0=\"/gut.wav\"\n");
        // Compares keys and values, not bytes, so a change in mere layout would not count.
        const QStringList before = Inhalt(m_file);
        TEintragListe liste;
        liste.push_back(Eintrag("1000001", "10:00", "11:00", ansage));
        SpeichereProfil(liste, *m_ini, name);
        // Werktag is a proper name and would rightly be added to the index once more, which would
        // blur the comparison below.
        if (name != QLatin1String("Werktag"))
            ProfilEintragen(*m_ini, name);
        QStringList after = Inhalt(m_file);
        if (name == QLatin1String("Werktag")) {
            // Only the entry's own keys changed; the bad path was not written.
            QVERIFY(after.removeOne(QStringLiteral("Werktag/Tag0=1000001")));
            QVERIFY(after.removeOne(QStringLiteral("Werktag/Start0=10:00")));
            QVERIFY(after.removeOne(QStringLiteral("Werktag/Ende0=11:00")));
            // The three new values are taken out of the one list and the three old ones out of the
            // other. What is left must match, including Lines=1 and the old path /gut.wav.
            QStringList expected = before;
            expected.removeOne(QStringLiteral("Werktag/Tag0=0111110"));
            expected.removeOne(QStringLiteral("Werktag/Start0=08:00"));
            expected.removeOne(QStringLiteral("Werktag/Ende0=17:59"));
            QCOMPARE(after, expected);
        } else {
            QCOMPARE(after, before);
        }
        QCOMPARE(m_ini->ReadStr(QStringLiteral("System"), QStringLiteral("Ziel"), QString()),
                 QStringLiteral("/tmp/gut"));
    }

    // A save killed at any moment of replacing the file leaves the profile
    // as it was or as saved, and no temporary file. The saving child stops
    // at the moment asked for, so the kill lands there however fast the
    // machine is.
    void killDuringSave_data()
    {
        // The step is passed as an int because it travels to the child as a command line argument.
        QTest::addColumn<int>("schritt");
        QTest::addColumn<bool>("gespeichert");
        QTest::newRow("vor dem Schreiben") << int(TReplaceStep::Begins) << false;
        QTest::newRow("neuer Inhalt fertig, noch nicht an seinem Platz")
            << int(TReplaceStep::TempWritten) << false;
        QTest::newRow("ersetzt") << int(TReplaceStep::Replaced) << true;
    }
    // Needs two children. The first saves undisturbed and yields the expected new bytes; then the
    // old bytes are put back, and the second halts at the step of the row and is killed.
    void killDuringSave()
    {
        QFETCH(int, schritt);
        QFETCH(bool, gespeichert);
        // A folder of its own, so that the listing at the end can demand exactly one file in it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Sagotron.INI"));
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(file);
        TEintragListe klein;
        klein.push_back(Eintrag("0111110", "08:00", "17:59", QStringLiteral("/a.wav")));
        klein.push_back(Eintrag("0111110", "18:00", "23:59", QStringLiteral("/b.wav")));
        ini.WriteStr(QStringLiteral("System"), QStringLiteral("AktProfil"), QStringLiteral("Plan"));
        SpeichereProfil(klein, ini, QStringLiteral("Plan"));
        const QByteArray vorher = ReadBytes(file);

        // Starts this very executable again. The order of the arguments has to fit main(), which
        // takes the file from argv[2] and the step from argv[3].
        auto starte = [&](QProcess& kind, int haltBei) {
            kind.setProgram(QCoreApplication::applicationFilePath());
            kind.setArguments({QStringLiteral("--save-child"), file, QString::number(haltBei)});
            kind.start();
            return kind.waitForStarted();
        };
        // One save to the end: what the file holds once saved.
        QProcess ganz;
        QVERIFY(starte(ganz, -1));
        QVERIFY(ganz.waitForFinished(120000));
        QCOMPARE(ganz.exitCode(), 0);
        QCOMPARE(ganz.readAll(), QByteArray("done\n"));
        const QByteArray nachher = ReadBytes(file);
        // If both contents were equal, the comparison after the kill would hold whatever had
        // happened.
        QVERIFY(nachher != vorher);

        // The first child has replaced the small plan, so the old state must be restored before
        // the second one starts.
        QVERIFY(SchreibeDatei(file, vorher));
        QProcess kind;
        QVERIFY(starte(kind, schritt));
        QByteArray aus;
        // Output may arrive in pieces, so it is collected until the whole line is there. If the
        // child ends early or stays silent for two minutes, the loop ends and the comparison
        // fails.
        while (!aus.contains("halt\n") && kind.waitForReadyRead(120000))
            aus += kind.readAll();
        QCOMPARE(aus, QByteArray("halt\n"));
        // On Unix this sends SIGKILL, which the child cannot catch, so none of its own code can
        // tidy up afterwards.
        kind.kill();
        QVERIFY(kind.waitForFinished(30000));
        QVERIFY(!kind.readAll().contains("done"));
        QCOMPARE(ReadBytes(file), gespeichert ? nachher : vorher);
        // Hidden files are listed too, so that a leftover whose name starts with a dot is noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Sagotron.INI")});
    }

    // A broken profile shows its first bad time and then one count of the
    // rest, not a box per value.
    void brokenProfileOneReport_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("anzahl");
        // 32767 entries with a start and an end each make 65534 missing times. The first is shown
        // itself, with nothing after the colon because its value is empty, and 65533 remain for
        // the summary.
        QTest::newRow("keys missing")
            << QByteArray("[P]\nLines=32767\n")
            << QStringList{"Fehler im Zeitformat: ",
                           "Außerdem im Profil <P>: 65533 Zeitformatfehler"}
            << 32767;
        QTest::newRow("one more") << QByteArray("[P]\nLines=1\nStart0=8\nEnde0=x\n")
                                  << QStringList{"Fehler im Zeitformat: 8",
                                                 "Außerdem im Profil <P>: 1 Zeitformatfehler"}
                                  << 1;
        // Each kind named once, not all of them called the first kind.
        QTest::newRow("times and dates")
            << QByteArray("[P]\nLines=2\nStart0=8\nEnde0=x\nStart1=y\nEnde1=09:00\n"
                          "Ausnahmen=1\nAVon0=gestern\nABis0=morgen\nAAnsage0=/a.wav\nAName0=A\n")
            << QStringList{"Fehler im Zeitformat: 8",
                           "Außerdem im Profil <P>: 2 Zeitformat- und 2 Datumsfehler"}
            << 2;
    }
    // The row with both kinds has the bad times 8, x and y and the bad dates gestern and morgen.
    // The 8 is shown, which leaves two times and two dates to count.
    void brokenProfileOneReport()
    {
        QFETCH(QByteArray, datei);
        QFETCH(QStringList, meldungen);
        QFETCH(int, anzahl);
        WriteBytes(m_file, datei);
        TEintragListe liste;
        TScriptedMessages boxes;
        TAusnahmeListe ausnahmen;
        QCOMPARE(Meldungstexte(LadeProfil(liste, *m_ini, QStringLiteral("P"), &ausnahmen)),
                 meldungen);
        QVERIFY(boxes.Shown.isEmpty());
        // Bad values do not drop an entry: as many are loaded as Lines says.
        QCOMPARE(int(liste.size()), anzahl);
    }

    // A broken exceptions section loaded with its plan adds to the plan's
    // one report: the first bad value and one summary, whatever the count.
    void brokenExceptionsOneReport_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<int>("ausnahmen");
        QTest::newRow("count without keys") << QByteArray("[P]\nLines=0\nAusnahmen=3\n") << 3;
        QTest::newRow("300 without keys") << QByteArray("[P]\nLines=0\nAusnahmen=300\n") << 300;
        QTest::newRow("and a bad entry")
            << QByteArray("[P]\nLines=1\nTag0=\"1111111\"\nStart0=x\nEnde0=\"10:00\"\n"
                          "Ausnahmen=3\n")
            << 3;
    }
    void brokenExceptionsOneReport()
    {
        QFETCH(QByteArray, datei);
        QFETCH(int, ausnahmen);
        WriteBytes(m_file, datei);
        TEintragListe liste;
        TAusnahmeListe liste2;
        TScriptedMessages boxes;
        const QStringList texte =
            Meldungstexte(LadeProfil(liste, *m_ini, QStringLiteral("P"), &liste2));
        // Exactly two texts, for 3 exceptions as for 300: the first bad value, then the summary
        // that names the profile.
        QCOMPARE(texte.size(), 2);
        QVERIFY(texte[0].startsWith(QStringLiteral("Fehler im ")));
        QVERIFY(texte[1].contains(QStringLiteral("<P>")));
        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(int(liste2.size()), ausnahmen);
    }

    // Read up to the first empty ProfilN; add at the first empty one, also
    // a name already listed.
    void profileIndex()
    {
        // The empty Profil2 ends the list after Werktag. Filling it makes Urlaub in Profil3
        // visible again, and the next free number is then 4.
        WriteBytes(m_file, "[System]\nProfil1=Werktag\nProfil2=\nProfil3=Urlaub\n");
        QCOMPARE(ProfilListe(*m_ini), QStringList{"Werktag"});
        ProfilEintragen(*m_ini, QStringLiteral("Werktag"));
        QCOMPARE(ProfilListe(*m_ini), QStringList({"Werktag", "Werktag", "Urlaub"}));
        ProfilEintragen(*m_ini, QStringLiteral("Ferien"));
        QCOMPARE(ProfilListe(*m_ini), QStringList({"Werktag", "Werktag", "Urlaub", "Ferien"}));
        QCOMPARE(m_ini->ReadStr(QStringLiteral("System"), QStringLiteral("Profil4"), QString()),
                 QStringLiteral("Ferien"));
        QFile::remove(m_file);
        QCOMPARE(ProfilListe(*m_ini), QStringList());
    }
};

// The child is recognised before anything of the test is set up. An ordinary run needs the
// QCoreApplication, because killDuringSave() asks it for the path of this executable.
int main(int argc, char** argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--save-child") == 0)
        return SpeicherKind(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    TstProfilStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_profilstore.moc"
