#pragma once
// What follows an edit of a programme or an area, without widgets: clocks and timers take the size
// of their content, a programme's areas stay inside its border, and the content that lives in files
// (graphic-text items, animation frame strips) is made again for an area's new inner size. The
// properties panel and `brixelctl set` both run these after they wrote a field.

#include <filesystem>

namespace brixel {

struct AppState;
class UserInterface;

// Clocks and timers are resized to their content; other areas are left as they are.
void resizeToContent(AppState& state, int p, int a);

// After the size or the own border of area (p, a) changed: a timer is resized to its content,
// graphic-text items are rendered again and animation files converted again for the new room.
void followSizeChange(AppState& state, UserInterface& ui, const std::filesystem::path& home, int p, int a);

// After the border of programme p changed: its first `areaCount` areas are kept inside the border
// (nothing is done when the border was removed).
void fitAreasIntoProgrammeBorder(AppState& state, int p, int areaCount);

// The graphic-text items of area (p, a) rendered again at its current inner size.
void rerenderItemsForNewSize(AppState& state, UserInterface& ui, const std::filesystem::path& home, int p,
                             int a);
// Every file of the animation list of area (p, a) converted again by its position.
void reconvertAnimationsForNewSize(AppState& state, UserInterface& ui, const std::filesystem::path& home,
                                   int p, int a);

// Converts entry k of an animation list into its frame strip: ".gif" and ".gix" files as GIF,
// ".avi" files as video. Returns the number of frames (0 when nothing was converted).
int convertAnimationFile(AppState& state, UserInterface& ui, const std::filesystem::path& areaFolder,
                         const std::filesystem::path& file, int p, int k, int a);

} // namespace brixel
