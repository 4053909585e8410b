// Rendering a 512 x 32 text area whose one line of text fills 200 pages (102400 dots).

#include "model/AppState.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

using namespace brixel;

constexpr int kWidth = 512;
constexpr int kHeight = 32;
constexpr int kPages = 200;

// 宋体 12 points draws Chinese characters 16 dots wide: 6400 of them fill 200 pages.
std::string longText() {
    const std::string sentence = "欢迎光临本店今日特价商品八折优惠"; // 16 characters, 256 dots
    std::string text;
    for (int i = 0; i < kPages * kWidth / 256; ++i)
        text += sentence;
    return text;
}

AppState textAreaState() {
    installFontSubstitutions();
    AppState state;
    state.params.widthCodeLo = 30; // 512
    state.params.heightCode = 2;   // 32
    state.currentScreenNo = 1;
    state.fontList = systemFontList();
    state.model.clearProgramme(1);
    giveAreaDefaults(state, 1, 1, "文本1");
    AreaRecord& r = state.model.area(1, 1);
    r.setRight(kWidth - 1);
    r.setHeight(kHeight);
    state.model.font(1, 1).setSizeIndex(7); // 12 points
    state.model.text(1, 1) = longText();
    return state;
}

// The canvas rendering of the area: only its first page shows.
void BM_TextAreaCanvas(benchmark::State& bench) {
    AppState state = textAreaState();
    SlotImage slot;
    for (auto _ : bench) {
        renderTextArea(state, 1, 1, 1, slot);
        benchmark::DoNotOptimize(slot.image.constBits());
    }
    bench.counters["areas/s"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextAreaCanvas)->Unit(benchmark::kMillisecond);

// All 200 pages: the line measured and drawn into a strip of 200 x 512 dots, as the card image
// needs it.
void BM_TextAreaStrip200Pages(benchmark::State& bench) {
    AppState state = textAreaState();
    const QString text = QString::fromStdString(state.model.text(1, 1));
    const QFont font = ledFont(fontFamilyAt(state, state.model.font(1, 1).fontIndex()), 12);
    int pages = 0;
    for (auto _ : bench) {
        Surface strip(kWidth * kPages, kHeight);
        strip.fill(0xFF000000);
        strip.setFont(font);
        strip.setFontColour(LedColourTable[1]);
        const QSize extent = strip.textExtent(text);
        strip.textOut(0, (kHeight - extent.height()) / 2, text);
        pages = (extent.width() + kWidth - 1) / kWidth;
        benchmark::DoNotOptimize(strip.image().constBits());
    }
    if (pages != kPages)
        bench.SkipWithError(("the text fills " + std::to_string(pages) + " pages, not 200").c_str());
    bench.counters["pages/s"] =
        benchmark::Counter(double(kPages) * double(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextAreaStrip200Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
