// A screen built twice from empty homes, once in the editor's window as a user would and once with
// brixelctl's commands only (programmes, every area type, text, items of every kind, animations from
// a GIF and from text, positions, effects, borders): the USB-disk export of both is the same file,
// byte for byte.

#include "ShellFixture.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "cli/Commands.h"
#include "editors/GixFile.h"
#include "editors/TextAnimation.h"
#include "render/Fonts.h"
#include "render/Surface.h"
#include "shell/PictureEditor.h"
#include "shell/RichTextEditor.h"
#include "shell/TableEditor.h"
#include "shell/TextAnimationEditor.h"
#include "support/RunBrixelctl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <sstream>

namespace brixel::test {
namespace {

namespace fs = std::filesystem;

using Outcome = test::CliOutcome;

// Runs brixelctl's commands on the given home and returns its exit code and output.
Outcome brixelctl(const fs::path& home, std::vector<std::string> args) {
    return runCli(home, std::move(args));
}

// Both exports are given the same time, so any time written into the export is the same in both
// files.
constexpr const char* kAt = "2026-12-08 10:30:00";

// Builds one screen twice: in the editor's window on the fixture's home and with brixelctl on
// `scripted`, then compares the exports of both.
class ScriptedScreen : public ShellFixture {
protected:
    // The files a user would open, shared by both builds (an animation keeps its file's path).
    void makeInputs() {
        // The text file uses CR LF line ends; the picture is a 4 x 4 red bitmap with one green
        // pixel; the GIF holds a 32 x 16 text animation encoded by `encodeGix`.
        ASSERT_TRUE(writeFileAtomic(inputs / "price.txt", "今日特价\r\n苹果 3.20 元\r\n").ok);
        QImage picture = newLedImage(4, 4);
        picture.fill(qRgb(255, 0, 0));
        picture.setPixel(1, 1, qRgb(0, 255, 0));
        ASSERT_TRUE(saveBmp(picture, inputs / "red.bmp").ok);
        TextAnimationSettings s;
        s.text = "GIF";
        const QSize size(32, 16);
        const TextAnimationFrames frames = renderTextAnimation(s, "宋体", size);
        ASSERT_TRUE(writeFileAtomic(inputs / "a.gif", encodeGix(frames.strip, frames.frames, size, s)).ok);
    }
    // Both builds open the same paths, since an animation keeps its file's full path.
    std::string input(const char* name) const { return (inputs / name).string(); }
    QString qinput(const char* name) const { return QString::fromStdString(input(name)); }

    // Runs the next content editor of type T with `use`, then closes it as the user does.
    template <class T> void onEditor(std::function<void(T&)> use) {
        // Replaces the fixture's next dialog run; it must be set before the click that opens the
        // editor, or the editor is not driven.
        boxes.onRun = [use](QDialog& dialog) {
            auto* editor = dynamic_cast<T*>(&dialog);
            EXPECT_NE(editor, nullptr);
            // A dialog of another type fails the test and is rejected, so the build goes on
            // without its content.
            if (!editor)
                return int(QDialog::Rejected);
            use(*editor);
            editor->accept();
            return int(QDialog::Accepted);
        };
    }
    static void clickOpen(QDialog& editor) { editor.findChild<QToolButton*>("openButton")->click(); }
    static void commit(QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        Q_EMIT field->editingFinished();
    }

    // Holds the user's input files and both exports, outside either home.
    TempDir inputs;
    TempDir scripted;
};

TEST_F(ScriptedScreen, CommandsBuildTheLedJmTheEditorBuilds) {
    makeInputs();
    setScreen(1, 2, 30, 2, 1); // 512 x 32, two colours, a card with dials and timers
    // The scripted home gets the same screen settings as the editor's home.
    ASSERT_TRUE(copyFileAtomic(settingsFile(home.path()), settingsFile(scripted.path())).ok);

    // --- In the editor.
    startWindow();
    shell::PropertiesPanel* panel = window->panel();
    trigger("文本");
    panel->textMemo->setPlainText(QStringLiteral("苹果 3.20 元\n香蕉 2.10 元"));
    trigger("图文");
    boxes.fileToOpen = qinput("price.txt");
    // Each item is made in three steps in this order: the file to open, the editor's actions, then
    // the click that opens the editor.
    onEditor<shell::RichTextEditor>([](shell::RichTextEditor& e) { clickOpen(e); });
    panel->itemText->click();
    onEditor<shell::RichTextEditor>(
        [](shell::RichTextEditor& e) { e.editor()->insertPlainText(QStringLiteral("欢迎光临")); });
    panel->itemSubtitle->click();
    boxes.fileToOpen = qinput("red.bmp");
    onEditor<shell::PictureEditor>([](shell::PictureEditor& e) { clickOpen(e); });
    panel->itemPicture->click();
    boxes.fileToOpen =
        QString::fromStdString((fs::path(BRIXEL_TEST_DATA) / "spreadsheet" / "table.csv").string());
    onEditor<shell::TableEditor>([](shell::TableEditor& e) { clickOpen(e); });
    panel->itemTable->click();
    trigger("时钟");
    trigger("表盘");
    trigger("计时");
    trigger("节目");
    trigger("动画");
    boxes.fileToOpen = qinput("a.gif");
    panel->animationOpen->click();
    onEditor<shell::TextAnimationEditor>([](shell::TextAnimationEditor& e) {
        e.setText(QStringLiteral("今日特价"));
        e.setEffect(3);
        // Index 12 - 5 in the size list matches the "--size 12" given to brixelctl below.
        e.findChild<QComboBox*>("sizeCombo")->setCurrentIndex(12 - 5);
        e.findChild<QComboBox*>("colourCombo")->setCurrentIndex(2);
    });
    panel->animationNew->click();
    // Positions, effects and borders in the panel, after the content (a new size draws items again).
    selectNode({1, 1, 1});
    panel->textEffect->setCurrentIndex(7);
    commit(panel->xEdit, "100");
    selectNode({1, 1, 2});
    commit(panel->widthEdit, "80");
    selectNode({1, 1, 0});
    panel->borderCheck->setChecked(true);
    panel->borderPattern->setCurrentIndex(19);
    // No message box may have been shown during the editor build.
    EXPECT_EQ(boxes.messages, std::vector<std::string>{});
    // The window is closed and destroyed before brixelctl runs on the two homes.
    window->close();
    window.reset();

    // --- With brixelctl.
    const fs::path h = scripted.path();
    // Node options for programme 1; `area` adds a programme number and an area name.
    const std::vector<std::string> p1{"--screen", "1", "--programme", "1"};
    auto area = [&](int p, const char* name) {
        return std::vector<std::string>{"--screen", "1", "--programme", std::to_string(p), "--area", name};
    };
    // Joins the command words, the node options and the arguments; a nonzero exit fails the test
    // and prints brixelctl's error text.
    auto run = [&](std::vector<std::string> head, std::vector<std::string> node,
                   std::vector<std::string> tail) {
        head.insert(head.end(), node.begin(), node.end());
        head.insert(head.end(), tail.begin(), tail.end());
        const Outcome r = brixelctl(h, head);
        EXPECT_EQ(r.code, 0) << head.front() << ": " << r.err;
    };
    run({"add"}, p1, {"文本"});
    run({"text"}, area(1, "文本1"), {"苹果 3.20 元\n香蕉 2.10 元"});
    run({"add"}, p1, {"图文"});
    run({"item", "add"}, area(1, "图文1"), {"text", input("price.txt")});
    run({"item", "add"}, area(1, "图文1"), {"subtitle", "欢迎光临"});
    run({"item", "add"}, area(1, "图文1"), {"picture", input("red.bmp")});
    run({"item", "add"}, area(1, "图文1"),
        {"table", (fs::path(BRIXEL_TEST_DATA) / "spreadsheet" / "table.csv").string()});
    run({"add"}, p1, {"时钟"});
    run({"add"}, p1, {"表盘"});
    run({"add"}, p1, {"计时"});
    // A second programme, holding the animation as `trigger("节目")` followed by `trigger("动画")`
    // does in the editor.
    run({"add"}, {"--screen", "1"}, {"programme"});
    run({"add"}, {"--screen", "1", "--programme", "2"}, {"动画"});
    run({"anim", "add"}, area(2, "动画1"), {input("a.gif")});
    run({"anim", "add"}, area(2, "动画1"),
        {"--text", "今日特价", "--effect", "3", "--size", "12", "--colour", "2"});

    // Applied after all content, in the same order as the panel edits.
    run({"set"}, area(1, "文本1"), {"effect=7", "x=100"});
    run({"set"}, area(1, "图文1"), {"width=80"});
    run({"set"}, p1, {"border=on", "border.pattern=19"});

    // Both homes must list the same tree before anything is exported.
    EXPECT_EQ(brixelctl(h, {"list"}).out, brixelctl(home.path(), {"list"}).out);

    // --- Both exported.
    const fs::path fromEditor = inputs / "editor.jm", fromCommands = inputs / "commands.jm";
    const Outcome e =
        brixelctl(home.path(), {"export", "--screen", "1", "--out", fromEditor.string(), "--at", kAt});
    const Outcome c = brixelctl(h, {"export", "--screen", "1", "--out", fromCommands.string(), "--at", kAt});
    ASSERT_EQ(e.code, 0) << e.err;
    ASSERT_EQ(c.code, 0) << c.err;
    std::string editorBytes, commandBytes;
    ASSERT_TRUE(readFile(fromEditor, editorBytes));
    ASSERT_TRUE(readFile(fromCommands, commandBytes));
    // Guards against two equal but nearly empty exports.
    EXPECT_GT(editorBytes.size(), 1000u);
    EXPECT_TRUE(editorBytes == commandBytes)
        << "led.jm differs: " << editorBytes.size() << " and " << commandBytes.size() << " bytes";
    // The area folders hold the same files with the same bytes.
    for (const auto& entry : fs::recursive_directory_iterator(screenFolder(home.path(), 1))) {
        // Only regular files are compared, and ".led" files are skipped.
        if (!entry.is_regular_file() || entry.path().extension() == ".led")
            continue;
        // The same relative path below the scripted home's screen folder.
        const fs::path twin = screenFolder(h, 1) / fs::relative(entry.path(), screenFolder(home.path(), 1));
        std::string a, b;
        ASSERT_TRUE(readFile(entry.path(), a));
        EXPECT_TRUE(readFile(twin, b)) << twin;
        // An animation list names its files by their full path, below each home.
        for (std::size_t at; (at = a.find(home.path().string())) != std::string::npos;)
            a.replace(at, home.path().string().size(), h.string());
        EXPECT_TRUE(a == b) << twin;
    }
}

} // namespace
} // namespace brixel::test
