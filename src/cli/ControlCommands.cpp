/*
 * Registers brixelctl's control subcommands, each of which talks to a card through runLinkCommand.
 * Every command binds --screen and --port into a LinkRun held by a shared pointer, because CLI11
 * fills it during parsing and the callback runs only afterwards. The callback hands runLinkCommand
 * a lambda that starts one LinkSession request. onoff and brightness first read their ini file in
 * the home folder, merge in the command-line values, save the file, and only then start the
 * request. parseHourMinute serves both the option validators and the callbacks.
 */
#include "cli/ControlCommands.h"

#include "base/IniFile.h"
#include "cli/LinkRunner.h"
#include "link/ControlSettings.h"
#include "link/LinkSession.h"
#include "model/AppState.h"
#include "model/Project.h"

#include <memory>
#include <regex>

namespace brixel {

namespace {

using Start = std::function<bool(link::LinkSession&)>;

// A command without options of its own.
void addPlain(CLI::App& app, CliEnv& env, const char* name, const char* help, Start start) {
    // Shared so the LinkRun outlives this function. CLI11 writes screenNo and port into it before
    // the callback reads it.
    auto run = std::make_shared<LinkRun>();
    CLI::App* cmd = app.add_subcommand(name, help);
    addScreenOption(*cmd, run->screenNo);
    addPortOption(*cmd, run->port);
    // env is captured by reference and so must outlive the parse. start's answer is passed through
    // unchanged, and false makes runLinkCommand report that another command is running.
    cmd->callback([&env, run, start] {
        env.exitCode = runLinkCommand(
            env, *run, [start](link::LinkSession& s, Project&, AppState&) { return start(s); });
    });
}

// Used as LinkRun::after, so it writes to the same stream as the session's texts. When the last
// outcome holds no read-back it prints nothing.
void printReadBack(const link::LinkSession& session, std::ostream& to) {
    const auto& rb = session.lastOutcome().readBack;
    if (!rb)
        return;
    const ScreenParams& p = rb->params;
    to << "控制卡地址: " << rb->cardAddress << "号显示屏\n"
       << "控制卡型号: " << modelNameOf(p.modelIndex) << " (" << int(p.modelCode()) << ")\n"
       << "高度: " << p.displayHeight() << "; 长度: " << p.displayWidth() << "\n"
       << "颜色: " << (p.colourMode ? "双色" : "单色") << "; 数据极性: " << int(p.dataPolarity)
       << "; OE极性: " << int(p.oePolarity) << "; 扫描方式: " << int(p.scanMode)
       << "; 数据流向: " << int(p.dataFlow) << "\n";
}

// Uses the same parser as the callbacks, so a time that passes here always parses there. The hour
// and minute parsed here are thrown away.
CLI::Validator hourMinuteValidator() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            int h = 0, m = 0;
            return parseHourMinute(v, h, m) ? "" : "\"" + v + "\" is not a time HH:MM";
        },
        "HH:MM");
}

void addOnOff(CLI::App& app, CliEnv& env) {
    struct Options {
        LinkRun run;
        std::string on, off;
        bool cancel = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "onoff", "timed on/off: the times given (stored in \"ini/dskg.ini\"), the stored ones, or --cancel");
    addScreenOption(*cmd, o->run.screenNo);
    addPortOption(*cmd, o->run.port);
    CLI::Option* on = cmd->add_option("--on", o->on, "display-on time")->check(hourMinuteValidator());
    CLI::Option* off = cmd->add_option("--off", o->off, "display-off time")->check(hourMinuteValidator());
    CLI::Option* cancel = cmd->add_flag("--cancel", o->cancel, "cancel timed on/off");
    // --on and --off need each other, so a stored pair is never half replaced; --cancel excludes
    // both.
    on->needs(off);
    off->needs(on);
    cancel->excludes(on)->excludes(off);
    cmd->callback([&env, o] {
        env.exitCode =
            runLinkCommand(env, o->run, [&env, o](link::LinkSession& s, Project& project, AppState&) {
                // Cancel returns before the ini file is opened, so the stored times stay as they
                // were.
                if (o->cancel)
                    return s.cancelOnOff();
                IniFile file(link::onOffFile(project.home()));
                link::OnOffTimes t = link::readOnOffTimes(file);
                // Without --on the stored times are sent unchanged. Because --on needs --off,
                // testing --on is enough.
                if (!o->on.empty()) {
                    parseHourMinute(o->on, t.onHour, t.onMinute);
                    parseHourMinute(o->off, t.offHour, t.offMinute);
                    // Times that onOffTooClose rejects are not stored, yet they still reach
                    // setOnOff below. A failed save is only reported and does not stop the send.
                    if (!link::onOffTooClose(t)) {
                        link::writeOnOffTimes(file, t);
                        if (!file.save())
                            env.err << "保存失败：" << link::onOffFile(project.home()).string() << '\n';
                    }
                }
                return s.setOnOff(t);
            });
    });
}

// "HH:MM=L,HH:MM=L".
bool parseTimes(const std::string& text, link::BrightnessSettings& s) {
    // Exactly two pairs, levels 0..7. For example, "6:30=5,22:00=1" gives 6:30 at level 5 and
    // 22:00 at level 1. "25:00=3,22:00=1" matches the pattern but fails parseHourMinute. On false,
    // s may already hold the first time.
    static const std::regex form(R"((\d{1,2}:\d{2})=([0-7]),(\d{1,2}:\d{2})=([0-7]))");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return false;
    if (!parseHourMinute(m[1], s.hour1, s.minute1) || !parseHourMinute(m[3], s.hour2, s.minute2))
        return false;
    // stoi cannot throw here because the pattern matched a single digit.
    s.level1 = std::stoi(m[2]);
    s.level2 = std::stoi(m[4]);
    return true;
}

void addBrightness(CLI::App& app, CliEnv& env) {
    struct Options {
        LinkRun run;
        // -1 marks a missing --level. Range(0, 7) keeps any given value non-negative, which the
        // callback's level >= 0 test relies on.
        int level = -1;
        std::string times;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "brightness", "brightness by hand (--level) or by time of day (--times); stored in \"ini/ldtj.ini\"");
    addScreenOption(*cmd, o->run.screenNo);
    addPortOption(*cmd, o->run.port);
    CLI::Option* level =
        cmd->add_option("--level", o->level, "slider position, 0 dark .. 7 bright")->check(CLI::Range(0, 7));
    CLI::Option* times = cmd->add_option("--times", o->times, "two times with their positions")
                             ->check(CLI::Validator(
                                 [](std::string& v) -> std::string {
                                     link::BrightnessSettings s;
                                     return parseTimes(v, s) ? "" : "\"" + v + "\" is not HH:MM=L,HH:MM=L";
                                 },
                                 "HH:MM=L,HH:MM=L"));
    level->excludes(times);
    cmd->callback([&env, o, level, times] {
        // Neither option is marked required in CLI11, so the callback throws the usage error
        // itself when both are missing.
        if (level->count() == 0 && times->count() == 0)
            throw CLI::RequiredError("--level or --times");
        env.exitCode =
            runLinkCommand(env, o->run, [&env, o](link::LinkSession& s, Project& project, AppState&) {
                IniFile file(link::brightnessFile(project.home()));
                link::BrightnessSettings b = link::readBrightnessSettings(file);
                // Only the chosen half of the settings changes, and the other half keeps what the
                // file held; both halves are written back. parseTimes cannot fail here because the
                // validator already accepted the text.
                if (o->level >= 0)
                    b.manual = o->level;
                else
                    parseTimes(o->times, b);
                link::writeBrightnessSettings(file, b);
                if (!file.save())
                    env.err << "保存失败：" << link::brightnessFile(project.home()).string() << '\n';
                return o->level >= 0 ? s.setBrightness(b.manual) : s.setBrightnessTimes(b);
            });
    });
}

} // namespace

// One- or two-digit hour, exactly two-digit minute. "7:05" gives 7 and 5; "7:5" and "24:00" are
// refused. On false, hour and minute are left untouched.
bool parseHourMinute(const std::string& text, int& hour, int& minute) {
    static const std::regex form(R"((\d{1,2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return false;
    const int h = std::stoi(m[1]);
    const int mi = std::stoi(m[2]);
    if (h > 23 || mi > 59)
        return false;
    hour = h;
    minute = mi;
    return true;
}

void addControlCommands(CLI::App& app, CliEnv& env) {
    addPlain(app, env, "clock", "set the card's clock to this computer's local time",
             [](link::LinkSession& s) { return s.setClock(); });
    addPlain(app, env, "on", "switch the display on", [](link::LinkSession& s) { return s.displayOn(); });
    addPlain(app, env, "off", "switch the display off", [](link::LinkSession& s) { return s.displayOff(); });
    addPlain(app, env, "version", "read the card's firmware version",
             [](link::LinkSession& s) { return s.readVersion(); });
    addPlain(app, env, "params", "load the screen's parameters into the card",
             [](link::LinkSession& s) { return s.sendScreenParams(); });
    addPlain(app, env, "address", "give the card on the line the screen number as its RS-485 address",
             [](link::LinkSession& s) { return s.setAddress(); });
    {
        auto run = std::make_shared<LinkRun>();
        CLI::App* cmd = app.add_subcommand("readback", "read the card's screen parameters back");
        addScreenOption(*cmd, run->screenNo);
        addPortOption(*cmd, run->port);
        cmd->callback([&env, run] {
            // Set in the callback so the read-back is printed after the texts, on out when the
            // card accepted and on err otherwise.
            run->after = printReadBack;
            env.exitCode = runLinkCommand(
                env, *run, [](link::LinkSession& s, Project&, AppState&) { return s.readBack(); });
        });
    }
    addOnOff(app, env);
    addBrightness(app, env);
}

} // namespace brixel
