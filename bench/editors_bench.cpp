// Laying out a text item of 10000 characters in four fonts, as the text editor does after every
// keystroke, and the same text as a subtitle.

#include "editors/RichText.h"
#include "editors/TextLayout.h"
#include "render/Fonts.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

using namespace brixel;

// Runs of 25 characters, Chinese and Latin, in four faces, sizes, styles and colours; a paragraph
// every 100 characters.
RichText mixedText(int characters) {
    // Index 0 keeps the default format; the other three override only the fields set on them.
    const QString chinese = QString::fromUtf8("欢迎光临本店今日特价商品八折优惠敬请惠顾谢谢合作");
    const QString latin = QStringLiteral("Price 12.50 today only!! ");
    CharFormat formats[4];
    formats[1].family = "DejaVu Sans";
    formats[1].charset = 0;
    formats[1].pointSize = 9;
    formats[1].style = StyleBold;
    formats[1].colour = 0xFF008000;
    formats[2].pointSize = 16;
    formats[2].style = StyleItalic;
    formats[2].colour = 0xFFFFFF00;
    formats[3].family = "WenQuanYi Zen Hei";
    formats[3].pointSize = 10;
    formats[3].style = StyleUnderline;
    RichText text;
    // 10000 characters make 400 runs and 100 paragraphs; even runs are Chinese and odd runs Latin,
    // so Chinese always takes formats 0 and 2 and Latin formats 1 and 3.
    for (int n = 0, run = 0; n < characters; n += 25, ++run) {
        // A paragraph opens every fourth run, so runs 0, 4, 8 and 12 get alignments 0, 1, 2 and 0.
        if (n % 100 == 0)
            text.newParagraph(static_cast<Alignment>(run % 3));
        text.append(run % 2 ? latin : chinese.left(25), formats[run % 4]);
    }
    return text;
}

void BM_TextItemRelayout10000Characters(benchmark::State& state) {
    const RichText text = mixedText(10000);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    // Keeps the last iteration's page count for the counter after the loop.
    int pages = 0;
    for (auto _ : state) {
        const LaidOutPages laidOut = layoutTextPages(text, width, height, 2);
        pages = laidOut.pageCount;
        // Touching the strip's bits keeps the layout from being optimised away.
        benchmark::DoNotOptimize(laidOut.strip.constBits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TextItemRelayout10000Characters)
    ->Args({512, 128})
    ->Args({256, 64})
    ->Unit(benchmark::kMillisecond);

void BM_SubtitleRelayout10000Characters(benchmark::State& state) {
    const RichText text = mixedText(10000);
    int pages = 0;
    for (auto _ : state) {
        // The subtitle box is a fixed 512 x 32, not the Args of the text item.
        const LaidOutPages laidOut = layoutSubtitlePages(text, 512, 32);
        pages = laidOut.pageCount;
        benchmark::DoNotOptimize(laidOut.strip.constBits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SubtitleRelayout10000Characters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QGuiApplication start without a display; the 0 keeps a value
    // already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Substitutions are installed once, before any layout measures text.
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
