/*
 * Rebuilds pictures from a card's data image by reading each programme's parameter block for the
 * sizes of its items and cutting that many bytes, in turn, from the image. The programme loop goes
 * through the paged areas, then the clock parts, the dial faces and the timer parts. A Walker
 * keeps one running offset into the image, so items must be asked for in the order the image lays
 * them out. The first item that would run past the end stops the decoding, and what was gathered
 * so far is returned.
 */
#include "cardsim/ImageDecoder.h"

#include "base/BigEndian.h"
#include "cardimage/CardImageFormat.h"

#include <QColor>

namespace brixel::cardsim {

namespace ci = cardimage;

namespace {

struct Rect {
    int height = 0;
    int width = 0;
};

// Width counts both edge columns, so left 0 and right 63 give 64 dots; a right edge before the
// left gives width 0, which take() then rejects.
Rect rectOf(const std::uint8_t* record) {
    const int height = getBe16(record + ci::kRecHeight);
    const int left = getBe16(record + ci::kRecLeft);
    const int right = getBe16(record + ci::kRecRight);
    return {height, right >= left ? right - left + 1 : 0};
}

// Its offset only grows, so each take() reads the bytes that follow the previous item.
class Walker {
public:
    Walker(std::span<const std::uint8_t> image, int modelCode, bool twoColour)
        : image_(image), reversed_(ci::reversesGroups(modelCode)), twoColour_(twoColour) {}

    // The next item of `rect` as a picture; false when it reaches beyond the image.
    bool take(Rect rect, const std::string& name, std::vector<DecodedPicture>& out) {
        // With two colours a row holds the red plane's r bytes and then the green plane's r bytes,
        // so one row spans r * planes bytes.
        const int r = ci::rowBytes(rect.width);
        const std::size_t planes = twoColour_ ? 2 : 1;
        // For example, height 16, r 8 and two colours give 16 * 8 * 2 = 256 bytes.
        const std::size_t size = static_cast<std::size_t>(rect.height) * r * planes;
        // An empty rectangle or an overrun is rejected before any pixel is read, and the offset is
        // left unchanged.
        if (rect.height <= 0 || rect.width <= 0 || offset_ + size > image_.size())
            return false;
        QImage pic(rect.width, rect.height, QImage::Format_RGB32);
        pic.fill(Qt::black);
        for (int y = 0; y < rect.height; ++y) {
            const std::uint8_t* red = image_.data() + offset_ + static_cast<std::size_t>(y) * r * planes;
            const std::uint8_t* green = twoColour_ ? red + r : nullptr;
            for (int x = 0; x < rect.width; ++x) {
                const bool redLit = lit(red, x);
                const bool greenLit = green && lit(green, x);
                // Red alone gives red, green alone gives green, and both together give yellow.
                if (redLit || greenLit)
                    pic.setPixel(x, y, qRgb(redLit ? 255 : 0, greenLit ? 255 : 0, 0));
            }
        }
        offset_ += size;
        out.push_back({name, pic});
        return true;
    }

private:
    // A row stores 0 for a lit dot, leftmost dot in the top bit; cards other than model code 18
    // read each 4-byte group as a little-endian word.
    bool lit(const std::uint8_t* row, int x) const {
        int b = x / 8;
        // For example, x 42 is in byte 5, which becomes 4 + (3 - 1) = 6.
        if (reversed_)
            b = b / 4 * 4 + (3 - b % 4);
        // A clear bit is a lit dot.
        return (row[b] & (0x80 >> (x % 8))) == 0;
    }

    std::span<const std::uint8_t> image_;
    bool reversed_;
    bool twoColour_;
    std::size_t offset_ = 0;
};

// For example, ("-page", 3) gives "-page3".
std::string numbered(const char* what, int n) {
    return what + std::to_string(n);
}

} // namespace

std::vector<DecodedPicture> decodeCardImage(std::span<const std::uint8_t> blocks, int programCount,
                                            std::span<const std::uint8_t> image, int modelCode,
                                            bool twoColour) {
    std::vector<DecodedPicture> out;
    Walker walk(image, modelCode, twoColour);
    const bool parts = ci::packsParts(modelCode);
    for (int p = 0; p < programCount; ++p) {
        // Decoding stops early when `blocks` holds fewer than programCount whole blocks.
        if (static_cast<std::size_t>(p + 1) * ci::kBlockSize > blocks.size())
            break;
        const std::uint8_t* block = blocks.data() + static_cast<std::size_t>(p) * ci::kBlockSize;
        const std::string prog = numbered("p", p + 1);
        for (int k = 1; k <= ci::kMaxPagedAreas; ++k) {
            const std::uint8_t* rec = block + ci::kAreaRecords + (k - 1) * ci::kRecordSize;
            // The absent marker in the page count skips the record; otherwise each page is one
            // more item of the same size.
            if (rec[ci::kRecPages] == ci::kAbsent)
                continue;
            for (int page = 1; page <= rec[ci::kRecPages]; ++page)
                if (!walk.take(rectOf(rec), prog + numbered("-area", k) + numbered("-page", page), out))
                    return out;
        }
        const char* partNames[] = {"-date", "-week", "-time"};
        // Clock parts are read only on models that pack parts. Each clock has three part records
        // kRecordSize apart, and the clocks are kClockStride apart.
        for (int n = 1; n <= ci::kClockCount && parts; ++n)
            for (int part = 0; part < 3; ++part) {
                const std::uint8_t* rec =
                    block + ci::kClockParts + (n - 1) * ci::kClockStride + part * ci::kRecordSize;
                if (rec[0] != ci::kAbsent &&
                    !walk.take(rectOf(rec), prog + numbered("-clock", n) + partNames[part], out))
                    return out;
            }
        // Both dial faces lie at fixed offsets and are taken only when their first byte is
        // kPartShown.
        for (int n = 1; n <= 2; ++n) {
            const std::uint8_t* face = block + ci::kDialFace[static_cast<std::size_t>(n - 1)];
            if (face[0] == ci::kPartShown && !walk.take(rectOf(face), prog + numbered("-dial", n), out))
                return out;
        }
        if (parts && block[ci::kTimerText] == ci::kPartShown &&
            !walk.take(rectOf(block + ci::kTimerText), prog + "-timer-text", out))
            return out;
        // The timer count is taken only when its low nibble is non-zero and the byte is not the
        // absent marker.
        if (parts && (block[ci::kTimerCount] & 0x0F) != 0 && block[ci::kTimerCount] != ci::kAbsent &&
            !walk.take(rectOf(block + ci::kTimerCount), prog + "-timer-count", out))
            return out;
    }
    return out;
}

} // namespace brixel::cardsim
