#pragma once
// "图片": the editor of a picture item. The user picks a picture; the page (the picture in LED
// colours at the area's interior size) shows here and in the area on the canvas, and is written
// on save and on close. The rules are PictureItem's.

#include "editors/PictureItem.h"
#include "shell/ContentEditorArea.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PictureEditor;
}

namespace brixel::shell {

class ShellContext;

class PictureEditor : public QDialog {
    Q_OBJECT
public:
    // Opens the item EditorItemName of the selected area; a new item (EditorNewItem) starts empty.
    PictureEditor(ShellContext& ctx, const std::filesystem::path& home, QWidget* parent = nullptr);
    ~PictureEditor() override;

    // "打开" with the file already chosen.
    void choosePicture(const QString& file);
    // "保存".
    void save();
    const PictureItem& item() const { return *item_; }
    QString statusText() const;

    void done(int result) override;

private:
    void openPicture();
    void showPage();

    ShellContext& ctx_;
    std::unique_ptr<Ui::PictureEditor> ui_;
    ContentEditorArea area_;
    std::unique_ptr<PictureItem> item_;
    bool closed_ = false;
};

} // namespace brixel::shell
