/*
 * Decodes an AVI file's first video stream with FFmpeg into a strip of LED-coloured frames for an
 * animation area. readAviFrames opens the file with the AVI demuxer only, keeps one video stream,
 * opens its decoder and hands format and codec to a FrameReader. The reader pulls packets, drains
 * decoded frames, converts each to 32-bit RGB and scales it to the target; the frames are then
 * joined and every pixel is reduced to the LED colours. convertAviToFrameStrip wraps this for the
 * UI: it reports unreadable or cut-off files on the status bar and stores the strip. The deleters
 * tie each FFmpeg object's lifetime to the scope that opened it.
 */
#include "render/Avi.h"

#include "model/UserInterface.h"
#include "render/LedColours.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace brixel {
namespace {

// These are deleters for unique_ptr. The FFmpeg free functions take a pointer to the pointer, so
// each deleter passes the address of its own copy.
struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecCloser {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};

// Damaged files make FFmpeg talk on stderr; the user learns of them through the status bar.
void quietLibrary() {
    // call_once sets the process-wide log level once, even when several reads run on different
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// Decodes the frames of one video stream in order, as many as wanted.
class FrameReader {
public:
    FrameReader(AVFormatContext* format, int stream, AVCodecContext* codec, const FrameTarget& target,
                std::size_t wanted)
        : format_(format), stream_(stream), codec_(codec), target_(target), wanted_(wanted),
          packet_(av_packet_alloc()), frame_(av_frame_alloc()) {}

    // Reads until `wanted` frames are there, the stream ends, or a frame cannot be read.
    std::vector<QImage> run() {
        if (!packet_ || !frame_)
            return {};
        // Each pass reads one packet; packets of other streams are only released. failed_ ends the
        // loop after any send or receive error.
        while (frames_.size() < wanted_ && !failed_) {
            if (av_read_frame(format_, packet_.get()) < 0) {
                // End of file (or a file cut off): the decoder gives what it still holds.
                if (avcodec_send_packet(codec_, nullptr) >= 0)
                    receive();
                break;
            }
            if (packet_->stream_index == stream_) {
                const int sent = avcodec_send_packet(codec_, packet_.get());
                // EAGAIN from send is not counted as failure, and receive() then runs to take
                // frames out.
                if (sent < 0 && sent != AVERROR(EAGAIN))
                    failed_ = true;
                else
                    receive();
            }
            // Unref returns the packet to an empty state for the next av_read_frame.
            av_packet_unref(packet_.get());
        }
        return std::move(frames_);
    }

private:
    void receive() {
        // Drains as many frames as the decoder has ready, stopping early at wanted_. EAGAIN (more
        // input needed) and EOF end the drain without failing. Other negative codes, and frames
        // that cannot be converted, set failed_.
        while (frames_.size() < wanted_) {
            const int got = avcodec_receive_frame(codec_, frame_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0) {
                failed_ = true;
                return;
            }
            QImage picture = convert(*frame_);
            // The frame is released right after conversion, once its pixels have been written into
            // picture, so frame_ can take the next one.
            av_frame_unref(frame_.get());
            if (picture.isNull()) {
                failed_ = true;
                return;
            }
            // Each converted frame is scaled to the target's width and height before it is kept.
            frames_.push_back(scaleFrame(picture, target_.width, target_.height));
        }
    }

    // The frame at its own size in 32-bit RGB.
    QImage convert(const AVFrame& frame) {
        if (frame.width <= 0 || frame.height <= 0 || frame.format < 0)
            return {};
        // sws_getCachedContext reuses the context when size and format match the last call, and
        // otherwise frees it and makes a new one. release hands ownership over and reset takes
        // back whatever is returned, null included. Source and destination sizes are equal, so
        // this only converts the pixel format.
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
            frame.width, frame.height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler_)
            return {};
        QImage picture(frame.width, frame.height, QImage::Format_RGB32);
        if (picture.isNull())
            return {};
        // RGB32 is packed, so a single plane and stride describe the QImage's buffer.
        std::uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
        // sws_scale returns the height of the output slice; anything short of the full frame
        // counts as failure.
        if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) !=
            frame.height)
            return {};
        return picture;
    }

    AVFormatContext* format_;
    int stream_;
    AVCodecContext* codec_;
    FrameTarget target_;
    std::size_t wanted_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    std::unique_ptr<SwsContext, ScalerFreer> scaler_;
    std::vector<QImage> frames_;
    bool failed_ = false;
};

} // namespace

QRgb reduceVideoColour(QRgb pixel, bool twoColour) {
    // A pixel equal to UnlitColour in its RGB bits keeps its value, alpha included.
    if ((pixel & 0xFFFFFF) == (UnlitColour & 0xFFFFFF))
        return pixel;
    const int r = qRed(pixel), g = qGreen(pixel);
    // Examples in two-colour mode: red 255 and green 255 give ledColour(2); red 200 and green 0
    // give ledColour(1); red 0 and green 200 give ledColour(0); red and green both 100 give
    // FrameBlack. Red is tested before green, so red 200 with green 50 gives ledColour(1).
    if (twoColour) {
        if (r > 250 && g > 250)
            return ledColour(2);
        if (r > 0 && r != g)
            return ledColour(1);
        if (g > 0 && r != g)
            return ledColour(0);
        return FrameBlack;
    }
    // In one-colour mode, any pixel with some red or green, and red differing from green, becomes
    // ledColour(1); greys and black become FrameBlack.
    return (r > 0 || g > 0) && r != g ? ledColour(1) : FrameBlack;
}

VideoFrames readAviFrames(const std::filesystem::path& file, const FrameTarget& target) {
    VideoFrames result;
    if (!target.valid())
        return result;
    quietLibrary();

    // Only the AVI reader is asked: any other file, whatever it holds, is not a video here.
    const AVInputFormat* avi = av_find_input_format("avi");
    AVFormatContext* opened = nullptr;
    if (!avi || avformat_open_input(&opened, file.c_str(), avi, nullptr) < 0)
        return result;
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return result;

    // The first video stream is kept. Every other stream, later video streams included, is marked
    // AVDISCARD_ALL so the demuxer drops its packets.
    int index = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (index < 0 && format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            index = static_cast<int>(i);
        else
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (index < 0)
        return result;
    const AVStream* stream = format->streams[index];
    // Only streams whose header states a frame count are read. length is that count clamped to int
    // range, and wanted caps it at kMaxFrames.
    if (stream->nb_frames <= 0)
        return result;
    result.length = static_cast<int>(std::min<std::int64_t>(stream->nb_frames, 0x7FFFFFFF));
    const std::size_t wanted = static_cast<std::size_t>(std::min(result.length, kMaxFrames));

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return result;
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return result;
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return result;

    std::vector<QImage> frames = FrameReader(format.get(), index, codec.get(), target, wanted).run();
    if (frames.empty())
        return result;
    result.strip = joinFrames(frames, target);
    if (result.strip.isNull())
        return result;
    // The reduction runs over the joined strip, after every frame has been scaled.
    for (int y = 0; y < result.strip.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.strip.scanLine(y));
        for (int x = 0; x < result.strip.width(); ++x)
            line[x] = reduceVideoColour(line[x], target.twoColour);
    }
    result.ok = true;
    result.frames = static_cast<int>(frames.size());
    // Fewer frames than wanted means the stream ended, or a frame failed, before the declared
    // count or the cap was reached.
    result.cutShort = frames.size() < wanted;
    return result;
}

FrameConversion convertAviToFrameStrip(AppState& state, UserInterface& ui,
                                       const std::filesystem::path& areaFolder,
                                       const std::filesystem::path& file, int p, int k, int a,
                                       FrameFields& fields) {
    FrameConversion result;
    const FrameTarget target = frameTargetOf(state, p, a);
    // An invalid target or a negative k returns the default FrameConversion, with nothing stored
    // and no status message.
    if (!target.valid() || k < 0)
        return result;
    const std::string name = file.filename().string();
    const VideoFrames video = readAviFrames(file, target);
    if (!video.ok) {
        ui.setStatus("无法读取视频文件：" + name);
        return result;
    }
    result = storeFrameStrip(ui, video.strip, video.frames, areaFolder, k, fields);
    // damaged is copied from cutShort whether or not the store succeeded; the status message
    // appears only for a saved, cut-off strip.
    result.damaged = video.cutShort;
    if (result.saved && result.damaged)
        ui.setStatus("视频文件不完整，保留前" + std::to_string(video.frames) + "帧：" + name);
    return result;
}

} // namespace brixel
