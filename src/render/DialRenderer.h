#pragma once
// The analogue dial: geometry, face (background text, date, weekday, hour marks) and hands.
// Shared by the canvas renderer and the dial encoder of the card image, which draws the face with
// its own colours and sizes and without hands.

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

#include <string>
#include <vector>

namespace brixel {

struct AppState;
class Surface;

struct DialGeometry {
    int cx = 0, cy = 0; // centre
    int r = 0;          // radius of the hour marks
};

// cx = W/2 - 1, cy = H/2 - 1, r = min(cx, cy) - 1 - border (halvings truncate toward zero).
DialGeometry dialGeometry(int width, int height, int border);

// Rounds to nearest with ties to even. The sines and cosines of the hour angles are exact halves
// only on paper; values within a hair of a half count as the half.
int roundHalfEven(double value);

// The point at angle `theta` (radians, clockwise from 12 o'clock) and `distance` from the centre.
QPoint dialPoint(const DialGeometry& g, double theta, double distance);

// A point given along (u) and across (v) a hand at angle theta.
QPoint handPoint(const DialGeometry& g, double theta, double u, double v);

// What the face shows and how.
struct DialFace {
    int style = 0; // 0..5; 6 and 7 draw as 0
    QRgb dialColour = 0;
    int imageHeight = 0; // picks the numeral size
    int border = 0;      // the area's own border width (the weekday's fall-back position)

    bool showBackground = false;
    QString backgroundText;
    std::string backgroundFamily;
    int backgroundPoints = 10;
    QRgb backgroundColour = 0;

    bool showDate = false;
    QString dateText;
    int datePoints = 10;
    QRgb dateColour = 0;

    bool showWeek = false;
    QString weekText;
    int weekPoints = 10;
    int weekSizeIndex = 0; // the formulas use the size index itself
    QRgb weekColour = 0;
};

// The face settings of dial area (p, a) on the canvas, at `now`.
DialFace dialFaceOf(const AppState& state, int p, int a, const QDateTime& now);

// Where the date and the weekday were drawn (x, y and their 8-bit width and height); empty when not
// drawn.
struct DialFaceTexts {
    QRect date, week;
};

// background text, date, weekday and the twelve hour marks.
DialFaceTexts drawDialFace(Surface& surface, const DialFace& face, const DialGeometry& g);

// second, minute and hour hands in `colour` at `time`.
void drawDialHands(Surface& surface, const DialGeometry& g, QRgb colour, QTime time);

// The points of the minute and hour hands' polygons (for tests and the preview).
std::vector<QPoint> minuteHandPolygon(const DialGeometry& g, QTime time);
std::vector<QPoint> hourHandPolygon(const DialGeometry& g, QTime time);

} // namespace brixel
