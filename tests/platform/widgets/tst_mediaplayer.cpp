/*
 * Plays generated sound files through TMediaPlayer into SDL's disk audio driver, which writes what
 * a device would sound to a raw file. WriteWave makes the input, Decode reads it back through
 * libsndfile, and the tests look for those decoded bytes in the raw file, allowing only silence
 * around them. The driver is chosen through environment variables, so init sets them again before
 * each test, and a test that changes them must do so before it opens the player. Other tests cover
 * stopping, refused files, devices that fail and the process's signal handlers.
 */
#include "platform/core/Exceptions.h"
#include "platform/widgets/MediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <sndfile.h>

namespace {

// A sweep with a little noise, starting away from zero so that the first
// sample the device writes can be told from silence.
bool WriteWave(const QString& path, int format, int rate, int channels, double seconds)
{
    // libsndfile takes the wanted rate, channels and format from this structure when writing.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int frames = int(rate * seconds);
    // Samples are interleaved, so frame i of channel c sits at i * channels + c. The size is
    // widened before the multiplication to keep it out of int.
    std::vector<float> data(std::size_t(frames) * channels);
    unsigned noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // A fixed seed and unsigned wrap-around give the same noise on each run, so a failing
            // case can be repeated.
            noise = noise * 1103515245u + 12345u;
            // Fifteen bits give 0 to 32767, so n runs from -0.5 to just under 0.5. Scaled by 0.05
            // it adds at most 0.025 to a sine of 0.6, and the peak of 0.625 stays clear of
            // clipping.
            const double n = double((noise >> 16) & 0x7fff) / 32768.0 - 0.5;
            // Each channel is shifted by one radian, so swapped or mixed channels would not match.
            // The first mono sample is about 0.6 * sin(1), or 0.5.
            data[std::size_t(i) * channels + c] =
                float(0.6 * std::sin(1.0 + 2 * M_PI * (200 + 400 * t) * t + c) + 0.05 * n);
        }
    }
    const bool ok = sf_writef_float(f, data.data(), frames) == frames;
    // The close comes first in the condition so that the file is closed even after a short write.
    return sf_close(f) == 0 && ok;
}

// The samples as the player should hand them to the device.
QByteArray Decode(const QString& path, bool asFloat, int* frames = nullptr)
{
    // For reading, the format has to be zero on entry; libsndfile fills in what it finds.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    // On failure the result is empty and *frames keeps the caller's value.
    if (!f)
        return {};
    QByteArray out;
    // Room for 4096 frames of all channels, which is 8192 values for stereo. The read functions
    // count in frames, not in values.
    std::vector<float> fl(4096 * std::size_t(info.channels));
    std::vector<short> sh(4096 * std::size_t(info.channels));
    for (;;) {
        sf_count_t got;
        if (asFloat) {
            got = sf_readf_float(f, fl.data(), 4096);
            out.append(reinterpret_cast<const char*>(fl.data()),
                       qsizetype(got * info.channels * sizeof(float)));
        } else {
            got = sf_readf_short(f, sh.data(), 4096);
            out.append(reinterpret_cast<const char*>(sh.data()),
                       qsizetype(got * info.channels * sizeof(short)));
        }
        // A short read marks the end. A file of exactly 8192 frames takes a third read, which
        // returns 0 and appends nothing.
        if (got < 4096)
            break;
    }
    sf_close(f);
    // Bytes back to frames: 6400 bytes of mono 16-bit samples are 6400 / 1 / 2 = 3200 frames.
    if (frames)
        *frames = int(out.size() / info.channels / (asFloat ? sizeof(float) : sizeof(short)));
    return out;
}

// Zero bytes are silence in both signed 16-bit and float samples. An empty range counts as silent,
// which covers a recording that starts or ends right at the sound.
bool AllZero(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; });
}

// A file that cannot be opened reads as empty, so the caller's search for samples in it fails.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. It undoes the environment changes of the
    // previous test and gives each run its own device file, so no samples of an earlier run can be
    // found by mistake.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_disk = m_dir.filePath(QStringLiteral("device-%1.raw").arg(++m_run));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_disk));
        // Milliseconds per device buffer instead of real time.
        qputenv("SDL_DISKAUDIODELAY", "2");
    }

    // asFloat names the sample type the device is expected to get: 16-bit integers for the codecs
    // and PCM up to 16 bits, float for 24-bit and float files, where 16 bits would lose precision.
    void playsWhatTheFileHolds_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("asFloat");
        QTest::addColumn<bool>("realTime");
        const int wav = SF_FORMAT_WAV;
        QTest::newRow("A-law 8 kHz")
            << (wav | SF_FORMAT_ALAW) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("mu-law 8 kHz")
            << (wav | SF_FORMAT_ULAW) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("GSM 6.10 8 kHz")
            << (wav | SF_FORMAT_GSM610) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("IMA ADPCM 8 kHz")
            << (wav | SF_FORMAT_IMA_ADPCM) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("MS ADPCM 8 kHz")
            << (wav | SF_FORMAT_MS_ADPCM) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("PCM 8-bit 8 kHz")
            << (wav | SF_FORMAT_PCM_U8) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("PCM 16-bit 8 kHz")
            << (wav | SF_FORMAT_PCM_16) << 8000 << 1 << 0.4 << false << false;
        QTest::newRow("PCM 8-bit 44.1 kHz")
            << (wav | SF_FORMAT_PCM_U8) << 44100 << 1 << 0.3 << false << false;
        QTest::newRow("PCM 16-bit 44.1 kHz stereo")
            << (wav | SF_FORMAT_PCM_16) << 44100 << 2 << 0.3 << false << false;
        QTest::newRow("IMA ADPCM 44.1 kHz stereo")
            << (wav | SF_FORMAT_IMA_ADPCM) << 44100 << 2 << 0.3 << false << false;
        QTest::newRow("MS ADPCM 22.05 kHz")
            << (wav | SF_FORMAT_MS_ADPCM) << 22050 << 1 << 0.3 << false << false;
        QTest::newRow("PCM 24-bit 48 kHz")
            << (wav | SF_FORMAT_PCM_24) << 48000 << 1 << 0.3 << true << false;
        QTest::newRow("float 44.1 kHz WAVE_FORMAT_EXTENSIBLE")
            << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << 44100 << 2 << 0.3 << true << false;
        // Longer than the queue holds ahead: the rest is decoded while it plays.
        QTest::newRow("PCM 16-bit 8 kHz, longer than the queue")
            << (wav | SF_FORMAT_PCM_16) << 8000 << 1 << 2.6 << false << true;
    }

    void playsWhatTheFileHolds()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(double, seconds);
        QFETCH(bool, asFloat);
        QFETCH(bool, realTime);
        // Without the variable the driver waits as long as each buffer would sound, so the queue
        // drains at real speed.
        if (realTime)
            qunsetenv("SDL_DISKAUDIODELAY");
        const QString wave = m_dir.filePath(QStringLiteral("ansage-%1.wav").arg(m_run));
        QVERIFY(WriteWave(wave, format, rate, channels, seconds));
        int frames = 0;
        const QByteArray decoded = Decode(wave, asFloat, &frames);
        // Codecs pad to whole blocks; nothing is lost.
        QVERIFY2(frames >= int(rate * seconds) && frames < int(rate * seconds) + 2048,
                 qPrintable(QString::number(frames)));

        TMediaPlayer player;
        int notified = 0;
        // Closing from inside the notification is part of the test: the player must bear being
        // closed by its own callback, and the mode is mpNotReady afterwards.
        player.OnNotify = [&] {
            ++notified;
            player.Close();
        };
        player.SetFileName(wave);
        player.Open();
        QCOMPARE(player.Mode(), mpStopped);
        QCOMPARE(player.SampleRate(), rate);
        QCOMPARE(player.Channels(), channels);
        player.SetNotify(true);
        player.Play();
        QCOMPARE(player.Mode(), mpPlaying);
        QTRY_COMPARE_WITH_TIMEOUT(notified, 1, 30000);
        QCOMPARE(player.NotifyValue(), nvSuccessful);
        // The request for a notification is used up by one playback.
        QVERIFY(!player.Notify());
        QCOMPARE(player.Mode(), mpNotReady);

        // The device got the decoded samples, whole and unchanged, with
        // nothing but silence before and after.
        const QByteArray written = ReadAll(m_disk);
        const qsizetype at = written.indexOf(decoded);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 bytes written, %2 decoded")
                                         .arg(written.size())
                                         .arg(decoded.size())));
        // A match has to begin on a whole frame, for example at a multiple of 4 bytes for 16-bit
        // stereo; otherwise the channels or the bytes would be shifted.
        const int frameBytes = channels * (asFloat ? 4 : 2);
        QCOMPARE(at % frameBytes, 0);
        QVERIFY(AllZero(QByteArrayView(written).first(at)));
        QVERIFY(AllZero(QByteArrayView(written).sliced(at + decoded.size())));
        // Leaves time for a second notification, which must not come.
        QTest::qWait(20);
        QCOMPARE(notified, 1);
    }

    void playsAgainFromTheStart()
    {
        const QString wave = m_dir.filePath(QStringLiteral("gsm.wav"));
        QVERIFY(WriteWave(wave, SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 0.5));
        const QByteArray decoded = Decode(wave, false);
        TMediaPlayer player;
        int notified = 0;
        player.OnNotify = [&] { ++notified; };
        player.SetFileName(wave);
        player.Open();
        player.Play();
        // Without a notification the end shows only in the mode. The file stays open, so the next
        // Play needs no new Open.
        QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), mpStopped, 30000);
        QCOMPARE(notified, 0); // not asked for

        player.SetNotify(true);
        player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(notified, 1, 30000);
        player.Close();
        const QByteArray written = ReadAll(m_disk);
        const qsizetype first = written.indexOf(decoded);
        QVERIFY(first >= 0);
        // The search resumes behind the first copy, so the second has to be a complete one of its
        // own. A miss gives -1, which is less than first.
        QVERIFY(written.indexOf(decoded, first + decoded.size()) > first);
    }

    void stopEndsPlaybackAndNotifies()
    {
        // At real speed the 20 seconds cannot run out before Stop is called.
        qunsetenv("SDL_DISKAUDIODELAY");
        const QString wave = m_dir.filePath(QStringLiteral("lang.wav"));
        QVERIFY(WriteWave(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 20.0));
        const QByteArray decoded = Decode(wave, false);
        TMediaPlayer player;
        int notified = 0;
        player.OnNotify = [&] { ++notified; };
        player.SetFileName(wave);
        player.Open();
        player.SetNotify(true);
        player.Play();
        // Some of it has reached the device.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_disk).size() >= 16000, 15000);
        // 16000 bytes are one second of 16-bit mono at 8000 Hz, so the device is well under way
        // here.
        player.Stop();
        QCOMPARE(player.Mode(), mpStopped);
        QCOMPARE(notified, 0); // comes through the event loop
        QTRY_COMPARE(notified, 1);
        QCOMPARE(player.NotifyValue(), nvAborted);
        QVERIFY(!player.Notify());
        player.Stop(); // harmless when stopped
        QTest::qWait(300);
        QCOMPARE(notified, 1);
        player.Close();

        // A beginning of the file, then silence up to the close.
        const QByteArray written = ReadAll(m_disk);
        qsizetype start = 0;
        while (start < written.size() && written[start] == 0)
            ++start;
        // The first byte that is not zero may be the high half of a sample whose low half is zero.
        // Clearing the lowest bit goes back to the start of the sample, for example from 2001 to
        // 2000.
        start &= ~qsizetype(1);
        qsizetype played = 0;
        while (start + played < written.size() && played < decoded.size() &&
               written[start + played] == decoded[played])
            ++played;
        QVERIFY(played > 0);
        // The whole file decodes to 320000 bytes, so fewer than 160000, or ten seconds, may have
        // been played.
        QVERIFY2(played < decoded.size() / 2, qPrintable(QString::number(played)));
        QVERIFY(AllZero(QByteArrayView(written).sliced(start + played)));
    }

    void refusesWhatItCannotPlay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: made below or missing
        QTest::addColumn<QString>("message");    // %1 = the path
        QTest::newRow("no name") << QString() << QByteArray() << "Es ist keine Datei angegeben.";
        QTest::newRow("missing") << "fehlt.wav" << QByteArray()
                                 << "Die Datei %1 wurde nicht gefunden.";
        QTest::newRow("folder") << "ordner.wav" << QByteArray()
                                << "Die Datei %1 kann nicht geöffnet werden.";
        QTest::newRow("text") << "text.wav" << QByteArray("Dies ist keine Ansage.\n")
                              << "Die Datei %1 ist keine lesbare WAV-Datei.";
        // The length is given because the content holds zero bytes; without it the array would end
        // after five bytes.
        QTest::newRow("RIFF header only")
            << "kopf.wav" << QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20)
            << "Die Datei %1 ist keine lesbare WAV-Datei.";
        QTest::newRow("AIFF") << "ansage.aiff" << QByteArray()
                              << "Die Datei %1 ist keine WAV-Datei.";
    }

    void refusesWhatItCannotPlay()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // No name has to stay an empty path and not turn into the path of the directory.
        const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (name.endsWith(QLatin1String(".aiff"))) {
            // A valid sound file that libsndfile can read, so the refusal rests on the container
            // and not on damage.
            QVERIFY(WriteWave(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, 0.1));
        } else if (name.startsWith(QLatin1String("ordner"))) {
            QVERIFY(QDir(m_dir.path()).mkdir(name));
        }
        TMediaPlayer player;
        int notified = 0;
        player.OnNotify = [&] { ++notified; };
        player.SetNotify(true);
        player.SetFileName(path);
        try {
            player.Open();
            QFAIL("opened");
        } catch (const EMCIDeviceError& e) {
            QCOMPARE(e.Message(),
                     path.isEmpty() ? message : message.arg(QDir::toNativeSeparators(path)));
        }
        // A failed Open leaves the player closed: Play throws, and the notification requested
        // above stays silent.
        QCOMPARE(player.Mode(), mpNotReady);
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, player.Play());
        QTest::qWait(10);
        QCOMPARE(notified, 0);
    }

    void reportsADeviceThatCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<QByteArray>("diskFile");
        QTest::newRow("unknown driver") << QByteArray("kein-solcher-treiber") << QByteArray();
        QTest::newRow("device refuses")
            << QByteArray("disk") << QByteArray("/nonexistent/dir/x.raw");
    }

    void reportsADeviceThatCannotOpen()
    {
        QFETCH(QByteArray, driver);
        QFETCH(QByteArray, diskFile);
        const QString wave = m_dir.filePath(QStringLiteral("kurz.wav"));
        QVERIFY(WriteWave(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.2));
        qputenv("SDL_AUDIODRIVER", driver);
        if (!diskFile.isEmpty())
            qputenv("SDL_DISKAUDIOFILE", diskFile);
        TMediaPlayer player;
        player.SetFileName(wave);
        try {
            player.Open();
            QFAIL("opened");
        } catch (const EMCIDeviceError& e) {
            // Only the beginning is compared, since the text in the brackets depends on the cause.
            QVERIFY2(e.Message().startsWith(
                         QStringLiteral("Das Audiogerät kann nicht geöffnet werden (")),
                     qPrintable(e.Message()));
        }
        QCOMPARE(player.Mode(), mpNotReady);

        // Nothing is left half open: with a working device it plays.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_disk));
        // The same player object is used again on purpose, so anything the failed attempt left
        // behind would show here.
        player.Open();
        player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(player.Mode(), mpStopped, 30000);
        player.Close();
        QVERIFY(ReadAll(m_disk).contains(Decode(wave, false)));
    }

    // A device that fails while playing ends the playback with a failure
    // instead of leaving the caller waiting.
    void aLostDeviceEndsPlayback()
    {
        qunsetenv("SDL_DISKAUDIODELAY");
        // Each write to this Linux device fails with "no space left", which stands for a device
        // lost during playback.
        qputenv("SDL_DISKAUDIOFILE", "/dev/full");
        const QString wave = m_dir.filePath(QStringLiteral("voll.wav"));
        // 60 seconds at real speed outlast the 30 second limit below, so a notification in time
        // cannot come from the regular end of the file.
        QVERIFY(WriteWave(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 60.0));
        TMediaPlayer player;
        int notified = 0;
        player.OnNotify = [&] { ++notified; };
        player.SetFileName(wave);
        player.Open();
        player.SetNotify(true);
        player.Play();
        QTRY_COMPARE_WITH_TIMEOUT(notified, 1, 30000);
        QCOMPARE(player.NotifyValue(), nvFailure);
        // The failure ends the playback but not the session: the mode is mpStopped, not
        // mpNotReady.
        QCOMPARE(player.Mode(), mpStopped);
    }

    // The program's own handling of SIGINT and SIGTERM (the default: end the
    // process) must survive the audio library.
    void leavesSignalHandlersAlone()
    {
        const QString wave = m_dir.filePath(QStringLiteral("signal.wav"));
        QVERIFY(WriteWave(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.2));
        const int kinds[2] = {SIGINT, SIGTERM};
        struct sigaction test[2]; // the test library's own
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        for (int i = 0; i < 2; ++i)
            QCOMPARE(sigaction(kinds[i], &plain, &test[i]), 0);
        // Collected in a variable because a failing QVERIFY returns at once and would skip putting
        // the test library's handlers back.
        bool untouched = true;
        {
            // The inner scope destroys the player while the default handlers are still in place
            // and before the saved ones return.
            TMediaPlayer player;
            player.SetFileName(wave);
            player.Open();
            player.Play();
            for (int i = 0; i < 2; ++i) {
                struct sigaction now;
                // With a null second argument the call only reads the current handler.
                sigaction(kinds[i], nullptr, &now);
                untouched = untouched && now.sa_handler == SIG_DFL;
            }
        }
        for (int i = 0; i < 2; ++i)
            sigaction(kinds[i], &test[i], nullptr);
        QVERIFY(untouched);
    }

private:
    QTemporaryDir m_dir;
    QString m_disk;
    // Counts the calls of init and numbers the device files.
    int m_run = 0;
};

QTEST_MAIN(TstMediaPlayer)
#include "tst_mediaplayer.moc"
