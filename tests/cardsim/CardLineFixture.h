#pragma once
// A virtual card serving its line on a thread of its own, and a home folder with a screen of three
// programmes, for tests that run the link end to end over a pseudo-terminal.

#include "cardsim/VirtualCard.h"
#include "cli/Commands.h"
#include "support/RunBrixelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sstream>
#include <thread>

namespace brixel::test {

class CardLine {
public:
    explicit CardLine(cardsim::CardConfig config) : card(std::move(config)) {
        std::string error;
        ok = card.open(error);
        EXPECT_TRUE(ok) << error;
        if (ok)
            thread = std::thread([this] { card.run(); });
    }
    ~CardLine() {
        card.stop();
        if (thread.joinable())
            thread.join();
    }
    std::string device() const { return card.devicePath(); }

    cardsim::VirtualCard card;
    std::thread thread;
    bool ok = false;
};

using CliResult = test::CliOutcome;

inline CliResult brixelctl(const std::vector<std::string>& args) {
    return test::runCli(args);
}

// A home whose screen 1 (model code 34, 512 x 32, one colour) holds the three programmes of the
// test data.
class HomeWithProgrammes : public ::testing::Test {
protected:
    void SetUp() override {
        const CliResult r = brixelctl({"--home", home.path().string(), "import", "--screen", "1",
                                       std::string(BRIXEL_TEST_DATA) + "/three_programmes.led"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    std::vector<std::string> on(const std::string& command, const std::string& device) const {
        return {"--home", home.path().string(), command, "--screen", "1", "--port", device};
    }

    TempDir home;
};

} // namespace brixel::test
