#pragma once
// The area encoders: each renders one area of the current screen into the slot image of its
// slot code, for the card and for the preview. Unlit dots are black (the canvas colour), not
// olive. Paged areas hold their pages side by side, each as large as the area inside its own
// border.

#include <QSize>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brixel {
struct AppState;
}

namespace brixel::cardimage {

struct EncodeContext {
    // The home folder, below which the areas' folders lie.
    std::filesystem::path home;
    // The lines of a text area as the properties panel's text box holds them, including the breaks
    // it makes when it wraps a long line. Empty: the text split at its line breaks, unwrapped.
    std::function<std::vector<std::string>(const std::string& text)> memoLines;
};

// What an encoder rendered: the page count (PageCount) and the size of one page.
struct Encoded {
    int pages = 0;
    QSize page;
};

// The width of the largest page strip: text, graphic-text and animation bitmaps end here.
inline constexpr int kMaxStripWidth = 102400;

// Text area (p, a) into slot s: its lines as one strip, 0..250 pages.
Encoded encodeText(AppState& state, int p, int a, int s, const EncodeContext& context);
// Graphic-text area: its item pictures side by side, or the placeholder page "图文".
Encoded encodeGraphicText(AppState& state, int p, int a, int s, const EncodeContext& context);
// Animation area: the frame strips of its list, or the placeholder page "动画1".
Encoded encodeAnimation(AppState& state, int p, int a, int s, const EncodeContext& context);

// Digital clock (slots 6..8): the parts shown as they read now, their rectangles (in display
// dots) written into the clock's part records of block p. The bitmap grows to what the texts need.
Encoded encodeClock(AppState& state, int p, int a, int s, const EncodeContext& context);
// Dial (slots 9, 10): one page with the face, background text, date and weekday, no hands; the
// date and weekday rectangles (relative to the slot image) written into block p.
Encoded encodeDial(AppState& state, int p, int a, int s, const EncodeContext& context);
// Timer (slot 11): the fixed text and the count as they read now; their rectangles (in display
// dots, clipped to the image) written into block p. Sets the state's TimerSpan.
Encoded encodeTimer(AppState& state, int p, int a, int s, const EncodeContext& context);

} // namespace brixel::cardimage
