/*
 * Encodes byte streams into GIF-style LZW codes packed into a reusable output buffer. InitEncode
 * resets the coder. Each Encode overwrites the buffer from its start, while the dictionary, the
 * pending string and the spare bits carry over. FinishEncode appends the closing codes after
 * whatever the last Encode left, so callers read encoded() after every call.
 */
#include "render/Lzw.h"

namespace brixel {

// One slot per (prefix code, byte) pair: 4096 × 256 = 1,048,576 slots, enough for every prefix
// below kMaxCodes.
LzwEncoder::LzwEncoder() : dictionary_(std::size_t(kMaxCodes) << 8, 0) {
    used_.reserve(kMaxCodes);
}

// Only the slots listed in used_ are zeroed, so a reset costs one write per added code instead of
// a pass over the whole table.
void LzwEncoder::resetDictionary() {
    for (std::uint32_t index : used_)
        dictionary_[index] = 0;
    used_.clear();
    next_ = kFirstFreeCode;
    width_ = 9;
    limit_ = 512;
}

void LzwEncoder::InitEncode() {
    resetDictionary();
    bits_ = 0;
    bitCount_ = 0;
    hasPrefix_ = false;
    prefix_ = 0;
    count_ = 0;
    if (out_.size() < kGrowStep)
        out_.resize(kGrowStep);
    started_ = true;
}

// The code goes above the pending bits, least-significant bit first, and whole bytes are flushed.
// Fewer than 8 bits remain afterwards, so a 12-bit code never overflows 32 bits. Example: a 9-bit
// code 256 into an empty accumulator writes byte 0x00 and keeps one bit set.
void LzwEncoder::writeCode(int code) {
    bits_ |= std::uint32_t(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        if (count_ == out_.size())
            out_.resize(out_.size() + kGrowStep);
        out_[count_++] = static_cast<std::uint8_t>(bits_ & 0xFF);
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

void LzwEncoder::Encode(std::span<const std::uint8_t> input) {
    // Output restarts at offset 0, so the previous call's bytes are overwritten; the buffer only
    // grows.
    count_ = 0;
    if (out_.empty())
        out_.resize(kGrowStep);
    std::size_t i = 0;
    if (!hasPrefix_) {
        if (input.empty())
            return; // nothing to start the first string with
        if (started_) {
            started_ = false;
            writeCode(kClearCode);
        }
        prefix_ = input[0];
        hasPrefix_ = true;
        i = 1;
    }
    for (; i < input.size(); ++i) {
        const std::uint8_t c = input[i];
        const std::uint32_t index = (std::uint32_t(prefix_) << 8) | c;
        // A stored code is never 0 because codes start at 258, so 0 can mean absent.
        if (dictionary_[index] != 0) {
            prefix_ = dictionary_[index];
            continue;
        }
        writeCode(prefix_);
        if (next_ == kMaxCodes) {
            // The table is full: start over, as the reader does on a clear code.
            writeCode(kClearCode);
            resetDictionary();
        } else {
            // The width grows when the code about to be assigned reaches the limit: 512 switches
            // to 10 bits, 1024 to 11, 2048 to 12. The full-table check runs first, so the width
            // stops at 12.
            if (next_ == limit_) {
                ++width_;
                limit_ = 1 << width_;
            }
            dictionary_[index] = static_cast<std::uint16_t>(next_++);
            used_.push_back(index);
        }
        prefix_ = c;
    }
}

// count_ is not reset here, so the closing codes follow the last Encode's output in the same
// buffer.
void LzwEncoder::FinishEncode() {
    if (out_.empty())
        out_.resize(kGrowStep);
    if (started_) {
        // No byte was encoded: an empty stream still starts with a clear code.
        started_ = false;
        writeCode(kClearCode);
    }
    if (hasPrefix_)
        writeCode(prefix_);
    hasPrefix_ = false;
    writeCode(kEndCode);
    if (bitCount_ > 0) {
        if (count_ == out_.size())
            out_.resize(out_.size() + kGrowStep);
        out_[count_++] = static_cast<std::uint8_t>(bits_ & 0xFF);
        bits_ = 0;
        bitCount_ = 0;
    }
}

} // namespace brixel
