#pragma once
// The send and the control commands as one state machine. It is driven by three events: a chunk
// of received bytes, a timer that fired and the port that was lost. It talks to an abstract port
// and an abstract clock, so the editor, brixelctl and the tests (a fake port and a fake clock)
// run the very same sequence.

#include "link/Frames.h"
#include "link/ReadBack.h"
#include "model/ScreenParams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brixel {
struct AppState;
}

namespace brixel::link {

// ---- time-outs and pauses ------------------------------------------------------------------

inline constexpr int kHeaderReplyMs = 4000;  // the card's answer to the send header
inline constexpr int kBlocksReplyMs = 6000;  // ... to the parameter blocks
inline constexpr int kCommandReplyMs = 2000; // ... to a control command
inline constexpr int kImageReplyBaseMs = 2000;
inline constexpr int kImageReplyMaxMs = 180000;
inline constexpr int kImageReplyPerKiB161Ms = 500; // model code 161 stores slowly
inline constexpr int kSettleMs = 2;                // before each frame or stream goes out

// Parameter blocks of model code 18: the card needs time after each of the first bytes.
inline constexpr int kCode18PausedBytes = 5;
inline constexpr int kCode18BytePauseMs = 200;
// Model code 161: its input buffer holds 128 bytes; after each 128 it needs half a second.
inline constexpr int kCode161BurstBytes = 128;
inline constexpr int kCode161BurstPauseMs = 500;

// Data image: 512-byte chunks, a pause after each that is not a multiple of 4 (the progress step).
inline constexpr std::size_t kImageChunkSize = 512;
inline constexpr int kChunksPerProgressStep = 4;
inline constexpr std::uint32_t kBytesPerProgressStep = 2048;
inline constexpr int kPauseUnitMs = 10;
inline constexpr int kPauseDivisor = 75;

// The wait for the card's answer to a data image of `dataLength` bytes.
int imageReplyTimeoutMs(std::uint32_t dataLength, int modelCode);
// The pause P (ms) picked from the progress bar's maximum dataLength div 2048; the sender pauses
// P div 75 times 10 ms after a chunk.
int imagePause(int progressMaximum);
// The pause after data-image chunk c (from 1); `fullChunk`: it held 512 bytes.
int imageChunkPauseMs(int chunk, bool fullChunk, int modelCode, int pause);

// Every pause the send of an image makes on its own (the settles, the pacing of the blocks and of
// the image), in ms: the least time a send can take besides the card's answers.
long sendPausesMs(std::uint32_t dataLength, int programCount, int modelCode);

// ---- texts ----------------------------------------------------------------------------------

inline constexpr const char* kTextLinkOk = "通讯成功";
inline constexpr const char* kTextSendOk = "数据发送成功";
inline constexpr const char* kTextSendFailed = "数据发送失败";
inline constexpr const char* kTextLinkFailed = "通讯失败，请重新发送";
inline constexpr const char* kTextSizeMismatch = "屏幕尺寸不符，请重新设定";
inline constexpr const char* kTextModelSetting = "控制板型号设定不符，请重新设定";
inline constexpr const char* kTextModelIs = "控制板型号不符，请设定为 ";
inline constexpr const char* kTextTimedOut = "通讯超时";
inline constexpr const char* kTextWaiting = "等待回复...";
// Not in the card's protocol: what this system says when the link cannot be used.
inline constexpr const char* kTextNetworkCannotSend = "网口通讯不能发送数据，请改用串口通讯";
inline constexpr const char* kTextUsbDiskCannotSend = "本显示屏为U盘通讯，请用\"存入U盘\"导出数据";
inline constexpr const char* kTextPortLost = "串口已断开，请检查连线后重新发送";
inline constexpr const char* kTextEmptyProgramme = "节目为空";

// The card's "accepted" byte.
inline constexpr std::uint8_t kAccepted = 0xFA;
inline constexpr std::size_t kReplyBufferSize = 20;

// ---- what the machine talks to --------------------------------------------------------------

// The serial port (TComm) or a fake.
class LinkPort {
public:
    virtual ~LinkPort() = default;
    // Opens the screen's port. On failure openError() is the box text and openHint() may name
    // what the user can do about it (shown in the status bar).
    virtual bool open() = 0;
    virtual std::string openError() const = 0;
    virtual std::string openHint() const { return {}; }
    // Queues the bytes; never blocks. False when the port refused them.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    virtual void close() = 0;
};

enum class LinkTimer {
    Reply, // the wait for the card's answer
    Pace,  // a pause between parts of a stream
};

// Single-shot timers (QTimer in the editor, a fake clock in the tests).
class LinkClock {
public:
    virtual ~LinkClock() = default;
    // (Re)starts the timer; the machine's onTimer(timer) follows after `ms` unless stopped.
    virtual void start(LinkTimer timer, int ms) = 0;
    virtual void stop(LinkTimer timer) = 0;
};

// How a command ended.
enum class LinkResult {
    Accepted,      // the card took it (and for the send, the whole image)
    Refused,       // the card answered with something other than 0xFA
    ModelMismatch, // the card is another model than the screen's setting
    SizeMismatch,  // the card drives another display size
    WrongParams,   // read-back: the card's parameters are none this system offers
    TimedOut,      // no answer in time
    PortLost,      // the device vanished
    PortFailed,    // the port could not be opened
    NotSent,       // busy, network or USB-disk mode, no programme, an empty image
};

struct LinkOutcome {
    std::uint8_t code = 0; // the command (151 for a programme send)
    LinkResult result = LinkResult::NotSent;
    std::vector<std::uint8_t> reply;        // the card's answer as received
    std::optional<ReadBackParams> readBack; // 155 accepted with valid parameters
    std::string version;                    // 150: "V1.V2"
    bool ok() const { return result == LinkResult::Accepted; }
};

// What the user is told. Status texts go to status panel 1, boxes to the information box.
class LinkReport {
public:
    virtual ~LinkReport() = default;
    virtual void status(const std::string& text) = 0;
    // Bytes nobody awaited: appended to status panel 1 as "FA 01 ".
    virtual void appendStatus(const std::string& text) = 0;
    virtual void box(const std::string& text) = 0;
    // The data image's progress bar: value of maximum (maximum 0 is a full bar at once).
    virtual void progressShown(int maximum) = 0;
    virtual void progress(int value) = 0;
    virtual void progressHidden() = 0;
    // The command is over: SendBusy is 0 again.
    virtual void finished(const LinkOutcome& outcome) = 0;
};

// ---- what a command carries ------------------------------------------------------------------

// A programme send: the screen's card image as built (parameter blocks and data image).
struct SendImage {
    std::uint8_t screenNo = 1;
    int modelCode = 34;
    int displayWidth = 512; // dots, what the card must report
    int displayHeight = 32;
    int programCount = 0;
    std::vector<std::uint8_t> paramBlocks; // programCount * 544 bytes
    std::vector<std::uint8_t> dataImage;   // at least dataLength bytes
    std::uint32_t dataLength = 0;          // before the cut to the model's limit
};

// A control command: its frame and, for 148, the model code sent.
struct ControlCommand {
    Frame frame;
    int modelCode = 0;    // 148: what the card must answer; 155: unused
    ScreenParams current; // 155: the screen's parameters the read-back replaces
    std::uint8_t code() const { return frame.size() > kCodeOffset ? frame[kCodeOffset] : 0; }
};

// ---- the machine ------------------------------------------------------------------------------

class LinkMachine {
public:
    LinkMachine(AppState& state, LinkPort& port, LinkClock& clock, LinkReport& report);

    // Starts a programme send in the screen's link mode (0 serial, 1 network, 2 USB disk).
    // `build` makes the card image once the port is open (nullopt: no programme). Returns false
    // when a command is under way (nothing happens then); otherwise finished() follows.
    template <typename Build> bool startSend(int linkMode, Build&& build) {
        const Begin begin = beginSend(linkMode);
        if (begin == Begin::Go)
            continueSend(build());
        return begin != Begin::Busy;
    }
    // Starts a control command. False when a command is under way.
    bool startCommand(int linkMode, const ControlCommand& command);

    // Events.
    void onChunk(std::span<const std::uint8_t> bytes);
    void onTimer(LinkTimer timer);
    void onPortLost();

    bool busy() const;
    const std::array<std::uint8_t, kReplyBufferSize>& replyBuffer() const { return reply_; }

private:
    enum class Stage {
        Idle,
        HeaderSettle,
        BlocksSettle,
        Blocks,
        ImageSettle,
        Image,
        Awaiting,
        CommandSettle
    };
    enum class Begin { Busy, Ended, Go };

    Begin beginSend(int linkMode);
    bool openForMode(int linkMode, const char* usbText);
    void portFailed();
    void continueSend(std::optional<SendImage> image);
    void finish(LinkResult result);
    void conclude(LinkResult result, const std::string& status, const std::string& box, bool late);
    void sendBlocks();
    void writeBlocks();
    void writeChecksumAndAwait();
    void startImage();
    void writeImage();
    void handleSendReply(bool late);
    void handleCommandReply(bool late);
    void showUnexpected(std::span<const std::uint8_t> bytes);
    bool writeBytewise(std::span<const std::uint8_t> bytes);
    void timedOut();

    AppState& state_;
    LinkPort& port_;
    LinkClock& clock_;
    LinkReport& report_;

    Stage stage_ = Stage::Idle;
    bool timedOut_ = false;
    std::array<std::uint8_t, kReplyBufferSize> reply_{};
    SendImage image_;
    std::uint32_t sendLength_ = 0; // DataLength after the cut to the model's limit
    ControlCommand command_;
    LinkOutcome outcome_;

    // Stream positions.
    std::size_t blockPos_ = 0; // bytes of the parameter blocks handed over (or skipped)
    std::uint32_t checksum_ = 0;
    std::size_t imagePos_ = 0;
    int chunk_ = 0;
    int progressMax_ = 0;
    int pause_ = 0;
};

// The status and box texts of the control commands (for the dialogs' own use as well).
struct CommandTexts {
    const char* accepted;
    const char* refusedStatus;
    const char* refusedBox;
};
// nullptr texts for codes that are not control commands.
const CommandTexts* commandTexts(std::uint8_t code);

// Hex of bytes nobody awaited: "FA 01 ".
std::string hexBytes(std::span<const std::uint8_t> bytes);

} // namespace brixel::link
