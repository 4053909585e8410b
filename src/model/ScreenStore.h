#pragma once
// The two settings files: "ini/setting.ini" (one section of parameters per screen) and
// "ini/pslist.ini" (the screen list and the last selection).

#include "base/IniFile.h"
#include "model/ScreenParams.h"

#include <filesystem>
#include <vector>

namespace brixel {

class UserInterface;

inline constexpr int kMaxScreens = 128;

inline constexpr const char* kListSection = "显示屏列表";
inline constexpr const char* kCountKey = "显示屏数量";
inline constexpr const char* kCurrentNoKey = "当前显示屏序号";
inline constexpr const char* kCurrentPosKey = "当前显示屏节点号";
inline constexpr const char* kProgramInfoSection = "节目信息";
inline constexpr const char* kProgramPosKey = "节目序号";
inline constexpr const char* kAreaPosKey = "分区序号";
inline constexpr const char* kLastSelectionSection = "节目信息2";

// The screen list as the screen dialog edits it.
struct ScreenListEdit {
    std::vector<int> numbers;
    int selectedPos = 1; // 1-based
};

class ScreenStore {
public:
    explicit ScreenStore(std::filesystem::path home);

    const std::filesystem::path& home() const { return home_; }
    IniFile& settings() { return settings_; }
    IniFile& list() { return list_; }
    const IniFile& list() const { return list_; }

    // The screen list: the number of the screen at each position (1..128 entries).
    std::vector<int> screenNumbers() const;
    int currentScreenNo() const;
    int currentScreenPos() const;
    int storedProgramPos() const;
    int storedAreaPos() const;
    // "序号1".."序号3": screen, programme and area positions of the last selection.
    int lastSelection(int which) const;

    ScreenParams loadParams(int screenNo) const { return readScreenParams(settings_, screenNo); }
    // Writes the fourteen keys of params.screenNo and saves the file.
    WriteResult saveParams(const ScreenParams& params);

    void setCurrentScreen(int screenNo, int screenPos);
    void setStoredSelection(int programPos, int areaPos);
    void setLastSelection(int screenPos, int programPos, int areaPos);

    // Rewrites the list section from `numbers` with the screen at `selectedPos` (1-based) current;
    // the programme and area positions go back to 1.
    void rewriteList(const std::vector<int>& numbers, int selectedPos);

    // Removes the selected screen of `list` with its folder and settings section, selects the next
    // (or the previous) one and rewrites the list, without saving. The last screen is never
    // removed: with fewer than two screens listed nothing changes and the answer is false.
    bool removeSelectedScreen(ScreenListEdit& list);

    WriteResult saveList() const { return list_.save(); }
    WriteResult saveSettings() const { return settings_.save(); }

private:
    std::filesystem::path home_;
    IniFile settings_;
    IniFile list_;
};

// Adds a screen with the lowest free number: selects it, loads its parameters into `params`,
// creates its folder, writes its keys and rewrites the list. Refuses the 129th screen with a message.
bool addScreen(ScreenStore& store, ScreenListEdit& list, ScreenParams& params, UserInterface& ui);

// Deletes the selected screen with its folder and settings section, selects the next (or the
// previous) one and rewrites the list. Refuses to delete the last screen.
bool deleteScreen(ScreenStore& store, ScreenListEdit& list, ScreenParams& params, UserInterface& ui);

// Deletes a folder with everything in it. Symbolic links are removed, never followed; failures
// are ignored.
void deleteDir(const std::filesystem::path& folder);

} // namespace brixel
