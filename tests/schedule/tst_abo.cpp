#include "components/EasyINI/EasyINI.h"
#include "schedule/Abo.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/ProfilStore.h"
#include "support/Dateien.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QDate D(const char* text)
{
    bool ok = false;
    return DatumAusText(QString::fromLatin1(text), ok);
}

TAusnahme A(const char* name, const char* von, bool abo = false)
{
    TAusnahme a;
    a.Name = QString::fromUtf8(name);
    a.Von = a.Bis = D(von);
    a.Ansage = QStringLiteral("/a/") + a.Name + QStringLiteral(".wav");
    a.Abo = abo;
    return a;
}

QStringList Namen(const TAusnahmeListe& l)
{
    QStringList n;
    for (const TAusnahme& a : l)
        n << (a.Abo ? QStringLiteral("+") : QString()) + a.Name;
    return n;
}

const char* const Token = "k3Y-geheim";

// A meeting, a birthday marked free, one cancelled, the meeting again, one
// that is over, and a meeting three weeks running.
const QByteArray Kalender = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//DE\r\n"
                            "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Betriebsausflug\r\n"
                            "DTSTART;VALUE=DATE:20270612\r\nDTEND;VALUE=DATE:20270613\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Geburtstag\r\nTRANSP:TRANSPARENT\r\n"
                            "DTSTART;VALUE=DATE:20270614\r\nDTEND;VALUE=DATE:20270615\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:Abgesagt\r\nSTATUS:CANCELLED\r\n"
                            "DTSTART;VALUE=DATE:20270616\r\nDTEND;VALUE=DATE:20270617\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Betriebsausflug\r\n"
                            "DTSTART;VALUE=DATE:20270612\r\nDTEND;VALUE=DATE:20270613\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:Empfang\r\n"
                            "DTSTART;VALUE=DATE:20270102\r\nDTEND;VALUE=DATE:20270103\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:f\r\nSUMMARY:Jour fixe\r\n"
                            "DTSTART:20270301T090000\r\nDTEND:20270301T100000\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

const QDate Heute(2027, 1, 3);

QStringList MitAnsage(const TAusnahmeListe& l)
{
    QStringList n;
    for (const TAusnahme& a : l)
        n << QStringLiteral("%1%2 %3 %4")
                 .arg(a.Abo ? QStringLiteral("+") : QString(), a.Name, DatumAlsText(a.Von),
                      a.Ansage);
    return n;
}

} // namespace

class TstAbo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_file;
    std::unique_ptr<TIniEditor> m_ini;

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_file = m_tmp.filePath(QStringLiteral("Sagotron.INI"));
        QFile::remove(m_file);
        m_ini = std::make_unique<TIniEditor>();
        m_ini->SetFileLocation(TIniEditor::PathInFileName);
        m_ini->SetFileName(m_file);
    }

    void quelle_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("abruf"); // the path or the address fetched
        QTest::addColumn<QString>("ort");
        const QString t = QString::fromLatin1(Token);
        QTest::newRow("path") << " /srv/kal/team.ics " << int(TAboQuelle::Datei)
                              << "/srv/kal/team.ics"
                              << "team.ics";
        QTest::newRow("file url") << "file:///srv/kal/team%20b.ics" << int(TAboQuelle::Datei)
                                  << "/srv/kal/team b.ics"
                                  << "team b.ics";
        QTest::newRow("https with token")
            << "https://kal.example.org/privat/" + t + "/basic.ics" << int(TAboQuelle::Adresse)
            << "https://kal.example.org/privat/" + t + "/basic.ics"
            << "kal.example.org";
        QTest::newRow("http with user and query")
            << "http://ich:" + t + "@127.0.0.1:8080/k.ics?key=" + t << int(TAboQuelle::Adresse)
            << "http://ich:" + t + "@127.0.0.1:8080/k.ics?key=" + t << "127.0.0.1";
        // Fetched as https, never over plain http.
        QTest::newRow("webcal") << "WEBCAL://kal.example.org/" + t << int(TAboQuelle::Adresse)
                                << "https://kal.example.org/" + t << "kal.example.org";
        QTest::newRow("empty") << "  " << int(TAboQuelle::Keine) << ""
                               << "";
        QTest::newRow("ftp") << "ftp://kal.example.org/k.ics" << int(TAboQuelle::Keine) << ""
                             << "";
        QTest::newRow("no host") << "https:///k.ics" << int(TAboQuelle::Keine) << ""
                                 << "";
        QTest::newRow("relative path") << "kal/team.ics" << int(TAboQuelle::Keine) << ""
                                       << "";
        QTest::newRow("remote file url")
            << "file://server/kal/team.ics" << int(TAboQuelle::Keine) << ""
            << "";
    }
    void quelle()
    {
        QFETCH(QString, eingabe);
        QFETCH(int, art);
        QFETCH(QString, abruf);
        QFETCH(QString, ort);
        const TAboQuelle q = AboQuelle(eingabe);
        QCOMPARE(int(q.Art), art);
        QCOMPARE(q.Art == TAboQuelle::Datei ? q.Pfad : q.Url.toString(), abruf);
        QCOMPARE(q.Ort, ort);
        QCOMPARE(q.Fehler.isEmpty(), art != TAboQuelle::Keine);
        // What is shown of an address never holds its secret.
        const QString maske = AboMaskiert(eingabe);
        QCOMPARE(maske.contains(QString::fromLatin1(Token)), false);
        if (art == TAboQuelle::Adresse)
            QVERIFY(maske.contains(ort));
        else
            QCOMPARE(maske, eingabe);
    }

    // Cancelled events are left out (the reader does it), free ones only
    // when asked, those that are over not; each with the one announcement
    // unless the user gave its event one, the same event once, and an
    // occurrence the user deleted not.
    void ausnahmenEinesLesens()
    {
        const TKalender k = LiesKalender(Kalender, 2027, 2027);
        QVERIFY2(k.Fehler.isEmpty(), qPrintable(k.Fehler));
        TAbo abo{QStringLiteral("/k.ics"), QStringLiteral("/zu.wav"), false, {}, {}};
        TAusnahmeListe l = AboAusnahmen(k.Termine, abo, Heute);
        QCOMPARE(
            MitAnsage(l),
            QStringList({"+Betriebsausflug 12.06.2027 /zu.wav", "+Jour fixe 01.03.2027 /zu.wav",
                         "+Jour fixe 08.03.2027 /zu.wav", "+Jour fixe 15.03.2027 /zu.wav"}));
        QCOMPARE(l[0].Uid, QStringLiteral("a"));
        QCOMPARE(l[3].Uid, QStringLiteral("f"));
        abo.Frei = true;
        QCOMPARE(Namen(AboAusnahmen(k.Termine, abo, Heute)),
                 QStringList({"+Betriebsausflug", "+Geburtstag", "+Jour fixe", "+Jour fixe",
                              "+Jour fixe"}));
        abo.Frei = false;
        // A free one given an announcement of its own is wanted.
        abo.Eigene.insert(QStringLiteral("b"), QStringLiteral("/geb.wav"));
        abo.Eigene.insert(QStringLiteral("f"), QStringLiteral("/jf.wav"));
        abo.Weg.insert(AboWegSchluessel(l[2]));
        QCOMPARE(
            MitAnsage(AboAusnahmen(k.Termine, abo, Heute)),
            QStringList({"+Betriebsausflug 12.06.2027 /zu.wav", "+Geburtstag 14.06.2027 /geb.wav",
                         "+Jour fixe 01.03.2027 /jf.wav", "+Jour fixe 15.03.2027 /jf.wav"}));
    }

    // What the user does with a subscribed exception in the list holds for
    // the next reads: a new announcement for its event, a deleted
    // occurrence stays away, one edited otherwise becomes hand-made and is
    // not given twice.
    void wahlDesNutzers()
    {
        const TKalender k = LiesKalender(Kalender, 2027, 2027);
        TAbo abo{QStringLiteral("/k.ics"), QStringLiteral("/zu.wav"), false, {}, {}};
        TAusnahmeListe l =
            AboErsetzen({A("Hand", "01.02.2027")}, AboAusnahmen(k.Termine, abo, Heute)).Liste;
        QCOMPARE(l.size(), size_t(5));
        // A new announcement for the first Jour fixe: all three get it.
        TAusnahme jf = l[2];
        jf.Ansage = QStringLiteral("/jf.wav");
        AboBearbeitet(abo, l[2], jf, l);
        l[2] = jf;
        QCOMPARE(abo.Eigene.value(QStringLiteral("f")), QStringLiteral("/jf.wav"));
        // The excursion moved by a day: now the user's own.
        TAusnahme ausflug = l[1];
        ausflug.Von = ausflug.Bis = D("13.06.2027");
        AboBearbeitet(abo, l[1], ausflug, l);
        l[1] = ausflug;
        QVERIFY(!ausflug.Abo && ausflug.Uid.isEmpty());
        // A Jour fixe deleted; a hand-made one deleted leaves no trace.
        QVERIFY(AboGeloescht(abo, l[3]));
        QVERIFY(!AboGeloescht(abo, l[0]));
        l.erase(l.begin() + 3);
        const TAusnahmeListe vorher = l;
        const TAboErsetzung e = AboErsetzen(l, AboAusnahmen(k.Termine, abo, Heute));
        QCOMPARE(MitAnsage(e.Liste),
                 QStringList({"Hand 01.02.2027 /a/Hand.wav", "Betriebsausflug 13.06.2027 /zu.wav",
                              "+Jour fixe 01.03.2027 /jf.wav", "+Jour fixe 15.03.2027 /jf.wav"}));
        QVERIFY(!e.Geaendert);
        QCOMPARE(e.Liste, vorher);
        // A change of nothing makes no choice.
        const TAbo davor = abo;
        TAusnahme gleich = l[2];
        AboBearbeitet(abo, l[2], gleich, l);
        QCOMPARE(abo, davor);
        QVERIFY(gleich.Abo);
    }

    void ersetzen_data()
    {
        QTest::addColumn<TAusnahmeListe>("liste");
        QTest::addColumn<TAusnahmeListe>("neu");
        QTest::addColumn<QStringList>("danach");
        const TAusnahme hand1 = A("Hand1", "01.03.2027");
        const TAusnahme hand2 = A("Hand2", "02.03.2027");
        const TAusnahme feiertag = A("Ostern", "28.03.2027");
        QTest::newRow("first read goes to the end")
            << TAusnahmeListe{hand1, hand2}
            << TAusnahmeListe{A("X", "05.03.2027"), A("Y", "06.03.2027")}
            << QStringList{"Hand1", "Hand2", "+X", "+Y"};
        // Hand-made ones around it keep their order and what they win.
        QTest::newRow("replaced where the old ones began")
            << TAusnahmeListe{hand1, A("X", "05.03.2027", true), hand2, A("Y", "06.03.2027", true),
                              feiertag}
            << TAusnahmeListe{A("Z", "07.03.2027")}
            << QStringList{"Hand1", "+Z", "Hand2", "Ostern"};
        QTest::newRow("calendar now empty")
            << TAusnahmeListe{hand1, A("X", "05.03.2027", true), feiertag} << TAusnahmeListe{}
            << QStringList{"Hand1", "Ostern"};
        // Made hand-made by the user, or imported once before: not twice.
        QTest::newRow("held as hand-made already")
            << TAusnahmeListe{A("X", "05.03.2027"), A("Y", "06.03.2027", true)}
            << TAusnahmeListe{A("X", "05.03.2027"), A("Y", "06.03.2027")} << QStringList{"X", "+Y"};
    }
    void ersetzen()
    {
        QFETCH(TAusnahmeListe, liste);
        QFETCH(TAusnahmeListe, neu);
        QFETCH(QStringList, danach);
        const TAboErsetzung e = AboErsetzen(liste, neu);
        QVERIFY(e.Fehler.isEmpty());
        QCOMPARE(Namen(e.Liste), danach);
        QCOMPARE(e.Geaendert, Namen(liste) != danach);
        // Hand-made ones come out as they went in, to the byte.
        for (const TAusnahme& a : liste)
            if (!a.Abo)
                QVERIFY(std::find(e.Liste.begin(), e.Liste.end(), a) != e.Liste.end());
        // The same read again changes nothing.
        const TAboErsetzung nochmal = AboErsetzen(e.Liste, neu);
        QVERIFY(!nochmal.Geaendert);
        QCOMPARE(nochmal.Liste, e.Liste);
    }

    // A read that the plan cannot hold changes nothing and says why.
    void ersetzenZuViele()
    {
        TAusnahmeListe liste(size_t(MaxAusnahmen) - 1, A("Hand", "01.03.2027"));
        liste.push_back(A("Alt", "02.03.2027", true));
        const TAboErsetzung e = AboErsetzen(liste, {A("X", "05.03.2027"), A("Y", "06.03.2027")});
        QVERIFY(!e.Fehler.isEmpty());
        QVERIFY(!e.Geaendert);
        QCOMPARE(e.Liste, liste);
        // One fits in the old one's place.
        const TAboErsetzung passt = AboErsetzen(liste, {A("X", "05.03.2027")});
        QVERIFY(passt.Fehler.isEmpty());
        QCOMPARE(Namen({passt.Liste.back()}), QStringList({"+X"}));
    }

    void uebernehmenUndEntfernen()
    {
        TAusnahmeListe l{A("H", "01.03.2027"), A("X", "05.03.2027", true),
                         A("Y", "06.03.2027", true)};
        TAusnahmeListe weg = l;
        QCOMPARE(AboAusnahmenAnzahl(l), 2);
        QCOMPARE(AboAusnahmenEntfernen(weg), 2);
        QCOMPARE(Namen(weg), QStringList({"H"}));
        QCOMPARE(AboAusnahmenUebernehmen(l), 2);
        QCOMPARE(Namen(l), QStringList({"H", "X", "Y"}));
        // Now hand-made: the next read leaves them and adds no copy.
        QCOMPARE(Namen(AboErsetzen(l, {A("X", "05.03.2027")}).Liste), QStringList({"H", "X", "Y"}));
    }

    // The mark survives a save and a load; a list without marks writes no
    // key of it, so a file of today stays byte for byte.
    void markeImProfil()
    {
        const QByteArray heute = "[System]\r\nAktProfil=P\r\nFirst=1\r\n\r\n[P]\r\nLines=0\r\n"
                                 "Ausnahmen=1\r\nAVon0=24.12.2026\r\nABis0=26.12.2026\r\n"
                                 "AAnsage0=\"/a/w.wav\"\r\nAName0=\"Weihnachten\"\r\n";
        QVERIFY(SchreibeDatei(m_file, heute));
        TEintragListe eintraege;
        TAusnahmeListe l;
        LadeProfil(eintraege, *m_ini, QStringLiteral("P"), &l);
        QCOMPARE(l.size(), size_t(1));
        QVERIFY(!l[0].Abo);
        SpeichereProfil(eintraege, *m_ini, QStringLiteral("P"), &l);
        SpeichereAbo(LadeAbo(*m_ini), *m_ini);
        SpeichereAboStand(LadeAboStand(*m_ini), *m_ini);
        QCOMPARE(LiesDatei(m_file), heute);

        l.push_back(A("Ausflug", "12.06.2027", true));
        l.back().Uid = QStringLiteral("040000008200E0 \"x\"@kal");
        SpeichereAusnahmen(l, *m_ini, QStringLiteral("P"));
        QVERIFY(LiesDatei(m_file).contains("\r\nAAbo1=1\r\n"));
        QVERIFY(!LiesDatei(m_file).contains("AAbo0"));
        TAusnahmeListe geladen;
        LadeAusnahmen(geladen, *m_ini, QStringLiteral("P"));
        QCOMPARE(geladen, l);
        // Turned hand-made, the key goes again.
        AboAusnahmenUebernehmen(geladen);
        SpeichereAusnahmen(geladen, *m_ini, QStringLiteral("P"));
        QVERIFY(!LiesDatei(m_file).contains("AAbo"));
        QVERIFY(!LiesDatei(m_file).contains("AUid"));
    }

    // The subscription and its failure are keys of their own, written only
    // while there is one, and gone with it.
    void aboImSystem()
    {
        const QByteArray heute = "[System]\nAktProfil=P\nFirst=1\n";
        QVERIFY(SchreibeDatei(m_file, heute));
        const QString adresse = QStringLiteral("https://kal.example.org/p/") +
                                QString::fromLatin1(Token) + QStringLiteral("/basic.ics");
        TAbo abo{adresse, QStringLiteral("/a/ zu .wav"), true, {}, {}};
        abo.Eigene.insert(QStringLiteral("f|g"), QStringLiteral("/jf.wav"));
        abo.Eigene.insert(QStringLiteral("b"), QStringLiteral("/geb.wav"));
        abo.Weg = {QStringLiteral("f|g|08.03.2027"), QStringLiteral("a|12.06.2027"),
                   QStringLiteral("a|13.06.2027")};
        SpeichereAbo(abo, *m_ini);
        QCOMPARE(LadeAbo(*m_ini), abo);
        // A shorter list leaves no keys of the longer one.
        TAbo kuerzer = abo;
        kuerzer.Weg = {QStringLiteral("a|12.06.2027")};
        SpeichereAbo(kuerzer, *m_ini);
        QCOMPARE(LadeAbo(*m_ini), kuerzer);
        QVERIFY(!LiesDatei(m_file).contains("AboWegUid1"));
        SpeichereAbo(abo, *m_ini);
        QVERIFY(AboBefund(*m_ini).isEmpty());

        TAboStand s;
        QVERIFY(s.Fehlgeschlagen(QStringLiteral("HTTP-Status 404"),
                                 QDateTime(D("03.01.2027"), QTime(7, 5))));
        SpeichereAboStand(s, *m_ini);
        QCOMPARE(LadeAboStand(*m_ini), s);
        const QString befund = AboBefund(*m_ini);
        QCOMPARE(befund, QStringLiteral("Kalender (kal.example.org) seit 03.01.2027 07:05 nicht "
                                        "lesbar: HTTP-Status 404"));
        QVERIFY(!befund.contains(QString::fromLatin1(Token)));

        // The same state again writes nothing.
        const QByteArray vorher = LiesDatei(m_file);
        SpeichereAbo(abo, *m_ini);
        SpeichereAboStand(s, *m_ini);
        QCOMPARE(LiesDatei(m_file), vorher);

        SpeichereAbo(TAbo(), *m_ini);
        QCOMPARE(LiesDatei(m_file), heute);
    }

    // Since when: the first failure in a row; told once a day.
    void fehlerstand()
    {
        TAboStand s;
        const QDateTime t0(D("03.01.2027"), QTime(7, 0));
        QVERIFY(s.Fehlgeschlagen(QStringLiteral("keine Verbindung"), t0));
        QVERIFY(!s.Fehlgeschlagen(QStringLiteral("Zeitüberschreitung"), t0.addSecs(3600)));
        QVERIFY(!s.Fehlgeschlagen(QStringLiteral("Zeitüberschreitung"), t0.addSecs(16 * 3600)));
        QCOMPARE(s.FehlerSeit, t0);
        QCOMPARE(s.Fehler, QStringLiteral("Zeitüberschreitung"));
        QVERIFY(s.Fehlgeschlagen(QStringLiteral("keine Verbindung"), t0.addSecs(17 * 3600)));
        QCOMPARE(s.FehlerSeit, t0);
        // The clock went back behind the first failure.
        QVERIFY(s.Fehlgeschlagen(QStringLiteral("keine Verbindung"), t0.addDays(-2)));
        QCOMPARE(s.FehlerSeit, t0.addDays(-2));

        TStatus st{QStringLiteral("Jetzt: a.wav"), QStringLiteral("Jetzt: /a/a.wav"), QString()};
        MarkiereAbo(st, s, QStringLiteral("kal.example.org"));
        QCOMPARE(st.Text, QStringLiteral("Kalender (kal.example.org) seit 01.01.2027 07:00 nicht "
                                         "lesbar: keine Verbindung · Jetzt: a.wav"));
        QCOMPARE(st.Problem, st.Text.section(QStringLiteral(" · "), 0, 0));
        s.Gelesen();
        QVERIFY(!s.Fehlerhaft());
        TStatus gut{QStringLiteral("Jetzt: a.wav"), QString(), QString()};
        MarkiereAbo(gut, s, QStringLiteral("x"));
        QCOMPARE(gut.Text, QStringLiteral("Jetzt: a.wav"));
    }
};

QTEST_GUILESS_MAIN(TstAbo)
#include "tst_abo.moc"
