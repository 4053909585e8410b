// One preview step on the largest two-colour screen, 2048 x 48: five text areas whose pages keep
// shifting in, three clocks and moving borders around the display and every area. A step must stay
// well inside the 20 ms tick.

#include "model/AppState.h"
#include "model/Project.h"
#include "preview/PreviewDriver.h"
#include "render/Fonts.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace brixel;

constexpr int kWidth = 2048;
constexpr int kHeight = 48;

void moving(BorderRecord& border, int pattern) {
    border.setPattern(static_cast<std::uint8_t>(pattern));
    border.setColour(2);
    border.setSpeed(0); // a move every tick
    border.setMotion(0);
    border.setStep(0);
}

struct BigScreen {
    AppState state;
    ScreenNode screen;

    BigScreen() {
        installFontSubstitutions();
        state.params.widthCodeLo = kWidth / 16 - 2;
        state.params.heightCode = (kHeight - 16) / 8;
        state.params.colourMode = 1;
        state.params.modelIndex = 5;
        state.currentScreenNo = 1;
        state.fontList = systemFontList();
        state.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)); };
        screen.programs.resize(1);
        state.model.clearProgramme(1);
        moving(state.model.program(1).header, 19); // 7 dots wide
        // Shifting effects: continuous left and right, move in upwards, stretch leftwards, snow.
        const int effects[5] = {5, 6, 13, 25, 2};
        const char* texts[5] = {"文本1", "文本2", "文本3", "文本4", "文本5"};
        int a = 0;
        auto add = [&](const char* name, int top, int left, int width) {
            screen.programs[0].areas.push_back(name);
            ++a;
            giveAreaDefaults(state, 1, a, name);
            AreaRecord& r = state.model.area(1, a);
            r.setTop(top);
            r.setHeight(16);
            r.setLeft(left);
            r.setRight(left + width - 1);
            moving(state.model.areaBorder(1, a), 5);
            return a;
        };
        for (int i = 0; i < 5; ++i) {
            const int t = add(texts[i], 8, 8 + 400 * i, 392);
            state.model.text(1, t) = "欢迎光临本店今日特价商品八折优惠欢迎光临本店今日特价商品八折优惠";
            state.model.area(1, t).setEffect(static_cast<std::uint8_t>(effects[i]));
            state.model.area(1, t).setStay(0);
            state.model.area(1, t).setSpeed(0);
        }
        for (int i = 0; i < 3; ++i)
            add(i == 0 ? "时钟1" : i == 1 ? "时钟2" : "时钟3", 26, 8 + 400 * i, 200);
    }
};

void BM_PreviewStep2048x48(benchmark::State& bench) {
    BigScreen big;
    preview::PreviewDriver driver(big.state, {std::filesystem::temp_directory_path(), {}});
    driver.start(big.screen, {1, 0, 0});
    for (int i = 0; i < 100; ++i) // past the programme's start, into steady play
        driver.tick();
    for (auto _ : bench) {
        driver.tick();
        benchmark::DoNotOptimize(driver.surface().constBits());
    }
    bench.counters["steps/s"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewStep2048x48)->Unit(benchmark::kMicrosecond);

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
