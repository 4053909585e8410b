#pragma once
// What the panels of the main window need from it.

#include <QString>

namespace brixel {
struct AppState;
class Project;
class UserInterface;
} // namespace brixel

namespace brixel::shell {

class Boxes;

class ShellContext {
public:
    virtual ~ShellContext() = default;
    virtual AppState& state() = 0;
    virtual Project& project() = 0;
    virtual Boxes& boxes() = 0;
    virtual UserInterface& ui() = 0;
    // Status-bar panel 1.
    virtual void status(const QString& text) = 0;
    // Renders the selected area again and outlines it.
    virtual void redrawSelectedArea() = 0;
    // Draws the whole current programme again (after a border change).
    virtual void redrawProgramme() = 0;
    // The canvas moved or resized the selected area: the panel's fields follow.
    virtual void areaRectChanged() = 0;
    // Selects the area of a slot under the current programme.
    virtual void selectSlot(int slotCode) = 0;
    // After a resize: the animation files are converted again (reconvertAnimationsForNewSize), the
    // graphic-text items rendered again (rerenderItemsForNewSize).
    virtual void reconvertAnimation() = 0;
    virtual void rerenderItems() = 0;
    // A slot image was drawn into directly (a content editor's page 1): show it.
    virtual void canvasChanged() {}
};

// Blocks nothing, busy flags only: true while a send or the preview runs.
bool inputLocked(const AppState& state);

} // namespace brixel::shell
