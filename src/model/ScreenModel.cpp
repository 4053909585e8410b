/*
 * Keeps every programme and area record of one screen as a plain value, reached through 1-based
 * (p, a) accessors. The member functions reset or copy programmes and areas with all their record
 * kinds together. fitAreasToBorder clamps one programme's area rectangles to a new border and
 * reads each area's type from its name.
 */
#include "model/ScreenModel.h"

#include "model/Tables.h"

#include <algorithm>

namespace brixel {

void ScreenModel::clear() {
    *this = ScreenModel{};
}

void ScreenModel::clearProgramme(int p) {
    if (!validProgram(p))
        return;
    for (int a = 1; a <= kMaxAreas; ++a) {
        name(p, a).clear();
        text(p, a).clear();
        area(p, a) = AreaRecord{};
        font(p, a) = FontRecord{};
    }
    // Resetting the record zeroes the header and all sixteen area borders; only then is the header
    // marked borderless with colour 1.
    program(p) = ProgramRecord{};
    program(p).header.setPattern(kNoBorder);
    program(p).header.setColour(1);
}

void ScreenModel::moveArea(int p, int from, int to) {
    // This copies rather than swaps, so the source area keeps its records.
    name(p, to) = name(p, from);
    text(p, to) = text(p, from);
    area(p, to) = area(p, from);
    font(p, to) = font(p, from);
    areaBorder(p, to) = areaBorder(p, from);
}

void ScreenModel::moveProgram(int from, int to) {
    names[to - 1] = names[from - 1];
    texts[to - 1] = texts[from - 1];
    areas[to - 1] = areas[from - 1];
    fonts[to - 1] = fonts[from - 1];
    programs[to - 1] = programs[from - 1];
}

void fitAreasToBorder(ScreenModel& model, int p, int areaCount, int W, int H, int B) {
    if (!ScreenModel::validProgram(p))
        return;
    for (int a = 1; a <= std::min(areaCount, kMaxAreas); ++a) {
        AreaRecord& r = model.area(p, a);
        int left = r.left(), right = r.right(), top = r.top(), height = r.height();
        int width = right - left + 1;

        // Example with W 64 and B 2: left 0 and right 63 give width 64, which is cut to 60, so the
        // area becomes 2..61 and the right-edge check below then passes.
        if (left < B) {
            if (width > W - 2 * B)
                width = W - 2 * B;
            left = B;
            right = left + width - 1;
        }
        if (right > W - B - 1) {
            if (width > W - 2 * B)
                width = W - 2 * B;
            right = W - B - 1;
            left = right - width + 1;
        }

        if (top < B) {
            if (height > H - 2 * B)
                height = H - 2 * B;
            top = B;
        }
        if (top + height - 1 > H - B - 1) {
            if (height > H - 2 * B) {
                top = B;
                height = H - 2 * B;
            } else {
                top = H - B - height;
            }
        }

        // Squaring keeps left and top and shrinks the longer side to the shorter one.
        if (areaTypeOf(model.name(p, a)) == AreaType::Dial && width != height) {
            int side = std::min(width, height);
            height = side;
            right = left + side - 1;
        }
        r.setTop(top);
        r.setHeight(height);
        r.setLeft(left);
        r.setRight(right);
    }
}

} // namespace brixel
