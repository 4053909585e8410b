/*
 * Edits the picture item of the area that the shared state currently selects. The constructor
 * resolves that area, makes its folder and builds a PictureItem, loading the stored copy unless
 * the item is new or unnamed. A chosen file goes to PictureItem::choose, and any error it returns
 * is shown in an information box. Each change redraws the magnified page, the page-count line and
 * the area on the canvas. done saves once, then clears the editor's item name and new-item flag in
 * the state.
 */
#include "shell/PictureEditor.h"

#include "model/UserInterface.h"
#include "render/LedColours.h"
#include "shell/Boxes.h"
#include "shell/ShellContext.h"
#include "ui_PictureEditor.h"

namespace brixel::shell {

PictureEditor::PictureEditor(ShellContext& ctx, const std::filesystem::path& home, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ui_(std::make_unique<Ui::PictureEditor>()) {
    ui_->setupUi(this);
    makeButtonOnly(*this);
    AppState& state = ctx_.state();
    area_ = ContentEditorArea::current(state, home);
    std::error_code ec;
    // The error code is dropped, so a folder that cannot be made does not stop the dialog; it
    // shows up only when save's write fails and saveFailed is called.
    std::filesystem::create_directories(area_.folder, ec);
    item_ = std::make_unique<PictureItem>(area_.folder, state.editor.itemName, area_.inner, area_.twoColour);
    // Only an existing, named item reloads its stored copy; a new item keeps the empty page
    // PictureItem starts with.
    if (!state.editor.newItem && !state.editor.itemName.empty())
        item_->loadStoredCopy();
    state.editor.newItem = 0;
    connect(ui_->openButton, &QToolButton::clicked, this, &PictureEditor::openPicture);
    connect(ui_->saveButton, &QToolButton::clicked, this, &PictureEditor::save);
    showPage();
}

PictureEditor::~PictureEditor() = default;

void PictureEditor::openPicture() {
    const QString file =
        ctx_.boxes().openFile(this, QString(), QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.ico *.png)"));
    // A cancelled file box returns an empty name, and the page is still redrawn so the canvas
    // matches the dialog.
    if (!file.isEmpty())
        choosePicture(file);
    else
        showPage();
}

void PictureEditor::choosePicture(const QString& file) {
    if (const std::optional<std::string> error = item_->choose(file.toStdString()))
        ctx_.boxes().information(this, QString::fromStdString(*error));
    showPage();
}

void PictureEditor::showPage() {
    showMagnified(*ui_->pageView, item_->page());
    ui_->statusLabel->setText(statusText());
    area_.show(ctx_.state(), item_->page(), UnlitColour);
    ctx_.canvasChanged();
}

QString PictureEditor::statusText() const {
    return pageCountText(item_->pageCount());
}

void PictureEditor::save() {
    AppState& state = ctx_.state();
    // With no item name there is nothing to write to, so save does nothing.
    if (state.editor.itemName.empty())
        return;
    const WriteResult w = item_->save();
    // The name is copied back even when the write fails, so the state follows whatever name
    // PictureItem settled on.
    state.editor.itemName = item_->itemName(); // a cut name stays cut
    if (!w.ok)
        ctx_.ui().saveFailed(w.path);
}

void PictureEditor::done(int result) {
    // closed_ makes the final save and the clearing of the editor state run once, however often
    // done is called.
    if (!closed_) {
        closed_ = true;
        save();
        ctx_.state().editor.newItem = 0;
        ctx_.state().editor.itemName.clear();
    }
    QDialog::done(result);
}

} // namespace brixel::shell
