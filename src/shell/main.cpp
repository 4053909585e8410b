// The editor: one instance per home folder, the main window maximised.

#include "base/HomeFolder.h"
#include "base/InstanceLock.h"
#include "render/Fonts.h"
#include "shell/MainWindow.h"
#include "shell/TerminationSignals.h"
#include "shell/Translations.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
constexpr const char* kHelp =
    "Usage: brixel [--home DIR]\n"
    "The BRIXEL editor: LED screens, their programmes and the controller cards.\n"
    "\n"
    "Options:\n"
    "  --home DIR   home folder of settings and programmes (default: the program's folder when it\n"
    "               is writable, else ${XDG_DATA_HOME:-~/.local/share}/brixel)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brixel %s\n", BRIXEL_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    std::optional<std::filesystem::path> homeOption;
    QString screenshot;
    int screenshotDelay = 800;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            homeOption = argv[++i];
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = QString::fromLocal8Bit(argv[++i]); // saves the window after start-up and quits
        else if (std::strcmp(argv[i], "--screenshot-delay") == 0 && i + 1 < argc)
            screenshotDelay = std::atoi(argv[++i]); // milliseconds
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VU2012"));

    brixel::shell::installQtTranslations(app);

    const std::filesystem::path home = brixel::resolveHomeFolder(homeOption, brixel::executableFolder());
    // A second instance on the same home folder ends silently; a home folder where nothing can be
    // written is explained. A command changing the programmes just now is waited for.
    const brixel::InstanceLock lock = brixel::lockHomeFolder(home, 30000);
    using Outcome = brixel::InstanceLock::Outcome;
    if (lock.outcome == Outcome::HeldByAnother)
        return 0;
    if (lock.outcome == Outcome::CannotCreate) {
        brixel::shell::DialogBoxes().information(nullptr, brixel::lockFailureText(home, lock.reason));
        return 1;
    }

    brixel::installFontSubstitutions();
    brixel::shell::MainWindow window(home);
    window.start();
    // Without a window manager "maximised" means nothing: take the screen's free area.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    // Ended from outside, the editor saves as when it is closed (a send in progress still
    // keeps it open until the card has answered).
    const brixel::shell::TerminationSignals ending([&window] { window.close(); });
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(screenshotDelay, &window, [&window, screenshot] {
            const bool ok = window.grab().save(screenshot);
            std::fprintf(stderr, ok ? "screenshot written\n" : "screenshot failed\n");
            window.close();
        });
    }
    return app.exec();
}
