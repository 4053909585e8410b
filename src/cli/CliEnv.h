#pragma once
// What every brixelctl subcommand shares: the output streams, the home folder and the exit code.

#include <CLI/CLI.hpp>

#include <QDateTime>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class QGuiApplication;

namespace brixel {

struct CliEnv {
    CliEnv(std::ostream& o, std::ostream& e) : out(o), err(e) {}

    std::ostream& out;
    std::ostream& err;
    std::istream* in = &std::cin;
    // `--home DIR`, before it is resolved.
    std::optional<std::filesystem::path> homeOption;
    // Set by the subcommand that ran: 0 success, 1 the project or the card refused.
    int exitCode = 0;

    // The home folder the command works on (created when missing).
    std::filesystem::path home() const;
};

// "YYYY-MM-DD HH:MM:SS" as a local time; nullopt for any other text or a moment that does not exist.
std::optional<QDateTime> parseLocalTime(std::string_view text);

// A CLI11 check for options that take such a time (`--at`).
CLI::Validator localTimeValidator();

// Rendering needs a GUI application; a command run without a display draws off screen. Returns the
// application it made, or nullptr when one exists already. Qt's notices (such as the runtime-folder
// warning of the offscreen platform) are kept off stderr.
std::unique_ptr<QGuiApplication> ensureGuiApplication();

// The "--screen N" option every project command takes.
CLI::Option* addScreenOption(CLI::App& command, int& screenNo);

} // namespace brixel
