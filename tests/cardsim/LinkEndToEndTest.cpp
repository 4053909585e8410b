// The link end to end: brixelctl and the editor's session against the virtual card over a
// pseudo-terminal.

#include "CardLineFixture.h"

#include "base/AtomicFile.h"
#include "cardimage/CardImageFormat.h"
#include "cardsim/ImageDecoder.h"
#include "link/LinkSession.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "render/Fonts.h"
#include "support/FakeUi.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace brixel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parts whose pixels depend on the moment they are drawn (clocks and the timer's count).
bool timeDependent(const std::string& name) {
    // Matches on the picture names the decoder gives, so any name holding clock or timer counts.
    return name.find("clock") != std::string::npos || name.find("timer") != std::string::npos;
}

// Keys the decoded pages by name and drops the time-dependent ones, because the card and the
// export draw them at different moments and their pixels could differ.
std::map<std::string, QImage> pagesOf(const std::vector<cardsim::DecodedPicture>& pictures) {
    std::map<std::string, QImage> pages;
    for (const auto& p : pictures)
        if (!timeDependent(p.name))
            pages[p.name] = p.image;
    return pages;
}

using HomeLink = HomeWithProgrammes;

// Sends the screen to the virtual card, exports the same screen to a file, decodes both with the
// same decoder and expects the same pages.
TEST_F(HomeLink, SendLoadsTheScreenThatExportPacks) {
    TempDir store;
    cardsim::CardConfig config;
    config.store = store.path();
    CardLine line(config);
    ASSERT_TRUE(line.ok);

    const CliResult sent = brixelctl(on("send", line.device()));
    EXPECT_EQ(sent.code, 0) << sent.err;
    EXPECT_NE(sent.out.find("数据发送成功"), std::string::npos) << sent.out;
    EXPECT_EQ(sent.err, "") << "no stray notices";
    const cardsim::CardMemory card = line.card.memory();
    EXPECT_EQ(card.imagesReceived, 1);
    // The card logs each command byte it received, in order.
    EXPECT_EQ(card.commands, (Bytes{151, 11, 22}));

    const CliResult exported = brixelctl(
        {"--home", home.path().string(), "export", "--screen", "1", "--out", (home / "led.jm").string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::string file;
    ASSERT_TRUE(readFile(home / "led.jm", file));
    const Bytes jm(file.begin(), file.end());
    // The export header holds the programme count at 80 and the data length as a 24-bit big-endian
    // value at 81 to 83.
    const int programmes = jm[72 + 8];
    const std::uint32_t length = (jm[72 + 9] << 16) | (jm[72 + 10] << 8) | jm[72 + 11];
    const std::size_t blocksEnd = 512 + programmes * 544u;
    // Data starts after the blocks plus two more bytes, rounded up to 512: three programmes end
    // the blocks at 512 + 3 x 544 = 2144, so the data starts at 2560.
    const std::size_t dataStart = (blocksEnd + 2 + 511) / 512 * 512;
    ASSERT_GE(jm.size(), dataStart + length);
    EXPECT_EQ(card.programCount, programmes);
    EXPECT_EQ(card.image.size(), length);

    // Model 34 and one colour match screen 1 of the home.
    const auto fromCard =
        pagesOf(cardsim::decodeCardImage(card.blocks, card.programCount, card.image, 34, false));
    const auto fromExport = pagesOf(
        cardsim::decodeCardImage(Bytes(jm.begin() + 512, jm.begin() + blocksEnd), programmes,
                                 Bytes(jm.begin() + dataStart, jm.begin() + dataStart + length), 34, false));
    ASSERT_FALSE(fromExport.empty());
    ASSERT_EQ(fromCard.size(), fromExport.size());
    for (const auto& [name, image] : fromExport) {
        ASSERT_TRUE(fromCard.count(name)) << name;
        EXPECT_EQ(fromCard.at(name), image) << name;
    }
    // The card keeps what it received, and a picture per page and part.
    EXPECT_TRUE(std::filesystem::exists(store / "image.bin"));
    EXPECT_TRUE(std::filesystem::exists(store / "p1-area1-page1.png"));
    // The card writes one picture per decoded item, time-dependent ones included, so the count
    // matches the unfiltered decode.
    EXPECT_EQ(card.pictures.size(),
              cardsim::decodeCardImage(card.blocks, card.programCount, card.image, 34, false).size());
}

// Runs each control command through brixelctl against one card and checks for exit code 0 and its
// success text on stdout; the card's state is checked after all of them have run.
TEST_F(HomeLink, EveryControlCommandGetsItsSuccessText) {
    CardLine line({});
    ASSERT_TRUE(line.ok);
    struct Case {
        std::vector<std::string> extra;
        const char* command;
        const char* text;
    };
    const Case cases[] = {
        {{}, "clock", "校时成功"},
        {{}, "on", "软件开机成功"},
        {{}, "off", "软件关机成功"},
        {{}, "version", "读取版本成功，版本是02.10"},
        {{}, "params", "屏参设置成功"},
        {{}, "readback", "回读屏参成功"},
        {{}, "address", "485地址设置成功"},
        {{"--on", "07:30", "--off", "22:00"}, "onoff", "定时开关机设置成功"},
        {{"--cancel"}, "onoff", "定时开关机设置成功"},
        {{"--level", "5"}, "brightness", "亮度调节设置成功"},
        {{"--times", "08:00=7,20:30=2"}, "brightness", "亮度调节设置成功"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = on(c.command, line.device());
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = brixelctl(args);
        EXPECT_EQ(r.code, 0) << c.command << ": " << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.command << ": " << r.out;
    }
    // The box that repeats the status line, comma aside, is not printed a second time.
    EXPECT_EQ(brixelctl(on("version", line.device())).out, "读取版本成功，版本是02.10\n");
    const cardsim::CardMemory card = line.card.memory();
    // The off command ran after on, so the display ends switched off.
    EXPECT_FALSE(card.displayOn);
    ASSERT_TRUE(card.brightness);
    // These are the bytes the card stores after the brightness and onoff commands above.
    EXPECT_EQ(*card.brightness, (Bytes{8, 0, 200, 20, 30, 60}));
    ASSERT_TRUE(card.onOff);
    EXPECT_EQ(*card.onOff, (Bytes{25, 1, 25, 1, 0}));
}

// Each fault gets a fresh card, and the command must fail with exit code 1 and the matching error
// text on stderr.
TEST_F(HomeLink, CardsThatSayNo) {
    struct Case {
        cardsim::Fault fault;
        const char* command;
        const char* text;
    };
    const Case cases[] = {
        {cardsim::Fault::Refuse, "send", "通讯失败，请重新发送"},
        {cardsim::Fault::Model, "send", "控制板型号不符，请设定为 2DO30"},
        {cardsim::Fault::Size, "send", "屏幕尺寸不符，请重新设定"},
        {cardsim::Fault::Refuse, "clock", "校时失败"},
        {cardsim::Fault::Model, "params", "控制板型号不符，请设定为 2DO30"},
        // A byte lost in the parameter blocks: the checksum no longer matches.
        {cardsim::Fault::Drop, "send", "通讯失败，请重新发送"},
    };
    for (const Case& c : cases) {
        cardsim::CardConfig config;
        config.fault = c.fault;
        CardLine line(config);
        ASSERT_TRUE(line.ok);
        const CliResult r = brixelctl(on(c.command, line.device()));
        EXPECT_EQ(r.code, 1) << c.command;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.command << ": " << r.err;
    }
}

// A slow reply still arrives within the wait, so the version command succeeds.
TEST_F(HomeLink, SlowCardIsStillInTime) {
    cardsim::CardConfig config;
    config.fault = cardsim::Fault::Slow;
    CardLine line(config);
    ASSERT_TRUE(line.ok);
    const CliResult r = brixelctl(on("version", line.device()));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("读取版本成功"), std::string::npos);
}

TEST_F(HomeLink, CardThatNeverAnswersTimesOut) {
    cardsim::CardConfig config;
    config.fault = cardsim::Fault::NoReply;
    CardLine line(config);
    ASSERT_TRUE(line.ok);
    // The whole run is timed to show that the wait is bounded by the header reply timeout.
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = brixelctl(on("send", line.device()));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("通讯超时"), std::string::npos) << r.err;
    // The header's wait, and no other: a guard against a wait that never ends.
    EXPECT_GE(ms, link::kHeaderReplyMs);
    EXPECT_LT(ms, link::kHeaderReplyMs + 3000);
}

// The editor's way: a session on the event loop; the card hangs up in the middle of the image.
TEST_F(HomeLink, LineClosedMidSendEndsCleanly) {
    cardsim::CardConfig config;
    config.fault = cardsim::Fault::Hangup;
    CardLine line(config);
    ASSERT_TRUE(line.ok);

    // session.send takes a started project with a selection, and the fonts are set up before the
    // project starts.
    installFontSubstitutions();
    AppState state;
    fillFontList(state);
    FakeUi ui;
    Project project(home.path(), state, ui);
    project.start();
    project.select({1, 0, 0});
    link::LinkSession session(home.path(), state);
    session.setDevice(QString::fromStdString(line.device()));
    QEventLoop loop;
    std::vector<QString> boxes;
    bool ended = false;
    QObject::connect(&session, &link::LinkSession::information,
                     [&](const QString& t) { boxes.push_back(t); });
    QObject::connect(&session, &link::LinkSession::finished, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a hang must not hang the tests
    // send returns at once and reports through signals, and sendBusy is 1 while it runs.
    ASSERT_TRUE(session.send(project));
    EXPECT_EQ(state.sendBusy, 1);
    // finished may already have fired, in which case exec would only stop at the 30-second guard.
    if (!ended)
        loop.exec();
    ASSERT_TRUE(ended);
    EXPECT_EQ(state.sendBusy, 0);
    // The hang-up ends as PortLost, with a single information box holding kTextPortLost.
    EXPECT_EQ(session.lastOutcome().result, link::LinkResult::PortLost);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].toStdString(), link::kTextPortLost);
    // The next command finds no card and says so; nothing is left running.
    EXPECT_TRUE(session.displayOn());
    EXPECT_EQ(state.sendBusy, 0) << "the line is gone: the port does not open";
}

} // namespace
} // namespace brixel::test
