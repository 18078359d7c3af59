#pragma once
// Follows the subscribed calendar: reads it at the start, when its local
// file changes, and hourly (an address; a file only when its size, time or
// the year changed, which also catches shares that report no changes), and
// hands what it read, or why it could not, to OnGelesen. All of it runs on
// the interface thread: the network and the file watcher report through
// its event loop, and a large calendar is read in slices between other
// events, so the minute tick is never held up.
#include "schedule/Kalender.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TAboLesung
{
    bool Ok = false;
    std::vector<TKalenderTermin> Termine;
    // Why it failed: never the address, which may hold a secret.
    QString Fehler;
};

class TKalenderAbo : public QObject
{
    Q_OBJECT
public:
    explicit TKalenderAbo(QObject* owner = nullptr);
    ~TKalenderAbo() override;

    // Follows Quelle from now on and reads it at once; an empty or
    // unusable one ends following.
    void Folge(const QString& Quelle);
    // Reads it again now; a read under way is dropped.
    void LiesJetzt();
    bool Liest() const;

    // The day whose year and the next are expanded (the plan's clock).
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };
    std::function<void(const TAboLesung&)> OnGelesen;

    // Limits of a fetch (tests make them small): no data for ZeitlimitMs,
    // or the whole fetch longer than GesamtlimitMs, is a timeout.
    int ZeitlimitMs = 60000;
    int GesamtlimitMs = 300000;
    qint64 MaxGroesse = MaxKalenderGroesse;
    int MaxWeiterleitungen = 5;
    int IntervallMs = 3600000;
    // After the file changed, so long without a further change before it
    // is read: an editor or a sync client writes in several steps.
    int RuheMs = 1000;
    // What a fetch over https trusts: unset, the system's certificates.
    // Tests add their own authority here; the check itself stays. The
    // system's configuration loads the TLS library, so it is asked for
    // only by a fetch.
    std::optional<QSslConfiguration> Ssl;

private:
    void Abbrechen();
    void Beobachte();
    void Stuendlich();
    void LiesDatei();
    void Abrufen();
    void Abgerufen();
    void Lesen(QByteArray Inhalt);
    void Scheibe();
    void Ende(TAboLesung Lesung);

    QString m_quelle;
    QString m_pfad;
    QNetworkAccessManager* m_netz = nullptr;
    QPointer<QNetworkReply> m_antwort;
    QByteArray m_daten;
    QString m_abbruch; // why this program ended the fetch
    QFileSystemWatcher* m_waechter = nullptr;
    QTimer* m_ruhe = nullptr;
    QTimer* m_stunde = nullptr;
    QTimer* m_gesamt = nullptr;
    QTimer* m_takt = nullptr;
    std::unique_ptr<TKalenderLeser> m_leser;
    bool m_gelesen = false;
    int m_jahr = 0; // of the read under way
    // What the last read of the file saw; a read that finds the same again
    // is spared.
    struct TDateiStand
    {
        qint64 Groesse = -1;
        QDateTime Geaendert;
        int Jahr = 0;
        bool Ok = false;
        bool operator==(const TDateiStand&) const = default;
    };
    TDateiStand m_stand;
    TDateiStand m_liest;
};
