// Writes the seed corpus of the GIF fuzz target: the kinds of file the tests make (palettes of
// every depth, transparency, disposal, interlace, local tables, comments, damaged data).
// Usage: make_gif_corpus DIR

#include "render/GifTestWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace brixel::test;

namespace {

// Six colours shared by most seeds; ramp values stay below this count when colours is 6.
const GifPalette kPalette = {{0, 0, 0},     {255, 0, 0},     {0, 255, 0},
                             {255, 255, 0}, {255, 255, 255}, {128, 128, 128}};

// Index i is (i * 7 + i / 5) mod colours: with 6 colours, i = 1 gives 1 and i = 5 gives 36 mod 6 =
// 0, so values repeat irregularly.
std::vector<std::uint8_t> ramp(std::size_t n, int colours) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>((i * 7 + i / 5) % std::size_t(colours));
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Makes the output directory; an existing one is kept.
    std::filesystem::create_directories(dir);
    auto save = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / (name + ".gif"), std::ios::binary) << bytes;
    };

    // The last byte of each seed also picks the fuzz target's frame size; a trailer ';' gives 4 x 7.
    save("colours", GifWriter(8, 2, kPalette).image(imageOf(0, 0, 8, 2, ramp(16, 6))).finish());
    // Entries 0 and 1 are the same grey, so two pixel values give one colour.
    save("depth2", GifWriter(4, 1, {{10, 10, 10}, {10, 10, 10}, {255, 255, 255}, {0, 0, 0}}, 0)
                       .image(imageOf(0, 0, 4, 1, {0, 1, 2, 3}))
                       .finish());
    {
        // No global table: the image's colours come only from its local table.
        GifWriter gif(4, 1, {}, 0, 7);
        GifImageSpec desc = imageOf(0, 0, 4, 1, {0, 1, 2, 3});
        desc.local = {{255, 0, 0}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}};
        save("local-table", gif.image(desc).finish());
    }
    {
        GifWriter gif(3, 1, kPalette);
        gif.control(0).fill(3, 1, 1);
        // Index 3 at both ends matches the value passed with true to this control block, over a
        // first frame filled with 1.
        gif.control(0, true, 3).image(imageOf(0, 0, 3, 1, {3, 2, 3}));
        save("transparent", gif.finish());
    }
    for (int disposal : {2, 3}) {
        GifWriter gif(4, 4, kPalette);
        gif.control(0).fill(4, 4, 3);
        // A 2 x 2 patch at (1, 1) over a filled 4 x 4 frame, then a 1 x 1 frame that shows what
        // the disposal left.
        gif.control(disposal).image(imageOf(1, 1, 2, 2, {1, 1, 1, 1}));
        gif.control(0).image(imageOf(0, 0, 1, 1, {2}));
        save("disposal" + std::to_string(disposal), gif.finish());
    }
    {
        GifImageSpec desc = imageOf(0, 0, 10, 10, ramp(100, 4));
        desc.interlaced = true;
        save("interlaced", GifWriter(10, 10, kPalette).image(desc).finish());
    }
    {
        GifWriter gif(4, 2, kPalette);
        // 120 frames whose indices cycle 1, 2, 3.
        for (int i = 0; i < 120; ++i)
            gif.fill(4, 2, std::uint8_t(1 + i % 3));
        save("frames120", gif.finish());
    }
    {
        GifImageSpec desc = imageOf(0, 0, 40, 30, ramp(1200, 6));
        desc.coding = GifImageSpec::Coding::Literal;
        save("literal", GifWriter(40, 30, kPalette).image(desc).finish());
    }
    save("lzw-large", GifWriter(64, 64, kPalette).image(imageOf(0, 0, 64, 64, ramp(4096, 6))).finish());
    save("comment", GifWriter(2, 1, kPalette)
                        .comment(std::string("Qomdrile\x0d\x00\x2c\x07\x01\x00Hi, you!;", 22))
                        .fill(2, 1, 1)
                        .finish());
    {
        GifImageSpec bad;
        bad.width = 4;
        bad.height = 1;
        bad.coding = GifImageSpec::Coding::Codes;
        // Between codes 256 and 257, code 300 lies far past the entries two codes can define.
        bad.codes = {256, 1, 300, 2, 257};
        save("bad-code", GifWriter(4, 1, kPalette).image(bad).fill(4, 1, 3).finish());
        // Codes 258, 259 and 260 each name the entry just being built, so the strings keep
        // growing.
        bad.codes = {256, 1, 258, 259, 260, 257};
        save("long-string", GifWriter(4, 1, kPalette).image(bad).finish());
    }
    {
        // Just over 32768 bytes of data: the image is skipped, the next one read.
        GifImageSpec desc = imageOf(0, 0, 200, 146, ramp(29200, 6));
        desc.coding = GifImageSpec::Coding::Literal;
        // 200 x 146 gives 29200 literal indices; the 4 x 4 fill after it is the image expected to
        // be read.
        save("data-too-long", GifWriter(200, 146, kPalette).image(desc).fill(4, 4, 1).finish());
    }
    {
        GifWriter gif(4, 4, kPalette);
        // An 8 x 2 image on a 4 x 4 screen, between two full fills.
        gif.fill(4, 4, 3).image(imageOf(0, 0, 8, 2, ramp(16, 3))).fill(4, 4, 1);
        save("oversize", gif.finish());
        const std::string whole = gif.finish();
        // Half the bytes stop inside the file, before its trailer.
        save("cut", whole.substr(0, whole.size() / 2));
    }
    return 0;
}
