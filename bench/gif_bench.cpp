// Converting a 100-frame GIF into the frame strip of an animation area.

#include "../tests/render/GifTestWriter.h"
#include "model/UserInterface.h"
#include "render/Gif.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <span>

namespace {

using namespace brixel;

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
    test::GifPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
    test::GifWriter gif(width, height, palette);
    std::mt19937 random(1);
    for (int f = 0; f < 100; ++f) {
        test::GifImageSpec desc;
        desc.width = width;
        desc.height = height;
        desc.indices.resize(std::size_t(width) * std::size_t(height));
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
    const FrameTarget target{int(state.range(2)), int(state.range(3)), true};
    for (auto _ : state) {
        GifFrames frames = readGifFrames(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), target);
        if (frames.frames != 100)
            state.SkipWithError("not 100 frames");
        benchmark::DoNotOptimize(frames.strip.constBits());
    }
    state.counters["file_kB"] = double(bytes.size()) / 1024.0;
    state.counters["frames/s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Screen size, then area interior size.
BENCHMARK(BM_ReadGifFrames)
    ->Args({128, 64, 128, 64})
    ->Args({240, 160, 128, 32})
    ->Args({64, 32, 256, 64})
    ->Unit(benchmark::kMillisecond);

// The whole conversion: reading the file, converting, writing fl0.bmp.
void BM_GifToFrameStrip(benchmark::State& state) {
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
        FrameConversion result = convertGifToFrameStrip(app, ui, dir, file, 1, 0, 1, fields);
        if (result.frames != 100)
            state.SkipWithError("not 100 frames");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GifToFrameStrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
