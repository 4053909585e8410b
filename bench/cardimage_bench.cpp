// Building the card image of the largest screen content a model takes: a two-colour 512 x 32
// screen on model code 82 (limit 491520 bytes), 16 programmes, each with a long text, a
// graphic-text placeholder, a clock, a dial and a timer. The texts alone need about 650 KB, so
// the limit is reached and the last programmes' pages are cut.

#include "cardimage/DataImage.h"
#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace brixel;

struct Screen {
    AppState state;
    ScreenNode node;

    Screen() {
        state.params.modelIndex = 5; // code 82
        state.params.colourMode = 1;
        state.params.widthCodeLo = 30; // 512
        state.params.heightCode = 2;   // 32
        state.currentScreenNo = 1;
        state.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)); };
        fillFontList(state);
        for (int p = 1; p <= 16; ++p) {
            node.programs.push_back({});
            state.model.clearProgramme(p);
            add(p, "文本1");
            add(p, "图文1");
            add(p, "时钟1");
            add(p, "表盘1");
            add(p, "计时1");
            AreaRecord& text = state.model.area(p, 1);
            text.setTop(0);
            text.setHeight(16);
            text.setLeft(0);
            text.setRight(511); // 2048 bytes a page on two colours
            text.setColour(2);
            // About 20 pages of 512 dots.
            state.model.text(p, 1) = "Programme " + std::to_string(p) + " " + std::string(1250, 'x');
            state.model.area(p, 2).setLeft(64);
            state.model.area(p, 2).setRight(127);
            state.model.area(p, 3).setSelector(7);
        }
    }

    void add(int p, const std::string& name) {
        auto& areas = node.programs[static_cast<std::size_t>(p - 1)].areas;
        areas.push_back(name);
        giveAreaDefaults(state, p, static_cast<int>(areas.size()), name);
    }
};

void BM_ParameterBlocksAndDataImage(benchmark::State& bs) {
    Screen screen;
    const cardimage::EncodeContext context;
    cardimage::MemoryGauge gauge;
    for (auto _ : bs) {
        screen.state.dataLength = 0;
        cardimage::resetCardImage(screen.state);
        cardimage::buildParameterBlocks(screen.state, &screen.node);
        gauge = cardimage::buildDataImage(screen.state, screen.node, context);
        benchmark::DoNotOptimize(screen.state.dataImage.data());
    }
    bs.counters["bytes"] = gauge.used;
    bs.counters["areas_cut"] = static_cast<double>(gauge.cutAreas().size());
}
BENCHMARK(BM_ParameterBlocksAndDataImage)->Unit(benchmark::kMillisecond);

void BM_ParameterBlocks(benchmark::State& bs) {
    Screen screen;
    for (auto _ : bs) {
        cardimage::resetCardImage(screen.state);
        cardimage::buildParameterBlocks(screen.state, &screen.node);
        benchmark::DoNotOptimize(screen.state.programParamBlocks.data());
    }
}
BENCHMARK(BM_ParameterBlocks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    brixel::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
