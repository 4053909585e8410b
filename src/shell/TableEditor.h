#pragma once
// "表格": the editor of a table item. A grid edited in place (Enter moves to the next cell), row
// heights and column widths dragged on the headers, text, title and border settings; every change
// draws the table again, shows page 1 here and in the area, and counts the pages. Spreadsheet
// files (.xls, .xlsx, .csv) can be imported. The rules are TableItem's and drawTable's.

#include "editors/TableItem.h"
#include "shell/ContentEditorArea.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QTableWidget;

namespace Ui {
class TableEditor;
}

namespace brixel::shell {

class ShellContext;

class TableEditor : public QDialog {
    Q_OBJECT
public:
    TableEditor(ShellContext& ctx, const std::filesystem::path& home, QWidget* parent = nullptr);
    ~TableEditor() override;

    // "打开" with the file already chosen.
    void importFile(const QString& file);
    // "保存": the cell texts.
    void save();
    void addRow();
    void addColumn();
    void deleteRow();
    void deleteColumn();
    void cycleLineWidth();

    const Table& table() const { return item_->table; }
    const TablePages& pages() const { return pages_; }
    QTableWidget* grid() const;
    QString statusText() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFile();
    void fillGrid();
    void redraw();
    void moveToNextCell();
    void settingChanged();
    TableFaces faces() const;

    ShellContext& ctx_;
    std::unique_ptr<Ui::TableEditor> ui_;
    ContentEditorArea area_;
    std::unique_ptr<TableItem> item_;
    TablePages pages_;
    bool filling_ = true;
    bool closed_ = false;
};

} // namespace brixel::shell
