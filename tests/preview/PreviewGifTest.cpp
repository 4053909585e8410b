// The preview's animated GIF: a hand-computed file, and files of real previews read back frame by
// frame (with the project's LZW decoder and GIF reader) against the surfaces they were made of.

#include "preview/PreviewGif.h"

#include "cardimage/CardImageFixture.h"
#include "preview/PreviewDriver.h"
#include "render/Gif.h"
#include "render/LedColours.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brixel::preview {
namespace {

// Every tick's surface is compared against black and LED red here, so each value must be exactly
// what the driver paints.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = LedColourTable[1];

// What a viewer shows: every frame composited, with its delay and disposal.
struct ShownGif {
    // Logical screen size from the header; `global` is the global colour table and `background` an
    // index into it.
    int width = 0, height = 0;
    std::vector<QRgb> global;
    int background = -1;
    bool loops = false;
    // Each entry is a copy of the composited screen right after its frame is drawn and before its
    // disposal applies.
    std::vector<QImage> shown; // the screen while each frame is shown
    std::vector<int> delays;
    std::vector<int> disposals;
    std::vector<QRect> rects;
    bool ok = false;
};

// Walks the GIF89a blocks in file order. Extensions update the delay and disposal used by the next
// image, and the image descriptor draws one frame. `ok` is set only when the trailer is reached.
// Any other block, or a failed decode, returns early with `ok` false.
ShownGif play(const std::string& file) {
    ShownGif g;
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.data());
    std::size_t pos = 0;
    // Reads past the end yield 0 instead of indexing out of range, so a truncated file ends the
    // loop and leaves `ok` false.
    auto byte = [&] { return pos < file.size() ? d[pos++] : 0; };
    auto le16 = [&] {
        const int lo = byte();
        return lo | (byte() << 8);
    };
    auto table = [&](int field) {
        std::vector<QRgb> t;
        // The table size field gives 2 << field entries; for example, field 1 gives 4 RGB triples.
        for (int i = 0; i < (2 << field); ++i) {
            const int r = byte();
            const int gr = byte();
            const int b = byte();
            t.push_back(qRgb(r, gr, b));
        }
        return t;
    };
    if (file.compare(0, 6, "GIF89a") != 0)
        return g;
    pos = 6;
    g.width = le16();
    g.height = le16(); // (each in its own statement: arguments have no order)
    const int flags = byte();
    g.background = byte();
    // Skips the pixel aspect ratio byte.
    byte();
    if (flags & 0x80)
        g.global = table(flags & 7);
    QImage screen(g.width, g.height, QImage::Format_RGB32);
    // The screen starts filled with the background colour, so the first frame's rectangle only
    // needs to hold what differs from it.
    screen.fill(g.global.at(std::size_t(g.background)));
    int delay = 0, disposal = 0;
    while (pos < file.size()) {
        const int introducer = byte();
        if (introducer == ';') {
            g.ok = true;
            break;
        }
        if (introducer == 0x21) {
            const int label = byte();
            std::string data;
            // Extension data is a chain of length-prefixed sub-blocks ended by a zero length, and
            // here they are joined into one string.
            for (int n = byte(); n > 0; n = byte())
                for (int i = 0; i < n; ++i)
                    data.push_back(char(byte()));
            if (label == 0xF9) {
                // Disposal is held in bits 2 to 4 of the packed byte; the delay is a little-endian
                // count of hundredths of a second.
                disposal = (std::uint8_t(data[0]) >> 2) & 7;
                delay = std::uint8_t(data[1]) | (std::uint8_t(data[2]) << 8);
            } else if (label == 0xFF && data.compare(0, 11, "NETSCAPE2.0") == 0) {
                g.loops = true;
            }
            continue;
        }
        if (introducer != 0x2C)
            return g;
        const int left = le16(), top = le16(), width = le16(), height = le16();
        const QRect r(left, top, width, height);
        const int iflags = byte();
        // A local colour table applies to this frame only and does not replace the global one.
        const std::vector<QRgb> colours = (iflags & 0x80) ? table(iflags & 7) : g.global;
        const int minCodeSize = byte();
        std::vector<std::uint8_t> data;
        for (int n = byte(); n > 0; n = byte())
            for (int i = 0; i < n; ++i)
                data.push_back(byte());
        // The decoder must fill exactly width × height indices, so a short stream or a flagged bad
        // code rejects the whole file.
        std::vector<std::uint8_t> indices(std::size_t(r.width()) * std::size_t(r.height()));
        bool bad = false;
        if (decodeGifLzw(data, minCodeSize, indices, bad) != indices.size() || bad)
            return g;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                screen.setPixel(r.x() + x, r.y() + y, colours.at(indices[std::size_t(y * r.width() + x)]));
        // Snapshots are taken before disposal, because a viewer shows the drawn frame for its
        // whole delay.
        g.shown.push_back(screen.copy());
        g.delays.push_back(delay);
        g.disposals.push_back(disposal);
        g.rects.push_back(r);
        // Disposal 2 restores this rectangle to the background after the frame is shown, so the
        // next frame composites over black there.
        if (disposal == 2)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    screen.setPixel(x, y, g.global.at(std::size_t(g.background)));
    }
    return g;
}

// The screen at every tick: each frame repeated for its delay in ticks.
std::vector<QImage> perTick(const ShownGif& g) {
    // Expands each frame into one copy per tick of its delay, so merged still ticks line up with
    // the surfaces they came from.
    std::vector<QImage> ticks;
    for (std::size_t i = 0; i < g.shown.size(); ++i)
        for (int t = 0; t < g.delays[i] / kGifTickDelay; ++t)
            ticks.push_back(g.shown[i]);
    return ticks;
}

// Each int is narrowed to a byte, which lets the expected file be written as readable literals.
std::vector<std::uint8_t> hex(std::initializer_list<int> bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A single tick of a 2×1 surface is compared byte for byte with the expected file, covering the
// header, palette, loop extension, control block and LZW data.
TEST(PreviewGif, OneTickOfTwoDotsByHand) {
    QImage s(2, 1, QImage::Format_RGB32);
    s.setPixel(0, 0, kRed);
    s.setPixel(1, 0, kBlack);
    PreviewGifWriter gif(2, 1);
    gif.addTick(s);
    const std::string file = gif.finish();
    const std::vector<std::uint8_t> expected = hex({
        'G',  'I',  'F',  '8',  '9',  'a',  2,    0,   1,   0,    0xF1, 0,   0, // screen, table of 4
        0,    0,    0,    0,    0x80, 0,    0xFF, 0,   0,   0xFF, 0xFF, 0,      // black green red yellow
        0x21, 0xFF, 11,   'N',  'E',  'T',  'S',  'C', 'A', 'P',  'E',  '2', '.', '0', // loop for ever
        3,    1,    0,    0,    0,                                                     //
        0x21, 0xF9, 4,    0x08, 2,    0,    0,    0,                                   // disposal 2, 2/100 s
        0x2C, 0,    0,    0,    0,    1,    0,    1,   0,   0,                         // the one red dot
        8,    4,    0x00, 0x05, 0x04, 0x04, 0, // clear, 2, end (9 bits)
        ';',
    });
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), expected);
}

// The ticks are a, a, a, b. The first three merge into one frame with delay 6. Because disposal 2
// clears the dot at (3,2) back to black, the second frame only has to draw the dot at (5,2).
TEST(PreviewGif, AFrameCoversOnlyWhatChangedAndStillTicksAreMerged) {
    QImage a(8, 4, QImage::Format_RGB32), b;
    a.fill(kBlack);
    b = a.copy();
    a.setPixel(3, 2, kRed);
    b.setPixel(5, 2, kRed);
    PreviewGifWriter gif(8, 4);
    for (const QImage* s : {&a, &a, &a, &b})
        gif.addTick(*s);
    const ShownGif g = play(gif.finish());
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.rects, (std::vector<QRect>{QRect(3, 2, 1, 1), QRect(5, 2, 1, 1)}));
    EXPECT_EQ(g.delays, (std::vector<int>{6, 2}));
    EXPECT_EQ(g.disposals, (std::vector<int>{2, 2}));
    // The tick count includes merged ticks, not only the frames written.
    EXPECT_EQ(gif.ticks(), 4);
}

// 40000 still ticks need 80000 hundredths. One 16-bit delay cannot hold that, so the run is split
// into 65534 + 14466.
TEST(PreviewGif, ALongStillRunIsCutIntoFramesA16BitDelayHolds) {
    QImage s(4, 2, QImage::Format_RGB32);
    s.fill(kRed);
    PreviewGifWriter gif(4, 2);
    for (int i = 0; i < 40000; ++i)
        gif.addTick(s);
    const ShownGif g = play(gif.finish());
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.delays, (std::vector<int>{65534, 14466}));
    EXPECT_EQ(g.shown.back(), s);
}

// With no ticks added, finish still writes a valid file holding one black frame one tick long.
TEST(PreviewGif, NoTickGivesOneBlackFrame) {
    PreviewGifWriter gif(3, 3);
    const ShownGif g = play(gif.finish());
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.shown.size(), 1u);
    EXPECT_EQ(g.delays[0], 2);
    EXPECT_EQ(g.shown[0].pixel(2, 2), kBlack);
}

// Colours outside the LED table must come back unchanged, so the palette cannot be limited to LED
// colours.
TEST(PreviewGif, ColoursBeyondTheLedColoursKeepTheirValues) {
    QImage s(5, 1, QImage::Format_RGB32);
    const QRgb colours[] = {kRed, qRgb(1, 2, 3), qRgb(200, 100, 50), LedColourTable[2], kBlack};
    for (int x = 0; x < 5; ++x)
        s.setPixel(x, 0, colours[x]);
    PreviewGifWriter gif(5, 1);
    gif.addTick(s);
    const ShownGif g = play(gif.finish());
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.shown.at(0), s);
}

// A real preview: a shifting text, a clock and a flowing programme border on 64 x 32.
struct RecordedPreview {
    test::CardScreen screen{2, 1, 2, 2};
    test::TempDir home;
    std::vector<QImage> surfaces;
    std::string file;

    // Drives a real PreviewDriver for `ticks` ticks, feeding every surface to the GIF writer and
    // keeping a copy of each to check against.
    explicit RecordedPreview(int ticks) {
        const int p = screen.addProgram();
        BorderRecord& header = screen.state.model.program(p).header;
        header.setPattern(3);
        header.setColour(2);
        header.setSpeed(15); // a move every 11 ticks
        const int text = screen.addArea(p, "文本1");
        screen.place(p, text, 2, 14, 2, 40);
        screen.area(p, text).setStay(1);
        const int clock = screen.addArea(p, "时钟1");
        screen.place(p, clock, 16, 14, 2, 61);
        int tick = 0;
        // `now` reads the loop's `tick` by reference, so the clock advances 20 ms per preview
        // tick.
        screen.state.now = [&tick] {
            return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)).addMSecs(20 * tick);
        };
        PreviewDriver driver(screen.state, {home.path(), {}});
        driver.start(screen.screen, {1, 0, 0});
        PreviewGifWriter gif(64, 32);
        for (tick = 0; tick < ticks; ++tick) {
            driver.tick();
            gif.addTick(driver.surface());
            surfaces.push_back(driver.surface().copy());
        }
        file = gif.finish();
        // Replaced because the old lambda refers to the local `tick`, which no longer exists once
        // the constructor returns.
        screen.state.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)); };
    }
};

TEST(PreviewGif, EveryTickOfAPreviewComesBackExactly) {
    RecordedPreview run(300);
    const ShownGif g = play(run.file);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.width, 64);
    EXPECT_EQ(g.height, 32);
    EXPECT_EQ(g.global.at(std::size_t(g.background)), kBlack);
    EXPECT_TRUE(g.loops);
    for (int delay : g.delays)
        EXPECT_TRUE(delay > 0 && delay % 2 == 0) << delay;
    const std::vector<QImage> ticks = perTick(g);
    ASSERT_EQ(ticks.size(), run.surfaces.size());
    for (std::size_t t = 0; t < ticks.size(); ++t)
        ASSERT_EQ(ticks[t], run.surfaces[t]) << "tick " << t;
    // Fewer frames than ticks shows that runs of identical surfaces were merged.
    EXPECT_LT(g.shown.size(), run.surfaces.size()); // still ticks were merged
}

TEST(PreviewGif, TheProjectsGifReaderReadsIt) {
    RecordedPreview run(60);
    const ShownGif g = play(run.file);
    ASSERT_LE(g.shown.size(), std::size_t(kMaxFrames));
    const GifFrames frames =
        readGifFrames(std::span(reinterpret_cast<const std::uint8_t*>(run.file.data()), run.file.size()),
                      FrameTarget{64, 32, true});
    EXPECT_EQ(frames.status, GifStatus::Complete);
    EXPECT_EQ(frames.frames, int(g.shown.size()));
    // Its colours come out as LED colours: the last frame's lit dots where the surface's are.
    const QImage last = frames.strip.copy((frames.frames - 1) * 64, 0, 64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(last.pixel(x, y) != kBlack, run.surfaces.back().pixel(x, y) != kBlack) << x << "," << y;
}

} // namespace
} // namespace brixel::preview
