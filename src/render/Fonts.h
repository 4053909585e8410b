#pragma once
// Fonts of the LED bitmaps: the "宋体" substitution, the system's font list and the fonts the
// renderers draw with (never anti-aliased, sizes in points at 96 dpi).

#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

struct AppState;

// The face every new area starts with.
inline constexpr std::string_view kSongTi = "宋体";

// Style bits, as kept with a slot image.
enum FontStyleBits : std::uint8_t {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

// Makes "宋体", "SimSun", "新宋体" and "NSimSun" resolve to a Song/Ming face when no face of that
// name is installed. Call once at start, after the application object exists; calling again does
// nothing more.
void installFontSubstitutions();

// The system's font names in the order the font records index them.
std::vector<std::string> systemFontList();

// Fills AppState::fontList with systemFontList().
void fillFontList(AppState& state);

// A font for LED bitmaps: the face, the size in points at 96 dpi (as Windows rounds it to pixels),
// the style bits, and no anti-aliasing, so that every glyph pixel has exactly the text colour.
QFont ledFont(std::string_view family, int pointSize, std::uint8_t style = 0);

// Pixel height of the em square for a size in points at 96 dpi.
int pointsToPixels(int pointSize);

// The font-list entry at `index`; "宋体" when the index lies beyond the list.
std::string fontFamilyAt(const AppState& state, int index);

} // namespace brixel
