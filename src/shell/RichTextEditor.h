#pragma once
// The text editor "文字" and the subtitle editor "字幕": a rich-text control with its tool bar,
// font, size and colour lists and three-panel status bar. After every change the item is laid out
// again (the engines of editors/), the first page is shown in the area on the canvas, and closing
// stores the rich text, the strip and (for texts) the line spacing in the area's folder.

#include "editors/RichText.h"

#include <QDialog>
#include <QImage>

#include <filesystem>
#include <functional>

class QComboBox;
class QLabel;
class QSlider;
class QStatusBar;
class QTextEdit;
class QToolButton;
class QMenu;

namespace brixel {
struct AppState;
class UserInterface;
} // namespace brixel

namespace brixel::shell {

class Boxes;

class RichTextEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Text, Subtitle };

    struct Context {
        AppState& state;
        UserInterface& ui;
        Boxes& boxes;
        std::filesystem::path folder; // the area's content folder
        int p = 0, a = 0;             // the graphic-text area
        std::function<void()> canvasChanged = [] {};
    };

    // Reads EditorItemName and EditorNewItem from the state; clears EditorNewItem.
    RichTextEditor(Kind kind, Context context, QWidget* parent = nullptr);
    ~RichTextEditor() override;

    Kind kind() const { return kind_; }
    QTextEdit* editor() const { return w_.editor; }
    const QImage& strip() const { return strip_; }
    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }
    QString statusText(int panel) const;

    // Tool-bar commands, as the buttons and lists run them.
    void openFile();
    bool saveRichText();
    void pressEmphasis(int button); // 1 bold, 2 italic, 3 underline
    void setAlignment(int alignment);
    void showSpacingSlider();
    void setLineSpacing(int spacing);
    void chooseFont(int index);
    void chooseSize(int index);
    void chooseColour(int index);
    // The caret's attributes shown in the lists, and the status bar.
    void reflectCaret();
    QSlider* spacingSlider() const { return w_.slider; }
    QComboBox* fontList() const { return w_.fontList; }
    QComboBox* sizeList() const { return w_.sizeList; }
    QComboBox* colourList() const { return w_.colourList; }
    QMenu* popupMenu() const { return popup_; }

    // Lays the item out again, shows page 1 on the canvas and updates the status bar.
    void relayout();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Widgets {
        QToolButton *open = nullptr, *save = nullptr, *bold = nullptr, *italic = nullptr,
                    *underline = nullptr;
        QToolButton *left = nullptr, *centre = nullptr, *right = nullptr, *spacing = nullptr;
        QComboBox *fontList = nullptr, *sizeList = nullptr, *colourList = nullptr;
        QTextEdit* editor = nullptr;
        QStatusBar* statusBar = nullptr;
        QSlider* slider = nullptr;
    };
    template <typename Form> void bind(Form& form);
    void connectWidgets();
    void showInfo();
    void showFirstPageOnCanvas();
    void hideSlider();
    void setWrapWidth();
    void applyToSelection(const std::function<void(QTextCharFormat&)>& change);
    void storeFiles();
    void reportWriteFailure(const std::string& file);

    Kind kind_;
    Context ctx_;
    Widgets w_;
    std::shared_ptr<void> form_;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QMenu* popup_ = nullptr;
    std::string item_;
    int border_ = 0, pageWidth_ = 0, pageHeight_ = 0;
    QImage strip_;
    bool quiet_ = true; // change notifications suppressed (creation, loading)
    bool closed_ = false;
};

} // namespace brixel::shell
