#pragma once
// The LZW coder of GIF image data (8-bit symbols, clear code 256, end code 257, codes of 9 to 12
// bits packed least-significant bit first), with which animated texts are written as GIF files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brixel {

class LzwEncoder {
public:
    static constexpr int kClearCode = 256;
    static constexpr int kEndCode = 257;
    static constexpr int kFirstFreeCode = 258;
    static constexpr int kMaxCodes = 4096;

    LzwEncoder();

    // Starts a new code stream: the next `Encode` begins with a clear code. The dictionary, code
    // width and bit accumulator start afresh, so one coder can write several images.
    void InitEncode();
    // Encodes `input`. Each call's output starts at the beginning of the output buffer; the
    // dictionary, the pending string and the bits not yet written carry over to the next call.
    void Encode(std::span<const std::uint8_t> input);
    // Writes the pending string, the end code and the last bits.
    void FinishEncode();

    const std::uint8_t* EncodedData() const { return out_.data(); }
    std::size_t EncodedSize() const { return count_; }
    std::span<const std::uint8_t> encoded() const { return {out_.data(), count_}; }

private:
    void writeCode(int code);
    void resetDictionary();

    static constexpr std::size_t kGrowStep = 65535;

    int width_ = 9;
    int limit_ = 512;
    int next_ = kFirstFreeCode;
    int prefix_ = 0;
    bool started_ = false;
    bool hasPrefix_ = false;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    // Code of the string (prefix, byte) at index (prefix << 8) | byte; 0 = absent. A direct table:
    // no hashing on the hot path.
    std::vector<std::uint16_t> dictionary_;
    std::vector<std::uint32_t> used_; // indices of dictionary_ that hold a code, to clear them
    std::vector<std::uint8_t> out_;
    std::size_t count_ = 0;
};

} // namespace brixel
