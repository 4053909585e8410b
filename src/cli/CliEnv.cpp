#include "cli/CliEnv.h"

#include "base/HomeFolder.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdlib>

namespace brixel {

std::filesystem::path CliEnv::home() const {
    return resolveHomeFolder(homeOption, executableFolder());
}

std::optional<QDateTime> parseLocalTime(std::string_view text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString also accepts single digits and times that the local clock skips; a round trip keeps
    // only the exact form of a real moment.
    if (!t.isValid() || t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) != s)
        return std::nullopt;
    return t;
}

CLI::Validator localTimeValidator() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            if (parseLocalTime(value))
                return {};
            return "\"" + value + "\" is not a local time of the form \"YYYY-MM-DD HH:MM:SS\"";
        },
        "\"YYYY-MM-DD HH:MM:SS\"");
}

namespace {
void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Library notices are no business of the command's user; real failures still show.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
} // namespace

std::unique_ptr<QGuiApplication> ensureGuiApplication() {
    if (QGuiApplication::instance())
        return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessageHandler);
    static int argc = 1;
    static char name[] = "brixelctl";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

CLI::Option* addScreenOption(CLI::App& command, int& screenNo) {
    return command.add_option("--screen", screenNo, "screen number (n of \"n号显示屏\")")
        ->required()
        ->check(CLI::Range(1, 9999));
}

} // namespace brixel
