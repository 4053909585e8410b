#pragma once
// Glue between the windows and the renderers: an area drawn into its slot image (renderAreaIntoSlot), the
// borders on the canvas picture (drawProgrammeBorders), and the installed pictures.

#include <QImage>

#include <filesystem>

namespace brixel {
struct AppState;
class UserInterface;
} // namespace brixel

namespace brixel::shell {

// Renders area (p, a) into slot image s (1..15; other codes do nothing) and shows it there.
void renderSlot(AppState& state, const std::filesystem::path& home, int p, int a, int s);

// Draws the programme's border and every area's border onto the canvas picture.
void drawBorders(const AppState& state, QImage& canvas);

// Writes the installed pictures that are missing below the home folder (background, wiring and
// border pattern pictures); a failure is reported in the status bar.
void installShellPictures(const std::filesystem::path& home, UserInterface& ui);

} // namespace brixel::shell
