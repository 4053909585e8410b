// Converting a 100-frame GIF into the frame strip of an animation area.

#include "../tests/render/GifTestWriter.h"
#include "model/UserInterface.h"
#include "render/Gif.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>

namespace {

using namespace brixel;

// Answers yes to every question and password prompt and drops messages, so the conversion runs
// without a user.
class SilentUi : public UserInterface {
public:
    void showInformation(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    bool askPassword(int) override { return true; }
    void setStatus(const std::string&) override {}
};

// 100 frames of a width x height screen with a 256-entry palette: a moving picture of soft
// stripes and noise, so the LZW data is neither trivial nor incompressible.
std::string hundredFrames(int width, int height) {
    // Entry i is (i, 255 - i, i * 7 wrapped to a byte), so all 256 entries differ in their first
    // component.
    test::GifPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
    test::GifWriter gif(width, height, palette);
    // A fixed seed makes every call return the same bytes, so runs compare.
    std::mt19937 random(1);
    for (int f = 0; f < 100; ++f) {
        test::GifImageSpec desc;
        desc.width = width;
        desc.height = height;
        desc.indices.resize(std::size_t(width) * std::size_t(height));
        // Stripes 4 dots wide shift one dot per frame: at f = 0, x = 4 the index is 16, and at f =
        // 4 the dot at x = 0 takes it; about one dot in 32 adds 1, and 255 + 1 wraps to 0 in the
        // byte.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                desc.indices[std::size_t(y * width + x)] =
                    std::uint8_t(((x + f) / 4 * 16 + y / 4) % 256 + (random() % 32 == 0 ? 1 : 0));
        gif.control(1).image(desc);
    }
    return gif.finish();
}

void BM_ReadGifFrames(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::string bytes = hundredFrames(width, height);
    // Interior size comes from the third and fourth Args; frames are scaled to it.
    const FrameTarget target{int(state.range(2)), int(state.range(3)), true};
    for (auto _ : state) {
        GifFrames frames = readGifFrames(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), target);
        // A wrong frame count marks the run as failed instead of timing a partial read.
        if (frames.frames != 100)
            state.SkipWithError("not 100 frames");
        benchmark::DoNotOptimize(frames.strip.constBits());
    }
    // File size in KB shows how much LZW data each case carries.
    state.counters["file_kB"] = double(bytes.size()) / 1024.0;
    // kIsRate divides the 100 frames of each iteration by the elapsed time, giving frames per
    // second.
    state.counters["frames/s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Screen size, then area interior size.
BENCHMARK(BM_ReadGifFrames)
    ->Args({128, 64, 128, 64})
    ->Args({240, 160, 128, 32})
    ->Args({64, 32, 256, 64})
    ->Unit(benchmark::kMillisecond);

// FFmpeg's GIF demuxer and decoder over the same bytes in memory: the yardstick for our reader.
struct MemoryInput {
    // Read cursor into the GIF bytes, shared by the read and seek callbacks through the opaque
    // pointer.
    const std::string* bytes = nullptr;
    std::int64_t pos = 0;
};

// Copies at most size bytes from the cursor; once nothing is left it reports end of file, which
// ends demuxing.
int readMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const std::int64_t left = std::int64_t(in->bytes->size()) - in->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = int(std::min<std::int64_t>(left, size));
    std::memcpy(buffer, in->bytes->data() + in->pos, std::size_t(n));
    in->pos += n;
    return n;
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const std::int64_t size = std::int64_t(in->bytes->size());
    // AVSEEK_FORCE is only a flag, so it is masked off before choosing the origin.
    switch (whence & ~AVSEEK_FORCE) {
    // FFmpeg asks for the stream length this way; the cursor does not move.
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        in->pos = offset;
        break;
    case SEEK_CUR:
        in->pos += offset;
        break;
    case SEEK_END:
        in->pos = size + offset;
        break;
    default:
        return -1;
    }
    return in->pos;
}

// Decodes every frame; returns the number of frames, -1 on failure.
int decodeWithFfmpeg(const std::string& bytes) {
    MemoryInput input{&bytes, 0};
    constexpr int kBuffer = 65536;
    // The buffer comes from av_malloc because FFmpeg may replace it while reading; that is why it
    // is freed through io->buffer at the end.
    AVIOContext* io = avio_alloc_context(static_cast<unsigned char*>(av_malloc(kBuffer)), kBuffer, 0, &input,
                                         readMemory, nullptr, seekMemory);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    int frames = -1;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Naming the gif demuxer skips format probing; the null URL makes it read through the custom
    // pb.
    if (avformat_open_input(&format, nullptr, av_find_input_format("gif"), nullptr) == 0 &&
        format->nb_streams > 0) {
        const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_GIF);
        codec = avcodec_alloc_context3(decoder);
        if (avcodec_parameters_to_context(codec, format->streams[0]->codecpar) >= 0 &&
            avcodec_open2(codec, decoder, nullptr) == 0) {
            frames = 0;
            // Each packet may yield any number of frames, so frames are drained after every send.
            while (av_read_frame(format, packet) >= 0) {
                avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                while (avcodec_receive_frame(codec, frame) == 0)
                    ++frames;
            }
            // A null packet flushes the decoder so frames it still holds are counted.
            avcodec_send_packet(codec, nullptr);
            while (avcodec_receive_frame(codec, frame) == 0)
                ++frames;
        }
        avformat_close_input(&format);
    } else {
        avformat_free_context(format);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    // Freeing a null codec context is allowed, so this also runs when opening failed.
    avcodec_free_context(&codec);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return frames;
}

void BM_FfmpegGifDecode(benchmark::State& state) {
    // No frame target here: FFmpeg only decodes, it does not scale into a strip.
    const std::string bytes = hundredFrames(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        if (decodeWithFfmpeg(bytes) != 100)
            state.SkipWithError("FFmpeg did not decode 100 frames");
    }
    state.counters["frames/s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegGifDecode)
    ->Args({128, 64})
    ->Args({240, 160})
    ->Args({64, 32})
    ->Unit(benchmark::kMillisecond);

// Both on the same GIF in the same run, alternating: "ratio" is our conversion's time over
// FFmpeg's decoding time (below 1: ours is faster).
void BM_GifVersusFfmpeg(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const std::string bytes = hundredFrames(width, height);
    const FrameTarget target{int(state.range(2)), int(state.range(3)), true};
    using Clock = std::chrono::steady_clock;
    // Each half is timed on its own with a steady clock, since the library's timer only sees their
    // sum.
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GifFrames frames = readGifFrames(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), target);
        benchmark::DoNotOptimize(frames.strip.constBits());
        const auto t1 = Clock::now();
        const int decoded = decodeWithFfmpeg(bytes);
        const auto t2 = Clock::now();
        if (frames.frames != 100 || decoded != 100)
            state.SkipWithError("not 100 frames");
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    // At least 1 so the averages never divide by zero.
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["ffmpeg_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
    // Ratio of raw tick counts; the units cancel.
    state.counters["ratio"] = theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
}
BENCHMARK(BM_GifVersusFfmpeg)
    ->Args({128, 64, 128, 64})
    ->Args({240, 160, 128, 32})
    ->Args({64, 32, 256, 64})
    ->Unit(benchmark::kMillisecond);

// The whole conversion: reading the file, converting, writing fl0.bmp.
void BM_GifToFrameStrip(benchmark::State& state) {
    // The conversion reads by path, so the GIF is first written to a file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brixel-gif-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "in.gif";
    if (!writeFileAtomic(file, hundredFrames(240, 160)).ok) {
        state.SkipWithError("cannot write the GIF");
        return;
    }
    AppState app;
    app.params.colourMode = 1;
    AreaRecord& area = app.model.area(1, 1);
    area.setTop(0);
    area.setHeight(34);
    area.setLeft(0);
    area.setRight(129); // 130 x 34 with a one-dot border: frames of 128 x 32
    app.model.areaBorder(1, 1).setPattern(0);
    SilentUi ui;
    FrameFields fields;
    for (auto _ : state) {
        // The same directory and fields are reused on every pass; the frame count is checked each
        // time.
        FrameConversion result = convertGifToFrameStrip(app, ui, dir, file, 1, 0, 1, fields);
        if (result.frames != 100)
            state.SkipWithError("not 100 frames");
    }
    // Removes the temporary directory with the GIF and whatever the conversion wrote there.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GifToFrameStrip)->Unit(benchmark::kMillisecond);

} // namespace

// Parses benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
