/*
 * Writes the USB-disk "led.jm" file for one screen. addExportCommand binds the options into a
 * shared ExportOptions plus three shared strings. Its callback turns the optional setting options
 * into UsbSettingFlags and a clock correction. runExport then opens the home folder as the editor
 * does, selects the screen, calls exportLedJm and prints the card memory the image takes.
 * commandExport drives the same path through runBrixelctl.
 */
#include "cli/ExportCommand.h"

#include "cardimage/DataImage.h"
#include "cli/CliEnv.h"
#include "cli/Commands.h"
#include "cli/ConsoleUi.h"
#include "link/ControlSettings.h"
#include "link/UsbExport.h"
#include "model/Project.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <optional>

namespace brixel {
namespace fs = std::filesystem;

namespace {

struct ExportOptions {
    int screenNo = 0;
    fs::path out;
    link::UsbSettingFlags flags;
    int clockMinutes = 0;
    int clockSeconds = 0;
    std::string at;
    bool withParams = false;
};

// Accepts only 1 to 6 decimal digits, so stoi never sees a sign and cannot overflow. "007" gives
// 7; "", "-1" and, with hi 59, "60" give nothing.
std::optional<int> number(const std::string& s, int lo, int hi) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(s);
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// "±MM:SS", each part 0..59; the sign applies to both.
bool parseCorrection(std::string s, int& minutes, int& seconds) {
    // The sign is optional and applies to both parts. "-01:30" gives -1 and -30. "1:2:3" fails
    // because the text after the first colon, "2:3", holds a non-digit.
    int sign = 1;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        sign = s[0] == '-' ? -1 : 1;
        s.erase(0, 1);
    }
    const auto colon = s.find(':');
    if (colon == std::string::npos)
        return false;
    auto m = number(s.substr(0, colon), 0, 59);
    auto sec = number(s.substr(colon + 1), 0, 59);
    if (!m || !sec)
        return false;
    minutes = sign * *m;
    seconds = sign * *sec;
    return true;
}

int runExport(const fs::path& home, const ExportOptions& o, std::ostream& out, std::ostream& err) {
    auto app = ensureGuiApplication();
    installFontSubstitutions();

    AppState state;
    // --at fixes state.now at one moment for the clocks, timers and clock frame. When
    // parseLocalTime yields no time, state.now keeps its default.
    if (const std::optional<QDateTime> at = parseLocalTime(o.at))
        state.now = [t = *at] { return t; };
    fillFontList(state);
    ConsoleUi ui(err);
    Project project(home, state, ui);
    project.start();
    // 0 means no screen with that number; nothing is written in that case.
    const int pos = project.screenPosOf(o.screenNo);
    if (pos == 0) {
        err << "没有" << o.screenNo << "号显示屏\n";
        return 1;
    }
    project.select({pos, 0, 0});
    // The check reads state.params, so it has to come after the select.
    if (!modelHasUsbDisk(state.params.modelCode()))
        err << "本型号控制卡不支持U盘\n"; // the file is still written: it shows what the card image holds

    link::UsbExportChoice choice;
    choice.flags = o.flags;
    choice.clockMinutes = o.clockMinutes;
    choice.clockSeconds = o.clockSeconds;
    const link::UsbExportResult r = link::exportLedJm(project, o.out, choice, {home, {}});
    // Empty and WriteFailed return 1 before anything reaches out, so out only ever carries a
    // successful export.
    if (r.outcome == link::UsbExportResult::Outcome::Empty) {
        err << "节目为空\n";
        return 1;
    }
    if (r.outcome == link::UsbExportResult::Outcome::WriteFailed) {
        err << "保存失败：" << r.file.string() << (r.error.empty() ? "" : " (" + r.error + ")") << '\n';
        return 1;
    }
    out << r.file.string() << ": " << r.bytes << " 字节, " << state.programCount << " 个节目\n";
    printMemoryGauge(r.gauge, out);
    out << "数据保存成功\n";
    return 0;
}

} // namespace

// Prints the summary, then the overflow when built exceeds limit: built 70000 with limit 65536
// prints 4464 bytes cut. Each cut area prints one of three lines: pages rendered but none stored
// gives "not stored", some stored gives a fraction such as 3/5, and no page counts gives "partly
// not stored".
void printMemoryGauge(const cardimage::MemoryGauge& g, std::ostream& out) {
    out << cardimage::gaugeSummaryText(g) << '\n';
    if (g.built > g.limit)
        out << "超出容量 " << (g.built - g.limit) << " 字节，已截去\n";
    for (const cardimage::AreaUsage& u : g.cutAreas()) {
        out << programNodeText(u.p) << ' ' << u.name << ": ";
        if (u.pagesRendered > 0 && u.pagesStored == 0)
            out << "容量不足，未存入\n";
        else if (u.pagesRendered > 0)
            out << "容量不足，只存入 " << u.pagesStored << "/" << u.pagesRendered << " 页\n";
        else
            out << "容量不足，部分未存入\n";
    }
}

void addExportCommand(CLI::App& app, CliEnv& env) {
    using link::UsbSettingFlags;
    auto o = std::make_shared<ExportOptions>();
    // These three stay strings apart from ExportOptions because they become flags only in the
    // callback; they are shared so they outlive this function.
    auto brightness = std::make_shared<std::string>();
    auto onoff = std::make_shared<std::string>();
    auto clock = std::make_shared<std::string>();
    CLI::App* cmd =
        app.add_subcommand("export", "write the \"led.jm\" file of the USB-disk export for a screen");
    addScreenOption(*cmd, o->screenNo);
    cmd->add_option("--out", o->out, "file to write, or a folder that receives \"led.jm\"")->required();
    CLI::Option* params = cmd->add_flag("--params", o->withParams, "include the screen parameters");
    // expected(0, 1) lets the option stand bare: count() is then above 0 with an empty value. A
    // bare --brightness picks manual, --onoff picks set, and --clock keeps a 0:00 correction.
    CLI::Option* brightnessOpt =
        cmd->add_option("--brightness", *brightness, "include the brightness (manual or times)")
            ->expected(0, 1)
            ->check(CLI::IsMember({"manual", "times"}));
    CLI::Option* onoffOpt = cmd->add_option("--onoff", *onoff, "include the timed on/off (set or cancel)")
                                ->expected(0, 1)
                                ->check(CLI::IsMember({"set", "cancel"}));
    CLI::Option* clockOpt = cmd->add_option("--clock", *clock, "include the clock, corrected by ±MM:SS")
                                ->expected(0, 1)
                                ->check(CLI::Validator(
                                    [](std::string& v) -> std::string {
                                        int m = 0, sec = 0;
                                        return parseCorrection(v, m, sec)
                                                   ? ""
                                                   : "--clock takes a correction of ±MM:SS, each part 0..59";
                                    },
                                    "±MM:SS"));
    cmd->add_option("--at", o->at, "local time the clocks, timers and the clock frame use")
        ->check(localTimeValidator());
    cmd->callback([&env, o, params, brightnessOpt, onoffOpt, clockOpt, brightness, onoff, clock] {
        if (params->count() > 0)
            o->flags.check(UsbSettingFlags::kScreenParams);
        if (brightnessOpt->count() > 0) {
            o->flags.check(UsbSettingFlags::kBrightness);
            o->flags.setBrightnessMode(*brightness == "times" ? UsbSettingFlags::kBrightnessTimes
                                                              : UsbSettingFlags::kBrightnessManual);
        }
        if (onoffOpt->count() > 0) {
            o->flags.check(UsbSettingFlags::kOnOff);
            o->flags.setOnOffAction(*onoff == "cancel" ? UsbSettingFlags::kOnOffCancel
                                                       : UsbSettingFlags::kOnOffSet);
        }
        if (clockOpt->count() > 0) {
            o->flags.check(UsbSettingFlags::kClock);
            // The validator already accepted the text, so parseCorrection succeeds here.
            if (!clock->empty())
                parseCorrection(*clock, o->clockMinutes, o->clockSeconds);
        }
        env.exitCode = runExport(env.home(), *o, env.out, env.err);
    });
}

int commandExport(const fs::path& home, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    // Prepends "--home HOME export" so args are parsed exactly as on the real command line; the
    // result is brixelctl's exit code.
    std::vector<std::string> all{"--home", home.string(), "export"};
    all.insert(all.end(), args.begin(), args.end());
    return runBrixelctl(all, out, err);
}

} // namespace brixel
