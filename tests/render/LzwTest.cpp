#include "render/Lzw.h"
#include "render/Gif.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace brixel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encodeAll(LzwEncoder& coder, const std::vector<Bytes>& parts) {
    // Each Encode's output starts at the buffer's beginning; FinishEncode appends to the last one.
    Bytes out;
    std::size_t last = 0;
    coder.InitEncode();
    for (const Bytes& part : parts) {
        coder.Encode(part);
        out.insert(out.end(), coder.EncodedData(), coder.EncodedData() + coder.EncodedSize());
        last = coder.EncodedSize();
    }
    coder.FinishEncode();
    out.insert(out.end(), coder.EncodedData() + last, coder.EncodedData() + coder.EncodedSize());
    return out;
}

Bytes encodeAll(const Bytes& input) {
    LzwEncoder coder;
    return encodeAll(coder, {input});
}

// Splits a code stream of fixed-width codes, least-significant bit first.
std::vector<int> unpackCodes(const Bytes& data, int width) {
    std::vector<int> codes;
    for (std::size_t bit = 0; bit + std::size_t(width) <= data.size() * 8; bit += std::size_t(width)) {
        int code = 0;
        for (int i = 0; i < width; ++i)
            code |= ((data[(bit + std::size_t(i)) / 8] >> ((bit + std::size_t(i)) % 8)) & 1) << i;
        codes.push_back(code);
    }
    return codes;
}

// The textbook GIF reader with a table of strings: slow and obvious, to check the coder against.
Bytes referenceDecode(const Bytes& data) {
    std::vector<Bytes> table;
    auto reset = [&] {
        table.assign(258, {});
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = {std::uint8_t(i)};
    };
    reset();
    Bytes out;
    int width = 9;
    int previous = -1;
    std::size_t bit = 0;
    while (bit + std::size_t(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == 256) {
            reset();
            width = 9;
            previous = -1;
            continue;
        }
        if (code == 257)
            break;
        Bytes entry;
        if (code < int(table.size()) && !table[std::size_t(code)].empty())
            entry = table[std::size_t(code)];
        else if (code == int(table.size()) && previous >= 0) {
            entry = table[std::size_t(previous)];
            entry.push_back(entry.front());
        } else {
            ADD_FAILURE() << "code " << code << " not in the table";
            break;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        if (previous >= 0 && table.size() < 4096) {
            Bytes added = table[std::size_t(previous)];
            added.push_back(entry.front());
            table.push_back(added);
            if (table.size() == (std::size_t(1) << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    return out;
}

TEST(Lzw, ThreeEqualBytesGiveClearLiteralNewCodeAndEnd) {
    // Clear 256, the literal 1, then the string "1 1" as the first new code 258, then end 257, each
    // in 9 bits: 0x100 | 0x001 << 9 | 0x102 << 18 | 0x101 << 27 = 0x80C080300.
    const Bytes out = encodeAll(Bytes{1, 1, 1});
    EXPECT_EQ(out, (Bytes{0x00, 0x03, 0x08, 0x0C, 0x08}));
    const std::vector<int> codes = unpackCodes(out, 9);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4), (std::vector<int>{256, 1, 258, 257}));
    EXPECT_EQ(referenceDecode(out), (Bytes{1, 1, 1}));
}

// Inputs that walk the coder through 9..12-bit codes, a full table (clear at 4096) and long runs.
std::vector<Bytes> sampleInputs() {
    std::mt19937 random(7);
    Bytes noise(70000), fewColours(50000), run(20000, 3), ramp;
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    for (auto& b : fewColours)
        b = static_cast<std::uint8_t>(random() % 5);
    for (int i = 0; i < 3000; ++i)
        ramp.push_back(static_cast<std::uint8_t>(i % 256));
    return {Bytes{0}, Bytes{255, 255}, noise, fewColours, run, ramp};
}

TEST(Lzw, TextbookReaderGetsTheInputBack) {
    for (const Bytes& input : sampleInputs())
        EXPECT_EQ(referenceDecode(encodeAll(input)), input) << "input of " << input.size() << " bytes";
}

TEST(Lzw, FrameReaderAgreesWithTextbookReader) {
    for (const Bytes& input : sampleInputs()) {
        const Bytes data = encodeAll(input);
        Bytes out(input.size() + 10, 0xEE);
        bool bad = true;
        const std::size_t n = decodeGifLzw(data, 8, out, bad);
        EXPECT_FALSE(bad);
        ASSERT_EQ(n, input.size());
        EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin()));
    }
}

TEST(Lzw, InputInSeveralCallsGivesTheSameStream) {
    const Bytes input = sampleInputs()[3];
    const Bytes whole = encodeAll(input);
    std::vector<Bytes> parts;
    for (std::size_t at = 0; at < input.size(); at += 7777)
        parts.emplace_back(input.begin() + long(at), input.begin() + long(std::min(input.size(), at + 7777)));
    parts.insert(parts.begin() + 2, Bytes{}); // an empty call changes nothing
    LzwEncoder coder;
    EXPECT_EQ(encodeAll(coder, parts), whole);
}

TEST(Lzw, OneCoderWritesSeveralImages) {
    // Each image is a stream of its own: the second must not lean on the first one's table.
    const Bytes first = sampleInputs()[2], second = sampleInputs()[3];
    LzwEncoder coder;
    encodeAll(coder, {first});
    const Bytes again = encodeAll(coder, {second});
    EXPECT_EQ(again, encodeAll(second));
    EXPECT_EQ(referenceDecode(again), second);
}

TEST(Lzw, NothingEncodedGivesClearAndEnd) {
    LzwEncoder coder;
    coder.InitEncode();
    coder.FinishEncode();
    EXPECT_EQ(Bytes(coder.EncodedData(), coder.EncodedData() + coder.EncodedSize()),
              (Bytes{0x00, 0x03, 0x02})); // 256 | 257 << 9
}

} // namespace
} // namespace brixel
