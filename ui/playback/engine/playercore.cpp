#include "ui/playback/engine/playercore.h"

#include "ui/playback/engine/audiofilter.h"
#include "ui/playback/engine/decodeloop.h"
#include "ui/playback/engine/frameattarget.h"
#include "ui/playback/engine/frameconverter.h"
#include "ui/playback/engine/samplecut.h"
#include "ui/playback/engine/skipwatch.h"
#include "ui/playback/engine/timelyturns.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace veilcast::media {

namespace {

constexpr std::size_t kFrameRingSize = 3;
// Decoded sound kept ahead of the audio callback: enough to ride out a slow video frame, short
// enough that a rate change is heard soon.
constexpr std::size_t kSoundAheadFrames = 9600;
constexpr double kPositionInterval = 0.25;
// While every picture comes too late to be shown on time (a machine too slow for the film, or
// one busy elsewhere for a while), one is shown at least this often all the same.
constexpr auto kLongestStill = std::chrono::milliseconds(250);

using namespace std::chrono_literals;

constexpr int kVideoSlot = 0;
constexpr int kAudioSlot = 1;
// Pictures may be decoded up to this long before they are shown.
constexpr double kReorderMargin = 0.5;
constexpr double kNever = -std::numeric_limits<double>::infinity();
// Media times are compared to the microsecond, as the censor plan holds them.
constexpr double kHalfMicrosecond = 0.5e-6;
// How far a container's stamp may stray from the exact start of a block of sound.
constexpr double kStampRounding = 0.002;

int64_t frameTicks(const AVFrame *frame)
{
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

// The media time before which a packet holds nothing: its decode time, or without one its
// presentation time less the margin for reordered pictures. Every picture shown before a time has
// been read once a packet decoded at or after it has.
double decodeSeconds(const AVPacket &packet, const AVStream &stream, double startSeconds, bool reorders)
{
    int64_t ticks = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (ticks == AV_NOPTS_VALUE)
        return kNever;
    double seconds = ticksToSeconds(ticks, stream.time_base) - startSeconds;
    return packet.dts == AV_NOPTS_VALUE && reorders ? seconds - kReorderMargin : seconds;
}

// Whether seeking to a landing saves decoding: only when the keyframe the seek would go to lies
// beyond what has been read. Without an index, seeking is the safe guess.
bool seekingSaves(const MediaFile &file, double landing, double readSeconds)
{
    const OpenedStream &lead = file.video.present() ? file.video : file.audio;
    const AVIndexEntry *entry = avformat_index_get_entry_from_timestamp(
        lead.stream, secondsToTicks(landing + file.startSeconds, lead.timeBase()), AVSEEK_FLAG_BACKWARD);
    return !entry || ticksToSeconds(entry->timestamp, lead.timeBase()) - file.startSeconds > readSeconds;
}

} // namespace

Player::Core::Core(Shared &shared, PlayerOptions options, std::string path, int generation, int serial)
    : m_shared(shared)
    , m_options(options)
    , m_path(std::move(path))
    , m_generation(generation)
    , m_seekSerial(serial)
    , m_presentSerial(serial)
{
    m_demuxThread = std::thread([this] { demuxMain(); });
    m_presentThread = std::thread([this] { presentMain(); });
}

Player::Core::~Core()
{
    m_abort = true;
    m_videoPackets.abort();
    m_audioPackets.abort();
    {
        std::lock_guard lock(m_seekMutex);
    }
    m_demuxWake.notify_all();
    {
        std::lock_guard lock(m_framesMutex);
    }
    m_framesChanged.notify_all();
    if (m_demuxThread.joinable())
        m_demuxThread.join();
    for (std::thread *thread : {&m_videoThread, &m_audioThread, &m_presentThread}) {
        if (thread->joinable())
            thread->join();
    }
}

void Player::Core::post(PlayerEvent::Type type, double value)
{
    PlayerEvent event;
    event.type = type;
    event.generation = m_generation;
    event.value = value;
    m_shared.events.post(std::move(event));
}

void Player::Core::postSkip(const SkipJump &jump)
{
    PlayerEvent event;
    event.type = PlayerEvent::Type::Skip;
    event.generation = m_generation;
    event.skip = jump;
    m_shared.events.post(std::move(event));
}

void Player::Core::postError(PlayerErrorKind kind, std::string message, std::string codec)
{
    if (m_failed.exchange(true))
        return;
    PlayerEvent event;
    event.type = PlayerEvent::Type::Error;
    event.generation = m_generation;
    event.error = PlayerError{kind, std::move(message), m_file ? m_file->videoCodec : std::move(codec)};
    m_shared.events.post(std::move(event));
    m_framesChanged.notify_all();
}

void Player::Core::wakePresenter()
{
    {
        std::lock_guard lock(m_framesMutex); // the presenter is either waiting or about to look
    }
    m_framesChanged.notify_all();
}

void Player::Core::seek(double seconds, int serial)
{
    {
        std::lock_guard lock(m_seekMutex);
        m_seekPending = true;
        m_seekTarget = seconds;
        m_seekSerial = serial;
    }
    m_demuxWake.notify_all();
    {
        std::lock_guard lock(m_framesMutex);
        m_frames.clear();
        m_presentSerial = serial;
        m_presentTarget = seconds;
        m_awaitingFirst = true;
    }
    m_framesChanged.notify_all();
}

std::optional<double> Player::Core::nextFrameTime(int serial, double seconds)
{
    std::lock_guard lock(m_framesMutex);
    for (const QueuedFrame &queued : m_frames) {
        if (queued.serial == serial && queued.frame->timeSeconds > seconds + 1e-6)
            return queued.frame->timeSeconds;
    }
    return std::nullopt;
}

// ---- demux ----

void Player::Core::demuxMain()
{
    auto opened = openMediaFile(
        m_path, StreamChoice{m_options.video, m_options.audio, m_options.videoThreads}, &m_abort);
    if (auto *error = std::get_if<PlayerError>(&opened)) {
        if (!m_abort)
            postError(error->kind, error->message, error->codec);
        return;
    }
    m_file = std::move(std::get<std::unique_ptr<MediaFile>>(opened));
    MediaFile &file = *m_file;

    MediaMetadata metadata;
    metadata.durationSeconds = file.durationSeconds;
    metadata.width = file.width();
    metadata.height = file.height();
    metadata.frameRate = file.frameRate;
    metadata.hasVideo = file.video.present();
    metadata.hasAudio = file.audio.present();
    m_shared.setMetadata(metadata);
    PlayerEvent event;
    event.type = PlayerEvent::Type::Metadata;
    event.generation = m_generation;
    event.metadata = metadata;
    m_shared.events.post(event);
    post(PlayerEvent::Type::Duration, metadata.durationSeconds);

    if (file.video.present())
        m_videoThread = std::thread([this] { videoMain(); });
    if (file.audio.present())
        m_audioThread = std::thread([this] { audioMain(); });
    m_opened = true;
    wakePresenter();

    PacketPtr packet = makePacket();
    int serial;
    double target = 0;
    auto seekFile = [&](double seconds) {
        int64_t ts = std::llround((seconds + file.startSeconds) * AV_TIME_BASE);
        // The keyframe at or before the time; the decoders roll forward to the exact time.
        if (av_seek_frame(file.format.get(), -1, ts, AVSEEK_FLAG_BACKWARD) < 0)
            avformat_seek_file(file.format.get(), -1, INT64_MIN, ts, INT64_MAX, 0);
    };
    auto pushMarkers = [&](std::optional<double> jumpTo) {
        if (file.video.present())
            m_videoPackets.push(QueuedPacket{nullptr, serial, target, jumpTo});
        if (file.audio.present())
            m_audioPackets.push(QueuedPacket{nullptr, serial, target, jumpTo});
    };
    SkipStretchesSlot::Reader skips(m_shared.skips);
    SkipWatch watch({file.video.present(), file.audio.present()});
    {
        std::lock_guard lock(m_seekMutex);
        serial = m_seekSerial;
        if (m_seekPending) { // a seek asked for before the file was open
            m_seekPending = false;
            target = m_seekTarget;
            seekFile(target);
        }
    }
    bool endOfFile = false;
    double furthestSeconds = 0; // end of the furthest packet read, to notice a cut-off file
    int readFailures = 0;
    while (!m_abort) {
        {
            std::unique_lock lock(m_seekMutex);
            // At the end only a seek (which notifies) gives the demuxer work.
            if (endOfFile && !m_seekPending)
                m_demuxWake.wait_for(lock, 500ms, [this] { return m_abort || m_seekPending; });
            if (m_abort)
                break;
            if (m_seekPending) {
                m_seekPending = false;
                serial = m_seekSerial;
                target = m_seekTarget;
                lock.unlock();
                seekFile(target);
                m_videoPackets.clear();
                m_audioPackets.clear();
                watch.restart();
                endOfFile = false;
                readFailures = 0;
            }
        }
        if (endOfFile)
            continue;
        bool videoFull = !file.video.present() || m_videoPackets.size() >= 32;
        bool audioFull = !file.audio.present() || m_audioPackets.size() >= 64;
        if ((videoFull && audioFull) || m_videoPackets.full() || m_audioPackets.full()) {
            // The decoders take packets without notifying: look again soon while playing, rarely
            // while paused (the queues hold about a second, so play never starts starved).
            std::unique_lock lock(m_seekMutex);
            m_demuxWake.wait_for(lock, m_shared.paused.load() ? 100ms : 5ms,
                                 [this] { return m_abort || m_seekPending; });
            continue;
        }
        int code = av_read_frame(file.format.get(), packet.get());
        if (code < 0) {
            AVIOContext *io = file.format->pb;
            if (code == AVERROR_EOF || (io && avio_feof(io)) || ++readFailures > 50) {
                endOfFile = true;
                if (file.durationSeconds > 0 && furthestSeconds > 0
                    && furthestSeconds < file.durationSeconds - std::max(1.0, file.durationSeconds * 0.02))
                    m_truncated = true;
                pushMarkers(std::nullopt);
            } else if (io && io->error) {
                postError(PlayerErrorKind::DecodeError, m_path + ": " + ffmpegError(io->error));
                break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
            continue;
        }
        readFailures = 0;
        const AVStream *stream = file.format->streams[packet->stream_index];
        if (packet->pts != AV_NOPTS_VALUE) {
            double end
                = ticksToSeconds(packet->pts + std::max<int64_t>(packet->duration, 0), stream->time_base)
                  - file.startSeconds;
            furthestSeconds = std::max(furthestSeconds, end);
        }
        PacketQueue *queue = nullptr;
        if (packet->stream_index == file.video.index)
            queue = &m_videoPackets;
        else if (packet->stream_index == file.audio.index)
            queue = &m_audioPackets;
        if (!queue) {
            av_packet_unref(packet.get());
            continue;
        }
        const int slot = queue == &m_videoPackets ? kVideoSlot : kAudioSlot;
        watch.read(slot, decodeSeconds(*packet, *stream, file.startSeconds, slot == kVideoSlot));
        if (const SkipStretch *due = watch.due(skips.current())) {
            const SkipStretch stretch = *due;
            if (file.durationSeconds > 0 && stretch.landing >= file.durationSeconds) {
                // Nothing is left to play after the skip.
                av_packet_unref(packet.get());
                watch.jumped(stretch, false);
                endOfFile = true;
                pushMarkers(std::nullopt);
                continue;
            }
            const int lead = file.video.present() ? kVideoSlot : kAudioSlot;
            if (seekingSaves(file, stretch.landing, watch.position(lead))) {
                // What is queued before the skip stays; the decoders drop what is read again
                // before the landing.
                av_packet_unref(packet.get());
                seekFile(stretch.landing);
                watch.jumped(stretch, true);
                pushMarkers(stretch.landing);
                continue;
            }
            // The landing comes before the next keyframe: reading on costs less than going back to
            // the one before it, and the decoders drop everything inside the stretch.
            watch.jumped(stretch, false);
        }
        PacketPtr queued = makePacket();
        av_packet_move_ref(queued.get(), packet.get());
        queue->push(QueuedPacket{std::move(queued), serial, target, std::nullopt});
    }
}

// ---- video ----

void Player::Core::videoMain()
{
    OpenedStream &video = m_file->video;
    const AVRational timeBase = video.timeBase();
    const int64_t nominal = m_file->frameRate > 0 ? secondsToTicks(1.0 / m_file->frameRate, timeBase) : 0;
    FrameAtTarget atTarget; // the picture of an accurate seek
    SkipStretchesSlot::Reader skips(m_shared.skips);
    int serial = -1;
    int64_t lastTicks = 0;
    double keepFrom = kNever; // after a jump: pictures read again before the landing are dropped
    auto secondsOf = [&](int64_t ticks) {
        return ticksToSeconds(ticks, timeBase) - m_file->startSeconds;
    };
    auto hidden = [&](double seconds) {
        return seconds < keepFrom - kHalfMicrosecond || skips.current().at(seconds);
    };
    DecodeSteps steps;
    steps.restart = [&](const QueuedPacket &first) {
        serial = first.serial;
        keepFrom = kNever;
        atTarget.start(secondsToTicks(first.seekTarget + m_file->startSeconds, timeBase));
    };
    steps.jumped = [&](const QueuedPacket &marker) {
        keepFrom = *marker.jumpTo;
    };
    steps.beforeSend = [&](AVCodecContext *codec, const AVPacket &packet) {
        // Pictures wholly before the target or inside a skip are never shown: let the decoder
        // skip those that nothing else refers to.
        bool unseen = atTarget.endsBeforeTarget(packet.pts, packet.duration);
        if (!unseen && packet.pts != AV_NOPTS_VALUE && packet.duration > 0) {
            const double from = secondsOf(packet.pts);
            const double to = secondsOf(packet.pts + packet.duration);
            const SkipStretch *stretch = skips.current().at(from);
            unseen = to <= keepFrom || (stretch && to <= stretch->landing);
        }
        codec->skip_frame = unseen ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    };
    steps.frame = [&](AVFrame *frame) {
        int64_t ticks = frameTicks(frame);
        if (ticks == AV_NOPTS_VALUE)
            ticks = lastTicks + nominal;
        lastTicks = ticks;
        frame->best_effort_timestamp = ticks;
        if (hidden(secondsOf(ticks)))
            return;
        if (!atTarget.searching()) {
            publishVideoFrame(frame, ticks, serial);
            return;
        }
        if (!atTarget.offer(frame, ticks, frame->pkt_duration > 0 ? frame->pkt_duration : nominal))
            return;
        publishVideoFrame(atTarget.found(), frameTicks(atTarget.found()), serial);
        if (AVFrame *following = atTarget.following())
            publishVideoFrame(following, frameTicks(following), serial);
        atTarget.stop();
    };
    steps.ended = [&] {
        if (AVFrame *held = atTarget.found())
            publishVideoFrame(held, frameTicks(held), serial);
        atTarget.stop();
        m_videoEofSerial = serial;
        m_framesChanged.notify_all();
    };
    runDecodeLoop(m_videoPackets, video.codec.get(), m_shared.serial, steps, m_decodedFrames, m_decodeErrors);
}

void Player::Core::publishVideoFrame(AVFrame *frame, int64_t ticks, int serial)
{
    double seconds = ticksToSeconds(ticks, m_file->video.timeBase()) - m_file->startSeconds;
    VideoFramePtr converted = m_videoConverter.convert(frame, seconds);
    if (!converted) {
        ++m_decodeErrors;
        return;
    }
    std::unique_lock lock(m_framesMutex);
    m_framesChanged.wait(lock, [&] {
        return m_abort || m_frames.size() < kFrameRingSize || serial != m_shared.serial.load();
    });
    if (m_abort || serial != m_shared.serial.load())
        return;
    m_frames.push_back(QueuedFrame{std::move(converted), serial});
    lock.unlock();
    m_framesChanged.notify_all();
}

// ---- audio ----

void Player::Core::audioMain()
{
    OpenedStream &audio = m_file->audio;
    const AVRational timeBase = audio.timeBase();
    FramePtr out = makeFrame();
    AudioFilter filter;
    int serial = -1;
    double target = 0;
    double base = 0;      // media time of the first sample fed to the present filter graph
    int64_t produced = 0; // samples the present graph has given out
    bool baseKnown = false;
    double nextInput = 0; // media time just after the last input frame

    auto takeOutput = [&] {
        while (filter.receive(out.get())) {
            double media = base + static_cast<double>(produced) / kOutputRate * filter.rate();
            produced += out->nb_samples;
            writeSound(out.get(), serial, media, filter.rate(), target);
            av_frame_unref(out.get());
        }
    };
    // Ends the present filter graph, handing out all it holds: sound that does not follow on from
    // what went in before needs a graph of its own.
    auto finishGraph = [&] {
        if (filter.configured() && filter.send(nullptr))
            takeOutput();
        filter.reset();
        baseKnown = false;
    };
    auto send = [&](AVFrame *decoded, double start) {
        double rate = m_shared.rate.load();
        if (filter.needsConfigure(decoded, rate)) {
            if (!filter.configure(decoded, rate)) {
                ++m_decodeErrors;
                return;
            }
            baseKnown = false;
        }
        if (!baseKnown) {
            base = start;
            produced = 0;
            baseKnown = true;
        }
        if (!filter.send(decoded))
            ++m_decodeErrors;
        takeOutput();
    };
    // Sound inside a skip, or read again before a jump's landing, never reaches the graph: a
    // block that straddles an edge is trimmed there, and the graph is finished at every cut so
    // that none of its resampling or tempo windows reach across.
    SkipStretchesSlot::Reader skips(m_shared.skips);
    double keepFrom = kNever;
    bool cut = false; // sound was left out after the last that went into the graph
    std::vector<SampleRun> runs;
    bool continuous = false; // nextInput follows on from the last block decoded
    auto feed = [&](AVFrame *decoded) {
        int64_t ticks = frameTicks(decoded);
        double start
            = ticks != AV_NOPTS_VALUE ? ticksToSeconds(ticks, timeBase) - m_file->startSeconds : nextInput;
        // Containers stamping in milliseconds round each block's start; while the blocks follow on,
        // counting samples gives the exact time, to the sample, for cutting at a skip.
        if (continuous && std::abs(start - nextInput) < kStampRounding)
            start = nextInput;
        continuous = true;
        const int count = decoded->nb_samples;
        const int sampleRate = std::max(1, decoded->sample_rate);
        nextInput = start + static_cast<double>(count) / sampleRate;
        keptSampleRuns(skips.current(), keepFrom, start, count, sampleRate, runs);
        for (const SampleRun &run : runs) {
            if (cut || run.begin > 0)
                finishGraph();
            cut = false;
            if (run.begin == 0 && run.end == count) {
                send(decoded, start);
                continue;
            }
            FramePtr part = copySamples(decoded, run.begin, run.end);
            if (!part) {
                ++m_decodeErrors;
                continue;
            }
            send(part.get(), start + static_cast<double>(run.begin) / sampleRate);
        }
        if (runs.empty() || runs.back().end < count)
            cut = true;
    };
    DecodeSteps steps;
    steps.restart = [&](const QueuedPacket &first) {
        filter.reset();
        m_shared.ring.discardAll();
        serial = first.serial;
        target = first.seekTarget;
        baseKnown = false;
        keepFrom = kNever;
        cut = false;
        continuous = false;
    };
    steps.frame = feed;
    steps.jumped = [&](const QueuedPacket &marker) {
        finishGraph();
        keepFrom = *marker.jumpTo;
        continuous = false;
    };
    steps.ended = [&] {
        finishGraph();
        m_audioEofSerial = serial;
        m_framesChanged.notify_all();
    };
    runDecodeLoop(m_audioPackets, audio.codec.get(), m_shared.serial, steps, m_decodedFrames, m_decodeErrors);
}

// `rate`: the one the filter graph made this sound for, which lags a rate change by the sound
// already in the graph.
void Player::Core::writeSound(const AVFrame *out, int serial, double mediaSeconds, double rate, double target)
{
    const auto *samples = reinterpret_cast<const float *>(out->data[0]);
    std::size_t count = static_cast<std::size_t>(out->nb_samples);
    double perFrame = 1.0 / kOutputRate * std::max(0.01, rate);
    if (mediaSeconds < target) { // sound before an accurate seek's target is not played
        auto skip = static_cast<std::size_t>(std::ceil((target - mediaSeconds) / perFrame - 1e-9));
        if (skip >= count)
            return;
        samples += skip * AudioRing::kChannels;
        count -= skip;
        mediaSeconds += skip * perFrame;
    }
    while (count > 0) {
        std::size_t chunk = std::min<std::size_t>(count, 2048);
        for (;;) {
            if (m_abort || serial != m_shared.serial.load())
                return;
            std::size_t buffered = m_shared.ring.bufferedFrames();
            if (buffered + chunk <= kSoundAheadFrames
                && m_shared.ring.write(samples, chunk, mediaSeconds, rate, serial))
                break;
            // With no output pulling (none attached), the clock runs on without the sound: let it
            // go rather than hold the decoders up.
            double oldest = mediaSeconds - static_cast<double>(buffered) * perFrame;
            if (m_shared.clock.running() && m_shared.clock.get() > oldest + 0.5)
                m_shared.ring.discardAll();
            // The ring is full: paused, nothing drains it, so look rarely (a seek changes the
            // serial and is seen within 20 ms); playing, the output frees room every few ms.
            std::this_thread::sleep_for(m_shared.paused.load() ? 20ms : 3ms);
        }
        samples += chunk * AudioRing::kChannels;
        count -= chunk;
        mediaSeconds += chunk * perFrame;
        m_soundEndSeconds = mediaSeconds;
    }
}

// ---- presenter ----

bool Player::Core::streamsFinished(int serial)
{
    const MediaFile &file = *m_file;
    bool videoDone = !file.video.present() || (m_videoEofSerial.load() == serial && m_frames.empty());
    // Sound nobody pulls (no output attached) counts as played once the clock has passed it.
    bool audioDone
        = !file.audio.present()
          || (m_audioEofSerial.load() == serial
              && (m_shared.ring.bufferedFrames() == 0 || m_shared.clock.get() >= m_soundEndSeconds));
    return videoDone && audioDone;
}

// Whether sound is still being heard for this seek: it then carries the clock across a skip.
bool Player::Core::soundLeads(int serial)
{
    return m_file->audio.present()
           && (m_audioEofSerial.load() != serial || m_shared.ring.bufferedFrames() > 0);
}

void Player::Core::finishPlayback()
{
    if (m_decodedFrames.load() == 0) {
        postError(PlayerErrorKind::DecodeError, m_path + ": nothing in the file could be decoded");
        return;
    }
    if (m_truncated) {
        postError(PlayerErrorKind::DecodeError, m_path + ": the file ends before its stated duration");
        return;
    }
    double end = m_file->durationSeconds > 0 ? m_file->durationSeconds : m_shared.clock.get();
    bool wasPlaying = !m_shared.paused.exchange(true);
    m_shared.ended = true;
    m_shared.clock.set(end, false, m_shared.rate.load());
    post(PlayerEvent::Type::Position, end);
    if (wasPlaying)
        post(PlayerEvent::Type::Pause);
    post(PlayerEvent::Type::End);
}

void Player::Core::presentMain()
{
    using Clock = std::chrono::steady_clock;
    // The presenter sleeps until a picture is due and then only hands it over: where the system
    // allows, it wakes ahead of other work, so a busy machine does not make pictures late (on a
    // machine with one core kept busy, its late turns were the last spikes of up to 15 ms).
    requestTimelyTurns();
    auto lastPosition = Clock::now();
    bool readyPosted = false;
    double lastReported = 0;
    SkipStretchesSlot::Reader skips(m_shared.skips);
    double skipClock = 0;          // the clock when last looked at, to notice a skip reached
    double skipToldUntil = kNever; // the landing of the last jump told
    auto lastShown = Clock::now(); // when the picture last changed, or playback (re)started
    std::unique_lock lock(m_framesMutex);
    while (!m_abort) {
        // Idle states: every change out of them (open, play, seek, error, stop) notifies, so a
        // paused or finished player costs nothing; the timeout is only a safety net.
        if (!m_opened || m_failed || m_shared.ended) {
            m_framesChanged.wait_for(lock, 250ms);
            continue;
        }
        const int serial = m_shared.serial.load();
        if (serial != m_presentSerial) { // a seek is on its way in
            m_framesChanged.wait_for(lock, 2ms);
            continue;
        }
        while (!m_frames.empty() && m_frames.front().serial != serial)
            m_frames.pop_front();
        const bool hasVideo = m_file->video.present();
        const bool paused = m_shared.paused.load();
        if (paused && m_shared.clock.running())
            m_shared.clock.setRunning(false);

        if (m_awaitingFirst) {
            bool arrived = hasVideo
                               ? !m_frames.empty()
                               : (m_shared.ring.bufferedFrames() > 0 || m_audioEofSerial.load() == serial);
            if (!arrived) {
                if (hasVideo && m_videoEofSerial.load() == serial && m_frames.empty()) {
                    m_awaitingFirst = false; // a seek past the last picture
                } else {
                    m_framesChanged.wait_for(lock, 5ms);
                    continue;
                }
            } else {
                m_awaitingFirst = false;
                if (hasVideo) {
                    m_shared.setFrame(m_frames.front().frame);
                    m_frames.pop_front();
                    m_framesChanged.notify_all();
                }
            }
            m_shared.clock.set(m_presentTarget, !paused, m_shared.rate.load());
            m_shared.audioGate = serial;
            skipClock = m_presentTarget;
            skipToldUntil = kNever;
            lastPosition = Clock::now();
            lastShown = lastPosition;
            lastReported = m_presentTarget;
            post(PlayerEvent::Type::Position, m_presentTarget);
            if (!readyPosted) {
                readyPosted = true;
                post(PlayerEvent::Type::Ready);
            }
            continue;
        }
        if (streamsFinished(serial)) {
            lock.unlock();
            finishPlayback();
            lock.lock();
            continue;
        }
        if (paused) {
            lastShown = Clock::now();
            m_framesChanged.wait_for(lock, 250ms);
            continue;
        }
        if (!m_shared.clock.running())
            m_shared.clock.setRunning(true);
        {
            // The decoders have dropped what lies inside a skip; here the jump is told when the
            // clock runs into one from before its start (after a seek to a landing the sound clock
            // reads a device buffer short of it, inside the skip, which is no new jump). Without
            // sound to carry the clock over, the clock jumps here.
            double now = m_shared.clock.get();
            const SkipStretches &stretches = skips.current();
            const SkipStretch *reached = stretches.reached(skipClock, now);
            if (reached && skipClock >= reached->start)
                reached = nullptr;
            if (!soundLeads(serial)) {
                // The sound has ended (or never came): the clock no longer waits for it.
                m_shared.clock.release();
                if (const SkipStretch *inside = stretches.at(now)) {
                    m_shared.clock.set(inside->landing, true, m_shared.rate.load());
                    now = inside->landing;
                    reached = inside;
                }
            }
            if (reached && reached->landing > skipToldUntil) {
                skipToldUntil = reached->landing;
                postSkip(SkipJump{reached->start, reached->landing, reached->cueIndex});
            }
            skipClock = now;
        }
        auto now = Clock::now();
        if (now - lastPosition >= std::chrono::duration<double>(kPositionInterval)) {
            lastPosition = now;
            // The audio clock may step back by a block when it re-anchors; reports only go forward.
            lastReported = std::max(lastReported, m_shared.clock.get());
            if (m_file->durationSeconds > 0)
                lastReported = std::min(lastReported, m_file->durationSeconds);
            post(PlayerEvent::Type::Position, lastReported);
        }
        if (!hasVideo || m_frames.empty()) {
            m_framesChanged.wait_for(lock, 5ms);
            continue;
        }
        double clock = m_shared.clock.get();
        double due = m_frames.front().frame->timeSeconds;
        if (due > clock) {
            double wait = std::min((due - clock) / std::max(0.01, m_shared.rate.load()), 0.01);
            m_framesChanged.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        // A picture that has lost half its time on screen, or whose successor is due as well, can
        // no longer be shown on time: it is dropped and counted. Only when pictures keep coming
        // late for a long stretch (a machine too slow for the film) is one shown anyway now and
        // then, so the picture does not stand still.
        const bool nextDue = m_frames.size() > 1 && m_frames[1].frame->timeSeconds <= clock;
        const double span = m_frames.size() > 1 ? m_frames[1].frame->timeSeconds - due
                                                : 1.0 / (m_file->frameRate > 0 ? m_file->frameRate : 30);
        const bool late = nextDue || clock - due > span / 2;
        if (late && (nextDue || Clock::now() - lastShown < kLongestStill)) {
            m_frames.pop_front();
            m_shared.droppedFrames.fetch_add(1, std::memory_order_relaxed);
            m_framesChanged.notify_all();
            continue;
        }
        VideoFramePtr shown = std::move(m_frames.front().frame);
        m_frames.pop_front();
        lastShown = Clock::now();
        m_shared.setFrame(shown);
        m_shared.shownFrames.fetch_add(1, std::memory_order_relaxed);
        m_shared.reportSync(shown->timeSeconds, m_shared.clock.get());
        m_framesChanged.notify_all();
    }
}

} // namespace veilcast::media
