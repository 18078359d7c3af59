#pragma once
// The component library's media player, for wave audio only. libsndfile
// decodes the file piece by piece, SDL plays it from its queue on the default
// device. Everything runs on the UI thread: while playing, a timer tops up the
// queue and watches for the end; when not playing nothing wakes up. A caller
// that waits for the end runs processEvents(QEventLoop::WaitForMoreEvents)
// until Mode() is no longer mpPlaying: the timer wakes it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sf_private_tag;
struct TSpeicherLeser;

enum TMPModes
{
    mpNotReady,
    mpStopped,
    mpPlaying
};
enum TMPNotifyValues
{
    nvSuccessful,
    nvSuperseded,
    nvAborted,
    nvFailure
};

class TMediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* owner = nullptr);
    ~TMediaPlayer() override;

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    // A WAV file held in memory, played instead of FileName (which then
    // only names it in messages); empty: FileName is read.
    void SetInhalt(const QByteArray& inhalt) { m_inhalt = inhalt; }

    // When set, the end of the next playback (finished, stopped, closed or
    // failed) calls OnNotify once, through the event loop; Notify is then
    // false again.
    bool Notify() const { return m_notify; }
    void SetNotify(bool notify) { m_notify = notify; }
    TMPNotifyValues NotifyValue() const { return m_notifyValue; }
    // Runs through the handler guard.
    std::function<void()> OnNotify;

    // mpNotReady while closed, mpStopped or mpPlaying while open.
    TMPModes Mode() const { return m_mode; }
    // What the device plays (the file's own rate and channels); 0 while closed.
    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }

    // Opens FileName and the audio device (closing first when open). Raises
    // EMCIDeviceError when the file is no readable WAV file or the device
    // cannot be opened; the player is then closed.
    void Open();
    // Plays from the start; does nothing while playing. Raises
    // EMCIDeviceError when the player is not open.
    void Play();
    // Ends playback at once; does nothing when not playing.
    void Stop();
    // Frees the file and the audio device; does nothing when not open.
    void Close();

private:
    void Poll();
    bool Feed();
    void Finish(TMPNotifyValues value);
    void Rewind();
    void ReleaseFile();

    QString m_fileName;
    QByteArray m_inhalt;
    // Where libsndfile reads m_inhalt; it must outlive the open file.
    std::unique_ptr<TSpeicherLeser> m_leser;
    bool m_notify = false;
    TMPNotifyValues m_notifyValue = nvSuccessful;
    TMPModes m_mode = mpNotReady;

    sf_private_tag* m_file = nullptr;
    std::uint32_t m_device = 0;
    bool m_float = false; // samples as float (24/32-bit and float files) or 16-bit
    int m_rate = 0;
    int m_channels = 0;
    int m_frameBytes = 0;
    std::uint32_t m_aheadBytes = 0; // how much the queue holds ahead of the device
    int m_tailMs = 0;               // what the device still plays once the queue is empty
    bool m_atStart = true;
    bool m_decoded = false; // the whole file has gone into the queue
    bool m_draining = false;
    QElapsedTimer m_drainClock;
    std::vector<float> m_floats;
    std::vector<short> m_shorts;
    QTimer m_poll;
};
