/*
 * Decodes the best video stream of a media file with libavformat and libavcodec and converts each
 * frame to a QImage with libswscale. open fills a State step by step and wraps it in a reader only
 * when every step succeeds; on an early return the State's destructor frees whatever was
 * allocated. nextFrame pulls a frame through State::receive, converts it with State::toImage and
 * times it from the stream's start. toImage reads the output size on every call, so setOutputSize
 * takes effect with the next frame.
 */
#include "Services/Media/VideoFileReader.h"

#include "Services/Media/MediaLibraries.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// QImage's 32-bit formats keep each pixel as one 0xAARRGGBB word, so its bytes run B, G, R, A on
// little-endian machines and A, R, G, B on big-endian ones.
constexpr AVPixelFormat imagePixelFormat =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;

} // namespace

struct VideoFileReader::State {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    int streamIndex = -1;
    double timeBase = 0;
    AVRational streamTimeBase{0, 1};
    // Subtracted from every frame time so the stream's first frame comes out near zero. Example: a
    // start of 3003 and a frame at 6006 in a 1/90000 base give MediaTime{3003, 90000}, about 0.033
    // s.
    int64_t startTicks = 0;
    double startSeconds = 0;
    QSize outputSize;
    bool inputEnded = false;

    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Feeds packets of the video stream until the decoder gives a frame.
    bool receive() {
        // EAGAIN means the decoder needs more input. Any other error, including the end after a
        // flush, stops decoding, and once input has ended a further EAGAIN stops it too.
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received != AVERROR(EAGAIN))
                return false;
            if (inputEnded)
                return false;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                inputEnded = true;
                // The null packet puts the decoder into draining mode, so frames it still holds
                // come out on the next passes.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == streamIndex)
                avcodec_send_packet(codec, packet);
            // Packets of other streams are dropped, and each packet is unreferenced so the one
            // AVPacket can be read into again.
            av_packet_unref(packet);
        }
    }

    QImage toImage() {
        const QSize size = outputSize.isEmpty() ? QSize(frame->width, frame->height) : outputSize;
        // Area averaging is used when either side shrinks, bilinear otherwise; the cached context
        // is rebuilt only when sizes, formats or flags change.
        const bool reduces = size.width() < frame->width || size.height() < frame->height;
        scaler =
            sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                 size.width(), size.height(), imagePixelFormat,
                                 reduces ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr, nullptr);
        // libswscale writes its output rows in whole vector blocks and may run past the last
        // pixel of a row, so the rows it writes into are padded and one spare row follows;
        // the image handed out is a view of the visible part that owns the padded buffer.
        const int paddedWidth = (size.width() + 31) & ~31;
        // Example: a width of 1080 rounds up to 1088, while 1920 stays 1920.
        auto padded =
            std::make_unique<QImage>(paddedWidth, size.height() + 1, QImage::Format_RGB32);
        if (!scaler || padded->isNull())
            return {};
        // The source matrix is BT.709 only when the frame is tagged so, BT.601 otherwise. The
        // source range is full only for JPEG-range frames, and the RGB output is full range.
        const int *coefficients = sws_getCoefficients(
            frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, frame->color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        uint8_t *target[1] = {padded->bits()};
        const int stride[1] = {int(padded->bytesPerLine())};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
        uchar *bits = padded->bits();
        const qsizetype bytesPerLine = padded->bytesPerLine();
        // The image reads the padded buffer at its padded stride; the cleanup function deletes the
        // padded QImage once the last copy of this image lets go of the data.
        return QImage(
            bits, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
            [](void *owner) { delete static_cast<QImage *>(owner); }, padded.release());
    }
};

VideoFileReader::VideoFileReader(std::unique_ptr<State> state) : d(std::move(state)) {}

VideoFileReader::~VideoFileReader() = default;

tl::expected<std::unique_ptr<VideoFileReader>, MediaError>
VideoFileReader::open(const QString &filePath) {
    silenceMediaLibraries();
    auto state = std::make_unique<State>();
    if (avformat_open_input(&state->format, QFile::encodeName(filePath), nullptr, nullptr) < 0)
        return tl::unexpected(MediaError::unreadable);
    if (avformat_find_stream_info(state->format, nullptr) < 0)
        return tl::unexpected(MediaError::unreadable);
    const AVCodec *decoder = nullptr;
    state->streamIndex =
        av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (state->streamIndex < 0 || !decoder)
        return tl::unexpected(MediaError::unreadable);
    const AVStream *stream = state->format->streams[state->streamIndex];
    state->codec = avcodec_alloc_context3(decoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->codec || !state->frame || !state->packet ||
        avcodec_parameters_to_context(state->codec, stream->codecpar) < 0 ||
        avcodec_open2(state->codec, decoder, nullptr) < 0)
        return tl::unexpected(MediaError::unreadable);
    state->timeBase = av_q2d(stream->time_base);
    state->streamTimeBase = stream->time_base;
    state->startTicks = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    state->startSeconds = double(state->startTicks) * state->timeBase;
    return std::unique_ptr<VideoFileReader>(new VideoFileReader(std::move(state)));
}

QSize VideoFileReader::size() const {
    return {d->codec->width, d->codec->height};
}

double VideoFileReader::durationSeconds() const {
    const AVStream *stream = d->format->streams[d->streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * d->timeBase;
    if (d->format->duration != AV_NOPTS_VALUE)
        return double(d->format->duration) / AV_TIME_BASE;
    return 0;
}

MediaTime VideoFileReader::duration() const {
    const AVStream *stream = d->format->streams[d->streamIndex];
    // Example: a duration of 300 in a 1/30 base gives MediaTime{300, 30}, 10 s. The container's
    // fallback is in microseconds, and with neither duration the result is zero.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return {stream->duration * d->streamTimeBase.num, d->streamTimeBase.den};
    if (d->format->duration != AV_NOPTS_VALUE)
        return {d->format->duration, AV_TIME_BASE};
    return {};
}

QString VideoFileReader::codecName() const {
    return QString::fromLatin1(avcodec_get_name(d->codec->codec_id));
}

void VideoFileReader::setOutputSize(const QSize &size) {
    d->outputSize = size;
}

std::optional<VideoFileReader::Frame> VideoFileReader::nextFrame() {
    if (!d->receive())
        return std::nullopt;
    // A frame without a usable time stamp is placed at tick 0 before the start is subtracted.
    const int64_t pts =
        d->frame->best_effort_timestamp != AV_NOPTS_VALUE ? d->frame->best_effort_timestamp : 0;
    Frame result{d->toImage(), double(pts) * d->timeBase - d->startSeconds,
                 MediaTime{(pts - d->startTicks) * d->streamTimeBase.num, d->streamTimeBase.den}};
    // The frame is released for the next receive. A null image, from a missing scaler or a failed
    // allocation, ends reading just as the end of the track does.
    av_frame_unref(d->frame);
    if (result.image.isNull())
        return std::nullopt;
    return result;
}
