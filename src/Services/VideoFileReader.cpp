/*
 * Opens a media file with FFmpeg, picks its best video stream and decodes it frame by frame into
 * QImages, each stamped with its time in seconds from the start of that stream. open builds a
 * State step by step (container, decoder, frame and packet buffers) and answers
 * MediaError::unreadable as soon as one step fails, leaving the State's destructor to release what
 * was already allocated. nextFrame drives State::receive, which reads packets until the decoder
 * yields a frame, and then State::toImage, which converts the frame through a reused swscale
 * context. size, durationSeconds and codecName only read the contexts that open set up.
 */
#include "Services/VideoFileReader.h"

#include "Services/MediaLibraries.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// QImage::Format_RGB32 keeps each pixel as a 32-bit 0xffRRGGBB word, so its bytes lie in memory as
// B, G, R, A on little-endian machines and as A, R, G, B on big-endian ones.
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
    // Seconds per tick of the stream's time base, for example 1/90000 for a 90 kHz clock.
    double timeBase = 0;
    double startSeconds = 0;
    // Set once av_read_frame fails; from then on the decoder is only drained and no further read
    // is tried.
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
        // EAGAIN means the decoder needs more input, so the loop reads a packet and tries again;
        // any other error, including the end reported once draining is done, ends decoding.
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received != AVERROR(EAGAIN))
                return false;
            if (inputEnded)
                return false;
            const int read = av_read_frame(format, packet);
            // The null packet switches the decoder into draining, so frames it still buffers come
            // out on the following receives instead of being lost.
            if (read < 0) {
                inputEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            // Packets of other streams, such as audio, are dropped; every packet is unreferenced
            // so the buffer can be reused for the next read.
            if (packet->stream_index == streamIndex)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    QImage toImage() {
        // Source and target share the same size, so the scaler only converts the pixel format; the
        // cached context is reused until the size or format of a frame changes.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      AVPixelFormat(frame->format), frame->width, frame->height,
                                      imagePixelFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
        QImage image(frame->width, frame->height, QImage::Format_RGB32);
        if (!scaler || image.isNull())
            return {};
        // Frames tagged BT.709 use its coefficients and all others use the default ones; a JPEG
        // colour range marks full-range input, and the output is full range with brightness 0 and
        // contrast and saturation 1.0 (1 << 16 in 16.16 fixed point).
        const int *coefficients = sws_getCoefficients(
            frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, frame->color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        // The conversion writes straight into the image's pixels, using its own bytesPerLine as
        // the row stride.
        uint8_t *target[1] = {image.bits()};
        const int stride[1] = {int(image.bytesPerLine())};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
        return image;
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
    // Picks the video stream together with a decoder for it; a negative index or no decoder makes
    // the file unreadable.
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
    // Subtracting the stream's start time makes times count from the first frame: with a 1/90000
    // time base and start_time 90000, a frame at pts 180000 reads as 2 - 1 = 1 second.
    state->startSeconds =
        stream->start_time == AV_NOPTS_VALUE ? 0 : double(stream->start_time) * state->timeBase;
    return std::unique_ptr<VideoFileReader>(new VideoFileReader(std::move(state)));
}

QSize VideoFileReader::size() const {
    return {d->codec->width, d->codec->height};
}

// Prefers the stream's own duration in its time base, falls back to the container's duration in
// AV_TIME_BASE units (5000000 reads as 5 seconds), and answers 0 when neither is known.
double VideoFileReader::durationSeconds() const {
    const AVStream *stream = d->format->streams[d->streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * d->timeBase;
    if (d->format->duration != AV_NOPTS_VALUE)
        return double(d->format->duration) / AV_TIME_BASE;
    return 0;
}

QString VideoFileReader::codecName() const {
    return QString::fromLatin1(avcodec_get_name(d->codec->codec_id));
}

// Answers nullopt at the end of the stream, on a decoding error or when conversion fails. A frame
// without a best-effort timestamp counts as pts 0, so its time becomes minus the start time. The
// frame is unreferenced only after toImage has written its pixels into the image.
std::optional<VideoFileReader::Frame> VideoFileReader::nextFrame() {
    if (!d->receive())
        return std::nullopt;
    const int64_t pts =
        d->frame->best_effort_timestamp != AV_NOPTS_VALUE ? d->frame->best_effort_timestamp : 0;
    Frame result{d->toImage(), double(pts) * d->timeBase - d->startSeconds};
    av_frame_unref(d->frame);
    if (result.image.isNull())
        return std::nullopt;
    return result;
}
