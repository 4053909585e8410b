/*
 * Exercises adding and deleting screens through addScreen and deleteScreen, and the store's own
 * refusal to remove the last screen, on a real home folder. The fixture writes each screen's
 * parameters, programme file and the list through one ScreenStore and saves them. Each test then
 * works on a second store, and a fresh third one rereads the folder to prove what reached disk.
 * snapshot turns the whole folder tree into a map, so a refused action can be shown to write
 * nothing and a deletion to remove only the expected paths. Messages the helpers show are
 * collected in FakeUi.
 */
#include "model/ScreenStore.h"
#include "base/AtomicFile.h"
#include "model/Paths.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace brixel {
namespace {
namespace fs = std::filesystem;

// Every file and folder below the home folder with its content ("/" for a folder).
std::map<std::string, std::string> snapshot(const fs::path& home) {
    // Keys are paths relative to the home folder in generic form, so two equal maps mean two equal
    // trees, empty folders included.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home)) {
        std::string content = "/";
        if (e.is_regular_file())
            readFile(e.path(), content);
        entries[fs::relative(e.path(), home).generic_string()] = content;
    }
    return entries;
}

// A home folder whose screen list holds `numbers`, each screen with its own parameters, folder
// and programme file.
class ScreenList : public ::testing::Test {
protected:
    // selectedPos is one-based: with {1, 2, 3} and 2, screen 2 is selected. widthCodeLo and addr1
    // are set from the number so that loading a screen shows which section was read.
    void makeScreens(const std::vector<int>& numbers, int selectedPos, bool programmeFiles = true) {
        ScreenStore store(home.path());
        for (int n : numbers) {
            ScreenParams p;
            p.screenNo = static_cast<std::uint8_t>(n);
            p.widthCodeLo = static_cast<std::uint8_t>(n); // tells the screens apart
            p.addr1 = static_cast<std::uint8_t>(n + 1);
            writeScreenParams(store.settings(), p);
            if (programmeFiles) {
                ASSERT_TRUE(writeFileAtomic(programmeFile(home.path(), n), "screen " + std::to_string(n)).ok);
            }
        }
        // The list is rewritten only after every parameter section exists, and both files are
        // saved before any test opens its own store.
        store.rewriteList(numbers, selectedPos);
        ASSERT_TRUE(store.saveSettings().ok);
        ASSERT_TRUE(store.saveList().ok);
        // The fixture's list starts as what was stored, so the helpers under test begin from the
        // same state as the files.
        list = {numbers, selectedPos};
    }

    // The list as a fresh start reads it back.
    std::vector<int> storedNumbers() const { return ScreenStore(home.path()).screenNumbers(); }

    test::TempDir home;
    test::FakeUi ui;
    // addScreen and deleteScreen update list and params in place; tests check both afterwards.
    ScreenListEdit list;
    ScreenParams params;
};

TEST_F(ScreenList, AddingTakesTheLowestFreeNumberAndSelectsTheNewScreen) {
    makeScreens({1, 2, 4}, 2);
    ScreenStore store(home.path());
    struct Step {
        int number;
        std::vector<int> numbers;
    } steps[] = {{3, {1, 2, 4, 3}}, {5, {1, 2, 4, 3, 5}}};
    for (const Step& step : steps) {
        // The same store serves both steps, so the second add sees the first: with {1, 2, 4} the
        // free numbers come out as 3 and then 5, each appended and selected at the new last
        // position.
        ASSERT_TRUE(addScreen(store, list, params, ui));
        EXPECT_EQ(list.numbers, step.numbers);
        EXPECT_EQ(list.selectedPos, static_cast<int>(step.numbers.size()));
        // A number never used before: the defaults, under the new number.
        ScreenParams expected;
        expected.screenNo = static_cast<std::uint8_t>(step.number);
        EXPECT_EQ(params, expected);
        EXPECT_TRUE(fs::is_directory(screenFolder(home.path(), step.number)));

        // A fresh store proves each add was saved to the files and not only held in memory.
        ScreenStore reread(home.path());
        EXPECT_EQ(reread.screenNumbers(), step.numbers);
        EXPECT_EQ(reread.currentScreenNo(), step.number);
        EXPECT_EQ(reread.currentScreenPos(), static_cast<int>(step.numbers.size()));
        EXPECT_EQ(reread.list().readInt("显示屏列表", "显示屏数量", -1),
                  static_cast<long>(step.numbers.size()));
        EXPECT_EQ(reread.settings().readInt(std::to_string(step.number) + "号显示屏", "横向点数低", -1), 30);
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ScreenStore(home.path()).loadParams(4).widthCodeLo, 4); // the others keep theirs
}

TEST_F(ScreenList, TheHundredAndTwentyNinthScreenIsRefused) {
    std::vector<int> all;
    for (int n = 128; n >= 1; --n) // every number used, in any order
        all.push_back(n);
    makeScreens(all, 5, false);
    // Taken after the fixture saved, so any write by the refused add shows up as a difference.
    const auto before = snapshot(home.path());
    ScreenStore store(home.path());
    // Set so the test can show that a refused add leaves params as they were.
    params.screenNo = 124;

    EXPECT_FALSE(addScreen(store, list, params, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"最多只能加128块显示屏"});
    EXPECT_EQ(list.numbers, all);
    EXPECT_EQ(list.selectedPos, 5);
    EXPECT_EQ(params.screenNo, 124);
    EXPECT_EQ(snapshot(home.path()), before);
}

TEST_F(ScreenList, TheLastRemainingScreenIsNeverDeleted) {
    makeScreens({7}, 1);
    const auto before = snapshot(home.path());
    ScreenStore store(home.path());

    // The store itself refuses, whoever asks.
    ScreenListEdit edit = list;
    EXPECT_FALSE(store.removeSelectedScreen(edit));
    EXPECT_EQ(edit.numbers, std::vector<int>{7});
    EXPECT_EQ(edit.selectedPos, 1);
    EXPECT_TRUE(store.settings().hasSection("7号显示屏"));

    params.screenNo = 7;
    EXPECT_FALSE(deleteScreen(store, list, params, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"系统中至少要存在一块屏幕！"});
    EXPECT_EQ(list.numbers, std::vector<int>{7});
    EXPECT_EQ(params.screenNo, 7);
    // Saving after the refusal proves that nothing held in memory was dropped either.
    ASSERT_TRUE(store.saveSettings().ok); // even saved afterwards, screen 7 is all there
    ASSERT_TRUE(store.saveList().ok);
    EXPECT_EQ(snapshot(home.path()), before);
}

TEST_F(ScreenList, DeletingScreenTwoRemovesItsFolderAndSectionAndNothingElse) {
    makeScreens({1, 2, 3}, 2);
    ASSERT_TRUE(writeFileAtomic(programmeFolder(home.path(), 2, 1) / "文本1" / "x.bmp", "picture").ok);
    ASSERT_TRUE(writeFileAtomic(home.path() / "节目" / "Led21" / "keep.txt", "not screen 2").ok);
    auto expected = snapshot(home.path());
    // The trailing slash matters: Led21 starts with Led2 but belongs to another screen, and its
    // keep.txt must stay.
    std::erase_if(expected,
                  [](const auto& e) { return e.first.starts_with("节目/Led2/") || e.first == "节目/Led2"; });
    ScreenStore store(home.path());

    ASSERT_TRUE(deleteScreen(store, list, params, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(list.numbers, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.selectedPos, 2); // the next entry
    // Position 2 now holds screen 3, whose own parameters are loaded into params.
    EXPECT_EQ(params.screenNo, 3);
    EXPECT_EQ(params.widthCodeLo, 3);

    // Only the two settings files changed, besides the folder that went.
    auto after = snapshot(home.path());
    // The two ini files are left out of the comparison; their new contents are checked through the
    // reread below.
    for (const char* changed : {"ini/setting.ini", "ini/pslist.ini"}) {
        EXPECT_TRUE(after.contains(changed));
        after.erase(changed);
        expected.erase(changed);
    }
    EXPECT_EQ(after, expected);

    ScreenStore reread(home.path());
    EXPECT_FALSE(reread.settings().hasSection("2号显示屏"));
    for (int n : {1, 3}) {
        ScreenParams kept;
        kept.screenNo = static_cast<std::uint8_t>(n);
        kept.widthCodeLo = static_cast<std::uint8_t>(n);
        kept.addr1 = static_cast<std::uint8_t>(n + 1);
        EXPECT_EQ(reread.loadParams(n), kept) << n;
    }
    EXPECT_EQ(reread.screenNumbers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(reread.currentScreenNo(), 3);
    EXPECT_EQ(reread.currentScreenPos(), 2);
}

TEST_F(ScreenList, DeletingTheLastEntrySelectsThePreviousOne) {
    makeScreens({5, 9}, 2);
    ScreenStore store(home.path());
    ASSERT_TRUE(deleteScreen(store, list, params, ui));
    EXPECT_EQ(list.numbers, std::vector<int>{5});
    // Position 2 no longer exists in a one-entry list, so the selection falls back to position 1.
    EXPECT_EQ(list.selectedPos, 1);
    EXPECT_EQ(params.screenNo, 5);
    EXPECT_EQ(storedNumbers(), std::vector<int>{5});
    EXPECT_FALSE(fs::exists(screenFolder(home.path(), 9)));
}

} // namespace
} // namespace brixel
