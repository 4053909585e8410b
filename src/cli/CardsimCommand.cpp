/*
 * Registers the "cardsim" subcommand, which checks a card configuration, opens a virtual
 * controller card, prints its device path and serves commands until SIGINT or SIGTERM stops it.
 * The options live in a shared object that the callback captures, because CLI11 fills them during
 * parsing, after this function has returned. The file-scope pointer runningCard is the only link
 * between the signal handler and the card, which lives on the callback's stack. It is set just
 * before run() and cleared afterwards, and the handlers are then put back to their defaults.
 */
#include "cli/CardsimCommand.h"

#include "cardsim/VirtualCard.h"
#include "model/ScreenParams.h"

#include <csignal>
#include <memory>

namespace brixel {

namespace {

// Non-null only while run() is serving; a signal that arrives at any other time finds nullptr and
// does nothing.
cardsim::VirtualCard* runningCard = nullptr;

void stopOnSignal(int) {
    if (runningCard)
        runningCard->stop(); // writes one byte to a pipe: safe in a signal handler
}

} // namespace

void addCardsimCommand(CLI::App& app, CliEnv& env) {
    struct Options {
        cardsim::CardConfig config;
        std::string fault = "none";
        std::string store;
    };
    // Shared so that the option storage outlives this function: CLI11 writes parsed values into
    // it, and the callback reads them later.
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "cardsim",
        "run a virtual controller card on a pseudo-terminal (its path is printed; Ctrl-C ends it)");
    // IsMember needs a container of allowed values, so the model code table is copied into a
    // vector.
    std::vector<int> codes(ModelCodeTable.begin(), ModelCodeTable.end());
    cmd->add_option("--model", o->config.modelCode, "the card's model code")
        ->check(CLI::IsMember(codes))
        ->capture_default_str();
    cmd->add_option("--width", o->config.width, "display width in dots (a multiple of 16)")
        ->check(CLI::Range(32, 2048))
        ->capture_default_str();
    cmd->add_option("--height", o->config.height, "display height in dots (a multiple of 8)")
        ->check(CLI::Range(16, 256))
        ->capture_default_str();
    cmd->add_option("--colours", o->config.colours, "1 single colour, 2 two colours")
        ->check(CLI::IsMember({1, 2}))
        ->capture_default_str();
    cmd->add_option("--store", o->store, "folder that keeps what the card received and its pictures");
    cmd->add_option("--fault", o->fault, "a fault to show")
        ->check(CLI::IsMember(cardsim::faultNames()))
        ->capture_default_str();
    cmd->callback([&env, o] {
        // The Range checks only bound the values, so alignment is checked here: --width 100 passes
        // Range(32, 2048), but 100 % 16 is 4, so it ends as a usage error with exit code 2.
        if (o->config.width % 16 != 0 || o->config.height % 8 != 0) {
            env.err << "brixelctl: --width must be a multiple of 16 and --height a multiple of 8\n";
            env.exitCode = 2;
            return;
        }
        // Dereferenced without a check; the --fault check limits any given text to faultNames().
        o->config.fault = *cardsim::faultByName(o->fault);
        o->config.store = o->store;
        cardsim::VirtualCard card(o->config);
        std::string error;
        if (!card.open(error)) {
            env.err << "brixelctl: " << error << '\n';
            env.exitCode = 1;
            return;
        }
        // Installed only after open() succeeds; std::endl flushes each served line so a reader on
        // a pipe sees it at once.
        card.log = [&env](const std::string& line) { env.out << line << std::endl; };
        env.out << card.devicePath() << std::endl;
        // The pointer is set before the handlers are installed, so a handler never runs while the
        // pointer is still unset or stale.
        runningCard = &card;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        card.run();
        // The card is about to leave scope, so the handler must stop reaching it before the
        // defaults return.
        runningCard = nullptr;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        env.exitCode = 0;
    });
}

} // namespace brixel
