/*
 * Encodes a list of QImages into an AVI file with FFmpeg at ten frames per second, for tests that
 * need real video input. Each image goes through swscale from Qt's 32-bit RGB layout into the
 * encoder's pixel format and then into the encoder. The encoder's packets are handed to the AVI
 * muxer, which interleaves and writes them. Setup runs in stages guarded by one ok flag, and once
 * the output context exists the cleanup at the end always runs.
 */
#pragma once
// Writes small AVI files for tests with FFmpeg's own encoders.

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <vector>

namespace brixel::test {

// Writes `frames` (all of one size) as the one video stream of an AVI file, as raw BGR pixels or
// as Motion JPEG. Returns false when FFmpeg refused.
inline bool writeTestAvi(const std::filesystem::path& file, const std::vector<QImage>& frames,
                         AVCodecID codecId = AV_CODEC_ID_RAWVIDEO) {
    // An empty list has no frame size to take, so it is refused before anything is allocated.
    if (frames.empty())
        return false;
    const int width = frames[0].width(), height = frames[0].height();
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", file.c_str()) < 0 || !out)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(codecId);
    // The stream and codec context are made only when the encoder exists. When ok turns false,
    // each later stage is skipped, but the cleanup still runs.
    AVStream* stream = encoder ? avformat_new_stream(out, nullptr) : nullptr;
    AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    bool ok = stream && codec && frame && packet;
    if (ok) {
        codec->width = width;
        codec->height = height;
        // One tick is a tenth of a second, so frame i gets pts i.
        codec->time_base = {1, 10};
        codec->framerate = {10, 1};
        codec->pix_fmt = codecId == AV_CODEC_ID_RAWVIDEO ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUVJ444P;
        if (codecId == AV_CODEC_ID_MJPEG) {
            codec->flags |= AV_CODEC_FLAG_QSCALE;
            // Constant quantiser 1, the finest, so flat colours decode almost exactly. Each frame
            // carries the same value in its quality field.
            codec->global_quality = FF_QP2LAMBDA * 1;
        }
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }
    if (ok) {
        // Set before avformat_write_header, which may replace it with the muxer's own time base.
        // That is why drain rescales each packet from the codec's time base to the stream's.
        stream->time_base = codec->time_base;
        ok = avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out, nullptr) >= 0;
    }
    if (ok) {
        frame->format = codec->pix_fmt;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        // Source and target have the same size, so swscale only changes the pixel format.
        // AV_PIX_FMT_RGB32 has the same native-endian layout as QImage::Format_RGB32.
        scaler = sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, codec->pix_fmt, SWS_POINT,
                                nullptr, nullptr, nullptr);
        ok = ok && scaler;
    }
    // Takes every packet the encoder has ready. The loop ends when avcodec_receive_packet reports
    // that it needs more input or, after the flush, that it is finished.
    auto drain = [&] {
        while (avcodec_receive_packet(codec, packet) >= 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0)
                ok = false;
        }
    };
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        const QImage image = frames[i].convertToFormat(QImage::Format_RGB32);
        // The encoder may still hold a reference to the previous frame's buffers, so they are made
        // writable before being overwritten.
        ok = av_frame_make_writable(frame) >= 0;
        const std::uint8_t* planes[4] = {image.constBits(), nullptr, nullptr, nullptr};
        const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, planes, strides, 0, height, frame->data, frame->linesize);
        frame->pts = static_cast<std::int64_t>(i);
        frame->quality = codec->global_quality;
        ok = ok && avcodec_send_frame(codec, frame) >= 0;
        drain();
    }
    if (ok) {
        // A null frame puts the encoder into draining, so the last drain writes the packets it
        // still held before the trailer closes the file.
        avcodec_send_frame(codec, nullptr);
        drain();
        ok = av_write_trailer(out) >= 0;
    }
    // pb is only set once avio_open has succeeded.
    if (out->pb)
        avio_closep(&out->pb);
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_free_context(out);
    return ok;
}

} // namespace brixel::test
