#pragma once

#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "ui/playback/engine/player.h"
#include "ui/playback/engine/videoframe.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veilcast::testsupport {

// Media for engine tests is made by the ffmpeg tool during the run.
inline std::filesystem::path makeMedia(const TempDir &dir, const std::string &name, const QStringList &args)
{
    std::filesystem::path out = dir.path() / name;
    QStringList all{"-hide_banner", "-loglevel", "error", "-y"};
    all << args << QString::fromStdString(out.string());
    ProcessResult result = runProcess("ffmpeg", all, {}, 120000);
    if (result.exitCode != 0)
        throw std::runtime_error("ffmpeg failed: " + result.err);
    return out;
}

// A clip whose picture number n shows as a flat grey of luma 16 + 2n (lossless H.264 with
// B-frames, a keyframe every `gop` pictures), with a 440 Hz tone of amplitude 0.5 unless `audio`
// is false.
inline std::filesystem::path makeCountingClip(const TempDir &dir, const std::string &name, double seconds,
                                              int fps = 25, int gop = 25, bool audio = true)
{
    QString length = QString::number(seconds);
    QStringList args{
        "-f", "lavfi", "-i",
        QString("nullsrc=s=64x48:r=%1:d=%2,geq=lum='16+2*N':cb=128:cr=128").arg(fps).arg(length)};
    if (audio)
        args << "-f"
             << "lavfi"
             << "-i" << QString("aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=%1").arg(length);
    args << "-c:v"
         << "libx264"
         << "-qp"
         << "0"
         << "-g" << QString::number(gop) << "-bf"
         << "2"
         << "-pix_fmt"
         << "yuv420p";
    if (audio)
        args << "-c:a"
             << "aac"
             << "-b:a"
             << "128k";
    return makeMedia(dir, name, args);
}

// The picture number of a frame of the counting clip, from its centre pixel.
inline int pictureNumber(const media::VideoFrame &frame)
{
    const std::uint8_t *pixel = frame.row(frame.height / 2) + (frame.width / 2) * 4;
    double luma = 16 + pixel[1] * 219.0 / 255.0; // grey: G carries the level
    return static_cast<int>(std::lround((luma - 16) / 2));
}

// Records every notification and lets a test wait for one.
class EventLog : public media::PlayerListener
{
public:
    explicit EventLog(media::Player &player)
        : m_player(player)
    {
        player.addListener(this);
        player.setWakeCallback([this] {
            std::lock_guard lock(m_mutex);
            m_woken = true;
            m_wake.notify_all();
        });
    }
    ~EventLog() override
    {
        m_player.setWakeCallback({});
        m_player.removeListener(this);
    }

    // Pumps the player's notifications until `done` holds or the time runs out.
    bool waitFor(const std::function<bool()> &done, double seconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            m_player.processEvents();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_woken; });
            m_woken = false;
        }
    }
    void pumpFor(double seconds)
    {
        waitFor([] { return false; }, seconds);
    }

    void onMetadata(const media::MediaMetadata &metadata) override
    {
        this->metadata = metadata;
        names.push_back("metadata");
    }
    void onReady() override { names.push_back("ready"), ++ready; }
    void onDurationChange(double) override { names.push_back("duration"); }
    void onPosition(double seconds) override { positions.push_back(seconds); }
    void onPlay() override { names.push_back("play"); }
    void onPause() override { names.push_back("pause"); }
    void onEnd() override { names.push_back("end"), ++ends; }
    void onError(const media::PlayerError &error) override
    {
        errors.push_back(error);
        names.push_back("error");
    }
    void onSkip(const media::SkipJump &jump) override
    {
        skips.push_back(jump);
        names.push_back("skip");
    }

    media::MediaMetadata metadata;
    std::vector<media::SkipJump> skips;
    std::vector<std::string> names;
    std::vector<double> positions;
    std::vector<media::PlayerError> errors;
    int ready = 0;
    int ends = 0;

private:
    media::Player &m_player;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

// Stands in for the audio device: pulls the player's sound in 10 ms blocks at real-time pace.
class FakeAudioDevice
{
public:
    explicit FakeAudioDevice(media::AudioSource &source)
        : m_thread([this, &source] {
            std::vector<float> block(480 * 2);
            auto next = std::chrono::steady_clock::now();
            while (!m_stop) {
                // A pull ends where a written chunk of sound ends: pull on for the rest of the block.
                std::size_t got = 0;
                media::SoundRun run;
                while (got < 480) {
                    const std::size_t more = source.pull(block.data() + got * 2, 480 - got, got, run);
                    if (more == 0)
                        break;
                    got += more;
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_samples.insert(m_samples.end(), block.begin(), block.begin() + got * 2);
                }
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        })
    {}
    ~FakeAudioDevice()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<float> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<float> m_samples;
    std::thread m_thread;
};

} // namespace veilcast::testsupport
