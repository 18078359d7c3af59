#include "platform/widgets/MediaPlayer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/HandlerGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <sndfile.h>

// libsndfile reading a file held in memory.
struct TSpeicherLeser
{
    const QByteArray* Daten = nullptr;
    sf_count_t Pos = 0;

    static sf_count_t Laenge(void* self)
    {
        return static_cast<TSpeicherLeser*>(self)->Daten->size();
    }
    static sf_count_t Suche(sf_count_t offset, int whence, void* self)
    {
        auto* l = static_cast<TSpeicherLeser*>(self);
        const sf_count_t basis = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? l->Pos
                                                      : l->Daten->size();
        l->Pos = std::clamp<sf_count_t>(basis + offset, 0, l->Daten->size());
        return l->Pos;
    }
    static sf_count_t Lies(void* ziel, sf_count_t anzahl, void* self)
    {
        auto* l = static_cast<TSpeicherLeser*>(self);
        const sf_count_t n = std::clamp<sf_count_t>(l->Daten->size() - l->Pos, 0, anzahl);
        std::memcpy(ziel, l->Daten->constData() + l->Pos, size_t(n));
        l->Pos += n;
        return n;
    }
    static sf_count_t Schreib(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Wo(void* self) { return static_cast<TSpeicherLeser*>(self)->Pos; }
};

namespace {

// While playing, the queue holds this much ahead of the device: enough to
// ride out a busy UI thread (a switching step, a message box), little memory.
constexpr int AheadMs = 2000;
// Decoding step; the timer tops the queue up in pieces of this length.
constexpr int ChunkMs = 250;
// Fast enough to notice the end promptly, rare enough to cost nothing.
constexpr int PollMs = 50;

QString Shown(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

EMCIDeviceError FileError(const QString& fileName)
{
    const QFileInfo fi(fileName);
    const QString name = Shown(fileName);
    if (!fi.exists())
        return EMCIDeviceError(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(name));
    if (!fi.isFile() || !fi.isReadable())
        return EMCIDeviceError(
            QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(name));
    if (sf_error(nullptr) == SF_ERR_UNSUPPORTED_ENCODING)
        return EMCIDeviceError(
            QStringLiteral(
                "Die Datei %1 ist in einem Format gespeichert, das nicht abgespielt werden kann.")
                .arg(name));
    return EMCIDeviceError(QStringLiteral("Die Datei %1 ist keine lesbare WAV-Datei.").arg(name));
}

SNDFILE* OpenWave(const QString& fileName, SF_INFO& info, const QByteArray& inhalt,
                  TSpeicherLeser& leser)
{
    info = SF_INFO{};
    SNDFILE* file = nullptr;
    if (!inhalt.isEmpty()) {
        static SF_VIRTUAL_IO io{&TSpeicherLeser::Laenge, &TSpeicherLeser::Suche,
                                &TSpeicherLeser::Lies, &TSpeicherLeser::Schreib,
                                &TSpeicherLeser::Wo};
        leser = TSpeicherLeser{&inhalt, 0};
        file = sf_open_virtual(&io, SFM_READ, &info, &leser);
        if (!file)
            throw EMCIDeviceError(
                QStringLiteral("Die Datei %1 ist keine lesbare WAV-Datei.").arg(Shown(fileName)));
    } else {
        file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    }
    if (!file)
        throw FileError(fileName);
    const int container = info.format & SF_FORMAT_TYPEMASK;
    // Only what the answering machine can play is worth a preview; libsndfile
    // would happily read AIFF, FLAC and the like too.
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
        sf_close(file);
        throw EMCIDeviceError(
            QStringLiteral("Die Datei %1 ist keine WAV-Datei.").arg(Shown(fileName)));
    }
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1) {
        sf_close(file);
        throw EMCIDeviceError(
            QStringLiteral(
                "Die Datei %1 ist in einem Format gespeichert, das nicht abgespielt werden kann.")
                .arg(Shown(fileName)));
    }
    return file;
}

EMCIDeviceError DeviceError()
{
    const QString why = QString::fromUtf8(SDL_GetError());
    QString text = QStringLiteral("Das Audiogerät kann nicht geöffnet werden");
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why);
    return EMCIDeviceError(text + u'.');
}

// Wider samples keep their resolution as float; everything else (8/16-bit
// PCM, G.711, ADPCM, GSM) is 16 bits at most.
bool WantsFloat(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return true;
    default:
        return false;
    }
}

// About 25 ms per device buffer: a prompt stop, and a short wait when the
// device closes (SDL lets two buffers drain there).
Uint16 DeviceFrames(int rate)
{
    int frames = 256;
    while (frames < 4096 && frames * 2 <= rate / 40)
        frames *= 2;
    return Uint16(frames);
}

} // namespace

TMediaPlayer::TMediaPlayer(QObject* owner)
    : QObject(owner), m_leser(std::make_unique<TSpeicherLeser>())
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { Guarded([this] { Poll(); }); });
}

TMediaPlayer::~TMediaPlayer()
{
    m_notify = false;
    Close();
}

void TMediaPlayer::Open()
{
    Close();
    if (m_fileName.isEmpty())
        throw EMCIDeviceError(QStringLiteral("Es ist keine Datei angegeben."));

    SF_INFO info;
    SNDFILE* file = OpenWave(m_fileName, info, m_inhalt, *m_leser);

    // SDL must not take SIGINT and SIGTERM from the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const EMCIDeviceError error = DeviceError();
        sf_close(file);
        throw error;
    }
    const bool asFloat = WantsFloat(info.format);
    SDL_AudioSpec want{};
    want.freq = info.samplerate;
    want.format = asFloat ? AUDIO_F32SYS : AUDIO_S16SYS;
    want.channels = Uint8(info.channels);
    want.samples = DeviceFrames(info.samplerate);
    want.callback = nullptr; // queued
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts when the hardware wants another format,
    // so the queue always takes the file's own rate and channels.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        const EMCIDeviceError error = DeviceError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sf_close(file);
        throw error;
    }

    m_file = file;
    m_device = device;
    m_float = asFloat;
    m_rate = have.freq;
    m_channels = have.channels;
    m_frameBytes = m_channels * int(asFloat ? sizeof(float) : sizeof(short));
    m_aheadBytes = std::uint32_t(qint64(m_rate) * m_frameBytes * AheadMs / 1000);
    m_tailMs = int(qint64(have.samples) * 1000 / have.freq);
    m_atStart = true;
    m_decoded = false;
    m_mode = mpStopped;
}

void TMediaPlayer::Play()
{
    if (m_mode == mpNotReady)
        throw EMCIDeviceError(QStringLiteral("Das Gerät ist nicht geöffnet."));
    if (m_mode == mpPlaying)
        return;
    if (!m_atStart)
        Rewind();
    m_atStart = false;
    m_draining = false;
    SDL_ClearQueuedAudio(m_device);
    if (!Feed())
        throw EMCIDeviceError(QStringLiteral("Die Datei %1 kann nicht abgespielt werden (%2).")
                                  .arg(Shown(m_fileName), QString::fromUtf8(SDL_GetError())));
    SDL_PauseAudioDevice(m_device, 0);
    m_mode = mpPlaying;
    m_poll.start();
}

void TMediaPlayer::Stop()
{
    if (m_mode == mpPlaying)
        Finish(nvAborted);
}

void TMediaPlayer::Close()
{
    if (m_mode == mpNotReady)
        return;
    Stop();
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
    ReleaseFile();
    m_rate = 0;
    m_channels = 0;
    m_mode = mpNotReady;
}

void TMediaPlayer::Poll()
{
    if (m_mode != mpPlaying) {
        m_poll.stop();
        return;
    }
    // A device that went away (unplugged, write error) ends playback at once;
    // SDL would go on emptying its queue into nothing.
    if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED || !Feed()) {
        Finish(nvFailure);
        return;
    }
    if (!m_decoded || SDL_GetQueuedAudioSize(m_device) > 0)
        return;
    // The queue is empty, but the device still plays its last buffers.
    if (!m_draining) {
        m_draining = true;
        m_drainClock.start();
    } else if (m_drainClock.elapsed() >= m_tailMs) {
        Finish(nvSuccessful);
    }
}

bool TMediaPlayer::Feed()
{
    const int chunkFrames = std::max(256, m_rate * ChunkMs / 1000);
    const std::size_t samples = std::size_t(chunkFrames) * std::size_t(m_channels);
    while (!m_decoded && SDL_GetQueuedAudioSize(m_device) < m_aheadBytes) {
        sf_count_t got;
        const void* data;
        if (m_float) {
            m_floats.resize(samples);
            got = sf_readf_float(m_file, m_floats.data(), chunkFrames);
            data = m_floats.data();
        } else {
            m_shorts.resize(samples);
            got = sf_readf_short(m_file, m_shorts.data(), chunkFrames);
            data = m_shorts.data();
        }
        if (got > 0 && SDL_QueueAudio(m_device, data, Uint32(got * m_frameBytes)) != 0)
            return false;
        // A short read is the end of the file (or of what can be decoded).
        if (got < chunkFrames)
            m_decoded = true;
    }
    return true;
}

void TMediaPlayer::Finish(TMPNotifyValues value)
{
    SDL_PauseAudioDevice(m_device, 1);
    SDL_ClearQueuedAudio(m_device);
    m_poll.stop();
    m_mode = mpStopped;
    m_draining = false;
    if (!m_notify)
        return;
    m_notify = false;
    m_notifyValue = value;
    // Through the event loop, as the device's message would come; dropped if
    // the player is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnNotify)
                Guarded(OnNotify);
        },
        Qt::QueuedConnection);
}

void TMediaPlayer::Rewind()
{
    m_decoded = false;
    if (sf_seek(m_file, 0, SEEK_SET) == 0)
        return;
    // Not every encoding seeks; reading it again from the start always works.
    SF_INFO info;
    SNDFILE* file = OpenWave(m_fileName, info, m_inhalt, *m_leser);
    if (info.samplerate != m_rate || info.channels != m_channels ||
        WantsFloat(info.format) != m_float) {
        sf_close(file);
        throw EMCIDeviceError(
            QStringLiteral("Die Datei %1 wurde seit dem Öffnen geändert.").arg(Shown(m_fileName)));
    }
    ReleaseFile();
    m_file = file;
}

void TMediaPlayer::ReleaseFile()
{
    if (m_file)
        sf_close(m_file);
    m_file = nullptr;
    m_floats = {};
    m_shorts = {};
}
