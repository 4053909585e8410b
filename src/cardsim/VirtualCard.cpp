/*
 * Plays a controller card on a pseudo-terminal, and open() must succeed before run(). run() polls
 * the master side and passes bytes to received(). In frame mode, parseFrame() finds the preamble
 * and cuts whole frames for handleFrame(). An accepted send-header frame switches the card to a
 * block stream and then an image stream, each finished by streamDone(). Every answer goes through
 * reply(), which records the code, logs it and applies the reply faults. memory_ is guarded by
 * mutex_ for memory() callers on other threads, while the parsing state is used only along run()'s
 * calls.
 */
#include "cardsim/VirtualCard.h"

#include "base/AtomicFile.h"
#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"
#include "cardsim/ImageDecoder.h"
#include "link/LinkMachine.h"

#include <QBuffer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace brixel::cardsim {

namespace ci = cardimage;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The table's order is the order faultNames() gives.
const std::vector<std::pair<std::string, Fault>>& faultTable() {
    static const std::vector<std::pair<std::string, Fault>> table = {
        {"none", Fault::None},   {"noreply", Fault::NoReply}, {"refuse", Fault::Refuse},
        {"model", Fault::Model}, {"size", Fault::Size},       {"slow", Fault::Slow},
        {"drop", Fault::Drop},   {"hangup", Fault::Hangup},
    };
    return table;
}

// The length of each command's frame.
std::size_t frameLength(std::uint8_t code) {
    // 0 marks an unknown code, which parseFrame() then refuses. The four short commands share one
    // length.
    switch (code) {
    case link::kCmdSetClock:
        return link::kClockFrameSize;
    case link::kCmdScreenParams:
        return link::kScreenParamsFrameSize;
    case link::kCmdTimedOnOff:
        return link::kOnOffFrameSize;
    case link::kCmdSendHeader:
        return link::kSendHeaderSize;
    case link::kCmdBrightnessManual:
        return link::kBrightnessManualSize;
    case link::kCmdBrightnessTimes:
        return link::kBrightnessTimesSize;
    case link::kCmdAddress:
        return link::kAddressFrameSize;
    case link::kCmdDisplayOn:
    case link::kCmdDisplayOff:
    case link::kCmdReadVersion:
    case link::kCmdReadParams:
        return link::kShortestFrame;
    default:
        return 0;
    }
}

// For example, 0x59 is 59 and passes a 0..59 range, while 0x5A fails because its low nibble is
// above 9.
bool isBcd(std::uint8_t b, int lo, int hi) {
    if ((b >> 4) > 9 || (b & 0x0F) > 9)
        return false;
    const int v = (b >> 4) * 10 + (b & 0x0F);
    return v >= lo && v <= hi;
}

// For example, 0x23 gives 23. The digits are not checked here.
int fromBcd(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

// The model code the card reports: its own, or another one when told to lie.
std::uint8_t reportedModel(const CardConfig& c) {
    if (c.fault != Fault::Model)
        return static_cast<std::uint8_t>(c.modelCode);
    // Swaps between 50 and 66, so the reported code always differs from the real one; any other
    // model reports 50.
    return c.modelCode == 50 ? 66 : 50;
}

} // namespace

std::optional<Fault> faultByName(const std::string& name) {
    for (const auto& [n, f] : faultTable())
        if (n == name)
            return f;
    return std::nullopt;
}

const std::vector<std::string>& faultNames() {
    // The list is built once, on the first call.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& entry : faultTable())
            v.push_back(entry.first);
        return v;
    }();
    return names;
}

// The card starts with the configured size and colour count; the other settings keep CardMemory's
// defaults.
VirtualCard::VirtualCard(CardConfig config) : config_(std::move(config)) {
    memory_.width = config_.width;
    memory_.height = config_.height;
    memory_.colours = config_.colours;
}

VirtualCard::~VirtualCard() {
    // hangUp() sets the descriptors it closes to -1, so nothing is closed twice.
    for (int fd : {master_, slave_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

bool VirtualCard::open(std::string& error) {
    // If a step fails, the descriptors already opened are closed by the destructor.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("no pseudo-terminal name: ") + std::strerror(errno);
        return false;
    }
    device_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return false;
    }
    // A card's line is raw: no echo, no line editing, every byte as it is.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // stop() writes to this pipe to wake poll(). Non-blocking, so that write never blocks.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void VirtualCard::stop() {
    // The byte wakes a poll() that would otherwise wait forever in frame mode.
    stopping_ = true;
    if (wake_[1] >= 0) {
        const char c = 1;
        (void)::write(wake_[1], &c, 1);
    }
}

CardMemory VirtualCard::memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void VirtualCard::say(const std::string& line) {
    if (log)
        log(line);
}

void VirtualCard::run() {
    std::uint8_t buf[4096];
    while (!stopping_ && !hungUp_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Frames may wait forever. A block or image stream ends after kStreamSilenceMs of silence.
        const int timeout = expect_ == Expect::Frame ? -1 : kStreamSilenceMs;
        const int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (n == 0) {
            // A block or image stream that stopped coming short of its length: refused, and the
            // card waits for frames again.
            say("stream of " + std::to_string(streamLength_) + " bytes broke off after " +
                std::to_string(buffer_.size()));
            // The refusal carries 11 or 22 as its code, as streamDone() does for the same stream.
            const std::uint8_t step = expect_ == Expect::Blocks ? 11 : 22;
            expect_ = Expect::Frame;
            buffer_.clear();
            reply({kRefused}, step, false);
            continue;
        }
        // A readable wake pipe means stop() was called, and it is checked before any data.
        if (fds[1].revents & POLLIN)
            break;
        if (fds[0].revents & POLLIN) {
            // A read of 0 and the errors EAGAIN, EINTR and EIO keep the loop going; any other
            // error ends it.
            const ssize_t got = ::read(master_, buf, sizeof buf);
            if (got > 0)
                received(buf, static_cast<std::size_t>(got));
            else if (got < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                break;
        } else if (fds[0].revents & (POLLERR | POLLNVAL)) {
            break;
        } else if (fds[0].revents & POLLHUP) {
            // Only the link's side closed (it opens the line again for every step); our own
            // slave keeps the line up, so this is rare. Wait a little rather than spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

void VirtualCard::received(const std::uint8_t* bytes, std::size_t n) {
    // Bytes are taken one at a time, so a change of mode takes effect from the very next byte. A
    // hang-up drops the rest of the chunk.
    for (std::size_t i = 0; i < n && !hungUp_; ++i) {
        ++receivedTotal_;
        // The count runs over the whole session, so the 997th, 1994th and later bytes are lost
        // whatever their position.
        if (config_.fault == Fault::Drop && receivedTotal_ % kDropEvery == 0)
            continue;
        buffer_.push_back(bytes[i]);
        if (expect_ == Expect::Frame) {
            // parseFrame() returns true only after an unknown code, so the rest of the buffer is
            // searched again.
            while (parseFrame()) {
            }
        } else if (buffer_.size() >= streamLength_) {
            // Because it is checked after every byte, a stream completes at exactly streamLength_
            // bytes.
            streamDone();
        } else if (config_.fault == Fault::Hangup && expect_ == Expect::Image &&
                   buffer_.size() >= streamLength_ / 2) {
            // With a 1000-byte image, the line closes once 500 bytes have arrived.
            hangUp();
        }
    }
}

// Serves the frame at the start of the buffer once it is whole. True when the buffer should be
// looked at again.
bool VirtualCard::parseFrame() {
    // Skip anything before the preamble.
    static const Bytes preamble = {0xFE, 0xFE, 0xFE, 0xFE, 0xEA};
    auto start = std::search(buffer_.begin(), buffer_.end(), preamble.begin(), preamble.end());
    if (start == buffer_.end()) {
        // Keep a possible partial preamble only.
        if (buffer_.size() > preamble.size())
            buffer_.erase(buffer_.begin(), buffer_.end() - static_cast<long>(preamble.size()));
        return false;
    }
    buffer_.erase(buffer_.begin(), start);
    if (buffer_.size() <= link::kCodeOffset)
        return false;
    const std::uint8_t code = buffer_[link::kCodeOffset];
    const std::size_t len = frameLength(code);
    // Only the preamble is dropped, so the next search can find a later preamble within the rest.
    if (len == 0) {
        say("unknown command " + std::to_string(code));
        reply({kRefused}, code, false);
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(preamble.size()));
        return true;
    }
    if (buffer_.size() < len)
        return false;
    Bytes frame(buffer_.begin(), buffer_.begin() + static_cast<long>(len));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(len));
    handleFrame(frame);
    return false; // bytes are parsed as they come: nothing follows the frame yet
}

void VirtualCard::handleFrame(const Bytes& f) {
    const std::uint8_t code = f[link::kCodeOffset];
    // The address command must carry link::kAnyCard in bytes 6 and 7, and the new address twice,
    // non-zero. Other frames need bytes 6 and 7 equal.
    const bool anyCard = code == link::kCmdAddress;
    bool ok = f.back() == link::kFrameEnd;
    if (anyCard)
        ok = ok && f[6] == link::kAnyCard && f[7] == link::kAnyCard && f[8] == f[9] && f[8] != 0;
    else
        ok = ok && f[6] == f[7];

    Bytes answer = {link::kAccepted};
    // The lock is released before reply(), which takes mutex_ itself; std::mutex cannot be locked
    // twice by one thread.
    std::unique_lock lock(mutex_);
    switch (code) {
    case link::kCmdSetClock:
        // The year is two BCD bytes, high part last: 0x12 and 0x34 give 1234.
        ok = ok && isBcd(f[8], 0, 59) && isBcd(f[9], 0, 59) && isBcd(f[10], 0, 23) && isBcd(f[11], 1, 31) &&
             isBcd(f[12], 1, 12) && f[13] >= 1 && f[13] <= 7 && isBcd(f[14], 0, 99) && isBcd(f[15], 0, 99);
        if (ok)
            memory_.clock = link::ClockFields{fromBcd(f[15]) * 100 + fromBcd(f[14]),
                                              fromBcd(f[12]),
                                              fromBcd(f[11]),
                                              fromBcd(f[10]),
                                              fromBcd(f[9]),
                                              fromBcd(f[8]),
                                              f[13]};
        break;
    case link::kCmdDisplayOn:
    case link::kCmdDisplayOff:
        if (ok)
            memory_.displayOn = code == link::kCmdDisplayOn;
        break;
    case link::kCmdScreenParams: {
        const int height = getBe16(&f[9]);
        const int widthBytes = getBe16(&f[11]);
        // Width arrives in bytes, so 64 gives 512 dots. The model code appended below is sent only
        // on acceptance, because a refusal replaces the whole answer.
        ok = ok && height >= 16 && widthBytes >= 4 && (f[16] == 1 || f[16] == 2);
        if (ok) {
            memory_.height = height;
            memory_.width = widthBytes * 8;
            memory_.dataPolarity = f[13];
            memory_.oePolarity = f[14];
            memory_.scan = f[15];
            memory_.colours = f[16];
        }
        answer.push_back(reportedModel(config_));
        break;
    }
    case link::kCmdTimedOnOff: {
        // A cancel frame carries the cancel hour and marker; otherwise both times must be valid
        // and the set marker present.
        const bool cancel = f[8] == link::kOnOffCancelHour && f[12] == link::kOnOffCancelMarker;
        ok = ok &&
             (cancel || (f[8] < 24 && f[9] < 60 && f[10] < 24 && f[11] < 60 && f[12] == link::kOnOffSet));
        if (ok)
            memory_.onOff = Bytes(f.begin() + 8, f.begin() + 13);
        break;
    }
    case link::kCmdReadVersion:
        answer.push_back(kVersionMajor);
        answer.push_back(kVersionMinor);
        break;
    case link::kCmdBrightnessManual:
    case link::kCmdBrightnessTimes: {
        // Every level must appear in link::BrightnessLevelTable.
        const auto& levels = link::BrightnessLevelTable;
        auto isLevel = [&](std::uint8_t v) {
            return std::find(levels.begin(), levels.end(), v) != levels.end();
        };
        if (code == link::kCmdBrightnessManual)
            ok = ok && isLevel(f[8]);
        else
            ok = ok && f[8] < 24 && f[9] < 60 && isLevel(f[10]) && f[11] < 24 && f[12] < 60 && isLevel(f[13]);
        if (ok)
            memory_.brightness = Bytes(f.begin() + 8, f.end() - 1);
        break;
    }
    case link::kCmdAddress:
        if (ok)
            memory_.address = f[8];
        break;
    case link::kCmdReadParams: {
        // The Size fault reports 8 rows more than the card holds.
        const int reportedHeight = memory_.height + (config_.fault == Fault::Size ? 8 : 0);
        answer.resize(11);
        answer[1] = static_cast<std::uint8_t>(memory_.address);
        answer[2] = reportedModel(config_);
        putBe16(&answer[3], static_cast<std::uint16_t>(reportedHeight));
        putBe16(&answer[5], static_cast<std::uint16_t>(memory_.width / 8));
        answer[7] = memory_.dataPolarity;
        answer[8] = memory_.oePolarity;
        answer[9] = memory_.scan;
        // Colours are sent minus one, so two colours send 1.
        answer[10] = static_cast<std::uint8_t>(memory_.colours - 1);
        break;
    }
    case link::kCmdSendHeader: {
        const int count = f[8];
        // A 24-bit big-endian length: 0x01 0x00 0x00 gives 65536.
        const std::uint32_t length = (std::uint32_t{f[9]} << 16) | (std::uint32_t{f[10]} << 8) | f[11];
        ok = ok && count >= 1 && count <= ci::kMaxBlocks && length > 0 &&
             length <= ci::modelDataLimit(config_.modelCode);
        const int reportedHeight = memory_.height + (config_.fault == Fault::Size ? 8 : 0);
        answer.resize(6);
        answer[1] = reportedModel(config_);
        putBe16(&answer[2], static_cast<std::uint16_t>(reportedHeight));
        putBe16(&answer[4], static_cast<std::uint16_t>(memory_.width / 8));
        // A card of another model or size says so and takes nothing.
        if (ok && config_.fault != Fault::Model && config_.fault != Fault::Size &&
            config_.fault != Fault::Refuse) {
            announcedCount_ = count;
            announcedLength_ = length;
            expect_ = Expect::Blocks;
            // Count blocks plus two checksum bytes: three blocks bring 3 * kBlockSize + 2.
            streamLength_ = static_cast<std::size_t>(count) * ci::kBlockSize + 2;
        }
        break;
    }
    default:
        break;
    }
    lock.unlock();
    if (!ok)
        answer = {kRefused};
    reply(answer, code, ok);
    // After a send header, the Hangup fault waits for half the image instead.
    if (config_.fault == Fault::Hangup && code != link::kCmdSendHeader)
        hangUp(); // no image to break off: the line goes after the first answer
}

void VirtualCard::streamDone() {
    // Since received() checks after every byte, the buffer holds exactly this stream.
    Bytes data(buffer_.begin(), buffer_.begin() + static_cast<long>(streamLength_));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(streamLength_));
    if (expect_ == Expect::Blocks) {
        // The last two bytes must match link::blockChecksum of all the bytes before them.
        const std::size_t size = data.size() - 2;
        const auto sum = link::blockChecksum(data.data(), size);
        const bool ok = sum[0] == data[size] && sum[1] == data[size + 1];
        if (ok) {
            std::lock_guard lock(mutex_);
            memory_.programCount = announcedCount_;
            memory_.blocks.assign(data.begin(), data.begin() + static_cast<long>(size));
            expect_ = Expect::Image;
            streamLength_ = announcedLength_;
        } else {
            // A bad checksum returns to frame mode, and no image is then expected.
            expect_ = Expect::Frame;
        }
        reply({ok ? link::kAccepted : kRefused}, 11, ok);
    } else {
        {
            std::lock_guard lock(mutex_);
            memory_.image = std::move(data);
            ++memory_.imagesReceived;
        }
        expect_ = Expect::Frame;
        // keep() runs outside the lock because it calls memory(), which locks.
        keep();
        reply({link::kAccepted}, 22, true);
    }
}

void VirtualCard::reply(Bytes bytes, std::uint8_t code, bool accepted) {
    {
        std::lock_guard lock(mutex_);
        // Every served code is recorded, whether refused or left unanswered.
        memory_.commands.push_back(code);
    }
    // Refuse replaces any answer, including an acceptance.
    if (config_.fault == Fault::Refuse)
        bytes = {kRefused};
    say(std::to_string(code) + (accepted && config_.fault != Fault::Refuse ? " accepted" : " refused"));
    // NoReply still records and logs the command but writes nothing.
    if (config_.fault == Fault::NoReply)
        return;
    if (config_.fault == Fault::Slow)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSlowReplyMs));
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    (void)written; // a link that went away takes no answer
}

void VirtualCard::hangUp() {
    say("hanging up");
    // Setting hungUp_ ends both received() and the run() loop.
    hungUp_ = true;
    ::close(master_);
    master_ = -1;
    ::close(slave_);
    slave_ = -1;
}

// The received blocks and image, and one picture per page and part, in the store folder.
void VirtualCard::keep() {
    // Decoding and file writing work on a copy, so mutex_ is not held meanwhile.
    const CardMemory m = memory();
    std::vector<DecodedPicture> pictures =
        decodeCardImage(m.blocks, m.programCount, m.image, config_.modelCode, m.colours == 2);
    std::vector<std::string> names;
    // With no store folder, nothing is written and the picture list is emptied.
    if (!config_.store.empty()) {
        auto bytesOf = [](const Bytes& b) {
            return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
        };
        (void)writeFileAtomic(config_.store / "blocks.bin", bytesOf(m.blocks));
        (void)writeFileAtomic(config_.store / "image.bin", bytesOf(m.image));
        for (const DecodedPicture& p : pictures) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The PNG is built in memory so that writeFileAtomic can write it in one step.
            p.image.save(&buffer, "PNG");
            const std::string file = p.name + ".png";
            // Only pictures whose file was written are listed.
            if (writeFileAtomic(config_.store / file, std::string_view(png.constData(), png.size())))
                names.push_back(file);
        }
    }
    say("image of " + std::to_string(m.image.size()) + " bytes, " + std::to_string(m.programCount) +
        " programmes, " + std::to_string(pictures.size()) + " pictures");
    std::lock_guard lock(mutex_);
    // Each received image replaces the list from the previous one.
    memory_.pictures = names;
}

} // namespace brixel::cardsim
