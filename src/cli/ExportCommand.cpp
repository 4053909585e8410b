#include "cli/ExportCommand.h"

#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "cardimage/CardImageFormat.h"
#include "cardimage/DataImage.h"
#include "cardimage/ParamBlocks.h"
#include "cli/ConsoleUi.h"
#include "link/ControlSettings.h"
#include "link/LedJm.h"
#include "model/Project.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <optional>

namespace brixel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kExportUsage =
    "usage: brixelctl [--home DIR] export --screen N --out FILE [--params] [--brightness[=manual|times]]\n"
    "                 [--onoff[=set|cancel]] [--clock[=±MM:SS]]\n";

struct ExportOptions {
    std::optional<int> screenNo;
    std::optional<fs::path> out;
    link::UsbSettingFlags flags;
    int clockMinutes = 0;
    int clockSeconds = 0;
};

int usageError(std::ostream& err, const std::string& why) {
    err << "brixelctl: " << why << '\n' << kExportUsage;
    return 2;
}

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

// Returns an error text, empty when every argument was understood.
std::string parseArgs(const std::vector<std::string>& args, ExportOptions& o) {
    using link::UsbSettingFlags;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto valueOf = [&](const std::string& name) -> std::optional<std::string> {
            if (a == name && i + 1 < args.size())
                return args[++i];
            if (a.rfind(name + "=", 0) == 0)
                return a.substr(name.size() + 1);
            return std::nullopt;
        };
        if (auto v = valueOf("--screen")) {
            o.screenNo = number(*v, 1, 9999);
            if (!o.screenNo)
                return "--screen needs a screen number";
        } else if (auto f = valueOf("--out")) {
            if (f->empty())
                return "--out needs a file";
            o.out = *f;
        } else if (a == "--params") {
            o.flags.check(UsbSettingFlags::kScreenParams);
        } else if (a == "--brightness" || a == "--brightness=manual" || a == "--brightness=times") {
            o.flags.check(UsbSettingFlags::kBrightness);
            o.flags.setBrightnessMode(a == "--brightness=times" ? UsbSettingFlags::kBrightnessTimes
                                                                : UsbSettingFlags::kBrightnessManual);
        } else if (a == "--onoff" || a == "--onoff=set" || a == "--onoff=cancel") {
            o.flags.check(UsbSettingFlags::kOnOff);
            o.flags.setOnOffAction(a == "--onoff=cancel" ? UsbSettingFlags::kOnOffCancel
                                                         : UsbSettingFlags::kOnOffSet);
        } else if (a == "--clock") {
            o.flags.check(UsbSettingFlags::kClock);
        } else if (a.rfind("--clock=", 0) == 0) {
            if (!parseCorrection(a.substr(8), o.clockMinutes, o.clockSeconds))
                return "--clock takes a correction of ±MM:SS, each part 0..59";
            o.flags.check(UsbSettingFlags::kClock);
        } else {
            return "unknown export argument " + a;
        }
    }
    if (!o.screenNo || !o.out)
        return "export needs --screen N and --out FILE";
    return {};
}

// Rendering needs a GUI application; a command run from a shell without a display draws
// off screen.
std::unique_ptr<QGuiApplication> ensureGuiApplication() {
    if (QGuiApplication::instance())
        return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "brixelctl";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

void printGauge(const cardimage::MemoryGauge& g, std::ostream& out) {
    out << "存储: " << g.used << " / " << g.limit << " 字节 (" << g.percentUsed() << "%)\n";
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

} // namespace

int commandExport(const fs::path& home, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    ExportOptions o;
    if (std::string why = parseArgs(args, o); !why.empty())
        return usageError(err, why);

    auto app = ensureGuiApplication();
    installFontSubstitutions();

    AppState state;
    fillFontList(state);
    ConsoleUi ui(err);
    Project project(home, state, ui);
    project.start();
    const int pos = project.screenPosOf(*o.screenNo);
    if (pos == 0) {
        err << "没有" << *o.screenNo << "号显示屏\n";
        return 1;
    }
    project.select({pos, 0, 0});
    if (!modelHasUsbDisk(state.params.modelCode()))
        err << "本型号控制卡不支持U盘\n"; // the file is still written: it shows what the card image holds

    state.sendBusy = 1;
    state.dataLength = 0;
    cardimage::resetCardImage(state);
    cardimage::buildParameterBlocks(project);
    const cardimage::MemoryGauge gauge = cardimage::buildDataImageForCurrentScreen(project, {home, {}});
    state.sendBusy = 0;
    if (state.dataLength == 0) {
        err << "节目为空\n";
        return 1;
    }

    const link::LedJmFrames frames = link::chooseFrames(
        o.flags, state.params, link::readBrightnessSettings(IniFile(link::brightnessFile(home))),
        link::readOnOffTimes(IniFile(link::onOffFile(home))),
        link::correctedClock(state.now(), o.clockMinutes, o.clockSeconds));
    link::LedJmInput input;
    input.screenNo = state.params.screenNo;
    input.programCount = state.programCount;
    input.paramBlocks = state.programParamBlocks;
    input.dataImage = state.dataImage;
    input.dataLength = state.dataLength;
    input.modelCode = state.params.modelCode();
    input.frames = frames;
    const link::LedJmFile file = link::buildLedJm(input);

    fs::path target = *o.out;
    std::error_code ec;
    if (fs::is_directory(target, ec))
        target /= link::kLedJmName;
    const WriteResult w = writeFileAtomic(
        target, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    if (!w) {
        err << "保存失败：" << w.path << (w.error.empty() ? "" : " (" + w.error + ")") << '\n';
        return 1;
    }
    out << target.string() << ": " << file.bytes.size() << " 字节, " << state.programCount << " 个节目\n";
    printGauge(gauge, out);
    out << "数据保存成功\n";
    return 0;
}

} // namespace brixel
