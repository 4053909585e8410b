/*
 * Draws an analogue clock face and hands in a dial area's image. dialFaceOf collects from the
 * area's record what to show and in which colours and sizes, and dialGeometry sets the centre and
 * radius from the image size and border. drawDialFace draws the optional background text, date,
 * weekday and the hour marks; drawDialHands then draws the second line and the minute and hour
 * polygons. Angles run clockwise from 12 with y growing downward, so points add the sine to x and
 * subtract the cosine from y. renderDialArea reads the time once and runs these steps in that
 * order, so the hands are painted over the face.
 */
#include "render/DialRenderer.h"

#include "render/AreaRenderers.h"
#include "render/ClockRenderer.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brixel {

namespace {

constexpr double kPi = std::numbers::pi;

const char* const kArabic[12] = {"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
const char* const kRoman[12] = {"XII", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};

int dialSizePoints(int sizeIndex) {
    return 8 + sizeIndex;
}

// A plus shape: the point and its four neighbours.
void fivePixels(Surface& s, QPoint p, QRgb c) {
    s.setPixel(p.x(), p.y(), c);
    s.setPixel(p.x() - 1, p.y(), c);
    s.setPixel(p.x() + 1, p.y(), c);
    s.setPixel(p.x(), p.y() - 1, c);
    s.setPixel(p.x(), p.y() + 1, c);
}

} // namespace

// The centre is one dot up and left of the middle, and the radius leaves one dot plus the border.
// A 64 x 48 image with border 2 gives centre (31, 23) and radius 20.
DialGeometry dialGeometry(int width, int height, int border) {
    DialGeometry g;
    g.cx = width / 2 - 1;
    g.cy = height / 2 - 1;
    g.r = std::min(g.cx, g.cy) - 1 - border;
    return g;
}

int roundHalfEven(double value) {
    // Snap to a millionth first so that a computed 2.4999999999999996 counts as the tie 2.5;
    // nearbyint then rounds ties to even.
    return static_cast<int>(std::nearbyint(std::nearbyint(value * 1e6) / 1e6));
}

QPoint dialPoint(const DialGeometry& g, double theta, double distance) {
    return QPoint(g.cx + roundHalfEven(distance * std::sin(theta)),
                  g.cy - roundHalfEven(distance * std::cos(theta)));
}

// u runs along the hand from the centre, and v runs across it, to the right when the hand points
// to 12.
QPoint handPoint(const DialGeometry& g, double theta, double u, double v) {
    return QPoint(g.cx + roundHalfEven(u * std::sin(theta) + v * std::cos(theta)),
                  g.cy - roundHalfEven(u * std::cos(theta) - v * std::sin(theta)));
}

DialFace dialFaceOf(const AppState& state, int p, int a, const QDateTime& now) {
    const AreaRecord& r = state.model.area(p, a);
    const FontRecord& f = state.model.font(p, a);
    const int flags = r.selector();
    const QRect rect = areaRect(r);
    DialFace face;
    // The selector's low three bits give the mark style; 0x08 shows the date, 0x10 picks the short
    // weekday, 0x20 shows the weekday and 0x80 shows the background text.
    face.style = flags & 7;
    face.dialColour = ledColour(r.colour());
    face.imageHeight = rect.height();
    face.border = ownBorderWidth(state, p, a);

    face.backgroundText = QString::fromStdString(state.model.text(p, a));
    face.showBackground = (flags & 0x80) != 0 && !face.backgroundText.isEmpty();
    face.backgroundFamily = fontFamilyAt(state, f.fontIndex());
    face.backgroundPoints = dialSizePoints(f.sizeIndex());
    face.backgroundColour = ledColour(r.effect());

    face.showDate = (flags & 0x08) != 0;
    // Date formats 15 and up give an empty date text rather than clockDateText's " ".
    face.dateText = r.variant() < 15 ? clockDateText(r.variant(), now.date()) : QString();
    face.datePoints = dialSizePoints(r.clearEffect());
    face.dateColour = ledColour(r.speed());

    face.showWeek = (flags & 0x20) != 0;
    face.weekText = clockWeekText((flags & 0x10) ? 1 : 0, now.date());
    // The layout byte sets the weekday's size, and its raw index is also used in drawDialFace's
    // spacing.
    face.weekPoints = dialSizePoints(r.layout());
    face.weekSizeIndex = r.layout();
    face.weekColour = ledColour(r.stay());
    return face;
}

DialFaceTexts drawDialFace(Surface& s, const DialFace& face, const DialGeometry& g) {
    const int W = s.width(), H = s.height();
    const int cy = g.cy, r = g.r;
    DialFaceTexts drawn;

    if (face.showBackground) {
        s.setFont(ledFont(face.backgroundFamily, face.backgroundPoints));
        s.setFontColour(face.backgroundColour);
        const QSize e = s.textExtent(face.backgroundText);
        const int tw = byte8(e.width()), th = byte8(e.height());
        // The background text is centred across, and vertically in the band from the image top to
        // r dots down.
        s.textOut((W - tw) / 2, (r - th) / 2, face.backgroundText);
    }

    int hd = 0;
    if (face.showDate) {
        s.setFont(ledFont(kSongTi, face.datePoints));
        s.setFontColour(face.dateColour);
        const QSize e = s.textExtent(face.dateText);
        const int wd = byte8(e.width());
        hd = byte8(e.height());
        const int x = std::max((W - wd) / 2, 0);
        // Below the centre: alone, the date is centred in the lower radius. With the weekday, the
        // spacing also subtracts the weekday's point size, 8 plus its index, as its height. Either
        // way the date starts at least 2 dots below the centre.
        int y = face.showWeek ? cy + (r - hd - face.weekSizeIndex - 8) / 2 : cy + (r - hd) / 2;
        y = std::max(y, cy + 2);
        s.textOut(x, y, face.dateText);
        drawn.date = QRect(x, y, wd, hd);
    }

    if (face.showWeek) {
        s.setFont(ledFont(kSongTi, face.weekPoints));
        s.setFontColour(face.weekColour);
        const QSize e = s.textExtent(face.weekText);
        const int ww = byte8(e.width()), hw = byte8(e.height());
        const int x = std::max((W - ww) / 2, 0);
        // With the date, the weekday goes under it. A weekday starting past the circle's bottom is
        // moved to sit 3 dots above the border.
        int y = face.showDate ? cy + hd + (r - hd - face.weekSizeIndex - 8) / 2 : cy + (r - hw) / 2;
        if (y > cy + r)
            y = H - face.border - hw - 3;
        y = std::max(y, cy + 2);
        s.textOut(x, y, face.weekText);
        drawn.week = QRect(x, y, ww, hw);
    }

    // Styles above 5 draw like style 0.
    const int style = face.style > 5 ? 0 : face.style;
    const QRgb c = face.dialColour;
    if (style == 3 || style == 4) {
        // The numeral size steps with the image height: 5 points up to 64 dots, 6 up to 96, else
        // 8.
        const int points = face.imageHeight <= 64 ? 5 : face.imageHeight <= 96 ? 6 : 8;
        s.setFont(ledFont(kSongTi, points));
        s.setFontColour(c);
    }
    for (int i = 0; i < 12; ++i) {
        const double theta = i * kPi / 6;
        const QPoint m = dialPoint(g, theta, r);
        switch (style) {
        case 1: {
            s.setPen(c, 2);
            const QPoint from = dialPoint(g, theta, r - 5);
            s.moveTo(from.x(), from.y());
            s.lineTo(m.x(), m.y());
            break;
        }
        case 2:
            s.fillRect(QRect(m.x() - 1, m.y() - 1, 3, 3), c);
            break;
        case 3:
        case 4: {
            const QString text = QString::fromLatin1(style == 3 ? kArabic[i] : kRoman[i]);
            const QSize e = s.textExtent(text);
            const int w = e.width(), h = e.height();
            QPoint at(m.x() - w / 2, m.y() - h / 2);
            // The numerals at 12, 3, 6 and 9 are shifted inward from their mark point so they lie
            // inside the circle, and VIII gets its own offset.
            if (i == 0)
                at = QPoint(m.x() - w / 2, m.y() - 1);
            else if (i == 3)
                at = QPoint(m.x() - w + 1, m.y() - h / 2);
            else if (i == 6)
                at = QPoint(m.x() - w / 2, m.y() - h + 2);
            else if (i == 9)
                at = QPoint(m.x() - 1, m.y() - h / 2);
            else if (i == 8 && style == 4)
                at = QPoint(m.x() - 3, m.y() - h / 2);
            s.textOut(at.x(), at.y(), text);
            break;
        }
        default: // 0 and 5
            fivePixels(s, m, c);
            break;
        }
    }
    // Style 5 adds a dot at each of the 60 minute positions on the circle.
    if (style == 5)
        for (int minute = 0; minute < 60; ++minute) {
            const QPoint m = dialPoint(g, minute * kPi / 30, r);
            s.setPixel(m.x(), m.y(), c);
        }
    return drawn;
}

namespace {

struct HandLengths {
    int L, T1, T2;
};

// Lengths derive from the radius: r = 20 gives L 22, T1 5 and T2 3.
HandLengths handLengths(const DialGeometry& g) {
    HandLengths h;
    h.L = g.r + 2;
    h.T1 = 2 * h.L / 8;
    h.T2 = h.T1 / 2 + 1;
    return h;
}

// A four-point kite: halfWidth to each side at the centre, the tip along theta, and a tail 3 dots
// behind the centre.
std::vector<QPoint> handPolygon(const DialGeometry& g, double theta, int halfWidth, int tip) {
    return {handPoint(g, theta, 0, -halfWidth), handPoint(g, theta, tip, 0),
            handPoint(g, theta, 0, halfWidth), handPoint(g, theta, -3, 0)};
}

} // namespace

std::vector<QPoint> minuteHandPolygon(const DialGeometry& g, QTime time) {
    const HandLengths h = handLengths(g);
    // The minute hand is L - T1 - T2 - 1 long, 13 for r = 20, and one dot wide on each side.
    return handPolygon(g, time.minute() / 60.0 * 2 * kPi, 1, h.L - h.T1 - h.T2 - 1);
}

std::vector<QPoint> hourHandPolygon(const DialGeometry& g, QTime time) {
    const HandLengths h = handLengths(g);
    // The hour angle advances half a degree per minute so the hand sits between hours, and hours
    // 12 to 23 land where 0 to 11 do. Its length is L - T1 - 2*T2 - 1, 10 for r = 20.
    const double theta = time.hour() / 12.0 * 2 * kPi + time.minute() * kPi / 360;
    return handPolygon(g, theta, 2, h.L - h.T1 - 2 * h.T2 - 1);
}

void drawDialHands(Surface& s, const DialGeometry& g, QRgb colour, QTime time) {
    s.setPen(colour, 1);
    s.setBrush(colour);
    const HandLengths h = handLengths(g);
    const double second = time.second() / 60.0 * 2 * kPi;
    // The second hand is a line of single pixels from the centre out to L - T1 - 1 dots, 16 for r
    // = 20, drawn first so the polygons cover it.
    for (int k = 0; k <= h.L - h.T1 - 1; ++k) {
        const QPoint p = dialPoint(g, second, k);
        s.setPixel(p.x(), p.y(), colour);
    }
    s.polygon(minuteHandPolygon(g, time));
    s.polygon(hourHandPolygon(g, time));
}

bool renderDialArea(AppState& state, int p, int a, int s, SlotImage& out) {
    // Only slot codes 9 and 10 are drawn here.
    if ((s != 9 && s != 10) || !ScreenModel::valid(p, a))
        return false;
    const QRect rect = areaRect(state.model.area(p, a));
    out.left = rect.left();
    out.top = rect.top();
    Surface surface(rect.width(), rect.height());
    surface.fill(clockBackground(state));
    // The date and time are read once, for the face and the hands.
    const QDateTime now = state.now();
    const DialFace face = dialFaceOf(state, p, a, now);
    const DialGeometry g = dialGeometry(rect.width(), rect.height(), face.border);
    drawDialFace(surface, face, g);
    drawDialHands(surface, g, face.dialColour, now.time());
    out.image = surface.takeImage();
    return true;
}

} // namespace brixel
