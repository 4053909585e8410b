#pragma once
// The content lists of two area types: the items of a graphic-text area (texts, pictures, tables,
// subtitles made by the content editors) and the files of an animation area (GIF, AVI, animated
// texts). Both keep their files in the area's folder.

#include "model/AppState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brixel {

class UserInterface;

inline constexpr std::array<std::string_view, 4> kItemKinds = {"文字", "图片", "表格", "字幕"};
inline constexpr int kMaxItems = 9;
inline constexpr int kMaxAnimationFiles = 10;

// Splits the concatenated item names of a graphic-text area ("文字1图片1" -> 文字1, 图片1); a text
// that is not one to nine whole names gives no names.
std::vector<std::string> splitItemNames(std::string_view text);

// The item list of the graphic-text area (p, a); reads and writes AreaTexts and `selector`.
class GraphicTextItems {
public:
    GraphicTextItems(AppState& state, UserInterface& ui, std::filesystem::path areaFolder, int p, int a);

    const std::vector<std::string>& items() const { return items_; }
    int selected() const { return selected_; } // -1 = none

    // Adds an item of a kind word and opens its editor; returns the new name, or nothing when refused.
    std::optional<std::string> add(std::string_view kind);
    // Deletes the selected item and its files; afterwards nothing is selected.
    void remove();
    void moveUp();
    void moveDown();
    void click(int index);
    void doubleClick(int index);

private:
    void rewrite();

    AppState& state_;
    UserInterface& ui_;
    std::filesystem::path folder_;
    int p_, a_;
    std::vector<std::string> items_;
    int selected_ = -1;
};

// The file list of the animation area (p, a), kept in "动画1.lis" in the area folder. Frame
// pictures "fl" + i + ".bmp" follow the entries when they move or go.
class AnimationList {
public:
    AnimationList(AppState& state, UserInterface& ui, std::filesystem::path areaFolder, int p, int a);

    const std::vector<std::string>& entries() const { return entries_; }
    int selected() const { return selected_; } // -1 = none
    std::filesystem::path listFile() const;
    static std::filesystem::path framePicture(const std::filesystem::path& folder, int index);

    // Appends a file chosen by the user. Returns the position whose frames must be converted, or
    // nothing when refused (limit) or when the file does not exist.
    std::optional<int> open(const std::filesystem::path& file);
    // A new animated text "动画1_<i>.gix"; opens its editor. Returns the new entry's path.
    std::optional<std::filesystem::path> newAnimatedText();
    void moveUp();
    void moveDown();
    void remove();
    void click(int index);
    // Returns true when the entry is an animated text whose editor was opened.
    bool doubleClick(int index);
    // Writes AreaTexts, selector and the list file (the file is deleted when the list is empty).
    void update();

private:
    void swapFrames(int i, int j);

    AppState& state_;
    UserInterface& ui_;
    std::filesystem::path folder_;
    int p_, a_;
    std::vector<std::string> entries_;
    int selected_ = -1;
};

} // namespace brixel
