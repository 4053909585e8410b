/*
 * Renders a screen's preview into an animated GIF for brixelctl preview. runPreview builds its own
 * AppState and Project from the home folder and selects the screen or one of its programmes. It
 * then drives a preview::PreviewDriver tick by tick, adds each tick's surface to a
 * PreviewGifWriter, and writes the finished file atomically. While the preview plays, the state's
 * clock is bound to the driver's tick count; afterwards it is put back to the wall clock.
 */
#include "cli/PreviewCommand.h"

#include "base/AtomicFile.h"
#include "cli/ConsoleUi.h"
#include "model/Project.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewGif.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace brixel {
namespace fs = std::filesystem;

namespace {

// The upper bound of --seconds: one hour.
constexpr int kMaxSeconds = 3600;

struct PreviewOptions {
    int screenNo = 0;
    std::optional<int> programme;
    int seconds = 0;
    fs::path out;
    std::string at;
    std::optional<std::uint32_t> seed;
};

int runPreview(const fs::path& home, const PreviewOptions& o, std::ostream& out, std::ostream& err) {
    // The returned object is kept in app for the whole run, so the font setup and rendering below
    // happen while it lives.
    auto app = ensureGuiApplication();
    installFontSubstitutions();

    AppState state;
    const QDateTime start = parseLocalTime(o.at).value_or(QDateTime::currentDateTime());
    fillFontList(state);
    ConsoleUi ui(err);
    Project project(home, state, ui);
    project.start();
    const int pos = project.screenPosOf(o.screenNo);
    // screenPosOf gives 0 for a screen number that is not in the project. Otherwise it gives a
    // 1-based index into tree().
    if (pos == 0) {
        err << "没有" << o.screenNo << "号显示屏\n";
        return 1;
    }
    const ScreenNode& screen = project.tree()[static_cast<std::size_t>(pos - 1)];
    NodeRef selected{pos, 0, 0};
    if (o.programme) {
        // Only the upper end is checked here; the lower end of --programme is already held to 1 by
        // its CLI::Range check.
        if (*o.programme > static_cast<int>(screen.programs.size())) {
            err << screen.text() << "没有" << programNodeText(*o.programme) << '\n';
            return 1;
        }
        selected.program = *o.programme;
    }
    project.select(selected);

    preview::PreviewDriver driver(state, {home, {}});
    // The clocks run from the chosen moment at the preview's own pace, whatever the machine's.
    state.now = [start, &driver] {
        // The clock time is the start plus the tick count times the tick length, with a negative
        // count treated as 0. Runs with the same --at therefore show the same clock faces.
        return start.addMSecs(qint64(preview::kTickMilliseconds) * std::max(driver.previewTick(), 0));
    };
    if (o.seed)
        driver.seed(*o.seed);
    driver.start(screen, selected);
    preview::PreviewGifWriter gif(state.displayWidth(), state.displayHeight());
    const int ticks = o.seconds * preview::kTicksPerSecond;
    for (int i = 0; i < ticks; ++i) {
        driver.tick();
        gif.addTick(driver.surface());
    }
    driver.stop();
    state.now = [] { return QDateTime::currentDateTime(); };
    const std::string file = gif.finish();

    const WriteResult w = writeFileAtomic(o.out, file);
    if (!w) {
        err << "保存失败：" << w.path << (w.error.empty() ? "" : " (" + w.error + ")") << '\n';
        return 1;
    }
    out << o.out.string() << ": " << state.displayWidth() << "×" << state.displayHeight() << ", " << ticks
        << " 帧 (" << gif.frames() << " 幅图像), " << file.size() << " 字节\n";
    return 0;
}

} // namespace

void addPreviewCommand(CLI::App& app, CliEnv& env) {
    auto o = std::make_shared<PreviewOptions>();
    CLI::App* cmd = app.add_subcommand("preview", "write the preview of a screen as an animated GIF");
    addScreenOption(*cmd, o->screenNo);
    cmd->add_option("--programme", o->programme, "play this programme alone (default: all in turn)")
        ->check(CLI::Range(1, kMaxPrograms));
    cmd->add_option("--seconds", o->seconds, "length of the preview")
        ->required()
        ->check(CLI::Range(1, kMaxSeconds));
    cmd->add_option("--out", o->out, "GIF file to write")->required();
    cmd->add_option("--at", o->at, "local time the clocks, dials and timers start from")
        ->check(localTimeValidator());
    cmd->add_option("--seed", o->seed, "seed of the random effect's choices");
    cmd->callback([&env, o] { env.exitCode = runPreview(env.home(), *o, env.out, env.err); });
}

} // namespace brixel
