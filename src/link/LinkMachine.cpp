/*
 * Runs the card link as a state machine driven by events: a send goes header, then parameter
 * blocks with a 16-bit checksum, then the data image, and a control command is one frame with one
 * answer. Each part reopens the port, waits a settle pause on the Pace timer, writes, then waits
 * for one answer on the Reply timer. stage_ says what the next Pace tick does, while
 * state_.linkState holds the code of the awaited answer, by which onChunk routes it to
 * handleSendReply or handleCommandReply. Every path ends in finish(), which clears SendBusy and
 * hands the outcome to the report. The free functions compute the time-outs and pauses, so
 * sendPausesMs can predict a send's pacing.
 */
#include "link/LinkMachine.h"

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "model/AppState.h"

#include <algorithm>
#include <cstdio>

namespace brixel::link {

namespace {

// Stored in state_.linkState while the answer to the blocks or to the image is awaited; they share
// that field with the command codes, so onChunk can tell a send answer from a command answer.
constexpr std::uint8_t kStateBlocks = 11;
constexpr std::uint8_t kStateImage = 22;

// Accepted / refused texts of the control commands, by code.
struct CodeTexts {
    std::uint8_t code;
    CommandTexts texts;
};
// Each entry holds the accepted text, the refused status text and the refused box text;
// commandTexts finds them by a linear search, and both brightness codes share the same texts.
constexpr CodeTexts kCommandTexts[] = {
    {kCmdSetClock, {"校时成功", "校时失败，请重新发送", "校时失败"}},
    {kCmdDisplayOn, {"软件开机成功", "软件开机失败，请重新发送", "软件开机失败"}},
    {kCmdDisplayOff, {"软件关机成功", "软件关机失败，请重新发送", "软件关机失败"}},
    {kCmdScreenParams, {"屏参设置成功", "屏参设置失败，请重新发送", "屏参设置失败"}},
    {kCmdTimedOnOff, {"定时开关机设置成功", "定时开关机设置失败，请重新发送", "定时开关机设置失败"}},
    {kCmdReadVersion, {"读取版本成功", "读取版本失败，请重新发送", "读取版本失败"}},
    {kCmdBrightnessManual, {"亮度调节设置成功", "亮度调节设置失败，请重新发送", "亮度调节设置失败"}},
    {kCmdBrightnessTimes, {"亮度调节设置成功", "亮度调节设置失败，请重新发送", "亮度调节设置失败"}},
    {kCmdAddress, {"485地址设置成功", "485地址设置失败，请重新发送", "485地址设置失败"}},
    {kCmdReadParams, {"回读屏参成功", "回读屏参失败，请检查连线", "回读屏参失败"}},
};

// The buffer of 3 holds both digits and the terminator, e.g. 0xFA gives "FA".
std::string hex2(std::uint8_t b) {
    char s[3];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
}

// The box that names the card's own model, empty when its code is none of the list.
std::string modelIsText(std::uint8_t code) {
    // The first matching code wins; the text is kTextModelIs followed by that model's name, shown
    // when the card answers with a model code other than the one set.
    for (int i = 0; i < kModelCount; ++i)
        if (ModelCodeTable[static_cast<std::size_t>(i)] == code)
            return std::string(kTextModelIs) + std::string(ModelNameTable[static_cast<std::size_t>(i)]);
    return {};
}

} // namespace

// The wait grows with the image, e.g. 12000 bytes gives 4000 + 3000 + 2000 = 9000 ms, and model
// 161 adds 500 ms per whole KiB (11 here, so 14500 ms); the cap keeps the narrowing to int in
// range.
int imageReplyTimeoutMs(std::uint32_t dataLength, int modelCode) {
    std::int64_t ms = dataLength / 3 + dataLength / 4 + kImageReplyBaseMs;
    if (modelCode == 161)
        ms += static_cast<std::int64_t>(dataLength / 1024) * kImageReplyPerKiB161Ms;
    return static_cast<int>(std::min<std::int64_t>(ms, kImageReplyMaxMs));
}

// Thresholds are tried from the largest down and the first one m exceeds wins: m = 30 gives 650, m
// = 2 gives 200, m = 1 gives 100, and 0 or less falls through to 75.
int imagePause(int m) {
    struct Step {
        int above, pause;
    };
    constexpr Step steps[] = {{200, 800}, {100, 750}, {50, 700}, {25, 650}, {10, 600},
                              {5, 500},   {3, 400},   {2, 300},  {1, 200},  {0, 100}};
    for (Step s : steps)
        if (m > s.above)
            return s.pause;
    return 75;
}

// Two pauses add up: model 161 gets 500 ms after every even, full chunk (each 1024 bytes), and
// every chunk that is not a multiple of 4 gets pause / 75 * 10 ms in integer steps, e.g. pause 650
// gives 80 ms, so chunk 2 of model 161 waits 580 ms.
int imageChunkPauseMs(int chunk, bool fullChunk, int modelCode, int pause) {
    int ms = 0;
    if (modelCode == 161 && fullChunk && chunk % 2 == 0)
        ms += kCode161BurstPauseMs;
    if (chunk % kChunksPerProgressStep != 0)
        ms += pause / kPauseDivisor * kPauseUnitMs;
    return ms;
}

// Repeats the send's own pacing: three settles, the block pauses (model 18 only after its first 5
// bytes, model 161 after each 128), and the image pauses of chunks 1 to chunks - 1, which are all
// full since only the last can be short. E.g. 10240 bytes left after the cut, another model: 6 +
// 15 chunks × 50 ms = 756 ms.
long sendPausesMs(std::uint32_t dataLength, int programCount, int modelCode) {
    const std::uint32_t length = std::min(dataLength, cardimage::modelDataLimit(modelCode));
    long ms = 3 * kSettleMs;
    const long blockBytes = static_cast<long>(programCount) * static_cast<long>(cardimage::kBlockSize);
    if (modelCode == 18)
        ms += std::min<long>(blockBytes, kCode18PausedBytes) * kCode18BytePauseMs;
    else if (modelCode == 161)
        ms += blockBytes / kCode161BurstBytes * kCode161BurstPauseMs;
    // Picked the same way as in startImage, so the predicted pause matches the one used.
    const int pause = imagePause(static_cast<int>(length / kBytesPerProgressStep));
    const int chunks = static_cast<int>((length + kImageChunkSize - 1) / kImageChunkSize);
    for (int c = 1; c < chunks; ++c) // none after the last
        ms += imageChunkPauseMs(c, true, modelCode, pause);
    return ms;
}

// A null result marks a code as no control command, which is how onChunk separates command answers
// from send answers.
const CommandTexts* commandTexts(std::uint8_t code) {
    for (const CodeTexts& t : kCommandTexts)
        if (t.code == code)
            return &t.texts;
    return nullptr;
}

// Each byte is followed by a space; empty input gives an empty string.
std::string hexBytes(std::span<const std::uint8_t> bytes) {
    std::string s;
    for (std::uint8_t b : bytes)
        s += hex2(b) + ' ';
    return s;
}

LinkMachine::LinkMachine(AppState& state, LinkPort& port, LinkClock& clock, LinkReport& report)
    : state_(state), port_(port), clock_(clock), report_(report) {}

// Reads the shared SendBusy flag rather than stage_, so the flag in AppState is what locks out a
// second command.
bool LinkMachine::busy() const {
    return state_.sendBusy != 0;
}

// The time-out flag is cleared first, so a late answer to an earlier command is no longer taken as
// late. Ended means finish() has already been reported; Busy reports nothing; SendBusy is set only
// once the port is open.
LinkMachine::Begin LinkMachine::beginSend(int linkMode) {
    if (busy())
        return Begin::Busy;
    outcome_ = {};
    outcome_.code = kCmdSendHeader;
    timedOut_ = false;
    if (!openForMode(linkMode, kTextUsbDiskCannotSend))
        return Begin::Ended;
    state_.sendBusy = 1;
    return Begin::Go;
}

// Mode 1 always ends with the network text; any other non-zero mode ends with usbText, or silently
// when it is null. Every false return has already called finish(); on true the port is left open.
bool LinkMachine::openForMode(int linkMode, const char* usbText) {
    if (linkMode == 1) {
        // The network link transmits nothing: end here rather than wait for an answer that
        // cannot come.
        report_.status(kTextNetworkCannotSend);
        finish(LinkResult::NotSent);
        return false;
    }
    if (linkMode != 0) {
        if (usbText)
            report_.status(usbText);
        finish(LinkResult::NotSent);
        return false;
    }
    if (!port_.open()) {
        portFailed();
        return false;
    }
    return true;
}

// The hint goes to the status bar only when non-empty; the open error always goes to the box.
void LinkMachine::portFailed() {
    if (std::string hint = port_.openHint(); !hint.empty())
        report_.status(hint);
    report_.box(port_.openError());
    finish(LinkResult::PortFailed);
}

// The image is checked only after the port opened, so an empty programme closes it again. The data
// image is padded with kAbsent up to the cut length, and the blocks are resized to exactly
// programCount whole blocks, so writeBlocks can always take full blocks.
void LinkMachine::continueSend(std::optional<SendImage> image) {
    if (!image || image->dataLength == 0 || image->programCount <= 0) {
        port_.close();
        report_.status(kTextEmptyProgramme);
        finish(LinkResult::NotSent);
        return;
    }
    image_ = std::move(*image);
    sendLength_ = std::min(image_.dataLength, cardimage::modelDataLimit(image_.modelCode));
    if (image_.dataImage.size() < sendLength_)
        image_.dataImage.resize(sendLength_, cardimage::kAbsent); // never read past what was built
    image_.paramBlocks.resize(static_cast<std::size_t>(image_.programCount) * cardimage::kBlockSize,
                              cardimage::kAbsent);
    reply_.fill(0);
    stage_ = Stage::HeaderSettle;
    clock_.start(LinkTimer::Pace, kSettleMs);
}

// Returns true even when the link mode ends the command, because finish() was reported; false only
// when busy. The command is copied so its frame stays valid through the settle.
bool LinkMachine::startCommand(int linkMode, const ControlCommand& command) {
    if (busy())
        return false;
    outcome_ = {};
    outcome_.code = command.code();
    timedOut_ = false;
    if (!openForMode(linkMode, nullptr))
        return true;
    state_.sendBusy = 1;
    command_ = command;
    reply_.fill(0);
    stage_ = Stage::CommandSettle;
    clock_.start(LinkTimer::Pace, kSettleMs);
    return true;
}

// The result is ignored by the callers; a byte the port refuses ends the frame there.
bool LinkMachine::writeBytewise(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes)
        if (!port_.write(std::span(&b, 1)))
            return false; // the missing bytes surface as a refusal or a time-out
    return true;
}

// A Reply timer that fires while idle is dropped. A Pace tick either writes the first frame or
// stream after a settle, or resumes the blocks or the image after a pacing pause.
void LinkMachine::onTimer(LinkTimer timer) {
    if (timer == LinkTimer::Reply) {
        if (stage_ != Stage::Idle)
            timedOut();
        return;
    }
    switch (stage_) {
    case Stage::HeaderSettle:
        writeBytewise(sendHeaderFrame(image_.screenNo, image_.programCount, sendLength_));
        clock_.start(LinkTimer::Reply, kHeaderReplyMs);
        state_.linkState = kCmdSendHeader;
        stage_ = Stage::Awaiting;
        break;
    case Stage::BlocksSettle:
        stage_ = Stage::Blocks;
        writeBlocks();
        break;
    case Stage::Blocks:
        writeBlocks();
        break;
    case Stage::ImageSettle:
        report_.progressShown(progressMax_);
        stage_ = Stage::Image;
        writeImage();
        break;
    case Stage::Image:
        writeImage();
        break;
    case Stage::CommandSettle:
        writeBytewise(command_.frame);
        clock_.start(LinkTimer::Reply, kCommandReplyMs);
        state_.linkState = command_.code();
        stage_ = Stage::Awaiting;
        break;
    case Stage::Idle:
    case Stage::Awaiting:
        break;
    }
}

// The port is reopened because onChunk closed it on the header's answer. The checksum starts at 0
// and sums every byte actually written.
void LinkMachine::sendBlocks() {
    if (!port_.open()) {
        // Nothing would end the send: no reply can come on a port that is not open.
        portFailed();
        return;
    }
    reply_.fill(0);
    checksum_ = 0;
    blockPos_ = 0;
    // An early answer (a card that refuses at once) is the answer to the blocks.
    state_.linkState = kStateBlocks;
    stage_ = Stage::BlocksSettle;
    clock_.start(LinkTimer::Pace, kSettleMs);
}

// Each call resumes at blockPos_. For models 18 and 161 it returns after arming a Pace pause, and
// onTimer comes back here: model 18 pauses after each of its first 5 bytes, model 161 after every
// 128th. A refused byte jumps to the next block boundary, e.g. 600 with 544-byte blocks goes to
// 1088, and skipped bytes stay out of the checksum. Other models write whole blocks and stop at
// the first refused one.
void LinkMachine::writeBlocks() {
    const std::size_t total = image_.paramBlocks.size();
    const int code = image_.modelCode;
    if (code == 18 || code == 161) {
        // These cards take the blocks one byte per write and need pauses to store them.
        while (blockPos_ < total) {
            const std::uint8_t b = image_.paramBlocks[blockPos_];
            if (!port_.write(std::span(&b, 1))) {
                blockPos_ = (blockPos_ / cardimage::kBlockSize + 1) * cardimage::kBlockSize;
                continue; // the rest of this block is lost; the next block goes on
            }
            checksum_ += b;
            const std::size_t written = ++blockPos_;
            if (code == 18 && written <= static_cast<std::size_t>(kCode18PausedBytes)) {
                clock_.start(LinkTimer::Pace, kCode18BytePauseMs);
                return;
            }
            if (code == 161 && written % kCode161BurstBytes == 0) {
                clock_.start(LinkTimer::Pace, kCode161BurstPauseMs);
                return;
            }
        }
    } else {
        for (; blockPos_ < total; blockPos_ += cardimage::kBlockSize) {
            std::span<const std::uint8_t> block(image_.paramBlocks.data() + blockPos_, cardimage::kBlockSize);
            if (!port_.write(block))
                break;
            for (std::uint8_t b : block)
                checksum_ += b;
        }
    }
    writeChecksumAndAwait();
}

// Only the low 16 bits go out, high byte first: a sum of 0x12345 is sent as 0x23 0x45. The write's
// result is not checked; a lost checksum shows as a refusal or a time-out.
void LinkMachine::writeChecksumAndAwait() {
    const std::uint8_t sum[2] = {static_cast<std::uint8_t>(checksum_ >> 8),
                                 static_cast<std::uint8_t>(checksum_)};
    port_.write(sum);
    clock_.start(LinkTimer::Reply, kBlocksReplyMs);
    state_.linkState = kStateBlocks;
    stage_ = Stage::Awaiting;
}

// The Reply timer starts before the settle, so its time-out covers the whole stream plus the
// card's answer; the Pace timer runs beside it.
void LinkMachine::startImage() {
    if (!port_.open()) {
        portFailed();
        return;
    }
    state_.linkState = kStateImage;
    clock_.start(LinkTimer::Reply, imageReplyTimeoutMs(sendLength_, image_.modelCode));
    reply_.fill(0);
    imagePos_ = 0;
    chunk_ = 0;
    // One progress step is 2048 bytes, which is 4 chunks, matching the values writeImage reports
    // as chunk_ / 4.
    progressMax_ = static_cast<int>(sendLength_ / kBytesPerProgressStep);
    pause_ = imagePause(progressMax_);
    stage_ = Stage::ImageSettle;
    clock_.start(LinkTimer::Pace, kSettleMs);
}

// A refused chunk stops the stream and the machine just waits on the Reply timer already running.
// For models other than 161 a chunk that is a multiple of 4 has no pause and the loop goes
// straight on; any other chunk pauses at least 10 ms.
void LinkMachine::writeImage() {
    while (imagePos_ < sendLength_) {
        const std::size_t len = std::min<std::size_t>(kImageChunkSize, sendLength_ - imagePos_);
        if (!port_.write(std::span(image_.dataImage.data() + imagePos_, len)))
            break;
        imagePos_ += len;
        ++chunk_;
        if (chunk_ % kChunksPerProgressStep == 0)
            report_.progress(chunk_ / kChunksPerProgressStep);
        if (imagePos_ >= sendLength_)
            break; // no pause after the last chunk: nothing follows it
        if (int ms = imageChunkPauseMs(chunk_, len == kImageChunkSize, image_.modelCode, pause_); ms > 0) {
            clock_.start(LinkTimer::Pace, ms);
            return;
        }
    }
    report_.progressHidden();
    report_.status(kTextWaiting);
    stage_ = Stage::Awaiting;
}

// Each chunk is taken as a whole answer. It counts as awaited outside the header or command settle
// and outside Idle, when linkState holds a send state or a command code; anything else is only
// shown as hex. An awaited answer during the Blocks or Image stages stops the Pace timer, so the
// rest of that stream is never written. The buffer keeps at most the first 20 bytes, zero-filled
// after them.
void LinkMachine::onChunk(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    const bool settling = stage_ == Stage::HeaderSettle || stage_ == Stage::CommandSettle;
    const int code = state_.linkState;
    const bool sendCode = code == kCmdSendHeader || code == kStateBlocks || code == kStateImage;
    const bool commandCode = commandTexts(static_cast<std::uint8_t>(code)) != nullptr;
    const bool awaited = !settling && stage_ != Stage::Idle && (sendCode || commandCode);
    // After a time-out the awaited code stays: a late final answer is still told to the user,
    // but a late answer to the header or the blocks never resumes a send that has ended.
    const bool late = stage_ == Stage::Idle && timedOut_ && (code == kStateImage || commandCode);
    if (!awaited && !late) {
        showUnexpected(bytes);
        return;
    }

    clock_.stop(LinkTimer::Reply);
    reply_.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), reply_.size()), reply_.begin());
    if (!late) {
        clock_.stop(LinkTimer::Pace);
        if (stage_ == Stage::Image || stage_ == Stage::ImageSettle)
            report_.progressHidden();
        port_.close();
        outcome_.reply.assign(bytes.begin(), bytes.end());
    }
    if (sendCode)
        handleSendReply(late);
    else
        handleCommandReply(late);
}

// A late answer only shows its texts: finish() already ran at the time-out.
void LinkMachine::conclude(LinkResult result, const std::string& status, const std::string& box, bool late) {
    if (!status.empty())
        report_.status(status);
    if (!box.empty())
        report_.box(box);
    if (!late)
        finish(result);
}

// linkState is cleared before deciding, so only sendBlocks or startImage arm it again. The header
// answer holds the model code in byte 1, the height in bytes 2–3 and width / 8 in bytes 4–5,
// big-endian; a 512 × 32 screen must answer 32 and 64.
void LinkMachine::handleSendReply(bool late) {
    const std::uint8_t* r = reply_.data();
    const bool accepted = r[0] == kAccepted;
    switch (state_.linkState) {
    case kCmdSendHeader: {
        state_.linkState = 0;
        if (!accepted)
            return conclude(LinkResult::Refused, kTextLinkFailed, kTextLinkFailed, late);
        if (r[1] != image_.modelCode)
            return conclude(LinkResult::ModelMismatch, kTextModelSetting, modelIsText(r[1]), late);
        if (getBe16(r + 2) != image_.displayHeight || getBe16(r + 4) != image_.displayWidth / 8)
            return conclude(LinkResult::SizeMismatch, kTextSizeMismatch, kTextSizeMismatch, late);
        report_.status(kTextLinkOk);
        sendBlocks();
        return;
    }
    case kStateBlocks:
        state_.linkState = 0;
        if (!accepted)
            return conclude(LinkResult::Refused, kTextLinkFailed, kTextLinkFailed, late);
        report_.status(kTextLinkOk);
        // When the cut leaves no image bytes, the send ends after the blocks.
        if (sendLength_ == 0)
            return conclude(LinkResult::Accepted, kTextSendOk, kTextSendOk, late);
        startImage();
        return;
    default: // the data image
        state_.linkState = 0;
        if (accepted)
            return conclude(LinkResult::Accepted, kTextSendOk, kTextSendOk, late);
        return conclude(LinkResult::Refused, kTextSendFailed, kTextSendFailed, late);
    }
}

// commandTexts cannot return null here, because onChunk routes only command codes to this method.
// The outcome fields are set only for answers that are not late.
void LinkMachine::handleCommandReply(bool late) {
    const std::uint8_t* r = reply_.data();
    const bool accepted = r[0] == kAccepted;
    const auto code = static_cast<std::uint8_t>(state_.linkState);
    const CommandTexts& t = *commandTexts(code);
    state_.linkState = 0;
    if (!accepted)
        return conclude(LinkResult::Refused, t.refusedStatus, t.refusedBox, late);
    switch (code) {
    case kCmdScreenParams:
        if (r[1] != command_.modelCode)
            return conclude(LinkResult::ModelMismatch, kTextModelSetting, modelIsText(r[1]), late);
        break;
    case kCmdReadVersion: {
        // Bytes 1 and 2 as hex, e.g. 0x01 0x23 gives "01.23".
        const std::string v = hex2(r[1]) + "." + hex2(r[2]);
        if (!late)
            outcome_.version = v;
        return conclude(LinkResult::Accepted, "读取版本成功，版本是" + v, "读取版本成功,版本是" + v, late);
    }
    case kCmdReadParams: {
        // Decodes the whole 20-byte buffer against the screen's current parameters; nullopt ends
        // the command as WrongParams.
        std::optional<ReadBackParams> params = decodeReadBack(reply_, command_.current);
        if (!params)
            return conclude(LinkResult::WrongParams, kTextReadBackWrong, kTextReadBackWrong, late);
        if (!late)
            outcome_.readBack = params;
        break;
    }
    default:
        break;
    }
    conclude(LinkResult::Accepted, t.accepted, t.accepted, late);
}

void LinkMachine::showUnexpected(std::span<const std::uint8_t> bytes) {
    report_.appendStatus(hexBytes(bytes));
}

// Stopping Pace too keeps any paused stream from resuming after the end. timedOut_ lets a late
// final answer still be reported.
void LinkMachine::timedOut() {
    clock_.stop(LinkTimer::Pace);
    clock_.stop(LinkTimer::Reply);
    if (stage_ == Stage::Image || stage_ == Stage::ImageSettle)
        report_.progressHidden();
    port_.close();
    timedOut_ = true;
    report_.status(kTextTimedOut);
    report_.box(kTextTimedOut);
    finish(LinkResult::TimedOut); // the awaited code stays in LinkState
}

// Unlike a time-out it clears linkState, so no answer after the loss is accepted as late.
void LinkMachine::onPortLost() {
    if (stage_ == Stage::Idle)
        return;
    clock_.stop(LinkTimer::Pace);
    clock_.stop(LinkTimer::Reply);
    if (stage_ == Stage::Image || stage_ == Stage::ImageSettle)
        report_.progressHidden();
    port_.close();
    state_.linkState = 0;
    report_.status(kTextPortLost);
    report_.box(kTextPortLost);
    finish(LinkResult::PortLost);
}

// The only place SendBusy goes back to 0, and the only call to finished().
void LinkMachine::finish(LinkResult result) {
    stage_ = Stage::Idle;
    state_.sendBusy = 0;
    outcome_.result = result;
    report_.finished(outcome_);
}

} // namespace brixel::link
