/*
 * Renders an animated text into a strip of frames. The text is cut to at most 30 bytes of GB18030
 * and split into GB18030 characters, and each character is measured so its left offset in the line
 * is known. renderTextAnimation centres the whole line in a W x H frame. It draws each frame on a
 * fresh black image with drawGlyph, placing the characters by the effect and the frame number, and
 * copies frame slot to x = slot * W of the strip. Font zoom is the only effect that carries state
 * between frames: its first frame records the character centres that the later frames grow around.
 */
#include "editors/TextAnimation.h"

#include "base/Gb18030.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace brixel {

namespace {

constexpr QRgb kBlack = 0xFF000000;

// Lengths of the GB18030 characters of `gb`, from the left.
std::vector<std::size_t> gbCharacterLengths(std::string_view gb) {
    std::vector<std::size_t> lengths;
    // A lead byte with nothing after it counts as one byte; "A" followed by one two-byte character
    // gives lengths 1 and 2.
    for (std::size_t i = 0; i < gb.size();) {
        const unsigned char c = static_cast<unsigned char>(gb[i]);
        std::size_t len = 1;
        if (c >= 0x81 && c <= 0xFE && i + 1 < gb.size()) {
            // The second byte belongs to the character whatever its value; a digit there starts
            // one of GB18030's four-byte characters.
            const unsigned char d = static_cast<unsigned char>(gb[i + 1]);
            // Four bytes are taken only when all of them lie inside the text; otherwise the pair
            // counts as two.
            len = d >= 0x30 && d <= 0x39 && i + 3 < gb.size() ? 4 : 2;
        }
        lengths.push_back(len);
        i += len;
    }
    return lengths;
}

// Rounds a / b up (b > 0), for negative a as well.
int ceilDiv(int a, int b) {
    // Integer division truncates toward zero, which already rounds up for negative a: ceilDiv(-3,
    // 2) = -1 and ceilDiv(3, 2) = 2.
    return a >= 0 ? (a + b - 1) / b : a / b;
}

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct Glyph {
    QString text;
    int width = 0;  // cw
    int height = 0; // ch
    int before = 0; // u: the widths of the characters before it
};

// One character with its top-left corner (the reference point it turns about) at (x, y), turned
// by `degrees` anticlockwise. Opaque text first clears its cell to black.
void drawGlyph(QImage& frame, const QFont& font, QRgb colour, int x, int y, double degrees, bool transparent,
               const QString& text) {
    QFontMetrics metrics(font, &frame);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The black box is laid before the turn, unrotated, at the character's advance by the font
    // height.
    if (!transparent)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                         QColor::fromRgb(kBlack));
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    // Translating first makes rotate turn about the top-left corner; drawing at the ascent puts
    // the top of the character at that corner.
    painter.translate(x, y);
    if (degrees != 0)
        painter.rotate(-degrees); // anticlockwise on the screen
    painter.drawText(QPoint(0, metrics.ascent()), text);
}

} // namespace

std::string animationText(std::string_view utf8) {
    if (utf8.empty())
        return std::string(kDefaultAnimationText);
    const std::string gb = toGb(utf8);
    // A text that fits is returned as given, without passing through GB18030 and back.
    if (gb.size() <= kMaxAnimationTextBytes)
        return std::string(utf8);
    std::size_t end = 0;
    // Only whole characters are kept: sixteen two-byte characters (32 bytes) keep fifteen, which
    // is 30 bytes.
    for (std::size_t len : gbCharacterLengths(gb)) {
        if (end + len > kMaxAnimationTextBytes)
            break;
        end += len;
    }
    return fromGb(std::string_view(gb).substr(0, end));
}

std::vector<std::string> splitAnimationCharacters(std::string_view utf8) {
    const std::string gb = toGb(utf8);
    std::vector<std::string> characters;
    std::size_t at = 0;
    for (std::size_t len : gbCharacterLengths(gb)) {
        characters.push_back(fromGb(std::string_view(gb).substr(at, len)));
        at += len;
    }
    return characters;
}

int animationFrameCount(int effect, int characters) {
    if (effect == EffectJumpIn)
        return 3 * characters;
    if (effect == EffectTypeOut)
        return characters;
    return 9;
}

TextAnimationFrames renderTextAnimation(const TextAnimationSettings& settings, std::string_view family,
                                        QSize frameSize) {
    TextAnimationFrames result;
    // Sizes below 1 are raised to 1, so the strip and the frames are never empty.
    const int W = std::max(frameSize.width(), 1), H = std::max(frameSize.height(), 1);
    const std::string text = animationText(settings.text);
    const std::vector<std::string> characters = splitAnimationCharacters(text);
    const int n = static_cast<int>(characters.size());
    const int effect = std::clamp(settings.effect, 0, 7);
    // There is at least one frame, even when the count is 0.
    const int frames = std::max(animationFrameCount(effect, n), 1);
    const QRgb colour = ledColour(std::clamp(settings.colourIndex, 0, 2));
    const int basePoints = settings.sizeIndex + 5;
    const QFont font = ledFont(family, basePoints);

    const QSize whole = textExtent(font, qs(text));
    // Centring rounds up: W = 64 and a text 49 wide give x0 = ceilDiv(15, 2) = 8; a text wider
    // than the frame gives a negative start.
    const int x0 = ceilDiv(W - whole.width(), 2), y0 = ceilDiv(H - whole.height(), 2);
    std::vector<Glyph> glyphs;
    int u = 0;
    for (const std::string& c : characters) {
        Glyph g;
        g.text = qs(c);
        const QSize e = textExtent(font, g.text);
        g.width = e.width();
        g.height = e.height();
        // before is the sum of the single characters' widths, so each character is placed by its
        // own measured extent.
        g.before = u;
        u += g.width;
        glyphs.push_back(g);
    }

    // Frame slot covers x = slot * W up to slot * W + W - 1 of the strip.
    Surface strip(W * frames, H);
    strip.fill(kBlack);
    // Font zoom: the centres remembered from its first frame.
    std::vector<int> centreX(glyphs.size());
    int centreY = y0;

    for (int slot = 0; slot < frames; ++slot) {
        QImage frame = newLedImage(W, H);
        frame.fill(kBlack);
        switch (effect) {
        case EffectRotateAnticlockwise:
        case EffectRotateClockwise: {
            const int t = slot;
            // Anticlockwise walks the table from entry 0 to 8 and clockwise from 8 back to 0,
            // while the angle grows by 45 degrees a frame in the effect's direction.
            const int entry = effect == EffectRotateAnticlockwise ? t : 8 - t;
            const double degrees = effect == EffectRotateAnticlockwise ? 45.0 * t : -45.0 * t;
            for (const Glyph& g : glyphs) {
                const auto& table = g.width == g.height ? kSquareRotation : kOblongRotation;
                const int px = table[static_cast<std::size_t>(entry)][0],
                          py = table[static_cast<std::size_t>(entry)][1];
                const int P = 5 * g.width;
                // P = 5 x width makes the offset equal to the table value x width / 200. For a 16
                // x 16 glyph at entry 0 (-100, 100), P = 80 gives offsets -8 and 8, which cancel
                // the half width and half height, so the character sits at its unturned place.
                const int x = x0 + g.before + g.width / 2 + px * P / 1000;
                const int y = y0 + g.height / 2 - py * P / 1000;
                drawGlyph(frame, font, colour, x, y, degrees, true, g.text);
            }
            break;
        }
        case EffectWave: {
            const int t = slot;
            std::array<int, 9> K;
            const int th = whole.height();
            // With room to spare (H = 32, text height 16), s = 3 and the heights run y0, y0 - 3,
            // y0 - 6, y0 - 3, y0, y0 + 3 and so on; otherwise the characters alternate y0 / 2
            // above and below y0.
            if (th + 5 < H) {
                const int s = (H - th) / 5;
                K = {y0, y0 - s, y0 - 2 * s, y0 - s, y0, y0 + s, y0 + 2 * s, y0 + s, y0};
            } else {
                const int m = y0 / 2;
                K = {y0 + m, y0 - m, y0 + m, y0 - m, y0 + m, y0 - m, y0 + m, y0 - m, y0 + m};
            }
            for (std::size_t d = 1; d <= glyphs.size(); ++d) {
                const Glyph& g = glyphs[d - 1];
                // Frame 0 is flat. After it, character d takes K[(d - t + 8) mod 9], so each
                // neighbour is one step along and the wave moves one step per frame; adding 81
                // keeps the operand of % non-negative.
                const int y =
                    t == 0 ? y0 : K[static_cast<std::size_t>((static_cast<int>(d) - t + 8 + 9 * 9) % 9)];
                drawGlyph(frame, font, colour, x0 + g.before, y, 0, false, g.text);
            }
            break;
        }
        case EffectRollIn: {
            // From beyond the right edge to the centred place, a ninth of the way per frame.
            const int t = slot + 1;
            const int distance = W - x0;
            // With W = 64 and x0 = 8 the distance is 56, so the offset is 50 in frame 1 and 0 in
            // frame 9, where the text reaches its centred place.
            const int offset = distance - distance * t / 9;
            for (const Glyph& g : glyphs)
                drawGlyph(frame, font, colour, x0 + g.before + offset, y0, 0, false, g.text);
            break;
        }
        case EffectJumpIn: {
            const int t = slot + 1;
            // Frames t = 1 to 3 drop character 1 and frames 4 to 6 drop character 2. The falling
            // character is drawn a full height above, then half a height above, then at y0; the
            // characters before it stay at y0 and later ones are not drawn.
            const int k = (t + 2) / 3; // the character falling in this frame, from 1
            const int phase = (t - 1) % 3;
            for (int d = 1; d <= k && d <= n; ++d) {
                const Glyph& g = glyphs[static_cast<std::size_t>(d - 1)];
                int y = y0;
                if (d == k)
                    y = phase == 0 ? y0 - g.height : phase == 1 ? y0 - g.height / 2 : y0;
                drawGlyph(frame, font, colour, x0 + g.before, y, 0, false, g.text);
            }
            break;
        }
        case EffectZoom: {
            const int t = slot + 1;
            // Frame 1 draws at the base size and records the centres; it always runs before frames
            // 2 to 9, which read them.
            if (t == 1) {
                for (std::size_t i = 0; i < glyphs.size(); ++i) {
                    const Glyph& g = glyphs[i];
                    drawGlyph(frame, font, colour, x0 + g.before, y0, 0, true, g.text);
                    centreX[i] = x0 + g.before + g.width / 2;
                }
                if (!glyphs.empty())
                    centreY = y0 + glyphs.back().height / 2;
                break;
            }
            // The size grows by 4 points a frame up to base + 16 in frame 5, then shrinks back to
            // base + 8, base + 4 and base + 0 in frames 6 to 8, and ends at the base size in frame
            // 9.
            const int points = t == 9   ? basePoints
                               : t <= 5 ? basePoints + 4 * (t - 1)
                                        : basePoints + 32 - 4 * t;
            const QFont zoomed = ledFont(family, points);
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                const QSize e = textExtent(zoomed, glyphs[i].text);
                // Each zoomed character is centred on its frame-1 centre, so the larger sizes
                // spread about the same points.
                drawGlyph(frame, zoomed, colour, centreX[i] - e.width() / 2, centreY - e.height() / 2, 0,
                          true, glyphs[i].text);
            }
            break;
        }
        case EffectTypeOut: {
            const int t = slot + 1;
            // Frame t shows the first t characters.
            for (int d = 0; d < t && d < n; ++d) {
                const Glyph& g = glyphs[static_cast<std::size_t>(d)];
                drawGlyph(frame, font, colour, x0 + g.before, y0, 0, false, g.text);
            }
            break;
        }
        case EffectSwing: {
            // Negative angles turn clockwise, since drawGlyph rotates by -degrees; the nine frames
            // cover two full swings and end at 0.
            static constexpr std::array<double, 4> kAngles = {0, -45, 0, 45};
            const double degrees = kAngles[static_cast<std::size_t>(slot % 4)];
            for (const Glyph& g : glyphs)
                drawGlyph(frame, font, colour, x0 + g.before, y0, degrees, true, g.text);
            break;
        }
        default:
            break;
        }
        strip.draw(slot * W, 0, frame);
    }
    result.strip = strip.takeImage();
    result.frames = frames;
    return result;
}

} // namespace brixel
