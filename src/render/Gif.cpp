/*
 * Turns the bytes of a GIF file into a strip of LED frames. readGifFrames builds one GifConverter,
 * whose run checks the signature and logical screen and reads the global table, then walks the
 * blocks. Extensions set the transparency and disposal state kept in colours_ and controlFlags_.
 * Each image is decoded by decodeGifLzw, mapped through an InkMap onto the shared composition_
 * canvas, captured by storeFrame and then disposed. Problems collect as fault bits, and any
 * nonzero set makes the status Damaged; convertGifToFrameStrip reports each status to the user and
 * hands the strip to storeFrameStrip.
 */
#include "render/Gif.h"

#include "model/UserInterface.h"
#include "render/LedColours.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brixel {
namespace {

// Bounds-checked cursor over the file: every read either takes all the bytes it asks for or takes
// none and leaves pos unchanged.
struct Reader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;

    // pos only grows by amounts already checked, so the subtraction cannot wrap below zero.
    bool has(std::size_t n) const { return data.size() - pos >= n; }
    bool byte(std::uint8_t& v) {
        if (!has(1))
            return false;
        v = data[pos++];
        return true;
    }
    const std::uint8_t* take(std::size_t n) {
        if (!has(n))
            return nullptr;
        const std::uint8_t* p = data.data() + pos;
        pos += n;
        return p;
    }
};

// Little-endian 16-bit value: bytes 0x40 0x01 give 320.
int le16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The caller passes a pointer that take() has already checked for 3 * entries bytes.
std::vector<Rgb> readPalette(const std::uint8_t* p, std::size_t entries) {
    std::vector<Rgb> palette(entries);
    for (std::size_t i = 0; i < entries; ++i)
        palette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return palette;
}

enum class Ink { Black, Red, Green, Yellow, White };

// The LED colour of a palette entry by its luminance; the bands depend on the file's colour depth
// (bits per entry of the global table): the fewer colours, the narrower the black band.
Ink inkByLuminance(Rgb c, int depth) {
    // Weighted luminance: pure red (255,0,0) gives 76, which is Red; pure green gives 150, which
    // is Green; (255,255,0) gives 226, which is Yellow; white gives 255, which is White at any
    // depth.
    const int lum = (30 * c.r + 59 * c.g + 11 * c.b) / 100;
    // For example, at depth 4 only luminance 0..4 is black, while at depth 8 everything up to 30
    // is.
    const int blackMax = depth <= 4 ? 4 : depth <= 6 ? 7 : 30;
    const int yellowMax = depth <= 4 ? 253 : depth <= 6 ? 252 : 250;
    if (lum <= blackMax)
        return Ink::Black;
    if (lum <= 76)
        return Ink::Red;
    if (lum <= 151)
        return Ink::Green;
    if (lum <= yellowMax)
        return Ink::Yellow;
    return Ink::White;
}

// What each index draws: 0 = nothing (transparent), else the pixel colour. White is an unlit dot.
using InkMap = std::array<QRgb, 256>;

// Mapping state shared by all images; the transparency fields are overwritten by each graphic
// control extension and stay in force for the images after it.
struct ColourContext {
    const std::vector<Rgb>* global = nullptr; // null when the file has no global table
    int background = 0;
    int depth = 1;
    bool transparent = false;
    int transparentIndex = 0;
    bool twoColour = false;
};

// Indices beyond the palette keep FrameBlack. The background entry is looked up in the global
// table when it is in range there, otherwise in the image's own palette.
InkMap makeInkMap(const std::vector<Rgb>& palette, const ColourContext& cc) {
    InkMap map;
    map.fill(FrameBlack);
    const Rgb* backgroundEntry = nullptr;
    if (cc.global && cc.background < static_cast<int>(cc.global->size()))
        backgroundEntry = &(*cc.global)[static_cast<std::size_t>(cc.background)];
    else if (cc.background < static_cast<int>(palette.size()))
        backgroundEntry = &palette[static_cast<std::size_t>(cc.background)];
    for (std::size_t i = 0; i < palette.size() && i < map.size(); ++i) {
        const int index = static_cast<int>(i);
        Ink ink;
        // With a global table, the background index itself is always black, whatever its colour.
        if (index == cc.background && cc.global)
            ink = Ink::Black;
        else if (cc.transparent && index == cc.transparentIndex)
            ink = Ink::White;
        else if (cc.depth <= 2)
            ink = backgroundEntry && palette[i] == *backgroundEntry ? Ink::Black : Ink::Red;
        else
            ink = inkByLuminance(palette[i], cc.depth);
        // Single-colour targets fold green and yellow into red.
        if (!cc.twoColour && (ink == Ink::Green || ink == Ink::Yellow))
            ink = Ink::Red;
        switch (ink) {
        case Ink::Red:
            map[i] = ledColour(1);
            break;
        case Ink::Green:
            map[i] = ledColour(0);
            break;
        case Ink::Yellow:
            map[i] = ledColour(2);
            break;
        case Ink::Black:
        case Ink::White:
            map[i] = FrameBlack;
            break;
        }
    }
    // Done after the loop so that it overrides the entry's ink; the value 0 tells readImage to
    // leave the canvas pixel untouched.
    if (cc.transparent)
        map[static_cast<std::size_t>(cc.transparentIndex & 0xFF)] = 0;
    return map;
}

// Row of the image that the r-th stored row fills: rows 0, 8, 16, ... then 4, 12, ... then
// 2, 6, ... then 1, 3, ... when interlaced.
std::vector<int> rowOrder(int height, bool interlaced) {
    // For example, height 10 interlaced gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int start[4] = {0, 4, 2, 1};
    constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

// Meant for a single run: run() moves result_ out.
class GifConverter {
public:
    GifConverter(std::span<const std::uint8_t> file, const FrameTarget& target)
        : in_{file}, target_(target) {}

    GifFrames run();

private:
    bool readExtension();
    bool readImage();
    void storeFrame();

    Reader in_;
    FrameTarget target_;
    GifFrames result_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<Rgb> global_;
    ColourContext colours_;
    int controlFlags_ = 0; // of the last graphic control extension; kept for the images after it
    // The logical screen as RGB32. Each image draws over what the earlier ones left, so frames
    // accumulate.
    std::vector<QRgb> composition_;
    // Copy of composition_ taken before an image with disposal 3, and swapped back in after that
    // image.
    std::vector<QRgb> saved_;
    // Reused across images, so each image only clears or resizes them instead of reallocating.
    std::vector<std::uint8_t> compressed_;
    std::vector<std::uint8_t> indices_;
    std::vector<QImage> frames_;
};

GifFrames GifConverter::run() {
    const auto& d = in_.data;
    // Only the three signature bytes are checked; the version bytes are not.
    if (d.size() < 3 || d[0] != 'G' || d[1] != 'I' || d[2] != 'F') {
        result_.status = GifStatus::NotGif;
        return std::move(result_);
    }
    // Signature, version and logical screen descriptor: 6 + 7 bytes.
    const std::uint8_t* screen = in_.take(13);
    if (!screen) {
        result_.status = GifStatus::Damaged;
        result_.faults |= GifEndedEarly;
        return std::move(result_);
    }
    screenWidth_ = le16(screen + 6);
    screenHeight_ = le16(screen + 8);
    const int flags = screen[10];
    // Multiplied in 64 bits because 65535 * 65535 does not fit in an int.
    if (std::int64_t(screenWidth_) * screenHeight_ > kGifMaxScreenPixels) {
        result_.status = GifStatus::TooLarge;
        return std::move(result_);
    }
    colours_.background = screen[11];
    // The depth comes from the table-size bits, the same bits that size the global table below.
    colours_.depth = (flags & 7) + 1;
    colours_.twoColour = target_.twoColour;
    composition_.assign(std::size_t(screenWidth_) * std::size_t(screenHeight_), FrameBlack);
    if (flags & 0x80) {
        // 2 << n entries: with n = 7 there are 256 entries, taking 768 bytes.
        const std::size_t entries = std::size_t(2) << (flags & 7);
        const std::uint8_t* table = in_.take(3 * entries);
        if (!table) {
            result_.status = GifStatus::Damaged;
            result_.faults |= GifEndedEarly;
            return std::move(result_);
        }
        global_ = readPalette(table, entries);
        colours_.global = &global_;
    }

    bool going = true;
    // Frames past kMaxFrames are never read, even when the file has more.
    while (going && static_cast<int>(frames_.size()) < kMaxFrames) {
        std::uint8_t introducer = 0;
        // Running out of bytes before the trailer counts as damage, but the frames read so far are
        // kept.
        if (!in_.byte(introducer)) {
            result_.faults |= GifEndedEarly;
            break;
        }
        switch (introducer) {
        case 0x3B:
            going = false;
            break;
        case 0x21:
            going = readExtension();
            break;
        case 0x2C:
            going = readImage();
            break;
        default:
            break; // stray bytes between blocks are passed over
        }
    }

    result_.frames = static_cast<int>(frames_.size());
    result_.strip = joinFrames(frames_, target_);
    // Any fault bit, including a skipped image, makes the status Damaged even when every frame was
    // produced.
    result_.status = result_.faults ? GifStatus::Damaged : GifStatus::Complete;
    return std::move(result_);
}

// Extensions are passed over by their sub-block lengths: a comment (the animated texts' settings
// among them) may hold zero bytes and bytes that look like block introducers. Returns false when
// the file ended inside the extension.
bool GifConverter::readExtension() {
    std::uint8_t label = 0;
    if (!in_.byte(label)) {
        result_.faults |= GifEndedEarly;
        return false;
    }
    bool firstBlock = true;
    for (;;) {
        std::uint8_t size = 0;
        if (!in_.byte(size)) {
            result_.faults |= GifEndedEarly;
            return false;
        }
        // A zero-length sub-block ends the extension.
        if (size == 0)
            return true;
        const std::uint8_t* block = in_.take(size);
        if (!block) {
            result_.faults |= GifEndedEarly;
            return false;
        }
        // Graphic control: packed flags, delay (2 bytes), transparent index.
        if (label == 0xF9 && firstBlock && size == 4) {
            // Only the first 4-byte sub-block of a 0xF9 extension counts; bit 0 is the
            // transparency flag, and bits 2..4 are read later as the disposal method.
            controlFlags_ = block[0];
            colours_.transparent = (block[0] & 1) != 0;
            colours_.transparentIndex = block[3];
        }
        firstBlock = false;
    }
}

// Returns false when reading must stop (the file ended).
bool GifConverter::readImage() {
    // Left, top, width, height (2 bytes each) and the packed flags.
    const std::uint8_t* descriptor = in_.take(9);
    if (!descriptor) {
        result_.faults |= GifEndedEarly;
        return false;
    }
    const int left = le16(descriptor);
    const int top = le16(descriptor + 2);
    const int width = le16(descriptor + 4);
    const int height = le16(descriptor + 6);
    const int flags = descriptor[8];
    std::vector<Rgb> local;
    if (flags & 0x80) {
        const std::size_t entries = std::size_t(2) << (flags & 7);
        const std::uint8_t* table = in_.take(3 * entries);
        if (!table) {
            result_.faults |= GifEndedEarly;
            return false;
        }
        local = readPalette(table, entries);
    }
    std::uint8_t minCodeSize = 0;
    if (!in_.byte(minCodeSize)) {
        result_.faults |= GifEndedEarly;
        return false;
    }

    compressed_.clear();
    bool tooLong = false;
    bool cut = false;
    for (;;) {
        std::uint8_t size = 0;
        if (!in_.byte(size)) {
            cut = true;
            break;
        }
        if (size == 0)
            break;
        // A short final block takes what is left, so pixel data that is cut off still decodes as
        // far as it goes.
        const std::size_t available = std::min<std::size_t>(size, in_.data.size() - in_.pos);
        const std::uint8_t* block = in_.take(available);
        // Once the limit is passed, later blocks are still consumed, just not stored, so reading
        // resumes after this image.
        if (compressed_.size() + available > kGifMaxCompressedBytes)
            tooLong = true;
        else
            compressed_.insert(compressed_.end(), block, block + available);
        if (available < size) {
            cut = true;
            break;
        }
    }
    if (cut)
        result_.faults |= GifEndedEarly;

    unsigned skip = 0;
    // The checks are ranked: size first, then data length, then code size; only one bit is
    // recorded per skipped image.
    if (width > screenWidth_ || height > screenHeight_)
        skip = GifImageTooLarge;
    else if (tooLong)
        skip = GifDataTooLong;
    else if (minCodeSize < 2 || minCodeSize > 8)
        skip = GifBadCodeSize;
    if (skip) {
        result_.faults |= skip;
        ++result_.skippedImages;
        // A skipped image stops reading only when the file itself ended.
        return !cut;
    }

    // Sized to the image, so the decoder can never write more than width * height indices.
    indices_.resize(std::size_t(width) * std::size_t(height));
    bool badCode = false;
    const std::size_t decoded = decodeGifLzw(compressed_, minCodeSize, indices_, badCode);
    if (badCode)
        result_.faults |= GifBadCode;

    // Without a local table the global one is used; if there is neither, every index maps to
    // FrameBlack except the transparent one.
    const InkMap ink = makeInkMap((flags & 0x80) ? local : global_, colours_);
    const int disposal = (controlFlags_ >> 2) & 7;
    // Snapshot taken before drawing, so that restoring undoes exactly this image.
    if (disposal == 3)
        saved_ = composition_;

    const std::vector<int> rows = rowOrder(height, (flags & 0x40) != 0);
    // Goes through the stored rows while the decoded data covers them; the last row may be
    // partial. The width > 0 test keeps a zero-width image from producing rows.
    for (std::size_t r = 0; width > 0 && r * std::size_t(width) < decoded; ++r) {
        const int y = top + rows[r];
        // The image fits the screen, but top can push rows below it; those rows are dropped.
        if (y >= screenHeight_)
            continue;
        const std::size_t count = std::min<std::size_t>(std::size_t(width), decoded - r * std::size_t(width));
        const std::uint8_t* row = indices_.data() + r * std::size_t(width);
        QRgb* line = composition_.data() + std::size_t(y) * std::size_t(screenWidth_);
        for (std::size_t c = 0; c < count && left + int(c) < screenWidth_; ++c) {
            const QRgb colour = ink[row[c]];
            // A transparent index (0 in the map) keeps what earlier images drew.
            if (colour)
                line[left + int(c)] = colour;
        }
    }

    // The frame is captured before disposal, so disposal only changes what the next image draws
    // over.
    storeFrame();

    if (disposal == 2) {
        for (int y = top; y < top + height && y < screenHeight_; ++y)
            for (int x = left; x < left + width && x < screenWidth_; ++x)
                composition_[std::size_t(y) * std::size_t(screenWidth_) + std::size_t(x)] = FrameBlack;
    } else if (disposal == 3) {
        // Swapping makes the pre-draw snapshot current again; saved_ is overwritten before its
        // next use.
        composition_.swap(saved_);
    }
    return !cut;
}

void GifConverter::storeFrame() {
    if (screenWidth_ <= 0 || screenHeight_ <= 0) {
        // A zero-sized logical screen still yields a frame, scaled from a null image.
        frames_.push_back(scaleFrame(QImage(), target_.width, target_.height));
        return;
    }
    // The QImage wraps composition_'s memory directly rather than owning a copy.
    const QImage view(reinterpret_cast<const uchar*>(composition_.data()), screenWidth_, screenHeight_,
                      screenWidth_ * int(sizeof(QRgb)), QImage::Format_RGB32);
    frames_.push_back(scaleFrame(view, target_.width, target_.height));
}

} // namespace

std::size_t decodeGifLzw(std::span<const std::uint8_t> data, int minCodeSize, std::span<std::uint8_t> out,
                         bool& badCode) {
    badCode = false;
    if (minCodeSize < 2 || minCodeSize > 8) {
        badCode = true;
        return 0;
    }
    constexpr int kMaxCodes = 4096;
    // Per code: the previous code in its chain, its last byte, its first byte and its string
    // length.
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> first{};
    std::array<std::uint16_t, kMaxCodes> length{};

    // For example, minCodeSize 2 gives clear 4 and end 5; the first free code is 6, and codes
    // start 3 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        length[static_cast<std::size_t>(i)] = 1;
    }
    int width = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;

    // Bits not yet used, least-significant first; refilled a byte at a time.
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t nextByte = 0;
    std::size_t written = 0;

    while (written < out.size()) {
        // At most 7 bits are left over, plus at most 12 needed, so the 32-bit buffer never loses
        // bits.
        while (bitCount < width && nextByte < data.size()) {
            bits |= std::uint32_t(data[nextByte++]) << bitCount;
            bitCount += 8;
        }
        if (bitCount < width)
            break; // the data ends inside a code
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;

        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        // A code beyond the next free one, or the next free one with no previous string to build
        // it from, is not in the table.
        if (code > next || (code == next && previous < 0)) {
            badCode = true;
            break;
        }

        // The string of `code` (or, for the code about to be made, the previous string plus its
        // own first byte), written backwards from its last byte; bytes past the end are dropped.
        const bool fresh = code == next;
        const int source = fresh ? previous : code;
        // For example, a previous string of length 3 gives a fresh code of length 4.
        const std::size_t len = std::size_t(length[static_cast<std::size_t>(source)]) + (fresh ? 1 : 0);
        const std::uint8_t firstByte = first[static_cast<std::size_t>(source)];
        std::size_t at = written + len;
        if (fresh) {
            --at;
            if (at < out.size())
                out[at] = firstByte;
        }
        for (int c = source; at > written;) {
            --at;
            if (at < out.size())
                out[at] = suffix[static_cast<std::size_t>(c)];
            c = prefix[static_cast<std::size_t>(c)];
        }
        // Advances by the full length even when bytes were dropped; the return value is clamped to
        // out.size().
        written += len;

        // Once 4096 codes exist, no more entries are added but decoding goes on at width 12.
        if (previous >= 0 && next < kMaxCodes) {
            const auto n = static_cast<std::size_t>(next);
            prefix[n] = static_cast<std::uint16_t>(previous);
            suffix[n] = firstByte;
            first[n] = first[static_cast<std::size_t>(previous)];
            length[n] = static_cast<std::uint16_t>(length[static_cast<std::size_t>(previous)] + 1);
            ++next;
            // For example, with minCodeSize 2, width grows from 3 to 4 when next reaches 8.
            if (next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    return written < out.size() ? written : out.size();
}

GifFrames readGifFrames(std::span<const std::uint8_t> file, const FrameTarget& target) {
    // An invalid target is reported as NotGif, so nothing is made.
    if (!target.valid()) {
        GifFrames none;
        none.status = GifStatus::NotGif;
        return none;
    }
    return GifConverter(file, target).run();
}

FrameConversion convertGifToFrameStrip(AppState& state, UserInterface& ui,
                                       const std::filesystem::path& areaFolder,
                                       const std::filesystem::path& file, int p, int k, int a,
                                       FrameFields& fields) {
    FrameConversion result;
    const FrameTarget target = frameTargetOf(state, p, a);
    // A negative k or an invalid target returns the default result without telling the user
    // anything.
    if (!target.valid() || k < 0)
        return result;
    const std::string name = file.filename().string();
    std::string bytes;
    if (!readFile(file, bytes)) {
        ui.setStatus("无法读取文件：" + name);
        return result;
    }
    const GifFrames gif = readGifFrames(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        target);
    switch (gif.status) {
    case GifStatus::NotGif:
        ui.setStatus("不是GIF文件：" + name);
        return result;
    case GifStatus::TooLarge:
        ui.showInformation(kGifTooLargeMessage);
        return result;
    case GifStatus::Damaged:
        // A damaged file that still produced frames falls through and keeps them.
        if (gif.frames == 0) {
            ui.setStatus("GIF文件已损坏：" + name);
            return result;
        }
        break;
    case GifStatus::Complete:
        break;
    }
    // There are frames, but joining them gave no image, so the strip is treated as too large.
    if (gif.frames > 0 && gif.strip.isNull()) {
        ui.setStatus("动画太大，无法转换：" + name);
        return result;
    }
    result = storeFrameStrip(ui, gif.strip, gif.frames, areaFolder, k, fields);
    result.damaged = gif.status == GifStatus::Damaged;
    if (result.saved && result.damaged)
        ui.setStatus("GIF文件已损坏，保留前" + std::to_string(gif.frames) + "帧：" + name);
    return result;
}

} // namespace brixel
