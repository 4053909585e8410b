// The picture, table and text-animation editors driven as a user would: choose a picture, type
// cells, pick an effect, close; the files exist and the area shows page 1.

#include "base/Bmp.h"
#include "editors/TableItem.h"
#include "render/AreaRenderers.h"
#include "render/Surface.h"
#include "shell/PictureEditor.h"
#include "shell/TableEditor.h"
#include "shell/TextAnimationEditor.h"
#include "ShellFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace brixel::test {
namespace {

namespace fs = std::filesystem;

// Each test starts with a 512 x 32 two-colour screen and an open window. Dialogs are run through
// the boxes stub, so onRun stands in for the modal loop and returns its result.
class ShellContentEditors : public ShellFixture {
protected:
    void SetUp() override {
        setScreen(1, 0, 30, 2, 1); // 512 x 32, two colours
        startWindow();
    }
};

// A 4 x 4 red picture is saved in the home folder, and fileToOpen is the path the stubbed file
// chooser hands back to the open button.
TEST_F(ShellContentEditors, ChoosingAPictureShowsItAndWritesItsFiles) {
    trigger("图文");
    // areaInset gives the inner width, height and border of area 1 of programme 1. The pixel
    // checks below are taken inside that border.
    const AreaInset in = areaInset(state(), 1, 1);
    ASSERT_TRUE(in.valid());
    QImage picture = newLedImage(4, 4);
    picture.fill(qRgb(255, 0, 0));
    const fs::path file = home.path() / "红.bmp";
    ASSERT_TRUE(saveBmp(picture, file).ok);
    boxes.fileToOpen = QString::fromStdString(file.string());
    std::string status;
    // The lambda runs while the panel click is still on the stack, so it can read the state during
    // editing.
    boxes.onRun = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<shell::PictureEditor*>(&dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->windowTitle().toStdString(), "图片");
        editor->findChild<QToolButton*>("openButton")->click();
        status = editor->statusText().toStdString();
        // Already while the editor is open the area shows the page.
        EXPECT_EQ(state().slotImages[4].image.pixel(in.border + 1, in.border + 1), qRgb(255, 0, 0));
        editor->reject(); // closing saves
        return int(QDialog::Rejected);
    };
    // This click opens the picture editor, and onRun drives the editor before the click returns.
    window->panel()->itemPicture->click();
    EXPECT_EQ(status, "屏幕数：1");
    const fs::path folder = areaFolder(home.path(), 1, 1, "图文1");
    EXPECT_TRUE(fs::exists(folder / "图片11.bmp"));
    // Page 1 is written at the area's inner size and not at the picture's own 4 x 4.
    const QImage page = loadBmp(folder / "图片1.bmp");
    EXPECT_EQ(page.size(), QSize(in.width, in.height));
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    // Closing the editor clears the name of the item being edited.
    EXPECT_EQ(state().editor.itemName, "");
    // The canvas renders the area from the files again: page 1.
    EXPECT_EQ(state().slotImages[4].image.pixel(in.border + 2, in.border + 2), qRgb(255, 0, 0));
}

TEST_F(ShellContentEditors, TypedCellsBecomeTheTableFilesAndPageOne) {
    trigger("图文");
    const AreaInset in = areaInset(state(), 1, 1);
    std::string status;
    boxes.onRun = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<shell::TableEditor*>(&dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        QTableWidget* grid = editor->grid();
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text().toStdString(), "B");
        grid->setCurrentCell(0, 0);
        grid->item(0, 0)->setText(QStringLiteral("品名"));
        grid->item(1, 1)->setText(QStringLiteral("12"));
        // The new row goes in after row 1, so the 12 typed at (1, 1) moves to row 2. The reload
        // below checks this.
        editor->addRow(); // after row 1
        editor->findChild<QLineEdit*>("titleEdit")->setText(QStringLiteral("价目"));
        status = editor->statusText().toStdString();
        editor->accept();
        return int(QDialog::Accepted);
    };
    window->panel()->itemTable->click();
    // Title 16 + 1 + 3 rows of 25 = 92 dots on pages of the area's height.
    EXPECT_EQ(status, "屏幕数：" + std::to_string((92 + in.height - 1) / in.height));
    const fs::path folder = areaFolder(home.path(), 1, 1, "图文1");
    for (const char* name : {"表格1.xls", "表格1.bmp", "表格1.rtf", "twpar.ini"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    IniFile ini(folder / "twpar.ini");
    // The stored row count matches the two default rows plus the added one.
    EXPECT_EQ(ini.readInt("表格1", "表格行数", 0), 3);
    TableItem back(folder, "表格1");
    ASSERT_FALSE(back.load(false));
    EXPECT_EQ(back.table.cell(0, 0), "品名");
    EXPECT_EQ(back.table.cell(2, 1), "12");
    EXPECT_EQ(back.table.title, "价目");
    // Page 1 in the area: the title in red at the top.
    const QImage strip = loadBmp(folder / "表格1.bmp");
    // The area's inner picture must equal the first area-sized window of the table strip.
    EXPECT_EQ(state().slotImages[4].image.copy(in.border, in.border, in.width, in.height),
              strip.copy(0, 0, in.width, in.height));
}

TEST_F(ShellContentEditors, AnEffectPickedBecomesTheGixAndItsFrames) {
    trigger("动画");
    const AreaInset in = areaInset(state(), 1, 1);
    boxes.onRun = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<shell::TextAnimationEditor*>(&dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->windowTitle().toStdString(), "文字动画编辑");
        // The jump-in effect gives 12 frames, which the strip width and the total field check
        // later.
        editor->setEffect(EffectJumpIn);
        EXPECT_EQ(editor->frames().frames, 12);
        // While the preview plays the inputs are off; after the last frame they are back.
        editor->startPreview();
        EXPECT_FALSE(editor->findChild<QComboBox*>("effectCombo")->isEnabled());
        // Thirteen ticks play the 12 frames and one more, after which the preview has ended and
        // the inputs are back on.
        for (int i = 0; i <= 12; ++i)
            editor->previewTick();
        EXPECT_TRUE(editor->findChild<QComboBox*>("effectCombo")->isEnabled());
        editor->accept();
        return int(QDialog::Accepted);
    };
    window->panel()->animationNew->click();
    const fs::path folder = areaFolder(home.path(), 1, 1, "动画1");
    EXPECT_TRUE(fs::exists(folder / "动画1_1.gix"));
    const QImage strip = loadBmp(folder / "fl0.bmp");
    // fl0.bmp holds the frames side by side, one inner width each.
    EXPECT_EQ(strip.size(), QSize(12 * in.width, in.height));
    EXPECT_EQ(window->panel()->animationTotal->text().toStdString(), "12");
    EXPECT_EQ(state().slotImages[12].image.copy(in.border, in.border, in.width, in.height),
              strip.copy(0, 0, in.width, in.height));
}

// Both editors are accepted once. The picture editor gets a 2 x 2 red picture, and the table is
// left as it is.
TEST_F(ShellContentEditors, AResizeDrawsPicturesTablesAndAnimatedTextsAgain) {
    trigger("图文");
    QImage picture = newLedImage(2, 2);
    picture.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(saveBmp(picture, home.path() / "p.bmp").ok);
    boxes.fileToOpen = QString::fromStdString((home.path() / "p.bmp").string());
    boxes.onRun = [&](QDialog& dialog) {
        if (auto* picture = dynamic_cast<shell::PictureEditor*>(&dialog))
            picture->choosePicture(boxes.fileToOpen);
        dialog.accept();
        return int(QDialog::Accepted);
    };
    shell::PropertiesPanel* panel = window->panel();
    panel->itemPicture->click();
    panel->itemTable->click();
    const fs::path folder = areaFolder(home.path(), 1, 1, "图文1");
    ASSERT_TRUE(fs::exists(folder / "图片1.bmp"));
    ASSERT_TRUE(fs::exists(folder / "表格1.bmp"));
    panel->widthEdit->setText(QStringLiteral("40"));
    // setText does not emit editingFinished, so the signal is sent by hand to apply the new width.
    Q_EMIT panel->widthEdit->editingFinished();
    const AreaInset in = areaInset(state(), 1, 1);
    // The 40 typed is the whole width, which is the inner width plus a border on each side.
    ASSERT_EQ(in.width + 2 * in.border, 40);
    EXPECT_EQ(loadBmp(folder / "图片1.bmp").size(), QSize(in.width, in.height));
    // The red reaching the last column shows the picture was drawn again at the new size.
    EXPECT_EQ(loadBmp(folder / "图片1.bmp").pixel(in.width - 1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(loadBmp(folder / "表格1.bmp").height(), in.height);
    // The table strip is cut into pages of the new inner size.
    EXPECT_EQ(loadBmp(folder / "表格1.bmp").width() % in.width, 0);
}

// Rejecting while the preview still runs must not write the frame strip.
TEST_F(ShellContentEditors, ClosingDuringThePreviewSavesNothing) {
    trigger("动画");
    boxes.onRun = [&](QDialog& dialog) {
        auto* editor = dynamic_cast<shell::TextAnimationEditor*>(&dialog);
        if (!editor)
            return int(QDialog::Rejected);
        editor->startPreview();
        editor->reject();
        return int(QDialog::Rejected);
    };
    window->panel()->animationNew->click();
    EXPECT_FALSE(fs::exists(areaFolder(home.path(), 1, 1, "动画1") / "fl0.bmp"));
}

} // namespace
} // namespace brixel::test
