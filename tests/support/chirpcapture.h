#pragma once

// Reading media time and programme level back from the captured output of the real player.
//
// The programme is a chirp whose left and right channels are a quadrature pair (the sine and the
// cosine of one phase): its level is known at every single frame (the length of the pair), and its
// frequency rises linearly with media time, so the media time of any stretch of clean programme
// can be read from the sound itself, also after a seek, a skip or a time-stretch (which keeps the
// pitch). A tone added equally to both channels (the bleep) drops out of their difference.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace veilcast::testsupport {

struct Chirp
{
    double amplitude = 0.5;
    double startHertz = 300; // at media time 0
    double hertzPerSecond = 400;
    double volume = 1; // the player's volume: the programme's level before censoring is amplitude x volume

    double hertzAt(double mediaSeconds) const { return startHertz + hertzPerSecond * mediaSeconds; }
    // The audio source for ffmpeg's lavfi input.
    std::string lavfi(double seconds) const
    {
        char text[256];
        std::snprintf(
            text, sizeof text, "aevalsrc=%g*sin(2*PI*(%g*t+%g*t*t))|%g*cos(2*PI*(%g*t+%g*t*t)):s=48000:d=%g",
            amplitude, startHertz, hertzPerSecond / 2, amplitude, startHertz, hertzPerSecond / 2, seconds);
        return text;
    }
};

class ChirpCapture
{
public:
    static constexpr double kRate = 48000;

    // Raw float32 stereo, as SDL's disk driver writes it.
    ChirpCapture(const std::filesystem::path &raw, Chirp chirp)
        : m_chirp(chirp)
    {
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t frames = bytes.size() / (2 * sizeof(float));
        m_left.resize(frames);
        m_right.resize(frames);
        m_phase.resize(frames);
        for (std::size_t k = 0; k < frames; ++k) {
            float pair[2];
            std::memcpy(pair, bytes.data() + k * sizeof pair, sizeof pair);
            m_left[k] = pair[0];
            m_right[k] = pair[1];
            m_phase[k] = std::atan2(pair[0], pair[1]);
        }
        mapMediaTime();
    }

    std::size_t size() const { return m_left.size(); }
    float left(std::size_t k) const { return m_left[k]; }
    float right(std::size_t k) const { return m_right[k]; }

    // The programme's level at a frame, relative to its level before censoring.
    double level(std::size_t k) const { return std::hypot(m_left[k], m_right[k]) / fullLevel(); }
    // The same without a tone added to both channels: the RMS of their difference over one period
    // of the local frequency around the frame.
    double levelWithoutTone(std::size_t k, double mediaSeconds) const
    {
        const auto period = static_cast<std::size_t>(std::lround(kRate / m_chirp.hertzAt(mediaSeconds)));
        const std::size_t from = k >= period / 2 ? k - period / 2 : 0;
        const std::size_t to = std::min(size(), from + period);
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double difference = m_left[i] - m_right[i];
            sum += difference * difference;
        }
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / fullLevel() : 0;
    }
    // The tone added to both channels, where the programme is silent.
    double common(std::size_t k) const { return 0.5 * (m_left[k] + m_right[k]); }

    // The first frame of programme after `from` (the end of a silent lead-in or gap).
    std::optional<std::size_t> programmeFrom(std::size_t from = 0) const
    {
        for (std::size_t k = from; k < size(); ++k) {
            if (level(k) > 0.5)
                return k;
        }
        return std::nullopt;
    }

    // The media time at the middle of `frames` frames of clean programme from `from`, read from
    // the chirp's mean frequency; none where the stretch is not steady programme at full level, or
    // where its two halves disagree (it spans a jump).
    std::optional<double> mediaTimeAt(std::size_t from, std::size_t frames) const
    {
        if (frames < 2 || from + frames >= size())
            return std::nullopt;
        const std::size_t half = frames / 2;
        double turned[2] = {0, 0};
        for (std::size_t k = from + 1; k <= from + 2 * half; ++k) {
            if (std::abs(level(k) - 1) > 0.03)
                return std::nullopt;
            turned[k > from + half ? 1 : 0]
                += std::remainder(m_phase[k] - m_phase[k - 1], 2 * std::numbers::pi);
        }
        auto media = [&](double phase) {
            const double hertz = phase / static_cast<double>(half) * kRate / (2 * std::numbers::pi);
            return (hertz - m_chirp.startHertz) / m_chirp.hertzPerSecond;
        };
        const double first = media(turned[0]);
        const double second = media(turned[1]);
        if (second < first || second - first > 0.06)
            return std::nullopt;
        return 0.5 * (first + second);
    }

    // The output frame (fractional) at which the media time `media` is heard, extended at the
    // playback rate from stretches of clean programme 40 to 250 ms before it (`before`) or after
    // it; the median of their answers. None without such stretches.
    std::optional<double> frameOf(double media, double rate, bool before) const
    {
        std::vector<double> answers;
        for (const Mark &mark : m_marks) {
            const double distance = before ? media - mark.media : mark.media - media;
            if (distance >= 0.04 && distance <= 0.25)
                answers.push_back(mark.frame + (media - mark.media) * kRate / rate);
        }
        if (answers.empty())
            return std::nullopt;
        const auto middle = answers.begin() + static_cast<std::ptrdiff_t>(answers.size() / 2);
        std::nth_element(answers.begin(), middle, answers.end());
        return *middle;
    }

    // Media times read every 5 ms of output (over 40 ms windows), in output order.
    struct Mark
    {
        double frame; // the window's middle
        double media;
    };
    const std::vector<Mark> &marks() const { return m_marks; }

private:
    double fullLevel() const { return m_chirp.amplitude * m_chirp.volume; }
    void mapMediaTime()
    {
        constexpr std::size_t kWindow = 1920;
        for (std::size_t k = 0; k + kWindow < size(); k += 240) {
            if (auto media = mediaTimeAt(k, kWindow))
                m_marks.push_back({static_cast<double>(k) + kWindow / 2.0, *media});
        }
    }

    Chirp m_chirp;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::vector<double> m_phase; // of the quadrature pair: the chirp's phase where it is clean
    std::vector<Mark> m_marks;
};

// A least-squares straight line through the points of a ramp whose level lies in [low, high].
struct RampLine
{
    double slope = 0;
    double at0 = 0; // the level at frame 0
    double frameOf(double level) const { return (level - at0) / slope; }

    static std::optional<RampLine> fit(const std::vector<double> &levels, std::size_t firstFrame, double low,
                                       double high)
    {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] < low || levels[i] > high)
                continue;
            const double x = static_cast<double>(firstFrame + i);
            n += 1;
            sx += x;
            sy += levels[i];
            sxx += x * x;
            sxy += x * levels[i];
        }
        if (n < 20)
            return std::nullopt;
        RampLine line;
        line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        line.at0 = (sy - line.slope * sx) / n;
        return line;
    }
};

} // namespace veilcast::testsupport
