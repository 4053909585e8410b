/*
 * Keeps the screen list and the per-screen parameters in two IniFile objects under the home
 * folder. The single-value getters read list keys with 1 as the default. The setters and
 * rewriteList only change keys, and the save functions write the files. addScreen and deleteScreen
 * combine list edits with creating or removing a folder, reload the selected screen's parameters
 * and report each failed save through the UserInterface.
 */
#include "model/ScreenStore.h"

#include "model/Paths.h"
#include "model/UserInterface.h"

#include <algorithm>

namespace brixel {
namespace fs = std::filesystem;

ScreenStore::ScreenStore(fs::path home)
    : home_(std::move(home)), settings_(settingsFile(home_)), list_(screenListFile(home_)) {}

std::vector<int> ScreenStore::screenNumbers() const {
    long count = list_.readInt(kListSection, kCountKey, 1);
    // A missing or zero count still yields one screen, and a count above 128 is cut to 128.
    count = std::clamp(count, 1L, long(kMaxScreens));
    std::vector<int> numbers;
    for (int i = 1; i <= count; ++i) {
        // A missing position key defaults to the position itself, so a count of 3 with no other
        // keys gives {1, 2, 3}.
        long n = list_.readInt(kListSection, std::to_string(i) + "节点显示屏序号", i);
        // A hand-edited number out of range would name no folder we can use.
        if (n < 1 || n > kMaxScreens)
            n = i;
        numbers.push_back(static_cast<int>(n));
    }
    return numbers;
}

int ScreenStore::currentScreenNo() const {
    return static_cast<int>(list_.readInt(kListSection, kCurrentNoKey, 1));
}
int ScreenStore::currentScreenPos() const {
    return static_cast<int>(list_.readInt(kListSection, kCurrentPosKey, 1));
}
int ScreenStore::storedProgramPos() const {
    return static_cast<int>(list_.readInt(kProgramInfoSection, kProgramPosKey, 1));
}
int ScreenStore::storedAreaPos() const {
    return static_cast<int>(list_.readInt(kProgramInfoSection, kAreaPosKey, 1));
}
int ScreenStore::lastSelection(int which) const {
    return static_cast<int>(list_.readInt(kLastSelectionSection, "序号" + std::to_string(which), 1));
}

WriteResult ScreenStore::saveParams(const ScreenParams& params) {
    writeScreenParams(settings_, params);
    return settings_.save();
}

void ScreenStore::setCurrentScreen(int screenNo, int screenPos) {
    list_.writeInt(kListSection, kCurrentNoKey, screenNo);
    list_.writeInt(kListSection, kCurrentPosKey, screenPos);
}

void ScreenStore::setStoredSelection(int programPos, int areaPos) {
    list_.writeInt(kProgramInfoSection, kProgramPosKey, programPos);
    list_.writeInt(kProgramInfoSection, kAreaPosKey, areaPos);
}

void ScreenStore::setLastSelection(int screenPos, int programPos, int areaPos) {
    list_.writeInt(kLastSelectionSection, "序号1", screenPos);
    list_.writeInt(kLastSelectionSection, "序号2", programPos);
    list_.writeInt(kLastSelectionSection, "序号3", areaPos);
}

void ScreenStore::rewriteList(const std::vector<int>& numbers, int selectedPos) {
    // Erasing the section first drops position keys left over from a longer list.
    list_.eraseSection(kListSection);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        list_.writeInt(kListSection, std::to_string(i + 1) + "节点显示屏序号", numbers[i]);
    // Example: numbers {3, 5} with selectedPos 7 give pos 2 and current number 5; an empty list
    // writes number 1, position 1 and count 0.
    int pos = std::clamp(selectedPos, 1, std::max(1, static_cast<int>(numbers.size())));
    list_.writeInt(kListSection, kCurrentNoKey,
                   numbers.empty() ? 1 : numbers[static_cast<std::size_t>(pos - 1)]);
    list_.writeInt(kListSection, kCurrentPosKey, pos);
    list_.writeInt(kListSection, kCountKey, static_cast<long>(numbers.size()));
    setStoredSelection(1, 1);
}

bool addScreen(ScreenStore& store, ScreenListEdit& list, ScreenParams& params, UserInterface& ui) {
    int number = 0;
    // The lowest number not in the list wins, so {1, 2, 4} gives 3.
    for (int n = 1; n <= kMaxScreens; ++n)
        if (std::find(list.numbers.begin(), list.numbers.end(), n) == list.numbers.end()) {
            number = n;
            break;
        }
    if (number == 0) {
        ui.showInformation("最多只能加" + std::to_string(kMaxScreens) + "块显示屏");
        return false;
    }
    list.numbers.push_back(number);
    list.selectedPos = static_cast<int>(list.numbers.size());
    params = store.loadParams(number);
    std::error_code ec;
    fs::create_directories(screenFolder(store.home(), number), ec);
    WriteResult w = store.saveParams(params);
    store.rewriteList(list.numbers, list.selectedPos);
    WriteResult l = store.saveList();
    // Both files are written before any failure is reported, and the screen counts as added even
    // when a save fails.
    for (const WriteResult* r : {&w, &l})
        if (!r->ok)
            ui.saveFailed(r->path);
    return true;
}

bool ScreenStore::removeSelectedScreen(ScreenListEdit& list) {
    if (list.numbers.size() < 2)
        return false;
    const int pos = std::clamp(list.selectedPos, 1, static_cast<int>(list.numbers.size()));
    const int number = list.numbers[static_cast<std::size_t>(pos - 1)];
    deleteDir(screenFolder(home_, number));
    settings_.eraseSection(screenSectionName(number));
    list.numbers.erase(list.numbers.begin() + (pos - 1));
    // Removing the last position selects the previous screen; otherwise the following screen
    // slides into the same position, so {1, 2, 3} at position 2 becomes {1, 3} with screen 3
    // selected.
    list.selectedPos = std::min(pos, static_cast<int>(list.numbers.size()));
    rewriteList(list.numbers, list.selectedPos);
    return true;
}

bool deleteScreen(ScreenStore& store, ScreenListEdit& list, ScreenParams& params, UserInterface& ui) {
    if (!store.removeSelectedScreen(list)) {
        ui.showInformation("系统中至少要存在一块屏幕！");
        return false;
    }
    // removeSelectedScreen left at least one entry and a selectedPos within 1..size, so this index
    // is in range.
    params = store.loadParams(list.numbers[static_cast<std::size_t>(list.selectedPos - 1)]);
    // The settings file is saved too, because the removed screen's section was erased from it.
    WriteResult s = store.saveSettings();
    WriteResult l = store.saveList();
    for (const WriteResult* r : {&s, &l})
        if (!r->ok)
            ui.saveFailed(r->path);
    return true;
}

void deleteDir(const fs::path& folder) {
    std::error_code ec;
    // remove_all removes a symbolic link itself and never descends through it.
    fs::remove_all(folder, ec);
}

} // namespace brixel
