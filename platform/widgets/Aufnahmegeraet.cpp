/*
 * Captures mono 16-bit sound into a nameless WAV file that lives only as long as its descriptor.
 * Beginne opens the file, then the device, then starts the timer; from there Poll moves queued
 * samples to m_pegel, m_schnitt and the file. Poll ends a recording itself through EndeVon, which
 * shares Beende with the caller. The pair m_geraet and m_fd is the state: a device means
 * recording, a descriptor without one means a finished recording is held.
 */
#include "platform/widgets/Aufnahmegeraet.h"

#include "platform/core/AppPaths.h"
#include "platform/core/HandlerGuard.h"

#include <QDir>
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

namespace {

// SDL's queue is emptied this often: the meter moves smoothly, and the
// queue never holds more than a fraction of a second.
constexpr int PollMs = 50;

// Leads with a space so that it fits straight before the full stop of a message; empty when SDL
// gives no reason.
QString SdlGrund()
{
    const QString why = QString::fromUtf8(SDL_GetError());
    return why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
}

} // namespace

TAufnahmegeraet::TAufnahmegeraet(QObject* owner) : QObject(owner)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { Guarded([this] { Poll(); }); });
}

TAufnahmegeraet::~TAufnahmegeraet()
{
    Schliesse();
}

TResult<> TAufnahmegeraet::Beginne(const QString& Ordner, double GrenzeSekunden)
{
    Schliesse();
    m_abbruch.clear();
    m_frames = 0;
    m_grenze = std::int64_t(GrenzeSekunden * AufnahmeRate);
    m_pegel.Beginne(1, AufnahmeRate);
    m_schnitt.Beginne(1, AufnahmeRate);

    // A file without a name from the start: created, then unlinked at once.
    const QString ordner = Ordner.isEmpty() ? QDir::tempPath() + u'/' : Ordner;
    // The folder is joined without a separator, so Ordner must end in '/'. mkostemp fills in the
    // X's in place, and unlink then needs that same buffer.
    QByteArray muster = PathBytes(ordner) + QByteArray(".sagotron-aufnahme-XXXXXX");
    m_fd = ::mkostemp(muster.data(), O_CLOEXEC);
    if (m_fd < 0)
        return TFailure{errno, QStringLiteral("Im Ordner %1 kann die Aufnahme nicht abgelegt "
                                              "werden.")
                                   .arg(QDir::toNativeSeparators(ordner))};
    ::unlink(muster.constData());
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.samplerate = AufnahmeRate;
    info.channels = 1;
    // SF_FALSE keeps the descriptor ours: sf_close leaves it open, so the finished recording can
    // still be read.
    m_datei = sf_open_fd(m_fd, SFM_WRITE, &info, SF_FALSE);
    if (!m_datei) {
        Schliesse();
        return TFailure{0, QStringLiteral("Die Aufnahme kann nicht geschrieben werden.")};
    }

    // SDL must not take SIGINT and SIGTERM from the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const QString grund = SdlGrund();
        Schliesse();
        return TFailure{
            0, QStringLiteral("Für Tonaufnahmen ist kein Audiosystem verfügbar%1.").arg(grund)};
    }
    SDL_AudioSpec want{};
    want.freq = AufnahmeRate;
    // Native byte order, so the samples go to sf_writef_short as they are.
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr; // queued: taken by the timer below
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the microphone gives.
    m_geraet = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (m_geraet == 0) {
        // Fetched before the calls below, which could replace SDL's error text.
        const QString grund = SdlGrund();
        // Schliesse leaves the subsystem only when a device is open, so this path must balance the
        // init itself.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Schliesse();
        return TFailure{0, QStringLiteral("Es ist kein Mikrofon verfügbar: Das Eingabegerät fehlt "
                                          "oder wird gerade von einem anderen Programm "
                                          "benutzt%1.")
                               .arg(grund)};
    }
    // SDL opens devices paused; capture starts here.
    SDL_PauseAudioDevice(m_geraet, 0);
    m_poll.start();
    return {};
}

void TAufnahmegeraet::Poll()
{
    if (!m_geraet)
        return;
    bool neu = false;
    m_puffer.resize(16384);
    // What is queued now, and no more: a device that delivers faster than
    // this loop takes would otherwise keep the UI thread here.
    Uint32 rest = SDL_GetQueuedAudioSize(m_geraet);
    // 40000 queued bytes take two passes: 32768, then 7232.
    while (rest > 0) {
        const Uint32 bytes = SDL_DequeueAudio(
            m_geraet, m_puffer.data(), std::min(rest, Uint32(m_puffer.size() * sizeof(short))));
        if (bytes == 0)
            break;
        rest -= std::min(rest, bytes);
        std::int64_t n = std::int64_t(bytes / sizeof(short));
        // With a limit of 1000 frames and 900 written, a block of 200 is cut to 100. Reaching the
        // limit exactly also ends the recording.
        const bool voll = m_frames + n >= m_grenze;
        if (voll)
            n = m_grenze - m_frames;
        m_floats.resize(size_t(n));
        for (std::int64_t i = 0; i < n; ++i)
            m_floats[size_t(i)] = float(m_puffer[size_t(i)]) * (1.0f / 32768.0f);
        m_pegel.Fuege(m_floats.data(), size_t(n));
        m_schnitt.Fuege(m_floats.data(), size_t(n));
        if (sf_writef_short(m_datei, m_puffer.data(), n) != n) {
            EndeVon(QStringLiteral("Die Aufnahme kann nicht weiter geschrieben werden "
                                   "(Datenträger voll?)."));
            return;
        }
        m_frames += n;
        neu = true;
        if (voll) {
            EndeVon(QStringLiteral("Die Aufnahme hat die Grenze von %1 Minuten erreicht.")
                        .arg(double(m_grenze) / AufnahmeRate / 60.0));
            return;
        }
    }
    // Asked only after the queue is drained, so sound captured before the device went away is
    // kept.
    if (SDL_GetAudioDeviceStatus(m_geraet) == SDL_AUDIO_STOPPED) {
        EndeVon(QStringLiteral("Das Eingabegerät ist nicht mehr verfügbar."));
        return;
    }
    if (neu && OnNeu)
        Guarded(OnNeu);
}

void TAufnahmegeraet::EndeVon(const QString& grund)
{
    // Set before Beende, which replaces it when the file cannot be completed. OnEnde comes last
    // and finds the device closed.
    m_abbruch = grund;
    Beende();
    if (OnEnde)
        Guarded(OnEnde);
}

void TAufnahmegeraet::Beende()
{
    if (!m_geraet)
        return;
    m_poll.stop();
    SDL_CloseAudioDevice(m_geraet);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_geraet = 0;
    // The header is final once libsndfile closes the file; the file itself
    // stays open, under no name.
    if (m_datei) {
        // Closing writes the final header. If that fails, Schliesse drops the descriptor too, so
        // Vorhanden stays false.
        const bool ok = sf_close(m_datei) == 0;
        m_datei = nullptr;
        if (!ok) {
            m_abbruch = QStringLiteral("Die Aufnahme kann nicht geschrieben werden.");
            Schliesse();
        }
    }
}

void TAufnahmegeraet::Verwirf()
{
    Schliesse();
}

// Copes with any half-opened state and with repeated calls, since each handle is checked and
// reset. The file goes before its descriptor, through which sf_close still writes.
void TAufnahmegeraet::Schliesse()
{
    m_poll.stop();
    if (m_geraet) {
        SDL_CloseAudioDevice(m_geraet);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_geraet = 0;
    }
    if (m_datei)
        sf_close(m_datei);
    m_datei = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString TAufnahmegeraet::Datei() const
{
    if (!Vorhanden())
        return QString();
    // Valid only within this process, and only until Verwirf or the next Beginne closes the
    // descriptor.
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}
