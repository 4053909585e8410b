/*
 * Tests LinkMachine, which sends an image in three steps: a header frame, the parameter blocks
 * with their sum, then the data image in chunks. Each step opens the port, writes on the pacing
 * timer, then waits on the reply timer for the card's answer, which is fed in through onChunk.
 * startCommand runs a single control frame in the same way. Each run ends with exactly one
 * finished outcome and clears sendBusy. The fakes drive everything: runPauses fires only the
 * pacing timer, advance lets time pass and fires whatever falls due, and reply feeds the card's
 * bytes. Free functions for reply waits, pause tables, read-back decoding and on/off spacing are
 * tested directly.
 */
#include "link/LinkMachine.h"

#include "link/ControlSettings.h"
#include "LinkFakes.h"
#include "model/AppState.h"

#include <gtest/gtest.h>

#include <numeric>

namespace brixel::link {
namespace {

using test::Bytes;

// The first byte of every accepting reply.
constexpr std::uint8_t kFA = 0xFA;

// A screen of model code 34 (index 2), 512 x 32 dots, card address 3.
SendImage image(int programs, std::uint32_t length, int modelCode = 34) {
    // Every block byte is 0xFF, so the blocks' sum is the byte count times 255.
    SendImage img;
    img.screenNo = 3;
    img.modelCode = modelCode;
    img.displayWidth = 512;
    img.displayHeight = 32;
    img.programCount = programs;
    img.paramBlocks.assign(static_cast<std::size_t>(programs) * 544, 0xFF);
    img.dataImage.resize(length);
    // iota on uint8_t wraps, so the data repeats 0 to 255.
    std::iota(img.dataImage.begin(), img.dataImage.end(), std::uint8_t{0});
    img.dataLength = length;
    return img;
}

// The card's accepted answer to the header: its model, height in dots and width in bytes.
Bytes headerReply(std::uint8_t model = 34, int height = 32, int widthBytes = 64) {
    // Height and width are big-endian. The defaults match image(): 32 dots high and 512 / 8 = 64
    // bytes wide.
    return {kFA,
            model,
            static_cast<std::uint8_t>(height >> 8),
            static_cast<std::uint8_t>(height),
            static_cast<std::uint8_t>(widthBytes >> 8),
            static_cast<std::uint8_t>(widthBytes)};
}

// machine is declared last because members are built in order, and it is constructed from the four
// fakes above it.
class LinkMachineTest : public ::testing::Test {
protected:
    AppState state;
    test::FakePort port;
    test::FakeClock clock;
    test::FakeReport report;
    LinkMachine machine{state, port, clock, report};

    // The builder captures img by reference, so it is only good while startSend runs.
    void startSend(SendImage img, int linkMode = 0) {
        ASSERT_TRUE(machine.startSend(linkMode, [&] { return std::optional<SendImage>(std::move(img)); }));
    }
    void reply(const Bytes& bytes) { machine.onChunk(bytes); }
    // Runs the send to the point where the data image has been handed over.
    void sendUpToImage(SendImage img) {
        // After each runPauses only the reply timer is left. The second reply starts the image,
        // and the last runPauses writes all of it.
        startSend(std::move(img));
        clock.runPauses(machine);
        reply(headerReply());
        clock.runPauses(machine);
        reply({kFA});
        clock.runPauses(machine);
    }
    const LinkOutcome& outcome() const { return report.outcomes.back(); }
    // Checks every part of the clean-up: exactly one outcome, sendBusy cleared, port closed, both
    // timers stopped, progress bar hidden.
    void expectEnded(LinkResult result) {
        ASSERT_EQ(report.outcomes.size(), 1u);
        EXPECT_EQ(outcome().result, result);
        EXPECT_EQ(state.sendBusy, 0);
        EXPECT_FALSE(port.isOpen);
        EXPECT_FALSE(clock.running(LinkTimer::Reply));
        EXPECT_FALSE(clock.running(LinkTimer::Pace));
        EXPECT_FALSE(report.barShown);
    }
};

TEST_F(LinkMachineTest, SendGoesThroughHeaderBlocksAndImage) {
    startSend(image(2, 10000));
    EXPECT_EQ(state.sendBusy, 1);
    // Nothing is written until the pacing timer has run kSettleMs.
    EXPECT_TRUE(port.writes.empty()) << "the header waits 2 ms";
    EXPECT_EQ(clock.runPauses(machine), kSettleMs);
    // The header one byte per write.
    EXPECT_EQ(port.writes.size(), 13u);
    // Screen 3 twice, programme count 2, then 10000 as 0x002710.
    EXPECT_EQ(port.stream(), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 3, 3, 0x02, 0x00, 0x27, 0x10, 0xD3}));
    EXPECT_EQ(clock.remaining(LinkTimer::Reply), kHeaderReplyMs);
    // linkState holds the awaited reply: 151 for the header, 11 for the blocks, 22 for the image.
    EXPECT_EQ(state.linkState, 151);

    port.writes.clear();
    reply(headerReply());
    EXPECT_EQ(report.lastStatus(), "通讯成功");
    clock.runPauses(machine);
    // Each block in one write, then the low 16 bits of the sum: 2 x 544 x 255 = 0x43BC0.
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_EQ(port.writes[0], Bytes(544, 0xFF));
    EXPECT_EQ(port.writes[2], (Bytes{0x3B, 0xC0}));
    EXPECT_EQ(clock.remaining(LinkTimer::Reply), kBlocksReplyMs);
    EXPECT_EQ(state.linkState, 11);

    port.writes.clear();
    reply({kFA});
    // For model 34 the image wait is length/3 + length/4 + 2000: 3333 + 2500 + 2000 = 7833 ms. It
    // starts when the blocks' reply arrives.
    EXPECT_EQ(clock.remaining(LinkTimer::Reply), 10000 / 3 + 10000 / 4 + 2000);
    // 20 chunks; M = 4 so P = 400 and 40 ms... no: 400 div 75 = 5, 50 ms after each chunk that is
    // not a multiple of 4, none after the last: 15 pauses.
    EXPECT_EQ(clock.runPauses(machine), kSettleMs + 15 * 50);
    // 10000 bytes in 512-byte chunks make 20 writes, and the last holds 272.
    ASSERT_EQ(port.writes.size(), 20u);
    EXPECT_EQ(port.writes[0].size(), 512u);
    EXPECT_EQ(port.writes[19].size(), 10000u - 19 * 512);
    EXPECT_EQ(port.stream(), image(2, 10000).dataImage);
    EXPECT_EQ(report.progressMax, 4);
    EXPECT_EQ(report.progressValues, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(report.lastStatus(), "等待回复...");
    EXPECT_FALSE(report.barShown);
    EXPECT_EQ(state.linkState, 22);

    reply({kFA});
    expectEnded(LinkResult::Accepted);
    EXPECT_EQ(report.lastStatus(), "数据发送成功");
    EXPECT_EQ(report.lastBox(), "数据发送成功");
    // Each of the three steps opens the port again.
    EXPECT_EQ(port.opens, 3) << "the port is opened for each step";
}

// Any header reply other than FA, the same model, 32 dots high and 64 bytes wide stops the send. A
// reply too short to carry a model counts as a model mismatch, and an unknown model gives no box.
TEST_F(LinkMachineTest, HeaderRepliesThatStopTheSend) {
    struct Case {
        const char* what;
        Bytes reply;
        LinkResult result;
        const char* status;
        const char* box; // "" for none
    };
    const Case cases[] = {
        {"refused",
         {0x00, 34, 0, 32, 0, 64},
         LinkResult::Refused,
         "通讯失败，请重新发送",
         "通讯失败，请重新发送"},
        {"a model of the list", headerReply(161), LinkResult::ModelMismatch, "控制板型号设定不符，请重新设定",
         "控制板型号不符，请设定为 VI-V1"},
        {"the last model", headerReply(164), LinkResult::ModelMismatch, "控制板型号设定不符，请重新设定",
         "控制板型号不符，请设定为 RU-D4"},
        {"an unknown model", headerReply(0x07), LinkResult::ModelMismatch, "控制板型号设定不符，请重新设定",
         ""},
        {"the accepted byte alone", {kFA}, LinkResult::ModelMismatch, "控制板型号设定不符，请重新设定", ""},
        {"height", headerReply(34, 48, 64), LinkResult::SizeMismatch, "屏幕尺寸不符，请重新设定",
         "屏幕尺寸不符，请重新设定"},
        {"width", headerReply(34, 32, 32), LinkResult::SizeMismatch, "屏幕尺寸不符，请重新设定",
         "屏幕尺寸不符，请重新设定"},
        {"width in dots instead of bytes", headerReply(34, 32, 512), LinkResult::SizeMismatch,
         "屏幕尺寸不符，请重新设定", "屏幕尺寸不符，请重新设定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppState st;
        test::FakePort p;
        test::FakeClock k;
        test::FakeReport r;
        LinkMachine m(st, p, k, r);
        ASSERT_TRUE(m.startSend(0, [] { return std::optional<SendImage>(image(1, 4000)); }));
        k.runPauses(m);
        p.writes.clear();
        m.onChunk(c.reply);
        k.runPauses(m);
        // Once the header is rejected, neither blocks nor image go out.
        EXPECT_TRUE(p.writes.empty()) << "nothing more is sent";
        ASSERT_EQ(r.outcomes.size(), 1u);
        EXPECT_EQ(r.outcomes[0].result, c.result);
        EXPECT_EQ(r.lastStatus(), c.status);
        EXPECT_EQ(r.boxes,
                  std::string(c.box).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(st.sendBusy, 0);
        EXPECT_FALSE(p.isOpen);
        EXPECT_FALSE(k.running(LinkTimer::Reply));
    }
}

// A first byte other than 0xFA refuses the blocks step, and the image step has its own refusal
// texts.
TEST_F(LinkMachineTest, RefusedBlocksAndRefusedImage) {
    startSend(image(1, 4000));
    clock.runPauses(machine);
    reply(headerReply());
    clock.runPauses(machine);
    reply({0x01});
    expectEnded(LinkResult::Refused);
    EXPECT_EQ(report.lastBox(), "通讯失败，请重新发送");

    // The same machine starts again after it has ended.
    report = {};
    sendUpToImage(image(1, 4000));
    reply({0x00});
    expectEnded(LinkResult::Refused);
    EXPECT_EQ(report.lastStatus(), "数据发送失败");
    EXPECT_EQ(report.lastBox(), "数据发送失败");
}

TEST_F(LinkMachineTest, EachStepTimesOut) {
    struct Case {
        int repliesBefore; // how many steps the card answers
        long waitMs;
    };
    // The image wait for 4000 bytes is 1333 + 1000 + 2000 = 4333 ms.
    for (Case c : {Case{0, kHeaderReplyMs}, Case{1, kBlocksReplyMs}, Case{2, 4000 / 3 + 4000 / 4 + 2000}}) {
        SCOPED_TRACE(c.repliesBefore);
        AppState st;
        test::FakePort p;
        test::FakeClock k;
        test::FakeReport r;
        LinkMachine m(st, p, k, r);
        ASSERT_TRUE(m.startSend(0, [] { return std::optional<SendImage>(image(1, 4000)); }));
        k.runPauses(m);
        if (c.repliesBefore >= 1) {
            m.onChunk(headerReply());
            k.runPauses(m);
        }
        if (c.repliesBefore >= 2)
            m.onChunk(Bytes{kFA}); // the image goes out with its pauses while the wait runs
        const long started = k.now;
        // One millisecond short of the wait nothing ends, and the last millisecond times out.
        k.advance(m, c.waitMs - 1);
        EXPECT_TRUE(r.outcomes.empty());
        k.advance(m, 1);
        ASSERT_EQ(r.outcomes.size(), 1u);
        EXPECT_EQ(k.now - started, c.waitMs);
        EXPECT_EQ(r.outcomes[0].result, LinkResult::TimedOut);
        EXPECT_EQ(r.lastStatus(), "通讯超时");
        EXPECT_EQ(r.lastBox(), "通讯超时");
        EXPECT_EQ(st.sendBusy, 0);
        EXPECT_FALSE(p.isOpen);
        EXPECT_FALSE(r.barShown);
    }
}

// After a time-out, linkState still holds 151, yet a header reply no longer resumes the send. Its
// bytes are only shown as hex: 34 = 0x22, 32 = 0x20, 64 = 0x40.
TEST_F(LinkMachineTest, LateReplyAfterTimeOutNeverResumesTheSend) {
    startSend(image(1, 4000));
    clock.runPauses(machine);
    clock.advance(machine, kHeaderReplyMs);
    ASSERT_EQ(outcome().result, LinkResult::TimedOut);
    EXPECT_EQ(state.linkState, 151) << "the awaited code stays";
    port.writes.clear();
    port.isOpen = true;
    reply(headerReply());
    clock.runPauses(machine);
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(report.appended, "FA 22 00 20 00 40 ");
    EXPECT_EQ(report.outcomes.size(), 1u);
    EXPECT_EQ(state.sendBusy, 0);
}

// A final FA after the image time-out still shows the success box, but no second outcome is
// reported.
TEST_F(LinkMachineTest, LateFinalAnswerIsStillTold) {
    sendUpToImage(image(1, 4000));
    clock.advance(machine, imageReplyTimeoutMs(4000, 34));
    ASSERT_EQ(outcome().result, LinkResult::TimedOut);
    reply({kFA});
    EXPECT_EQ(report.lastBox(), "数据发送成功");
    EXPECT_EQ(report.outcomes.size(), 1u) << "the command ended once";
    EXPECT_EQ(state.sendBusy, 0);
}

// With no command running, incoming bytes go to appendStatus as upper-case two-digit hex, each
// followed by a space.
TEST_F(LinkMachineTest, BytesNobodyAwaitedAreShownAsHex) {
    reply({0xFA, 0x01, 0x0B});
    EXPECT_EQ(report.appended, "FA 01 0B ");
    EXPECT_TRUE(report.outcomes.empty());
    EXPECT_TRUE(port.writes.empty());
}

// Losing the port mid-image ends the send at once, and no later timer writes more or reports
// again.
TEST_F(LinkMachineTest, PortLostMidImageEndsAtOnce) {
    startSend(image(1, 100000));
    clock.runPauses(machine);
    reply(headerReply());
    clock.runPauses(machine);
    reply({kFA});
    clock.advance(machine, 300); // a few chunks out
    ASSERT_TRUE(report.barShown);
    const std::size_t written = port.writes.size();
    machine.onPortLost();
    expectEnded(LinkResult::PortLost);
    EXPECT_EQ(report.lastBox(), kTextPortLost);
    clock.advance(machine, 200000);
    EXPECT_EQ(port.writes.size(), written);
    EXPECT_EQ(report.outcomes.size(), 1u);
}

// A failed open gives the port's openError as the box and its openHint as the status.
TEST_F(LinkMachineTest, PortThatCannotBeOpened) {
    // At the start: the box, nothing sent, not busy.
    port.openResults = {false};
    port.hint = "没有打开 /dev/ttyUSB0 的权限";
    startSend(image(1, 4000));
    expectEnded(LinkResult::PortFailed);
    EXPECT_EQ(report.lastBox(), "打开串口失败！该串口不能用或已被占用。");
    EXPECT_EQ(report.lastStatus(), "没有打开 /dev/ttyUSB0 的权限");
    EXPECT_TRUE(port.writes.empty());

    // Again for the blocks and for the image: the send ends at once, SendBusy cleared.
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        AppState st;
        test::FakePort p;
        test::FakeClock k;
        test::FakeReport r;
        LinkMachine m(st, p, k, r);
        // The second open is the blocks step and the third is the image step, so each list fails
        // exactly that one.
        p.openResults = step == 1 ? std::deque<bool>{true, false} : std::deque<bool>{true, true, false};
        ASSERT_TRUE(m.startSend(0, [] { return std::optional<SendImage>(image(1, 4000)); }));
        k.runPauses(m);
        m.onChunk(headerReply());
        k.runPauses(m);
        if (step == 2) {
            m.onChunk(Bytes{kFA});
            k.runPauses(m);
        }
        ASSERT_EQ(r.outcomes.size(), 1u);
        EXPECT_EQ(r.outcomes[0].result, LinkResult::PortFailed);
        EXPECT_EQ(st.sendBusy, 0);
        EXPECT_FALSE(k.running(LinkTimer::Reply));
    }
}

// Link modes 1 and 2 send nothing and never open the port, and this holds for commands too.
TEST_F(LinkMachineTest, NetworkAndUsbDiskModesSendNothing) {
    startSend(image(1, 4000), 1);
    expectEnded(LinkResult::NotSent);
    EXPECT_EQ(report.lastStatus(), kTextNetworkCannotSend);
    EXPECT_EQ(port.opens, 0);

    report = {};
    ControlCommand on;
    on.frame = commandFrame(kCmdDisplayOn, 1);
    ASSERT_TRUE(machine.startCommand(1, on));
    expectEnded(LinkResult::NotSent);
    EXPECT_EQ(report.lastStatus(), kTextNetworkCannotSend);

    report = {};
    startSend(image(1, 4000), 2);
    expectEnded(LinkResult::NotSent);
    EXPECT_EQ(port.opens, 0);
    EXPECT_TRUE(port.writes.empty());
}

// Both a zero-length image and a builder returning nothing end as NotSent, while startSend still
// returns true.
TEST_F(LinkMachineTest, EmptyImageEndsWithoutSending) {
    startSend(image(1, 0));
    expectEnded(LinkResult::NotSent);
    ASSERT_TRUE(machine.startSend(0, [] { return std::optional<SendImage>(); }));
    EXPECT_EQ(report.outcomes.size(), 2u);
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(state.sendBusy, 0);
}

// While a run is busy, both starts return false, the builder is never called, and nothing is
// reported.
TEST_F(LinkMachineTest, OneCommandAtATime) {
    startSend(image(1, 4000));
    bool built = false;
    EXPECT_FALSE(machine.startSend(0, [&] {
        built = true;
        return std::optional<SendImage>(image(1, 4000));
    }));
    EXPECT_FALSE(built);
    ControlCommand on;
    on.frame = commandFrame(kCmdDisplayOn, 1);
    EXPECT_FALSE(machine.startCommand(0, on));
    EXPECT_TRUE(report.outcomes.empty());
}

TEST_F(LinkMachineTest, DataIsCutToTheModelsLimit) {
    SendImage img = image(1, 100000, 161);
    startSend(img);
    clock.runPauses(machine);
    // 65536 = 0x010000 in the header.
    const Bytes header = port.stream();
    EXPECT_EQ(Bytes(header.begin() + 9, header.begin() + 12), (Bytes{0x01, 0x00, 0x00}));
    reply(headerReply(161));
    clock.runPauses(machine);
    port.writes.clear();
    reply({kFA});
    // The wait is worked out from the cut length 65536, not from 100000.
    EXPECT_EQ(clock.remaining(LinkTimer::Reply), 72229);
    clock.runPauses(machine);
    EXPECT_EQ(port.stream().size(), 65536u);
}

// The pauses the machine makes, counted on the fake clock, against their sum worked out apart.
TEST(LinkTimeouts, PausesOfASendAddUp) {
    struct Case {
        int programs;
        std::uint32_t length;
        int model;
    };
    for (Case c : {Case{1, 100, 34}, Case{2, 10000, 34}, Case{3, 102400, 34}, Case{2, 4096, 161},
                   Case{1, 100000, 161}, Case{2, 30000, 18}, Case{16, 491520, 50}}) {
        SCOPED_TRACE(c.length);
        AppState st;
        test::FakePort p;
        test::FakeClock k;
        test::FakeReport r;
        LinkMachine m(st, p, k, r);
        ASSERT_TRUE(
            m.startSend(0, [&] { return std::optional<SendImage>(image(c.programs, c.length, c.model)); }));
        k.runPauses(m);
        m.onChunk(headerReply(static_cast<std::uint8_t>(c.model)));
        k.runPauses(m);
        m.onChunk(Bytes{kFA});
        k.runPauses(m);
        m.onChunk(Bytes{kFA});
        ASSERT_EQ(r.outcomes.size(), 1u);
        EXPECT_TRUE(r.outcomes[0].ok());
        EXPECT_EQ(k.now, sendPausesMs(c.length, c.programs, c.model));
    }
}

TEST(LinkTimeouts, ImageWait) {
    // 300000 at model 34 gives 100000 + 75000 + 2000 = 177000. 491520 would exceed the cap and
    // gives 180000. Zero length leaves only the 2000.
    EXPECT_EQ(imageReplyTimeoutMs(300000, 34), 177000);
    EXPECT_EQ(imageReplyTimeoutMs(65536, 161), 72229);
    EXPECT_EQ(imageReplyTimeoutMs(491520, 34), 180000) << "at most three minutes";
    EXPECT_EQ(imageReplyTimeoutMs(0, 34), 2000);
}

TEST(LinkTimeouts, PauseTable) {
    struct Case {
        int m, pause;
    };
    // The pause rises in steps as m grows, and the cases check both ends of most bands, such as 6
    // and 10 for 500 or 201 and 240 for 800.
    for (Case c :
         {Case{0, 75}, Case{1, 100}, Case{2, 200}, Case{3, 300}, Case{4, 400}, Case{5, 400}, Case{6, 500},
          Case{10, 500}, Case{11, 600}, Case{25, 600}, Case{26, 650}, Case{50, 650}, Case{51, 700},
          Case{100, 700}, Case{101, 750}, Case{200, 750}, Case{201, 800}, Case{240, 800}})
        EXPECT_EQ(imagePause(c.m), c.pause) << c.m;
}

// Parameter blocks of model code 18: one byte per write, 200 ms after each of the first five.
TEST_F(LinkMachineTest, Code18BlocksPacing) {
    SendImage img = image(2, 4000, 18);
    // The sum counts every written byte: 0x01 plus 1087 bytes of 0xFF.
    img.paramBlocks[0] = 0x01; // the sum counts every byte written
    startSend(img);
    clock.runPauses(machine);
    reply(headerReply(18));
    port.writes.clear();
    EXPECT_EQ(clock.runPauses(machine), kSettleMs + 5 * 200);
    // One write per byte for both blocks, plus the two-byte sum.
    ASSERT_EQ(port.writes.size(), 2 * 544 + 1u);
    EXPECT_EQ(port.writes[0], Bytes{0x01});
    const std::uint32_t sum = 0x01 + (2 * 544 - 1) * 0xFF;
    EXPECT_EQ(port.writes.back(),
              (Bytes{static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)}));
}

// Model code 161: 500 ms after every 128th byte of the blocks; in the image 500 ms after every
// even full chunk on top of the chunk pause.
TEST_F(LinkMachineTest, Code161Pacing) {
    startSend(image(2, 4096, 161));
    clock.runPauses(machine);
    reply(headerReply(161));
    port.writes.clear();
    // 1088 bytes: pauses after 128, 256, ... 1024: 8 of them.
    EXPECT_EQ(clock.runPauses(machine), kSettleMs + 8 * 500);
    // For model 161 the blocks also go out one byte per write, plus the sum.
    EXPECT_EQ(port.writes.size(), 1088 + 1u);
    reply({kFA});
    port.writes.clear();
    // 8 chunks, M = 2: P = 200, 20 ms; chunk 1: 20, 2: 520, 3: 20, 4: 500, 5: 20, 6: 520, 7: 20, 8: last.
    EXPECT_EQ(clock.runPauses(machine), kSettleMs + 20 + 520 + 20 + 500 + 20 + 520 + 20);
    EXPECT_EQ(port.writes.size(), 8u);
}

TEST_F(LinkMachineTest, RefusedWritesAreLeftToTheReplyOrTheTimeOut) {
    // Every other model: a refused block ends the step, and the sum covers what went out.
    startSend(image(3, 4000));
    clock.runPauses(machine);
    reply(headerReply());
    port.writes.clear();
    // The second write is refused. Writing stops, no sum is sent, and only the reply timer's
    // time-out ends the step.
    port.refuseAfter = 1;
    clock.runPauses(machine);
    EXPECT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(clock.remaining(LinkTimer::Reply), kBlocksReplyMs);
    clock.advance(machine, kBlocksReplyMs);
    EXPECT_EQ(outcome().result, LinkResult::TimedOut);
    EXPECT_EQ(state.sendBusy, 0);
}

// ---- control commands ------------------------------------------------------------------------

struct CommandCase {
    std::uint8_t code;
    const char* accepted;
    const char* refusedStatus;
    const char* refusedBox;
};

class ControlCommandTest : public LinkMachineTest {
protected:
    void start(std::uint8_t code, const ScreenParams& params = {}) {
        ControlCommand c;
        // The address command has its own frame, and every other code uses commandFrame with card
        // 3.
        c.frame = code == kCmdAddress ? addressFrame(3) : commandFrame(code, 3);
        c.modelCode = 34;
        c.current = params;
        ASSERT_TRUE(machine.startCommand(0, c));
        EXPECT_EQ(state.sendBusy, 1);
        clock.runPauses(machine);
        // linkState holds the command code while its reply is awaited.
        EXPECT_EQ(state.linkState, code);
        EXPECT_EQ(port.stream(), c.frame);
        EXPECT_EQ(port.writes.size(), c.frame.size()) << "one byte per write";
        EXPECT_EQ(clock.remaining(LinkTimer::Reply), kCommandReplyMs);
    }
};

TEST_F(ControlCommandTest, AcceptedRefusedAndTimedOut) {
    const CommandCase cases[] = {
        {145, "校时成功", "校时失败，请重新发送", "校时失败"},
        {146, "软件开机成功", "软件开机失败，请重新发送", "软件开机失败"},
        {147, "软件关机成功", "软件关机失败，请重新发送", "软件关机失败"},
        {148, "屏参设置成功", "屏参设置失败，请重新发送", "屏参设置失败"},
        {149, "定时开关机设置成功", "定时开关机设置失败，请重新发送", "定时开关机设置失败"},
        {152, "亮度调节设置成功", "亮度调节设置失败，请重新发送", "亮度调节设置失败"},
        {153, "亮度调节设置成功", "亮度调节设置失败，请重新发送", "亮度调节设置失败"},
        {154, "485地址设置成功", "485地址设置失败，请重新发送", "485地址设置失败"},
        {150, nullptr, "读取版本失败，请重新发送", "读取版本失败"},
        {155, nullptr, "回读屏参失败，请检查连线", "回读屏参失败"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        if (c.accepted) {
            report = {};
            start(c.code);
            // Code 148 compares this model byte with modelCode 34, and the other codes only need
            // FA.
            reply({kFA, 34}); // 148 checks the model it sent
            expectEnded(LinkResult::Accepted);
            EXPECT_EQ(report.statuses, std::vector<std::string>{c.accepted});
            EXPECT_EQ(report.boxes, std::vector<std::string>{c.accepted});
            // An accepted command resets linkState to 0.
            EXPECT_EQ(state.linkState, 0);
        }

        report = {};
        port.writes.clear();
        start(c.code);
        // Any first byte other than 0xFA refuses.
        reply({0x55});
        expectEnded(LinkResult::Refused);
        EXPECT_EQ(report.statuses, std::vector<std::string>{c.refusedStatus});
        EXPECT_EQ(report.boxes, std::vector<std::string>{c.refusedBox});

        report = {};
        port.writes.clear();
        start(c.code);
        clock.advance(machine, kCommandReplyMs);
        expectEnded(LinkResult::TimedOut);
        EXPECT_EQ(report.lastBox(), "通讯超时");
        // After a time-out linkState keeps the code, so a late FA still shows the accepted text,
        // but no second outcome is reported.
        EXPECT_EQ(state.linkState, c.code) << "a late answer is still told";
        reply({kFA, 34, 1, 2});
        if (c.accepted) {
            EXPECT_EQ(report.lastBox(), c.accepted);
        }
        EXPECT_EQ(report.outcomes.size(), 1u);
        EXPECT_EQ(state.sendBusy, 0);
        port.writes.clear();
    }
}

TEST_F(ControlCommandTest, ScreenParametersOfAnotherModelNameIt) {
    start(kCmdScreenParams);
    // Model code 98 differs from 34, so the box names the model the card reported.
    reply({kFA, 98});
    expectEnded(LinkResult::ModelMismatch);
    EXPECT_EQ(report.statuses, std::vector<std::string>{"控制板型号设定不符，请重新设定"});
    EXPECT_EQ(report.boxes, std::vector<std::string>{"控制板型号不符，请设定为 2ZU60"});
}

TEST_F(ControlCommandTest, VersionInHexWithTwoKindsOfComma) {
    start(kCmdReadVersion);
    reply({kFA, 0x02, 0x1A});
    expectEnded(LinkResult::Accepted);
    // Each version byte is shown as two-digit upper-case hex joined by a dot. The status uses a
    // full-width comma and the box an ASCII comma.
    EXPECT_EQ(report.lastStatus(), "读取版本成功，版本是02.1A");
    EXPECT_EQ(report.lastBox(), "读取版本成功,版本是02.1A");
    EXPECT_EQ(outcome().version, "02.1A");
}

TEST_F(ControlCommandTest, ReadBackDecodesOrSaysTheParametersAreWrong) {
    ScreenParams current;
    current.linkMode = 0;
    current.addr1 = 4;
    // Card 7, model 50 (index 3), 48 dots high, 256 dots wide (32 bytes), data polarity
    // inverted, 1/8 scan flow 1, two colours.
    const Bytes good = {kFA, 7, 50, 0x00, 48, 0x00, 32, 0x00, 0x55, 0x82, 1};
    // Reply layout: byte 1 is the card, byte 2 the model code, 3 and 4 the height, 5 and 6 the
    // width in bytes, 7 and 8 the polarities, 9 the scan and flow, 10 the colours.
    start(kCmdReadParams, current);
    reply(good);
    expectEnded(LinkResult::Accepted);
    EXPECT_EQ(report.lastBox(), "回读屏参成功");
    ASSERT_TRUE(outcome().readBack);
    const ReadBackParams& rb = *outcome().readBack;
    EXPECT_EQ(rb.cardAddress, 7);
    EXPECT_EQ(rb.params.modelIndex, 3);
    EXPECT_EQ(rb.params.displayHeight(), 48);
    EXPECT_EQ(rb.params.displayWidth(), 256);
    EXPECT_EQ(rb.params.dataPolarity, 1);
    EXPECT_EQ(rb.params.oePolarity, 0);
    EXPECT_EQ(rb.params.scanMode, 1);
    EXPECT_EQ(rb.params.dataFlow, 1);
    EXPECT_EQ(rb.params.colourMode, 1);
    // addr1 is taken from current, not from the reply.
    EXPECT_EQ(rb.params.addr1, 4) << "the port setting stays";

    report = {};
    Bytes wrong = good;
    wrong[9] = 0x46; // no such data flow
    port.writes.clear();
    start(kCmdReadParams, current);
    reply(wrong);
    expectEnded(LinkResult::WrongParams);
    EXPECT_EQ(report.lastStatus(), "屏参参数有误");
    EXPECT_EQ(report.lastBox(), "屏参参数有误");
    EXPECT_FALSE(outcome().readBack);
}

TEST(ReadBack, ModelCodes) {
    // 164 is the last entry of the model list; 165 and 166 are no model.
    EXPECT_EQ(modelIndexOfCode(18), 0);
    // Model codes map to list indexes 0 to 11, from 18 up to 164, and 0 has no index.
    EXPECT_EQ(modelIndexOfCode(163), 10);
    EXPECT_EQ(modelIndexOfCode(164), 11);
    EXPECT_FALSE(modelIndexOfCode(165));
    EXPECT_FALSE(modelIndexOfCode(166));
    EXPECT_FALSE(modelIndexOfCode(0));
}

TEST(ReadBack, EveryByteIsChecked) {
    const Bytes good = {kFA, 1, 164, 0x00, 32, 0x00, 64, 0x55, 0x00, 0x41, 0};
    auto decoded = decodeReadBack(good, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->params.modelIndex, 11);
    EXPECT_EQ(decoded->params.oePolarity, 1);
    struct Bad {
        std::size_t at;
        std::uint8_t value;
    };
    // Each case changes one byte of a good reply and must be refused: card 0, model codes 165 and
    // 166, height 33, width 63 bytes, 0x54 at byte 7, 0xAA at byte 8, unknown scan bytes and
    // colour 2.
    for (Bad b : {Bad{1, 0}, Bad{2, 165}, Bad{2, 166}, Bad{4, 33}, Bad{6, 63}, Bad{7, 0x54}, Bad{8, 0xAA},
                  Bad{9, 0x01}, Bad{9, 0x83}, Bad{9, 0x40}, Bad{10, 2}}) {
        Bytes r = good;
        r[b.at] = b.value;
        EXPECT_FALSE(decodeReadBack(r, {})) << "byte " << b.at << " = " << int(b.value);
    }
    EXPECT_FALSE(decodeReadBack(Bytes(good.begin(), good.begin() + 8), {})) << "a short reply";
}

TEST(OnOffTimes, AtLeastThreeMinutesApartCountedAroundMidnight) {
    struct Case {
        OnOffTimes t;
        bool tooClose;
    };
    // The gap is counted the short way around midnight in either direction and must be at least 3
    // minutes: 23:59 to 0:01 is 2 and too close, while 23:58 to 0:01 is 3 and allowed.
    for (Case c : {Case{{8, 0, 8, 0}, true}, Case{{8, 0, 8, 1}, true}, Case{{8, 0, 8, 2}, true},
                   Case{{8, 0, 8, 3}, false}, Case{{8, 3, 8, 0}, false}, Case{{8, 2, 8, 0}, true},
                   Case{{23, 59, 0, 1}, true}, Case{{0, 1, 23, 59}, true}, Case{{23, 58, 0, 1}, false},
                   Case{{8, 0, 20, 0}, false}})
        EXPECT_EQ(onOffTooClose(c.t), c.tooClose)
            << c.t.onHour << ":" << c.t.onMinute << " " << c.t.offHour << ":" << c.t.offMinute;
}

} // namespace
} // namespace brixel::link
