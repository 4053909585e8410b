#pragma once
// How the project's operations talk to the user. The editor's window implements it with message
// boxes and the status bar; the command-line tool prints; tests record.

#include <string>

namespace brixel {

// What the view has to redraw after a selection change.
struct ViewRefresh {
    bool screenReloaded = false; // another screen's parameters and records were loaded
    bool programRedraw = false;  // every area of the current programme must be drawn again
    bool areaRedraw = false;     // only the selected area must be drawn again
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Information box.
    virtual void showInformation(const std::string& text) = 0;
    // Confirmation box: true for "确  定".
    virtual bool askYesNo(const std::string& question) = 0;
    // Password box for the given mode: true when the right password was typed.
    virtual bool askPassword(int passwordMode) = 0;
    // Status-bar panel 1.
    virtual void setStatus(const std::string& text) = 0;

    // The tree's nodes or texts changed, or another node became selected.
    virtual void treeChanged() {}
    // The selection changed; draw what `what` asks for.
    virtual void refreshView(const ViewRefresh& what) { (void)what; }
    // Clear every slot image of the canvas (hideSlots with 0).
    virtual void clearCanvas() {}
    // Hide the canvas image of one slot (1..15).
    virtual void hideSlot(int slotCode) { (void)slotCode; }
    // Open the content editor of a graphic-text item ("文字1", "图片2", ...) or an animated text.
    virtual void openItemEditor(const std::string& item, bool newItem) {
        (void)item;
        (void)newItem;
    }
    // A file could not be written. May be called from the background saver's thread.
    virtual void saveFailed(const std::string& file) {
        setStatus("保存失败：" + file);
        showInformation("保存失败：" + file);
    }
};

} // namespace brixel
