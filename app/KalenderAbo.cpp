/*
 * Reads a subscribed calendar from a file or an address and reports the outcome through OnGelesen.
 * Folge sets the source and starts the hourly timer; LiesJetzt drops a read under way and goes to
 * LiesDatei or Abrufen. Both paths pass the bytes to Lesen, and Scheibe works through them in
 * short slices. Success and failure alike finish in Ende. Abbrechen clears what a read has
 * gathered without a report, so a new read starts from nothing.
 */
#include "app/KalenderAbo.h"

#include "platform/core/HandlerGuard.h"
#include "schedule/Abo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Why a fetch failed, in words of our own: Qt's texts name the address.
QString Abruffehler(QNetworkReply* r)
{
    // Stays 0 when no HTTP answer arrived, as a missing attribute converts to 0.
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (r->error()) {
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("zu viele Weiterleitungen");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Weiterleitung auf eine unverschlüsselte Adresse");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Zertifikat der Gegenstelle nicht vertrauenswürdig");
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Zeitüberschreitung");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Rechner nicht gefunden");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("keine Verbindung");
    default:
        break;
    }
    // Errors not listed above that came with an answer show its status, such as "HTTP-Status 404".
    if (status > 0)
        return QStringLiteral("HTTP-Status %1").arg(status);
    return QStringLiteral("Abruf fehlgeschlagen (Fehler %1)").arg(int(r->error()));
}

QString ZuGross(qint64 max)
{
    // Shifting by 20 bits gives whole MiB: 10485760 becomes 10. A limit below 1 MiB would show as
    // 0 and is given as 1.
    return QStringLiteral("Kalender größer als %1 MiB").arg(max >> 20 > 0 ? max >> 20 : 1);
}

} // namespace

TKalenderAbo::TKalenderAbo(QObject* owner) : QObject(owner)
{
    m_waechter = new QFileSystemWatcher(this);
    m_ruhe = new QTimer(this);
    m_ruhe->setSingleShot(true);
    m_stunde = new QTimer(this);
    m_gesamt = new QTimer(this);
    m_gesamt->setSingleShot(true);
    m_takt = new QTimer(this);
    m_takt->setInterval(0);
    // Each change restarts the quiet timer. With RuheMs at 1000, writes at 0, 400 and 900 ms lead
    // to one read at about 1900 ms.
    const auto geaendert = [this] {
        // An editor that saves by rename leaves the watch on the old file.
        Beobachte();
        m_ruhe->start(RuheMs);
    };
    connect(m_waechter, &QFileSystemWatcher::fileChanged, this,
            [geaendert] { Guarded(geaendert); });
    connect(m_waechter, &QFileSystemWatcher::directoryChanged, this, [this, geaendert] {
        // Another file of the folder: nothing of ours changed.
        const QFileInfo f(m_pfad);
        // Year and Ok are taken from m_stand itself, so only size and time can differ. A missing
        // file counts as size -1.
        const TDateiStand s{f.exists() ? f.size() : -1, f.lastModified(), m_stand.Jahr, m_stand.Ok};
        if (!(s == m_stand))
            Guarded(geaendert);
    });
    connect(m_ruhe, &QTimer::timeout, this, [this] { Guarded([this] { LiesJetzt(); }); });
    connect(m_stunde, &QTimer::timeout, this, [this] { Guarded([this] { Stuendlich(); }); });
    connect(m_gesamt, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (m_antwort) {
                // Set before the abort, because abort emits finished at once and Abgerufen takes
                // its reason from here.
                m_abbruch = QStringLiteral("Zeitüberschreitung");
                m_antwort->abort();
            }
        });
    });
    connect(m_takt, &QTimer::timeout, this, [this] { Guarded([this] { Scheibe(); }); });
}

TKalenderAbo::~TKalenderAbo()
{
    // A reply still running would otherwise report to an object being destroyed.
    Abbrechen();
}

bool TKalenderAbo::Liest() const
{
    // Covers the fetch and the slices, but not the quiet time before a read.
    return m_antwort || m_leser;
}

// The pointer is cleared and the signals are cut before the abort; otherwise its finished signal
// would reach Abgerufen and report a read that was meant to be dropped.
void TKalenderAbo::Abbrechen()
{
    m_takt->stop();
    m_gesamt->stop();
    m_leser.reset();
    if (QNetworkReply* r = m_antwort) {
        m_antwort = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    m_daten.clear();
    m_abbruch.clear();
}

void TKalenderAbo::Folge(const QString& Quelle)
{
    Abbrechen();
    m_ruhe->stop();
    m_stunde->stop();
    m_quelle = Quelle;
    // Forgets the old file's state, so the new source is not taken for one already read.
    m_stand = TDateiStand();
    const TAboQuelle q = AboQuelle(Quelle);
    m_pfad = q.Art == TAboQuelle::Datei ? QFileInfo(q.Pfad).absoluteFilePath() : QString();
    Beobachte();
    if (q.Art == TAboQuelle::Keine) {
        // With no source left, LiesJetzt returns without reading, and the hourly timer stays
        // stopped.
        m_quelle.clear();
        return;
    }
    m_stunde->start(IntervallMs);
    LiesJetzt();
}

// Watches the file and its folder, as only the folder reports a file that appears or is put in
// place by a rename. Paths no longer wanted or gone are removed first, then those that exist and
// are not yet watched are added. A call with nothing changed does nothing, so it can be repeated
// freely.
void TKalenderAbo::Beobachte()
{
    const QStringList alt = m_waechter->files() + m_waechter->directories();
    const QStringList soll =
        m_pfad.isEmpty() ? QStringList() : QStringList{QFileInfo(m_pfad).absolutePath(), m_pfad};
    for (const QString& p : alt)
        if (!soll.contains(p) || !QFileInfo::exists(p))
            m_waechter->removePath(p);
    for (const QString& p : soll)
        if (QFileInfo::exists(p) && !m_waechter->files().contains(p) &&
            !m_waechter->directories().contains(p))
            m_waechter->addPath(p);
}

void TKalenderAbo::Stuendlich()
{
    // A file is read again only when it or the years changed.
    if (!m_pfad.isEmpty()) {
        Beobachte();
        const QFileInfo f(m_pfad);
        // The true stands for Ok: after a failed read m_stand holds false, so the two differ and
        // the file is tried again each hour. The year differs after New Year, when other years
        // have to be expanded.
        const TDateiStand s{f.exists() ? f.size() : -1, f.lastModified(), Heute().year(), true};
        if (s == m_stand)
            return;
    }
    LiesJetzt();
}

void TKalenderAbo::LiesJetzt()
{
    Abbrechen();
    if (m_quelle.isEmpty())
        return;
    // Fixed for the whole read, so slices that run past midnight at New Year still expand the same
    // years.
    m_jahr = Heute().year();
    if (m_pfad.isEmpty())
        Abrufen();
    else
        LiesDatei();
}

void TKalenderAbo::LiesDatei()
{
    const QFileInfo info(m_pfad);
    // Taken before the file is read: a change during the read then differs from the noted state
    // and is noticed later. Ende replaces Ok with the real outcome.
    m_liest = {info.exists() ? info.size() : -1, info.lastModified(), m_jahr, true};
    if (!info.exists()) {
        Ende({false, {}, QStringLiteral("Datei nicht vorhanden")});
        return;
    }
    // A regular file only: a pipe would never end.
    QFile f(m_pfad);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        Ende({false, {}, QStringLiteral("Datei nicht lesbar")});
        return;
    }
    // One byte more than allowed tells a file of exactly MaxGroesse, which is accepted, from a
    // larger one without reading all of that.
    QByteArray inhalt = f.read(MaxGroesse + 1);
    if (f.error() != QFileDevice::NoError) {
        Ende({false, {}, QStringLiteral("Datei nicht lesbar")});
        return;
    }
    if (inhalt.size() > MaxGroesse) {
        Ende({false, {}, ZuGross(MaxGroesse)});
        return;
    }
    Lesen(std::move(inhalt));
}

void TKalenderAbo::Abrufen()
{
    const TAboQuelle q = AboQuelle(m_quelle);
    QNetworkRequest r(q.Url);
    // Redirects are followed, but not from https to http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setMaximumRedirectsAllowed(MaxWeiterleitungen);
    r.setTransferTimeout(ZeitlimitMs);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setRawHeader("Accept", "text/calendar, */*;q=0.5");
    r.setSslConfiguration(Ssl ? *Ssl : QSslConfiguration::defaultConfiguration());
    // Made by the first fetch: a plan without an address loads no network
    // or TLS library at the start.
    if (!m_netz)
        m_netz = new QNetworkAccessManager(this);
    QNetworkReply* antwort = m_netz->get(r);
    m_antwort = antwort;
    // The transfer timeout above only sees a stall; this timer also ends a fetch that keeps
    // trickling.
    m_gesamt->start(GesamtlimitMs);
    // True means the fetch was aborted. By then Abgerufen has already run inside abort and
    // reported the failure, so the caller must not add data any more.
    const auto zuGross = [this](qint64 n) {
        if (n <= MaxGroesse || !m_antwort)
            return false;
        m_abbruch = ZuGross(MaxGroesse);
        m_antwort->abort();
        return true;
    };
    connect(antwort, &QNetworkReply::metaDataChanged, this, [this, antwort, zuGross] {
        Guarded([&] {
            bool ok = false;
            const qint64 n = antwort->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
            // Only the length of the calendar itself counts, not that of a redirect or an error
            // page. Without a usable length the check on readyRead decides.
            if (ok && antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                zuGross(n);
        });
    });
    connect(antwort, &QNetworkReply::readyRead, this, [this, antwort, zuGross] {
        Guarded([&] {
            // Counts the waiting bytes before taking them, so data over the limit is not added to
            // m_daten.
            if (!zuGross(m_daten.size() + antwort->bytesAvailable()))
                m_daten += antwort->readAll();
        });
    });
    connect(antwort, &QNetworkReply::finished, this, [this] { Guarded([this] { Abgerufen(); }); });
}

void TKalenderAbo::Abgerufen()
{
    QNetworkReply* r = m_antwort;
    if (!r)
        return;
    // Cleared before the report, so a callback that starts a new read does not meet the finished
    // reply. The reply itself stays usable below, as deleteLater waits for the event loop.
    m_antwort = nullptr;
    m_gesamt->stop();
    r->deleteLater();
    const QString abbruch = m_abbruch;
    m_abbruch.clear();
    // The program's own reason goes first: an aborted reply says only that it was cancelled, which
    // Abruffehler would call a timeout even for a calendar that is too large.
    if (!abbruch.isEmpty()) {
        m_daten.clear();
        Ende({false, {}, abbruch});
        return;
    }
    if (r->error() != QNetworkReply::NoError) {
        m_daten.clear();
        Ende({false, {}, Abruffehler(r)});
        return;
    }
    // Picks up bytes not yet taken on readyRead, so the size has to be checked once more.
    m_daten += r->readAll();
    if (m_daten.size() > MaxGroesse) {
        m_daten.clear();
        Ende({false, {}, ZuGross(MaxGroesse)});
        return;
    }
    Lesen(std::exchange(m_daten, QByteArray()));
}

void TKalenderAbo::Lesen(QByteArray Inhalt)
{
    m_leser = std::make_unique<TKalenderLeser>(Inhalt);
    // False while the text is being read, true once its events are being expanded; Scheibe picks
    // the step by it.
    m_gelesen = false;
    m_takt->start();
}

void TKalenderAbo::Scheibe()
{
    if (!m_leser) {
        m_takt->stop();
        return;
    }
    // A moment per turn of the event loop.
    QElapsedTimer uhr;
    uhr.start();
    TKalenderLeser::TStand stand = TKalenderLeser::Weiter;
    // The time is checked between blocks, so a slice can run past 10 ms by the length of one
    // block.
    while (stand == TKalenderLeser::Weiter && uhr.elapsed() < 10) {
        if (!m_gelesen) {
            stand = m_leser->LiesBlock();
            // The first Fertig only ends the reading. The years are then set, the year of the read
            // and the next, and the loop goes on with ErweitereBlock, whose Fertig ends the whole.
            if (stand == TKalenderLeser::Fertig) {
                m_gelesen = true;
                m_leser->Jahre(m_jahr, m_jahr + 1);
                stand = TKalenderLeser::Weiter;
            }
        } else {
            stand = m_leser->ErweitereBlock();
        }
    }
    if (stand == TKalenderLeser::Weiter)
        return;
    m_takt->stop();
    // Moved out and the timer stopped before Ende, because OnGelesen may start a new read that
    // sets up both again.
    std::unique_ptr<TKalenderLeser> leser = std::move(m_leser);
    if (stand == TKalenderLeser::Fehler)
        Ende({false, {}, leser->Fehlertext()});
    else
        Ende({true, leser->Termine(), QString()});
}

void TKalenderAbo::Ende(TAboLesung Lesung)
{
    // One line for the status line and the notification.
    Lesung.Fehler.replace(u'\n', u' ');
    // Noted for failures too, with Ok false. This comes before the callback, which may begin
    // another read and overwrite m_liest.
    if (!m_pfad.isEmpty()) {
        m_liest.Ok = Lesung.Ok;
        m_stand = m_liest;
    }
    if (OnGelesen)
        OnGelesen(Lesung);
}
