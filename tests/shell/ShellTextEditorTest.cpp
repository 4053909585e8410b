/*
 * Tests the rich-text editor dialog that a graphic-text area opens from the properties panel. The
 * fixture sets a screen, starts the window and adds one 图文 area. Then onEditor installs a hook in
 * the fake dialog runner: the next dialog run shows the RichTextEditor, lets the test drive it,
 * then rejects it as closing the window would. After each run the tests read back what the close
 * wrote to the area's folder: the .rtf text, the .bmp strip and the spacing in twpar.ini. Strips
 * are compared with what the layout functions give for the same text.
 */
#include "ShellFixture.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "editors/Rtf.h"
#include "editors/TextItemFiles.h"
#include "editors/TextLayout.h"
#include "render/AreaRenderers.h"
#include "render/LedColours.h"
#include "render/RenderTestUtil.h"
#include "shell/RichTextEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace brixel::test {
namespace {

namespace fs = std::filesystem;
using shell::RichTextEditor;

class ShellTextEditor : public ShellFixture {
protected:
    // A graphic-text area on a two-colour screen, selected.
    void startWithGraphicArea() {
        setScreen(1, 0, 30, 2, 1);
        startWindow();
        trigger("图文");
    }
    // Folder of area 1 in programme 1, resolved from the current state; the editor's files are
    // expected here.
    fs::path folder() { return areaFolderOf(state(), home.path(), 1, 1); }
    // Runs `drive` on the editor the next add or double click opens, then closes it as the user
    // closes the window.
    void onEditor(std::function<void(RichTextEditor&)> drive) {
        // The hook stands in for the modal run. It sets opened only when the dialog really is a
        // RichTextEditor, so a test can assert the editor ran. It always rejects and returns
        // Rejected, as a window closed by the user would.
        boxes.onRun = [this, drive](QDialog& dialog) {
            auto* editor = dynamic_cast<RichTextEditor*>(&dialog);
            EXPECT_NE(editor, nullptr);
            if (editor) {
                opened = true;
                editor->show();
                drive(*editor);
            }
            dialog.reject();
            return QDialog::Rejected;
        };
    }
    // Finds a tool button by its exact tooltip; when none matches it records a non-fatal failure
    // and returns null.
    static QToolButton* button(RichTextEditor& e, const char* hint) {
        for (QToolButton* b : e.findChildren<QToolButton*>())
            if (b->toolTip() == QString::fromUtf8(hint))
                return b;
        ADD_FAILURE() << "no button " << hint;
        return nullptr;
    }
    // The area's interior on the canvas.
    QImage interior() {
        // The inset gives the border thickness and the interior size, so the copy below drops the
        // area's border and keeps only the drawn text.
        const AreaInset inset = areaInset(state(), 1, 1);
        const QImage& slot = state().slotImages[4].image;
        return slot.copy(inset.border, inset.border, inset.width, inset.height);
    }
    // Tests clear this before a second editor run so that each run's assertion is about its own
    // dialog.
    bool opened = false;
};

TEST_F(ShellTextEditor, TypingStylingAlignmentAndSpacingThenClosingWritesTheThreeFiles) {
    startWithGraphicArea();
    QImage strip;
    onEditor([&](RichTextEditor& e) {
        EXPECT_EQ(e.windowTitle(), QString::fromUtf8("文字"));
        EXPECT_EQ(e.statusText(1), QString::fromUtf8("屏幕数：0"));
        // Two typed characters fit on one page, so the screen count goes from 0 to 1 and the
        // cursor ends in column 2.
        QTest::keyClicks(e.editor(), "AB");
        EXPECT_EQ(e.statusText(0), QString::fromUtf8("字符数：2"));
        EXPECT_EQ(e.statusText(1), QString::fromUtf8("屏幕数：1"));
        EXPECT_EQ(e.statusText(2), QString::fromUtf8("当前光标位于：行 1，列 2"));

        e.editor()->selectAll();
        button(e, "粗体")->click();
        button(e, "斜体")->click(); // replaces bold: emphases never combine
        EXPECT_EQ(state().editor.styleState, 2);
        // setCurrentIndex alone does not emit activated, which is a user-interaction signal, so
        // the test emits it by hand to apply the first colour.
        e.colourList()->setCurrentIndex(0);
        Q_EMIT e.colourList()->activated(0);
        button(e, "居中")->click();

        // The spacing button shows the slider; setting 3 must reach the shared editor state at
        // once.
        button(e, "行间距")->click();
        ASSERT_TRUE(e.spacingSlider()->isVisible());
        e.spacingSlider()->setValue(3);
        EXPECT_EQ(state().editor.lineSpacing, 3);
        QTest::keyClick(e.editor(), Qt::Key_End);
        EXPECT_FALSE(e.spacingSlider()->isVisible()); // a key in the editor hides it

        // Page 1 is in the area on the canvas after every change.
        const RichText text = richTextFromDocument(*e.editor()->document());
        // Lays the document out with 3, the spacing just set, and the editor's own strip must
        // match it exactly.
        strip = layoutTextPages(text, e.pageWidth(), e.pageHeight(), 3).strip;
        EXPECT_TRUE(sameImage(e.strip(), strip));
        // Page 1 is the first pageWidth by pageHeight block of the strip, and the canvas interior
        // must show it while the editor is still open.
        EXPECT_TRUE(sameImage(interior(), strip.copy(0, 0, e.pageWidth(), e.pageHeight())));
        EXPECT_FALSE(coloursOf(strip).count(0xFF0000)); // green now, no red left
        EXPECT_TRUE(coloursOf(strip).count(0x008000));

        // The context menu offers only copy and paste, in that order.
        const QList<QAction*> menu = e.popupMenu()->actions();
        ASSERT_EQ(menu.size(), 2);
        EXPECT_EQ(menu[0]->text(), QString::fromUtf8("复制(&C)"));
        EXPECT_EQ(menu[1]->text(), QString::fromUtf8("粘贴(&P)"));
    });
    // The click runs the hook above; when it returns the dialog has been closed, and the three
    // files should already be written.
    window->panel()->itemText->click();
    ASSERT_TRUE(opened);
    // Closing names the item 文字1 in the area's text and clears the editor's item name.
    EXPECT_EQ(state().model.text(1, 1), "文字1");
    EXPECT_TRUE(state().editor.itemName.empty());

    std::string bytes;
    ASSERT_TRUE(readFile(folder() / "文字1.rtf", bytes));
    const RichText stored = readRtf(bytes).text;
    ASSERT_EQ(stored.paragraphs.size(), 1u);
    EXPECT_EQ(stored.paragraphs[0].alignment, Alignment::Centre);
    ASSERT_EQ(stored.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(stored.paragraphs[0].runs[0].text, "AB");
    EXPECT_EQ(stored.paragraphs[0].runs[0].format.style, StyleItalic);
    // 0xFF008000 is the green 0x008000 from the strip check with full alpha.
    EXPECT_EQ(stored.paragraphs[0].runs[0].format.colour, 0xFF008000u);
    EXPECT_TRUE(sameImage(loadBmp(folder() / "文字1.bmp"), strip));
    // The default of -1 makes a missing key fail instead of passing by chance.
    EXPECT_EQ(IniFile(folder() / "twpar.ini").readInt("文字1", "行间距", -1), 3);
}

TEST_F(ShellTextEditor, ReopeningShowsTheStoredStripUntilTheFirstEdit) {
    startWithGraphicArea();
    onEditor([](RichTextEditor& e) { QTest::keyClicks(e.editor(), "Hi"); });
    window->panel()->itemText->click();
    // A strip that no layout of the text would give: it must stand until the text changes.
    const AreaInset inset = areaInset(state(), 1, 1);
    // An all-yellow strip two interiors wide; typed text would never lay out this way, so seeing
    // it proves the stored file was shown unchanged.
    Surface marked(inset.width * 2, inset.height);
    marked.fill(0xFFFFFF00);
    // Overwrites the strip the first close wrote, before the editor is opened again.
    ASSERT_TRUE(saveBmp(marked.image(), folder() / "文字1.bmp"));

    opened = false;
    onEditor([&](RichTextEditor& e) {
        EXPECT_EQ(e.editor()->toPlainText(), "Hi");
        EXPECT_TRUE(sameImage(e.strip(), marked.image()));
        // The first edit lays the text out again, giving a one-page strip the interior's width
        // that no longer matches the marked one.
        QTest::keyClicks(e.editor(), "!");
        EXPECT_EQ(e.strip().width(), inset.width);
        EXPECT_FALSE(sameImage(e.strip(), marked.image()));
    });
    QListWidget* list = window->panel()->itemList;
    // Double-clicking the first list item reopens the existing item rather than adding one.
    Q_EMIT list->itemDoubleClicked(list->item(0));
    ASSERT_TRUE(opened);
    std::string bytes;
    ASSERT_TRUE(readFile(folder() / "文字1.rtf", bytes));
    EXPECT_EQ(readRtf(bytes).text.paragraphs.at(0).runs.at(0).text, "Hi!");
}

TEST_F(ShellTextEditor, SubtitleRunsAllParagraphsOnOneLineAndOpenedFilesLoseTheirLines) {
    startWithGraphicArea();
    const fs::path plain = home.path() / "three.txt";
    // Three CRLF-ended lines; opening the file keeps each as its own paragraph in the editor.
    ASSERT_TRUE(writeFileAtomic(plain, "L1\r\nL2\r\nL3\r\n"));
    boxes.fileToOpen = QString::fromStdString(plain.string());
    onEditor([&](RichTextEditor& e) {
        EXPECT_EQ(e.windowTitle(), QString::fromUtf8("字幕"));
        // The subtitle editor has no line-spacing slider.
        EXPECT_EQ(e.spacingSlider(), nullptr);
        QTest::keyClicks(e.editor(), "AB");
        QTest::keyClick(e.editor(), Qt::Key_Return);
        QTest::keyClicks(e.editor(), "CD");
        RichText joined;
        // A subtitle lays out all paragraphs as one line, so typing AB, Return, CD must give the
        // same strip as the single run ABCD.
        joined.append("ABCD", CharFormat{});
        EXPECT_TRUE(sameImage(e.strip(), layoutSubtitlePages(joined, e.pageWidth(), e.pageHeight()).strip));

        // The open button reads the path the fake file box returns, three.txt here.
        button(e, "打开")->click();
        EXPECT_EQ(e.editor()->document()->blockCount(), 4); // three lines and the empty one after
        RichText line;
        // The opened lines are joined the same way, so the strip and the page count follow L1L2L3.
        line.append("L1L2L3", CharFormat{});
        const LaidOutPages pages = layoutSubtitlePages(line, e.pageWidth(), e.pageHeight());
        EXPECT_TRUE(sameImage(e.strip(), pages.strip));
        EXPECT_EQ(e.statusText(1), QString::fromUtf8("屏幕数：") + QString::number(pages.pageCount));
    });
    window->panel()->itemSubtitle->click();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(fs::exists(folder() / "字幕1.rtf"));
    EXPECT_TRUE(fs::exists(folder() / "字幕1.bmp"));
    // A subtitle writes its text and strip but no spacing section.
    EXPECT_FALSE(IniFile(folder() / "twpar.ini").hasSection("字幕1"));
}

TEST_F(ShellTextEditor, ResizingTheAreaLaysItsTextsOutAgain) {
    startWithGraphicArea();
    // One item is inserted as plain text and one is typed, so both paths leave files that must be
    // laid out again.
    onEditor([](RichTextEditor& e) { e.editor()->insertPlainText(QString::fromUtf8("欢迎光临本店")); });
    window->panel()->itemText->click();
    onEditor([](RichTextEditor& e) { QTest::keyClicks(e.editor(), "ABCDEFGHIJ"); });
    window->panel()->itemSubtitle->click();

    QLineEdit* width = window->panel()->widthEdit;
    // setText does not emit editingFinished, so the signal is sent by hand to commit the new width
    // of 48.
    width->setText("48");
    Q_EMIT width->editingFinished();
    const AreaInset inset = areaInset(state(), 1, 1);
    ASSERT_EQ(inset.width, 48);
    for (const char* item : {"文字1", "字幕1"}) {
        const QImage strip = loadBmp(folder() / (std::string(item) + ".bmp"));
        // layoutItem reads the stored item from the folder and lays it out at the new interior
        // size; the rewritten strip must match it.
        const LaidOutPages expected = layoutItem(folder(), item, inset.width, inset.height);
        EXPECT_TRUE(sameImage(strip, expected.strip)) << item;
        // A strip is always a whole number of pages, so its width divides evenly by the interior
        // width.
        EXPECT_EQ(strip.width() % inset.width, 0) << item;
    }
}

TEST_F(ShellTextEditor, FailedWriteIsReported) {
    startWithGraphicArea();
    // A directory at the strip's path makes writing the .bmp fail while the .rtf can still be
    // written.
    fs::create_directories(folder() / "文字1.bmp"); // a folder where the strip should go
    onEditor([](RichTextEditor& e) { QTest::keyClicks(e.editor(), "A"); });
    window->panel()->itemText->click();
    ASSERT_TRUE(opened);
    // The failure message has the 保存失败： prefix and names the file that could not be written.
    EXPECT_NE(boxes.lastMessage().find("保存失败："), std::string::npos);
    EXPECT_NE(boxes.lastMessage().find("文字1.bmp"), std::string::npos);
}

} // namespace
} // namespace brixel::test
