/*
 * Runs one censored render. The calling thread validates the request, opens the source, claims the
 * temporary output and builds the muxer, encoders and stages. It then starts a demuxer feeding two
 * bounded packet queues, a picture decoder feeding a picture queue, a picture encoder and a sound
 * thread. While they run it waits, reports progress and watches the cancel flag. A failure or a
 * cancel aborts every queue so all threads unwind. Only after all of them are joined does run
 * finish the muxer, add notes and rename the output into place.
 */
#include "ui/render/engine/renderer.h"

#include "ui/playback/engine/mediafile.h"
#include "ui/render/core/outputformat.h"
#include "ui/render/core/rendernotes.h"
#include "ui/render/engine/cutmap.h"
#include "ui/render/engine/decodequeue.h"
#include "ui/render/engine/encoders.h"
#include "ui/render/engine/muxer.h"
#include "ui/render/engine/outputfile.h"
#include "ui/render/engine/soundstage.h"
#include "ui/render/engine/videostage.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace veilcast::render {

namespace {

using namespace std::chrono_literals;

// Queue sizes: a few seconds of packets keep both decoders fed whatever the file's interleaving;
// a few pictures between decoder and encoder smooth out frames with and without masks.
constexpr std::size_t kVideoPackets = 64;
constexpr std::size_t kSoundPackets = 512;
constexpr std::size_t kPictures = 6;
constexpr auto kProgressInterval = 250ms;
// A source whose streams stop this much before the stated length ended early.
constexpr double kEarlyEndSeconds = 0.5;

// Where the picture and sound the render reads end by their own streams' word, or by the
// container's when they say nothing (a subtitle running on past them must not count).
double statedSeconds(const media::MediaFile &file)
{
    // The latest end among the present streams wins; a single present stream without a duration
    // makes the container's length the answer.
    double end = 0;
    for (const media::OpenedStream *opened : {&file.video, &file.audio}) {
        if (!opened->present())
            continue;
        const AVStream *stream = opened->stream;
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            return file.durationSeconds;
        const double start
            = stream->start_time != AV_NOPTS_VALUE
                  ? media::ticksToSeconds(stream->start_time, stream->time_base) - file.startSeconds
                  : 0;
        end = std::max(end, start + media::ticksToSeconds(stream->duration, stream->time_base));
    }
    return end > 0 ? end : file.durationSeconds;
}

SourceFacts factsOf(const media::MediaFile &file)
{
    SourceFacts facts;
    facts.durationSeconds = statedSeconds(file);
    facts.hasPicture = file.video.present();
    facts.hasSound = file.audio.present();
    // Streams other than the chosen picture and sound are counted by kind, so the notes can say
    // what the output leaves out.
    for (unsigned i = 0; i < file.format->nb_streams; ++i) {
        const int index = static_cast<int>(i);
        if (index == file.video.index || index == file.audio.index)
            continue;
        const AVStream *stream = file.format->streams[i];
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            ++facts.extraSoundTracks;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            ++facts.subtitleStreams;
            break;
        default:
            ++facts.otherStreams;
            break;
        }
    }
    return facts;
}

PictureSetup pictureSetupOf(const media::MediaFile &file)
{
    const AVCodecContext &decoder = *file.video.codec;
    AVStream *stream = file.video.stream;
    PictureSetup setup;
    setup.width = decoder.width;
    setup.height = decoder.height;
    setup.timeBase = stream->time_base;
    setup.frameRate = av_guess_frame_rate(file.format.get(), stream, nullptr);
    setup.sampleAspect = av_guess_sample_aspect_ratio(file.format.get(), stream, nullptr);
    setup.primaries = decoder.color_primaries;
    setup.transfer = decoder.color_trc;
    setup.space = decoder.colorspace;
    setup.range = decoder.color_range;
    // These pixel formats imply full range whatever the decoder's range field says.
    if (decoder.pix_fmt == AV_PIX_FMT_YUVJ420P || decoder.pix_fmt == AV_PIX_FMT_YUVJ422P
        || decoder.pix_fmt == AV_PIX_FMT_YUVJ444P)
        setup.range = AVCOL_RANGE_JPEG;
    return setup;
}

std::int64_t frameTicks(const AVFrame *frame)
{
    // Prefers the decoder's best-effort stamp, falling back to the frame's own pts.
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

// One render from start to end; lives on the calling thread's stack.
class RenderRun
{
public:
    RenderRun(const RenderRequest &request, const model::CensorPlan &plan, const RenderHooks &hooks)
        : m_request(request)
        , m_plan(plan)
        , m_hooks(hooks)
    {}

    Result<RenderReport> run();

private:
    // The first failure wins; every stage stops.
    void failWith(const std::string &message);
    void stopAll();
    void startStage(std::function<void()> body);
    void demux();
    void decodePictures();
    void encodePictures();
    void renderSound();
    void superviseUntilDone();
    void reportProgress();

    const RenderRequest &m_request;
    const model::CensorPlan &m_plan;
    const RenderHooks &m_hooks;

    // Set up before the stages start, read by them, immutable while they run.
    std::unique_ptr<media::MediaFile> m_file;
    CutMap m_cuts;
    double m_totalSeconds = 0;
    std::unique_ptr<Muxer> m_muxer;
    media::CodecContextPtr m_videoEncoder;
    media::CodecContextPtr m_soundEncoder;
    int m_videoStream = -1;
    int m_soundStream = -1;
    std::unique_ptr<VideoEncodeStage> m_videoStage;
    std::unique_ptr<SoundStage> m_soundStage;

    PacketQueue m_videoPackets{kVideoPackets};
    PacketQueue m_soundPackets{kSoundPackets};
    BoundedQueue<TimedPicture> m_pictures{kPictures};
    std::atomic<bool> m_stopped{false};
    std::atomic<long> m_damaged{0};
    std::atomic<double> m_pictureEnd{
        0}; // media time just after the last decoded picture; picture decoder only

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::string> m_failure; // guarded by m_mutex
    int m_running = 0;                    // guarded by m_mutex: stages still working
    std::vector<std::thread> m_threads;   // calling thread only
    bool m_cancelled = false;             // calling thread only

    std::chrono::steady_clock::time_point m_started;
    ProgressMeter m_meter{0};
};

void RenderRun::failWith(const std::string &message)
{
    {
        std::lock_guard lock(m_mutex);
        // Later failures, often knock-on effects of the first one aborting the queues, are
        // dropped.
        if (!m_failure)
            m_failure = message;
    }
    stopAll();
}

void RenderRun::stopAll()
{
    // Aborting wakes any stage blocked in push or pop so it returns; notifying wakes the
    // supervisor at once instead of after its interval.
    m_stopped = true;
    m_videoPackets.abort();
    m_soundPackets.abort();
    m_pictures.abort();
    m_changed.notify_all();
}

void RenderRun::startStage(std::function<void()> body)
{
    {
        std::lock_guard lock(m_mutex);
        // Counted on the calling thread before the thread exists, so the supervisor never sees
        // zero while a stage has yet to start.
        ++m_running;
    }
    m_threads.emplace_back([this, body = std::move(body)] {
        body();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        // Notified after the decrement so the supervisor sees the count reach zero.
        m_changed.notify_all();
    });
}

void RenderRun::demux()
{
    AVFormatContext *format = m_file->format.get();
    media::PacketPtr packet = media::makePacket();
    while (!m_stopped.load()) {
        // Any read error ends the source here; an early end is noted after the render.
        if (av_read_frame(format, packet.get()) < 0)
            break;
        PacketQueue *queue = nullptr;
        // Packets of a stream without a stage, and of every other stream, are dropped.
        if (m_videoStage && packet->stream_index == m_file->video.index)
            queue = &m_videoPackets;
        else if (m_soundStage && packet->stream_index == m_file->audio.index)
            queue = &m_soundPackets;
        if (!queue) {
            av_packet_unref(packet.get());
            continue;
        }
        // A fresh packet per queued item, because the read packet is reused; move_ref leaves it
        // blank for the next read.
        media::PacketPtr queued = media::makePacket();
        if (!queued) {
            failWith("out of memory");
            break;
        }
        av_packet_move_ref(queued.get(), packet.get());
        // A failed push means the queue was aborted, so reading stops.
        if (!queue->push(std::move(queued)))
            break;
    }
    // Closing lets both decoders drain what is queued and then end instead of waiting for more.
    m_videoPackets.close();
    m_soundPackets.close();
}

void RenderRun::decodePictures()
{
    const media::OpenedStream &video = m_file->video;
    PictureNormaliser normaliser(m_videoEncoder->width, m_videoEncoder->height);
    // Without a known frame rate, a stampless frame is taken to last 0.04 s (25 frames a second).
    const double frameSeconds
        = m_videoEncoder->framerate.num > 0 ? av_q2d(av_inv_q(m_videoEncoder->framerate)) : 0.04;
    double next = 0;
    Status decoded = decodeQueue(
        m_videoPackets, *video.codec,
        [&](AVFrame *frame) -> Status {
            const std::int64_t ticks = frameTicks(frame);
            // A frame without a stamp continues from where the previous frame ended.
            const double seconds = ticks != AV_NOPTS_VALUE
                                       ? media::ticksToSeconds(ticks, video.timeBase()) - m_file->startSeconds
                                       : next;
            const double duration = frame->pkt_duration > 0
                                        ? media::ticksToSeconds(frame->pkt_duration, video.timeBase())
                                        : frameSeconds;
            next = seconds + duration;
            // Only this thread stores the value, so the load followed by the store cannot lose a
            // larger end.
            m_pictureEnd = std::max(m_pictureEnd.load(), next);
            // Pictures inside a skip are never shown, so they never reach the output.
            if (m_cuts.cuts(seconds))
                return ok();
            media::FramePtr picture = normaliser.normalise(*frame);
            if (!picture)
                return fail("The picture at " + secondsText(seconds)
                            + " could not be converted for the encoder.");
            m_pictures.push(TimedPicture{std::move(picture), seconds});
            return ok();
        },
        m_damaged, m_stopped);
    if (!decoded)
        failWith(decoded.error());
    // Closing lets the encoder's pop return empty once the remaining pictures are taken.
    m_pictures.close();
}

void RenderRun::encodePictures()
{
    while (auto timed = m_pictures.pop()) {
        if (Status taken = m_videoStage->take(std::move(*timed)); !taken) {
            failWith(taken.error());
            return;
        }
    }
    // A stopped render is not flushed; its output is discarded anyway.
    if (m_stopped.load())
        return;
    if (Status finished = m_videoStage->finish(); !finished)
        failWith(finished.error());
}

void RenderRun::renderSound()
{
    Status decoded = decodeQueue(
        m_soundPackets, *m_file->audio.codec, [&](AVFrame *frame) { return m_soundStage->take(frame); },
        m_damaged, m_stopped);
    if (!decoded) {
        failWith(decoded.error());
        return;
    }
    if (m_stopped.load())
        return;
    if (Status finished = m_soundStage->finish(); !finished)
        failWith(finished.error());
}

void RenderRun::reportProgress()
{
    if (!m_hooks.progress)
        return;
    // Progress follows the picture when there is one, otherwise the sound.
    const std::int64_t frames = m_videoStage ? m_videoStage->frames() : 0;
    const double done = m_videoStage   ? m_videoStage->doneSeconds()
                        : m_soundStage ? m_soundStage->doneSeconds()
                                       : 0;
    const double elapsed
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    m_hooks.progress(m_meter.measure(frames, done, elapsed));
}

void RenderRun::superviseUntilDone()
{
    std::unique_lock lock(m_mutex);
    while (m_running > 0) {
        // Wakes when a stage ends or fails, and otherwise every 250 ms to poll the cancel flag and
        // report progress.
        m_changed.wait_for(lock, kProgressInterval);
        // A cancel counts only if nothing else stopped the render first, so a failure is never
        // reported as a cancel.
        if (m_hooks.cancel && m_hooks.cancel->load() && !m_stopped.load()) {
            m_cancelled = true;
            // The mutex is dropped around stopAll and the progress hook, so stage threads
            // finishing meanwhile are not held up on it.
            lock.unlock();
            stopAll();
            lock.lock();
        }
        if (m_running > 0 && !m_stopped.load()) {
            lock.unlock();
            reportProgress();
            lock.lock();
        }
    }
    lock.unlock();
    // Every counted stage has returned from its body by now, so the joins only wait for threads to
    // exit.
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
}

Result<RenderReport> RenderRun::run()
{
    m_started = std::chrono::steady_clock::now();
    // The order matters: the format and quality are checked before the source is opened, the
    // output is claimed before the muxer writes to its temporary, streams are added before begin,
    // and stages are built only after begin.
    auto format = outputFormatFor(m_request.output);
    if (!format)
        return fail(format.error());
    auto quality = renderQuality(format->video, m_request.crf, m_request.preset);
    if (!quality)
        return fail(quality.error());

    auto opened = media::openMediaFile(m_request.source, media::StreamChoice{true, true, 0});
    if (auto *error = std::get_if<media::PlayerError>(&opened))
        return fail(error->message);
    m_file = std::move(std::get<std::unique_ptr<media::MediaFile>>(opened));

    RenderReport report;
    const SourceFacts facts = factsOf(*m_file);
    report.notes = notesBeforeRender(m_plan, facts);
    m_cuts = CutMap(media::SkipStretches(m_plan));
    // When the length is unknown the total stays 0 and the progress meter runs without one.
    if (facts.durationSeconds > 0) {
        m_totalSeconds = m_cuts.outputTime(facts.durationSeconds);
        // A 60 s film with one skip from 0 to 60 s leaves 0 output seconds and fails here.
        if (m_totalSeconds <= 0)
            return fail("Nothing is left to render: the skips cover the whole film.");
    }
    m_meter = ProgressMeter(m_totalSeconds);

    // The OutputFile lives until run returns, so any early return below removes the temporary
    // file.
    auto output = OutputFile::prepare(m_request.output, m_request.source);
    if (!output)
        return fail(output.error());
    auto muxer
        = Muxer::create(output->temporaryPath(), format->muxer, m_request.output, m_request.fragmented);
    if (!muxer)
        return fail(muxer.error());
    m_muxer = std::move(muxer).value();

    if (m_file->video.present()) {
        auto encoder = openVideoEncoder(format->video, *quality, pictureSetupOf(*m_file),
                                        m_muxer->wantsGlobalHeader());
        if (!encoder)
            return fail(encoder.error());
        m_videoEncoder = std::move(encoder).value();
        auto stream = m_muxer->addStream(*m_videoEncoder);
        if (!stream)
            return fail(stream.error());
        m_videoStream = *stream;
    }
    if (m_file->audio.present()) {
        auto encoder = openAudioEncoder(format->audio, m_muxer->wantsGlobalHeader());
        if (!encoder)
            return fail(encoder.error());
        m_soundEncoder = std::move(encoder).value();
        auto stream = m_muxer->addStream(*m_soundEncoder);
        if (!stream)
            return fail(stream.error());
        m_soundStream = *stream;
    }
    if (Status begun = m_muxer->begin(); !begun)
        return fail(begun.error());

    if (m_videoEncoder) {
        const AVRational timeBase = m_videoEncoder->time_base;
        // Each stage's packets go to the muxer under its own stream index and its encoder's time
        // base.
        m_videoStage = std::make_unique<VideoEncodeStage>(
            m_plan, m_cuts, *m_videoEncoder, m_hooks.caption,
            [this, timeBase](AVPacket *packet) { return m_muxer->write(packet, m_videoStream, timeBase); });
    }
    if (m_soundEncoder) {
        const AVRational timeBase = m_soundEncoder->time_base;
        m_soundStage = std::make_unique<SoundStage>(
            m_plan, m_cuts, m_file->audio.timeBase(), m_file->startSeconds, *m_soundEncoder,
            [this, timeBase](AVPacket *packet) { return m_muxer->write(packet, m_soundStream, timeBase); });
    }

    startStage([this] { demux(); });
    if (m_videoStage) {
        startStage([this] { decodePictures(); });
        startStage([this] { encodePictures(); });
    }
    if (m_soundStage)
        startStage([this] { renderSound(); });
    superviseUntilDone();

    // A failure is checked before the cancel, so a failure that happened during a cancel is still
    // reported as a failure.
    if (m_failure)
        return fail(*m_failure); // the output file removes its temporary on the way out
    if (m_cancelled) {
        report.cancelled = true;
        // The muxer is never finished for a cancelled render; the temporary file is removed when
        // output goes out of scope.
        return report;
    }
    if (Status finished = m_muxer->finish(); !finished)
        return fail(finished.error());

    // Example: with a stated length of 120 s, a source ending at 100 s is below 119.5 s and gets
    // an early-end note.
    const double sourceEnd = std::max(m_pictureEnd.load(), m_soundStage ? m_soundStage->sourceEnd() : 0.0);
    if (facts.durationSeconds > 0 && sourceEnd < facts.durationSeconds - kEarlyEndSeconds)
        report.notes.push_back(endedEarlyNote(sourceEnd, facts.durationSeconds));
    if (m_damaged.load() > 0)
        report.notes.push_back(damagedPacketsNote(m_damaged.load()));
    // Renamed only after the muxer has finished, so the name the user asked for only ever holds a
    // whole file.
    if (Status committed = output.value().commit(); !committed)
        return fail(committed.error());

    report.frames = m_videoStage ? m_videoStage->frames() : 0;
    report.outputSeconds = std::max(m_videoStage ? m_videoStage->doneSeconds() : 0.0,
                                    m_soundStage ? m_soundStage->doneSeconds() : 0.0);
    if (m_hooks.progress) {
        const double elapsed
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        // The last report is measured against the actual output length instead of the estimated
        // total.
        RenderProgress last
            = ProgressMeter(report.outputSeconds).measure(report.frames, report.outputSeconds, elapsed);
        m_hooks.progress(last);
    }
    return report;
}

} // namespace

Result<RenderReport> renderCensored(const RenderRequest &request, const model::CensorPlan &plan,
                                    const RenderHooks &hooks)
{
    // The run lives on the caller's stack for the length of this blocking call.
    return RenderRun(request, plan, hooks).run();
}

} // namespace veilcast::render
