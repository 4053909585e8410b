#pragma once
// The virtual card: a controller card on a pseudo-terminal. It answers every command of the link
// as a card does (0xFA and the reply fields, or a refusal), checks frames, lengths and checksums,
// keeps what it received and decodes the received image into pictures. Faults can be injected so
// that the link's failure paths can be tried without hardware.

#include "link/Frames.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brixel::cardsim {

enum class Fault {
    None,
    NoReply, // never answers
    Refuse,  // answers every command with a refusal
    Model,   // reports another model code
    Size,    // reports another display size
    Slow,    // answers each command late (but within the link's wait)
    Drop,    // loses received bytes now and then
    Hangup,  // closes the line in the middle of a data image (or after the first answer)
};

// "none", "noreply", ... ; nullopt for an unknown name.
std::optional<Fault> faultByName(const std::string& name);
const std::vector<std::string>& faultNames();

inline constexpr int kSlowReplyMs = 1000;
inline constexpr int kDropEvery = 997; // bytes; a prime, so it falls in every block
// An unfinished block or image stream is refused after this silence (longer than any pause of
// the link's pacing).
inline constexpr int kStreamSilenceMs = 1500;
inline constexpr std::uint8_t kVersionMajor = 0x02;
inline constexpr std::uint8_t kVersionMinor = 0x10;
inline constexpr std::uint8_t kRefused = 0x00;

struct CardConfig {
    int modelCode = 34;
    int width = 512; // dots
    int height = 32;
    int colours = 1;             // 1 or 2
    std::filesystem::path store; // empty: keep nothing on disk
    Fault fault = Fault::None;
};

// What the card holds.
struct CardMemory {
    int address = 1;
    int width = 512;
    int height = 32;
    int colours = 1;
    std::uint8_t dataPolarity = 0x55;
    std::uint8_t oePolarity = 0x55;
    std::uint8_t scan = 0x41;
    bool displayOn = true;
    std::optional<link::ClockFields> clock;
    std::optional<std::vector<std::uint8_t>> onOff;      // bytes 8..12 of the last 149
    std::optional<std::vector<std::uint8_t>> brightness; // own bytes of the last 152 or 153
    int programCount = 0;
    std::vector<std::uint8_t> blocks; // programCount * 544
    std::vector<std::uint8_t> image;  // the data image as received
    int imagesReceived = 0;
    std::vector<std::uint8_t> commands; // every command code accepted or refused, in order
    std::vector<std::string> pictures;  // files written by the last decoding
};

class VirtualCard {
public:
    explicit VirtualCard(CardConfig config);
    ~VirtualCard();
    VirtualCard(const VirtualCard&) = delete;
    VirtualCard& operator=(const VirtualCard&) = delete;

    // Creates the pseudo-terminal. False with `error` set when the system has none to give.
    bool open(std::string& error);
    // The device a link opens ("/dev/pts/3").
    std::string devicePath() const { return device_; }

    // Serves the line until stop() or a hang-up fault. Blocking; run it on a thread of its own.
    void run();
    // Thread-safe; run() returns soon after.
    void stop();

    CardMemory memory() const;
    // A line for each command served, for a person watching ("145 校时 accepted").
    std::function<void(const std::string&)> log;

private:
    enum class Expect { Frame, Blocks, Image };

    void received(const std::uint8_t* bytes, std::size_t n);
    bool parseFrame();
    void handleFrame(const std::vector<std::uint8_t>& frame);
    void streamDone();
    void reply(std::vector<std::uint8_t> bytes, std::uint8_t code, bool accepted);
    void say(const std::string& line);
    void keep();
    void hangUp();

    CardConfig config_;
    int master_ = -1;
    int slave_ = -1; // held open so that the line survives the link closing it between steps
    int wake_[2] = {-1, -1};
    std::string device_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    CardMemory memory_;

    Expect expect_ = Expect::Frame;
    std::vector<std::uint8_t> buffer_;
    std::size_t streamLength_ = 0; // bytes the current block or image stream must bring
    std::uint32_t announcedLength_ = 0;
    int announcedCount_ = 0;
    long receivedTotal_ = 0;
    bool hungUp_ = false;
};

} // namespace brixel::cardsim
