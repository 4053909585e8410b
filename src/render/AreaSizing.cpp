/*
 * Computes how big a clock or timer area must be from its settings and the measured text of its
 * parts, then writes that size back into the area record. clockContentSize and timerContentSize
 * only measure. resizeClock and resizeTimer pass their result to store, which applies a minimum,
 * clips the area against the display less the programme's border, and sets height and right while
 * leaving left and top untouched. Measuring uses fixed digit templates, so the size depends on the
 * chosen formats and font size, not on the current date or time.
 */
#include "render/AreaSizing.h"

#include "model/AppState.h"
#include "model/Tables.h"
#include "render/Fonts.h"
#include "render/Surface.h"

#include <algorithm>

namespace brixel {

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Picks the measuring template for the date format given by variant(). Formats 1, 4 and 7 share
// one template and 2, 5 and 8 another. Any unlisted value, 0 included, measures as the dashed
// four-digit-year form.
QString dateTemplate(int format) {
    switch (format) {
    case 1:
    case 4:
    case 7:
        return q("9999/99/99");
    case 2:
    case 5:
    case 8:
        return q("9999.99.99");
    case 9:
        return q("9999年99月99日");
    case 10:
        return q("99年99月99日");
    case 11:
        return q("99月99日");
    case 12:
        return q("99-99-99");
    case 13:
        return q("99/99/99");
    case 14:
        return q("99.99.99");
    default:
        return q("9999-99-99");
    }
}

// The time format comes from clearEffect(); anything but 1, 2 or 3 measures as hours, minutes and
// seconds.
QString timeTemplate(int format) {
    switch (format) {
    case 1:
        return q("99时99分99秒");
    case 2:
        return q("99:99");
    case 3:
        return q("99时99分");
    default:
        return q("99:99:99");
    }
}

QFont songTi(int sizeIndex) {
    return ledFont(kSongTi, clockPointSize(sizeIndex));
}

// Keeps the area inside the display less the programme's border and stores its new size.
QSize store(AppState& state, int p, int a, int width, int height, int minimum) {
    AreaRecord& r = state.model.area(p, a);
    const int W = state.displayWidth(), H = state.displayHeight();
    const int B = borderWidth(state.model.program(p).header.pattern());
    width = std::max(width, minimum);
    height = std::max(height, minimum);
    if (r.top() + height > H - B)
        height = H - B - r.top();
    // Example: display 64 wide, border 1, left 40 and a wanted width of 30. Since 40 + 30 exceeds
    // 63, width becomes 23 and right becomes 62, which leaves the last column for the programme
    // border.
    if (r.left() + width > W - B)
        width = W - B - r.left();
    // An area squeezed against the far edge still keeps one dot.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Only height and right are written; the record keeps top and left, so right is derived as
    // left + width - 1.
    r.setHeight(height);
    r.setRight(r.left() + width - 1);
    return QSize(width, height);
}

} // namespace

QSize clockContentSize(const AreaRecord& r, int sizeIndex) {
    const QFont font = songTi(sizeIndex);
    // The selector bits are 1 for the date, 2 for the weekday and 4 for the time; a cleared bit
    // measures as 0 x 0. Example: selector 5 shows date and time, so parts is 2.
    const int shown = r.selector();
    const QSize date = (shown & 1) ? textExtent(font, dateTemplate(r.variant())) : QSize(0, 0);
    const QSize week = (shown & 2) ? textExtent(font, r.stay() == 1 ? q("周一") : q("星期一")) : QSize(0, 0);
    const QSize time = (shown & 4) ? textExtent(font, timeTemplate(r.clearEffect())) : QSize(0, 0);
    const int parts = ((shown & 1) ? 1 : 0) + ((shown & 2) ? 1 : 0) + ((shown & 4) ? 1 : 0);
    // Layout 0 is one line joined by separators. Layout 1 puts the date above the weekday and
    // time, which are joined by one separator. Any other value stacks every shown part.
    switch (r.layout()) {
    case 0: {
        int width = date.width() + week.width() + time.width();
        if (parts == 2)
            width += textExtent(font, q("-")).width();
        else if (parts == 3)
            width += textExtent(font, q("--")).width();
        return QSize(width, std::max({date.height(), week.height(), time.height()}));
    }
    case 1:
        return QSize(std::max(date.width(), week.width() + time.width() + textExtent(font, q("-")).width()),
                     date.height() + std::max(week.height(), time.height()));
    default:
        return QSize(std::max({date.width(), week.width(), time.width()}),
                     date.height() + week.height() + time.height());
    }
}

QSize timerContentSize(const AreaRecord& r, const std::string& text, int sizeIndex, int ownBorder) {
    const QFont font = songTi(sizeIndex);
    // The first 18 bytes of text are skipped and what follows is measured as the fixed text, so a
    // text of 18 bytes or fewer has none.
    const QString fixed = text.size() > 18 ? QString::fromUtf8(text.substr(18)) : QString();
    QString units;
    // The variant bits add unit templates in the order days, hours, minutes, seconds. For example,
    // variant 6 measures the hours and minutes parts as one string.
    if (r.variant() & 8)
        units += q("999天");
    if (r.variant() & 4)
        units += q("99小时");
    if (r.variant() & 2)
        units += q("99分");
    if (r.variant() & 1)
        units += q("99秒");
    const QSize f = fixed.isEmpty() ? QSize(0, 0) : textExtent(font, fixed);
    const QSize u = units.isEmpty() ? QSize(0, 0) : textExtent(font, units);
    const int bw2 = 2 * ownBorder;
    // Multi-line, the border surrounds both lines: the wider line plus the border on each side.
    if (r.layout() != 0)
        return QSize(std::max(f.width(), u.width()) + bw2, f.height() + u.height() + bw2);
    // On a single line, units and fixed text sit side by side. The height follows the fixed text
    // when there is one, and the units otherwise.
    return QSize(u.width() + f.width() + bw2, (fixed.isEmpty() ? u.height() : f.height()) + bw2);
}

QSize resizeClock(AppState& state, int p, int a) {
    const QSize s = clockContentSize(state.model.area(p, a), state.model.font(p, a).sizeIndex());
    // A clock gets a minimum of 16 dots each way, a timer 8, before clipping.
    return store(state, p, a, s.width(), s.height(), 16);
}

QSize resizeTimer(AppState& state, int p, int a) {
    const int ownBorder = borderWidth(state.model.areaBorder(p, a).pattern());
    const QSize s = timerContentSize(state.model.area(p, a), state.model.text(p, a),
                                     state.model.font(p, a).sizeIndex(), ownBorder);
    return store(state, p, a, s.width(), s.height(), 8);
}

} // namespace brixel
