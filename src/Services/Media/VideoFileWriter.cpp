/*
 * Encodes caller-drawn frames into an MP4 file with libx264 on a worker thread. open runs
 * State::setUp to build the muxer, encoder and colour converter, then starts State::run. append
 * paints a pooled QImage on the caller's thread and queues it with its time in 90 kHz ticks. The
 * worker converts each image to yuv420p, encodes it and writes the packets. finish gives the
 * worker an end time, which it acts on once the queue is empty, and cancel stops the worker and
 * deletes the file. The queue, pool, status and times are shared under one mutex and signalled
 * through one condition variable.
 */
#include "Services/Media/VideoFileWriter.h"

#include "Services/Media/MediaLibraries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The MPEG clock: fine enough for camera time stamps, and 24, 25, 30 and 60 fps divide it.
constexpr AVRational timeBase{1, 90000};
// Frames drawn and waiting for the encoder; one more is being encoded meanwhile.
constexpr size_t queueCapacity = 2;
constexpr auto pollInterval = std::chrono::milliseconds(5);
constexpr AVRational nominalFrameRate{30, 1};

constexpr AVPixelFormat sourcePixelFormat =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;

// Rounds a MediaTime to the nearest 90 kHz tick, halves away from zero. Example: {1, 24} gives
// 3750, and fromMicroseconds(33367) gives 3003.03, so 3003.
int64_t ticks(MediaTime time) {
    return av_rescale_rnd(time.value, timeBase.den, int64_t(time.timescale) * timeBase.num,
                          AV_ROUND_NEAR_INF);
}

} // namespace

struct VideoFileWriter::State {
    QString path;
    int width = 0;
    int height = 0;

    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *picture = nullptr;
    AVPacket *packet = nullptr;
    // The newest packet is held back until the next one (or the end time) gives its duration.
    AVPacket *held = nullptr;
    bool holding = false;

    struct Job {
        QImage image;
        int64_t pts = 0;
    };

    // Guards every field below except worker. changed is notified when a frame is queued or
    // encoded, when finish or cancel asks the worker to stop, and when the worker leaves.
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Job> queue;
    // Images the worker has encoded, handed back to append for reuse so frames are not reallocated
    // each time; they keep their old pixels.
    std::vector<QImage> pool;
    Status status = Status::writing;
    bool cancelRequested = false;
    std::optional<int64_t> endPts;
    bool done = false; // the worker has left
    // The newest queued frame's tick. append keeps times rising above it, finish requires the end
    // to come after it, and close measures the last frame's duration from it.
    std::optional<int64_t> lastPts;
    std::thread worker;

    ~State() {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        av_packet_free(&held);
    }

    bool writeHeld(int64_t duration) {
        held->duration = std::max<int64_t>(duration, 1);
        holding = false;
        return av_interleaved_write_frame(format, held) >= 0;
    }

    // Sends a frame (or the end of input, for nullptr) and writes every packet that comes out.
    bool encode(const AVFrame *frame) {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame and EOF that a flush has emptied it;
            // both end this drain normally.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Each new packet's dts gives the held packet its duration before the new one takes
            // its place; with no B-frames, dts order is presentation order. Example: held at 3750
            // and next at 7500 gives 3750, and writeHeld raises anything below one tick to one.
            if (holding && !writeHeld(packet->dts - held->dts))
                return false;
            av_packet_move_ref(held, packet);
            holding = true;
        }
    }

    bool encodeJob(const Job &job) {
        // picture is refilled for every job, and av_frame_make_writable gives it fresh buffers if
        // the encoder still references the old ones.
        if (av_frame_make_writable(picture) < 0)
            return false;
        const uint8_t *source[1] = {job.image.constBits()};
        const int sourceStride[1] = {int(job.image.bytesPerLine())};
        sws_scale(scaler, source, sourceStride, 0, height, picture->data, picture->linesize);
        picture->pts = job.pts;
        return encode(picture);
    }

    // Ends the file at `end`: the last frame lasts from its time until then.
    bool close(int64_t end, int64_t lastPts) {
        if (!encode(nullptr))
            return false;
        // After the flush only the last packet is held. It lasts from the last frame to the end,
        // converted from 90 kHz to the stream's base. Example: a last frame at 90000 and an end at
        // 135000 give 45000 ticks, half a second.
        if (holding && !writeHeld(av_rescale_q(end - lastPts, timeBase, stream->time_base)))
            return false;
        const bool trailer = av_write_trailer(format) >= 0;
        return avio_closep(&format->pb) >= 0 && trailer;
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Cancel is tested first, so frames still queued are dropped. The end time is used
            // only once the queue is empty, so every appended frame is encoded before close.
            changed.wait(lock, [&] { return !queue.empty() || cancelRequested || endPts; });
            if (cancelRequested)
                break;
            if (!queue.empty()) {
                Job job = std::move(queue.front());
                queue.pop_front();
                // The lock is dropped while encoding so that append can paint and queue the next
                // frame meanwhile.
                lock.unlock();
                const bool encoded = encodeJob(job);
                lock.lock();
                pool.push_back(std::move(job.image));
                if (!encoded) {
                    status = Status::failed;
                    break;
                }
                changed.notify_all();
                continue;
            }
            lock.unlock();
            const bool closed = close(*endPts, *lastPts);
            lock.lock();
            status = closed ? Status::completed : Status::failed;
            break;
        }
        // Status is no longer writing here, so setting done and notifying releases finish's wait
        // and any append waiting for room.
        done = true;
        changed.notify_all();
    }

    tl::expected<void, Error> setUp() {
        // The container is chosen as "mp4" by name, not from the path's extension, and the encoder
        // must be libx264 itself.
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", QFile::encodeName(path)) < 0)
            return tl::unexpected(Error::openFailed);
        const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder)
            return tl::unexpected(Error::openFailed);
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(encoder);
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        held = av_packet_alloc();
        if (!stream || !codec || !picture || !packet || !held)
            return tl::unexpected(Error::openFailed);

        codec->width = width;
        codec->height = height;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = timeBase;
        // Times come with each frame; this rate only tells the encoder what to expect, for the
        // level it signals. Left out, it would take the 90 kHz clock for a frame rate.
        codec->framerate = nominalFrameRate;
        // No B-frames: packets come out in presentation order, so every frame lasts until the
        // next one's time and the file ends exactly at the finish time, with no reordering
        // delay for an edit list to hide. Frame times may be irregular (dropped camera frames).
        codec->max_b_frames = 0;
        // Frames are drawn in sRGB and converted with the BT.709 matrix; say so in the file,
        // or players guess BT.601 for small sizes and shift the colours.
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *codecOptions = nullptr;
        av_dict_set(&codecOptions, "preset", "veryfast", 0);
        av_dict_set(&codecOptions, "crf", "20", 0);
        const int opened = avcodec_open2(codec, encoder, &codecOptions);
        av_dict_free(&codecOptions);
        if (opened < 0 || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return tl::unexpected(Error::openFailed);
        // encode rescales packets from the codec's 90 kHz base to whatever base the stream holds
        // when they are written.
        stream->time_base = timeBase;

        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0)
            return tl::unexpected(Error::openFailed);
        scaler = sws_getContext(width, height, sourcePixelFormat, width, height, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return tl::unexpected(Error::openFailed);
        // The source is taken as full-range RGB and the target written in limited range, matching
        // color_range above.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

        if (avio_open(&format->pb, QFile::encodeName(path), AVIO_FLAG_WRITE) < 0)
            return tl::unexpected(Error::openFailed);
        AVDictionary *muxerOptions = nullptr;
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
        const int header = avformat_write_header(format, &muxerOptions);
        av_dict_free(&muxerOptions);
        if (header < 0)
            return tl::unexpected(Error::writerFailed);
        return {};
    }
};

VideoFileWriter::VideoFileWriter(std::unique_ptr<State> state) : d(std::move(state)) {}

// A writer that is still writing is cancelled, which also removes its partial file. The join keeps
// the worker from outliving the State it points into.
VideoFileWriter::~VideoFileWriter() {
    if (status() == Status::writing)
        cancel();
    if (d->worker.joinable())
        d->worker.join();
}

tl::expected<std::unique_ptr<VideoFileWriter>, VideoFileWriter::Error>
VideoFileWriter::open(const QString &filePath, int width, int height) {
    silenceMediaLibraries();
    const QFileInfo file(filePath);
    if (!QDir().mkpath(file.absolutePath()))
        return tl::unexpected(Error::folderFailed);
    QFile::remove(filePath);

    auto state = std::make_unique<State>();
    state->path = file.absoluteFilePath();
    state->width = width;
    state->height = height;
    if (width <= 0 || height <= 0)
        return tl::unexpected(Error::openFailed);
    if (auto ready = state->setUp(); !ready) {
        // Only a setUp that got as far as avio_open has created a file. The State is destroyed
        // first, so its destructor closes that file before it is removed.
        const bool created = state->format && state->format->pb;
        state.reset();
        if (created)
            QFile::remove(filePath);
        return tl::unexpected(ready.error());
    }
    State *raw = state.get();
    // The worker keeps a raw pointer to the State; finish, cancel and the destructor join it
    // before the State can be freed.
    state->worker = std::thread([raw] { raw->run(); });
    return std::unique_ptr<VideoFileWriter>(new VideoFileWriter(std::move(state)));
}

int VideoFileWriter::width() const {
    return d->width;
}
int VideoFileWriter::height() const {
    return d->height;
}
QString VideoFileWriter::filePath() const {
    return d->path;
}

VideoFileWriter::Status VideoFileWriter::status() const {
    std::lock_guard lock(d->mutex);
    return d->status;
}

bool VideoFileWriter::isReadyForMoreMediaData() const {
    std::lock_guard lock(d->mutex);
    // True exactly when append's wait loop would not run: the writer is still writing and at most
    // one frame is queued.
    return d->status == Status::writing && d->queue.size() < queueCapacity;
}

tl::expected<void, VideoFileWriter::Error> VideoFileWriter::append(MediaTime at, const Draw &draw,
                                                                   std::stop_token stop) {
    if (stop.stop_requested())
        return tl::unexpected(Error::cancelled);
    std::unique_lock lock(d->mutex);
    if (d->status != Status::writing)
        return tl::unexpected(Error::writerFailed);
    const int64_t pts = ticks(at);
    // Times are compared after rounding to ticks, so two times within half a tick of each other
    // are refused. Example: 0 µs and 5 µs both round to tick 0.
    if (pts < 0 || (d->lastPts && pts <= *d->lastPts))
        return tl::unexpected(Error::writerFailed);
    while (d->queue.size() >= queueCapacity) {
        if (d->status != Status::writing)
            return tl::unexpected(Error::writerFailed);
        // The wait returns on room in the queue, a status change, a stop request or after 5 ms,
        // and the loop then checks again.
        d->changed.wait_for(lock, stop, pollInterval, [&] {
            return d->queue.size() < queueCapacity || d->status != Status::writing;
        });
        if (stop.stop_requested())
            return tl::unexpected(Error::cancelled);
    }
    if (d->status != Status::writing)
        return tl::unexpected(Error::writerFailed);

    // The image is taken from the pool under the lock but allocated and painted outside it, so the
    // worker can encode meanwhile.
    QImage frame;
    if (!d->pool.empty()) {
        frame = std::move(d->pool.back());
        d->pool.pop_back();
    }
    lock.unlock();
    if (frame.isNull())
        frame = QImage(d->width, d->height, QImage::Format_ARGB32_Premultiplied);
    if (frame.isNull())
        return tl::unexpected(Error::writerFailed);
    {
        QPainter painter(&frame);
        draw(painter);
    }
    lock.lock();
    d->queue.push_back({std::move(frame), pts});
    d->lastPts = pts;
    d->changed.notify_all();
    return {};
}

tl::expected<void, VideoFileWriter::Error> VideoFileWriter::finish(MediaTime at) {
    {
        std::unique_lock lock(d->mutex);
        const int64_t end = ticks(at);
        // Fails without waking the worker. The status is left as it was, for cancel or the
        // destructor to act on.
        if (d->status != Status::writing || !d->lastPts || end <= *d->lastPts)
            return tl::unexpected(Error::writerFailed);
        d->endPts = end;
        d->changed.notify_all();
        d->changed.wait(lock, [&] { return d->done; });
    }
    d->worker.join();
    if (status() != Status::completed)
        return tl::unexpected(Error::writerFailed);
    return {};
}

void VideoFileWriter::cancel() {
    {
        std::lock_guard lock(d->mutex);
        // A failed writer keeps its failed status, but its worker is still stopped and its file
        // removed.
        if (d->status == Status::completed)
            return;
        if (d->status == Status::writing)
            d->status = Status::cancelled;
        d->cancelRequested = true;
        d->changed.notify_all();
    }
    if (d->worker.joinable())
        d->worker.join();
    if (d->format && d->format->pb)
        avio_closep(&d->format->pb);
    QFile::remove(d->path);
}
