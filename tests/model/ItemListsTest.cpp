/*
 * Tests the item lists of an area. GraphicTextItems keeps the item names joined in the text of
 * programme 1, area 1, with the item files in a folder; AnimationList keeps the paths of chosen
 * files in a list file in its folder and a frame picture per index. The tests drive both as a UI
 * would, with click, add or open, remove, move and double-click, FakeUi recording editors and
 * messages, and check the area text, the selector, files on disk and the messages.
 */
#include "model/ItemLists.h"
#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The result of readFile is ignored, so a file that cannot be read gives whatever it left in
// bytes.
std::string contentOf(const fs::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        state.model.clearProgramme(1);
        folder = dir.path() / "图文1";
    }
    // Each call builds a fresh list over the same state and folder, so tests use it to see what is
    // read back from stored state.
    GraphicTextItems items() { return GraphicTextItems(state, ui, folder, 1, 1); }

    test::TempDir dir;
    fs::path folder;
    AppState state;
    test::FakeUi ui;
};

TEST_F(Lists, ItemNamesTakeTheLowestFreeDigit) {
    state.model.text(1, 1) = "文字1文字3";
    auto list = items();
    EXPECT_EQ(list.items(), (Names{"文字1", "文字3"}));
    // Digit 2 is the lowest one free; the name is appended at the end and the selector points at
    // it, index 2.
    EXPECT_EQ(list.add("文字"), "文字2");
    EXPECT_EQ(state.model.text(1, 1), "文字1文字3文字2");
    EXPECT_EQ(state.model.area(1, 1).selector(), 2);
    EXPECT_EQ(ui.editorsOpened, Names{"文字2"});
    EXPECT_TRUE(ui.lastEditorNew);
    EXPECT_EQ(state.editor.newItem, 1);
    EXPECT_EQ(state.editor.itemName, "文字2");

    // A fourth 文字 is refused with the kind message, and the text is left as it was.
    EXPECT_EQ(list.add("文字"), std::nullopt);
    EXPECT_EQ(ui.lastMessage(), "图文分区中不能超过3个文字文件！");
    EXPECT_EQ(state.model.text(1, 1), "文字1文字3文字2");
}

TEST_F(Lists, AtMostNineItemsAndThreeOfAKind) {
    auto list = items();
    for (const char* kind : {"图片", "表格", "字幕"})
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(list.add(kind));
    // Nine names of five GB18030 bytes each: 9 × 5 = 45.
    EXPECT_EQ(gbLength(state.model.text(1, 1)), 45u);
    // The tenth item is refused by the total limit of nine.
    EXPECT_EQ(list.add("文字"), std::nullopt);
    EXPECT_EQ(ui.lastMessage(), "图文分区中不能超过9个文件！");
    list.click(0);
    list.remove();
    // Removing 图片1 at index 0 leaves eight items; 表格 still has three and is refused, while 图片
    // takes the free digit 1.
    EXPECT_EQ(list.add("表格"), std::nullopt);
    EXPECT_EQ(ui.lastMessage(), "图文分区中不能超过3个表格文件！");
    EXPECT_EQ(list.add("图片"), "图片1");
}

TEST_F(Lists, DeletingAnItemDeletesItsFilesOnly) {
    state.model.text(1, 1) = "表格1图片1";
    // 图片1.bmp and the 图片11 files all start with "图片1"; only 表格1's files are expected to go first.
    for (const char* f : {"表格1.bmp", "表格1.xls", "表格1.rtf", "图片1.bmp", "图片11.jpg", "图片11.png"})
        ASSERT_TRUE(writeFileAtomic(folder / f, "x").ok);
    IniFile ini(folder / "twpar.ini");
    // twpar.ini holds one section per table item; only the section of the deleted 表格1 is removed.
    ini.writeInt("表格1", "行数", 3);
    ini.writeInt("表格2", "行数", 4);
    ASSERT_TRUE(ini.save().ok);

    auto list = items();
    list.click(0);
    list.remove();
    EXPECT_EQ(state.model.text(1, 1), "图片1");
    EXPECT_EQ(state.model.area(1, 1).selector(), 255); // nothing selected after a delete
    for (const char* f : {"表格1.bmp", "表格1.xls", "表格1.rtf"})
        EXPECT_FALSE(fs::exists(folder / f)) << f;
    // The other item's file is untouched by deleting 表格1.
    EXPECT_TRUE(fs::exists(folder / "图片1.bmp"));
    IniFile after(folder / "twpar.ini");
    EXPECT_FALSE(after.hasSection("表格1"));
    EXPECT_TRUE(after.hasSection("表格2"));

    list.click(0);
    list.remove();
    EXPECT_EQ(state.model.text(1, 1), "");
    EXPECT_EQ(state.model.area(1, 1).selector(), 255);
    // Every kind of kept copy goes: a copy left behind would come back as the picture of a later
    // item of the same name when its area is resized.
    EXPECT_FALSE(fs::exists(folder / "图片11.jpg"));
    EXPECT_FALSE(fs::exists(folder / "图片11.png"));
}

TEST_F(Lists, ASecondDeleteRemovesNothingMore) {
    state.model.text(1, 1) = "文字1图片1表格1";
    auto list = items();
    list.click(0);
    list.remove();
    // After a remove nothing is selected, so the second remove must change nothing.
    EXPECT_EQ(list.selected(), -1);
    list.remove();
    EXPECT_EQ(state.model.text(1, 1), "图片1表格1");
    EXPECT_EQ(state.model.area(1, 1).selector(), 255);
    // A fresh list reads selector 255 as no selection.
    EXPECT_EQ(items().selected(), -1);
}

TEST(ItemNames, OnlyWholeNamesMakeAList) {
    // Each name is 7 bytes in UTF-8, so ten.size() - 7 drops 字幕1 and leaves nine names.
    const std::string ten = "文字1文字2文字3图片1图片2图片3表格1表格2表格3字幕1";
    const struct {
        std::string text;
        Names names;
    } cases[] = {
        {"文字1图片1", {"文字1", "图片1"}},
        {ten.substr(0, ten.size() - 7),
         {"文字1", "文字2", "文字3", "图片1", "图片2", "图片3", "表格1", "表格2", "表格3"}},
        {"", {}},
        {ten, {}},               // ten names: more than an area holds
        {"文字1x", {}},          // six bytes
        {"文字1abcde", {}},      // ten bytes, the second five no name
        {"xx文字1图片1abc", {}}, // the names shifted by two bytes
        {"文字0", {}},           // no digit 1..9
        {"文本1", {}},           // no kind word
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitItemNames(c.text), c.names) << c.text;
}

TEST_F(Lists, MovingNeverPassesTheEnds) {
    state.model.text(1, 1) = "文字1图片1字幕1";
    auto list = items();
    // Index 2 is the last entry, so moveDown leaves the text as it is.
    list.click(2);
    list.moveDown();
    EXPECT_EQ(state.model.text(1, 1), "文字1图片1字幕1");
    list.moveUp();
    EXPECT_EQ(state.model.text(1, 1), "文字1字幕1图片1");
    // The selector follows the moved item to index 1.
    EXPECT_EQ(state.model.area(1, 1).selector(), 1);
    list.moveUp();
    list.moveUp();
    // Two more moveUp calls bring 字幕1 to the top; the second finds it there already and does
    // nothing.
    EXPECT_EQ(state.model.text(1, 1), "字幕1文字1图片1");
    EXPECT_EQ(state.model.area(1, 1).selector(), 0);

    // Double-clicking an existing item opens its editor as not new, with newItem 0.
    list.doubleClick(1);
    EXPECT_EQ(ui.editorsOpened, Names{"文字1"});
    EXPECT_FALSE(ui.lastEditorNew);
    EXPECT_EQ(state.editor.newItem, 0);
}

class Animation : public Lists {
protected:
    void SetUp() override {
        Lists::SetUp();
        // Eleven gif files are placed outside the area folder, one more than the list allows.
        folder = dir.path() / "动画1";
        for (int i = 1; i <= 11; ++i)
            ASSERT_TRUE(writeFileAtomic(dir.path() / "files" / ("a" + std::to_string(i) + ".gif"), "GIF").ok);
    }
    AnimationList list() { return AnimationList(state, ui, folder, 1, 1); }
    fs::path gif(int i) const { return dir.path() / "files" / ("a" + std::to_string(i) + ".gif"); }
    void frame(int i, const std::string& marker) {
        ASSERT_TRUE(writeFileAtomic(AnimationList::framePicture(folder, i), marker).ok);
    }
    std::string frameOf(int i) const { return contentOf(AnimationList::framePicture(folder, i)); }
};

TEST_F(Animation, TenFilesAtMostAndTheListIsKeptInAFile) {
    auto l = list();
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(l.open(gif(i)), i - 1);
    EXPECT_EQ(l.open(gif(11)), std::nullopt);
    EXPECT_EQ(ui.lastMessage(), "动画分区中不能超过10个文件！");
    // newAnimatedText is refused as well once ten entries exist.
    EXPECT_EQ(l.newAnimatedText(), std::nullopt);
    // The area text holds the path of the selected entry, the tenth at selector 9.
    EXPECT_EQ(state.model.text(1, 1), gif(10).string());
    EXPECT_EQ(state.model.area(1, 1).selector(), 9);

    // The list file is GB18030 text with one path per line, ending in CRLF.
    std::string lis = fromGb(contentOf(folder / "动画1.lis"));
    EXPECT_EQ(lis.substr(0, gif(1).string().size() + 2), gif(1).string() + "\r\n");
    auto again = list();
    // A fresh list reads back ten entries and selection 9 from the stored state.
    EXPECT_EQ(again.entries().size(), 10u);
    EXPECT_EQ(again.selected(), 9);

    // A file that does not exist is refused.
    EXPECT_EQ(list().open(dir.path() / "missing.gif"), std::nullopt);
}

TEST_F(Animation, DeletingTheFirstShiftsFramePictures) {
    auto l = list();
    for (int i = 1; i <= 3; ++i) {
        l.open(gif(i));
        frame(i - 1, "frames of " + std::to_string(i));
    }
    l.click(0);
    // Removing entry 0 moves frame pictures 1 and 2 down to 0 and 1, so index 2 has none
    // afterwards.
    l.remove();
    EXPECT_EQ(frameOf(0), "frames of 2");
    EXPECT_EQ(frameOf(1), "frames of 3");
    EXPECT_FALSE(fs::exists(AnimationList::framePicture(folder, 2)));
    EXPECT_TRUE(fs::exists(gif(1))); // files chosen by the user stay
    EXPECT_EQ(l.selected(), 0);
    // The selection stays at 0, now the second gif.
    EXPECT_EQ(state.model.text(1, 1), gif(2).string());

    l.click(1);
    l.remove();
    l.remove();
    EXPECT_TRUE(l.entries().empty());
    // Removing the last entry deletes the list file too.
    EXPECT_FALSE(fs::exists(folder / "动画1.lis"));
}

TEST_F(Animation, AnimatedTextsAreDeletedOnlyInsideTheAreaFolder) {
    auto l = list();
    auto made = l.newAnimatedText();
    ASSERT_TRUE(made);
    // The name is the folder name, an underscore and a number; after 动画1_1.gix the next call gives
    // 动画1_2.gix.
    EXPECT_EQ(*made, folder / "动画1_1.gix");
    EXPECT_EQ(ui.editorsOpened.back(), made->string());
    ASSERT_TRUE(writeFileAtomic(*made, "GIX").ok);
    EXPECT_EQ(l.newAnimatedText(), folder / "动画1_2.gix");

    // A list file may name a .gix anywhere on the disk.
    const fs::path foreign = dir.path() / "files" / "other.gix";
    ASSERT_TRUE(writeFileAtomic(foreign, "GIX").ok);
    l.open(foreign);
    l.remove();
    EXPECT_TRUE(fs::exists(foreign));
    // The path starts inside the folder but ".." leads out of it, so this file must stay too.
    const fs::path sneaky = folder / ".." / "files" / "a1.gix";
    ASSERT_TRUE(writeFileAtomic(sneaky, "GIX").ok);
    l.open(sneaky);
    l.remove();
    EXPECT_TRUE(fs::exists(sneaky));

    l.click(0);
    l.remove();
    // The .gix made inside the folder is deleted with its entry.
    EXPECT_FALSE(fs::exists(*made));
}

TEST_F(Animation, MovingExchangesFramePictures) {
    auto l = list();
    for (int i = 1; i <= 3; ++i)
        l.open(gif(i));
    frame(0, "A");
    frame(1, "B");
    // Entry 2 has no frame picture: the one that exists takes the other's name.
    l.click(1);
    // Entry 1 and entry 2 swap: picture B moves to index 2 and index 1 is left with none.
    l.moveDown();
    EXPECT_EQ(l.entries()[2], gif(2).string());
    EXPECT_EQ(frameOf(2), "B");
    EXPECT_FALSE(fs::exists(AnimationList::framePicture(folder, 1)));
    // No picture is made for an index that was never used.
    EXPECT_FALSE(fs::exists(AnimationList::framePicture(folder, 99)));
    l.click(0);
    // moveUp at the top does nothing, so A stays at index 0.
    l.moveUp();
    EXPECT_EQ(frameOf(0), "A");
    // Entry 0 swaps with entry 1, which has no picture, so A now sits at index 1.
    l.moveDown();
    EXPECT_EQ(frameOf(1), "A");
    EXPECT_EQ(state.model.area(1, 1).selector(), 1);
    EXPECT_EQ(state.model.text(1, 1), gif(1).string());
}

TEST_F(Animation, DoubleClickOpensOnlyAnimatedTexts) {
    auto l = list();
    l.open(gif(1));
    l.newAnimatedText();
    ui.editorsOpened.clear();
    // A gif entry returns false and opens no editor, yet the double-click still selects it.
    EXPECT_FALSE(l.doubleClick(0));
    EXPECT_TRUE(ui.editorsOpened.empty());
    EXPECT_EQ(state.model.area(1, 1).selector(), 0);
    // A .gix entry opens the editor with its full path.
    EXPECT_TRUE(l.doubleClick(1));
    EXPECT_EQ(ui.editorsOpened, Names{(folder / "动画1_1.gix").string()});
}

} // namespace
} // namespace brixel
