/*
 * Plays the end of a video clip: frames are decoded on a worker thread and the caller asks, for
 * each clock time, for the newest frame that is due. open() reads the duration and sets the skip;
 * start() sets the output size and launches read(), which fills a queue of at most readAhead
 * samples; frame() takes from that queue under the mutex. A sample stays pending until its time
 * since the first frame is no later than t plus the skip, and until then the last image taken is
 * shown again.
 */
#include "Services/Media/ClipFrames.h"

#include "Services/Media/VideoFileReader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Frames decoded ahead of the caller; enough to keep the decoder busy while a frame is
// drawn, few enough that a reduced clip holds little memory.
constexpr size_t readAhead = 4;

struct Sample {
    MediaTime time;
    QImage image;
};

// sinceFirst <= t + skip, exactly, whatever the three timescales.
bool isDue(MediaTime sinceFirst, MediaTime t, MediaTime skip) {
    // Cross-multiplied rather than divided, so nothing rounds: sinceFirst 3003/30000, t 1/10, skip
    // 0/1 gives 30030 <= 30000, not yet due.
    const __int128 a = sinceFirst.value, ta = sinceFirst.timescale;
    const __int128 b = t.value, tb = t.timescale;
    const __int128 c = skip.value, tc = skip.timescale;
    return a * tb * tc <= b * ta * tc + c * ta * tb;
}

} // namespace

struct ClipFrames::State {
    std::unique_ptr<VideoFileReader> reader;
    MediaTime skip;

    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Sample> queue;
    bool ended = false;
    std::jthread thread; // last member: stopped and joined before the rest goes

    // Touched only by frame() on the caller's thread; the mutex does not guard them.
    std::optional<MediaTime> base;
    std::optional<Sample> pending;
    std::optional<QImage> current;

    void read(std::stop_token stop, const Prepare &prepare) {
        while (!stop.stop_requested()) {
            std::optional<VideoFileReader::Frame> frame = reader->nextFrame();
            if (!frame)
                break;
            Sample sample{frame->time,
                          prepare ? prepare(std::move(frame->image)) : std::move(frame->image)};
            std::unique_lock lock(mutex);
            // The stop token wakes this wait when the jthread is destroyed, so a full queue cannot
            // hang the destructor.
            changed.wait(lock, stop, [&] { return queue.size() < readAhead; });
            if (stop.stop_requested())
                return;
            queue.push_back(std::move(sample));
            changed.notify_all();
        }
        // Reached at the clip's end or when the reader gives no more frames; ended lets next()
        // return none instead of waiting for ever.
        std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    }

    // The next sample in presentation order, or none at the end of the clip.
    std::optional<Sample> next() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !queue.empty() || ended; });
        if (queue.empty())
            return std::nullopt;
        Sample sample = std::move(queue.front());
        queue.pop_front();
        // Wakes the worker, which may be waiting for room in the queue.
        changed.notify_all();
        return sample;
    }
};

ClipFrames::ClipFrames(std::unique_ptr<State> state) : d(std::move(state)) {}

ClipFrames::~ClipFrames() = default;

tl::expected<std::unique_ptr<ClipFrames>, MediaError> ClipFrames::open(const QString &filePath,
                                                                       qint64 windowSeconds) {
    auto reader = VideoFileReader::open(filePath);
    if (!reader)
        return tl::unexpected(reader.error());
    auto state = std::make_unique<State>();
    const MediaTime duration = (*reader)->duration();
    // Duration minus the window: 25000/1000 with a window of 10 gives 15000/1000, 15 s. A clip
    // shorter than the window goes negative and is clamped to zero below.
    const MediaTime skip{duration.value - windowSeconds * duration.timescale, duration.timescale};
    state->skip = skip > MediaTime{} ? skip : MediaTime{};
    state->reader = std::move(*reader);
    return std::unique_ptr<ClipFrames>(new ClipFrames(std::move(state)));
}

QSize ClipFrames::size() const {
    return d->reader->size();
}

MediaTime ClipFrames::skip() const {
    return d->skip;
}

void ClipFrames::start(const QSize &outputSize, Prepare prepare) {
    // Only the first call starts anything; a later call, even with another size, is ignored.
    if (d->thread.joinable())
        return;
    d->reader->setOutputSize(outputSize);
    d->thread = std::jthread([state = d.get(), prepare = std::move(prepare)](std::stop_token stop) {
        state->read(stop, prepare);
    });
}

std::optional<QImage> ClipFrames::frame(MediaTime t) {
    // Before start() nothing is decoded and current is still empty.
    if (!d->thread.joinable())
        return d->current;
    // Takes every due sample and keeps the last, so a caller that asks late skips frames instead
    // of falling behind.
    for (;;) {
        if (!d->pending) {
            d->pending = d->next();
            if (!d->pending)
                return d->current;
        }
        if (!d->base)
            d->base = d->pending->time;
        // Times of one track share its timescale, so the difference is exact.
        const MediaTime sinceFirst{d->pending->time.value - d->base->value,
                                   d->pending->time.timescale};
        if (!isDue(sinceFirst, t, d->skip))
            return d->current;
        // A sample with a null image is used up but leaves the previous frame showing.
        if (!d->pending->image.isNull())
            d->current = std::move(d->pending->image);
        d->pending.reset();
    }
}
