/*
 * Edits the table item of the current content area. The grid mirrors item_->table, and every
 * change to a cell, header size, setting or the title updates that model and redraws it into
 * pages, shown magnified here and in the area's slot. fillGrid copies the model into the grid
 * under filling_, which keeps the grid's own change signals from writing back; structural edits
 * change the model first and then refill. The spreadsheet is saved on demand, and everything is
 * saved once in done, however the dialog closes.
 */
#include "shell/TableEditor.h"

#include "model/UserInterface.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "shell/Boxes.h"
#include "shell/ShellContext.h"
#include "ui_TableEditor.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace brixel::shell {

namespace {

// Takes the explicit size, so the whole std::string is converted as UTF-8, embedded zero bytes
// included.
QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// An empty font list still gives one entry, so index 0 can always be selected.
void fillFonts(QComboBox& combo, const std::vector<std::string>& fonts) {
    for (const std::string& f : fonts)
        combo.addItem(qs(f));
    if (fonts.empty())
        combo.addItem(QStringLiteral("宋体"));
}

// Combo index i stands for size i + 5, so index 7 is 12; the settings store the index, not the
// size.
void fillSizes(QComboBox& combo) {
    for (int size = 5; size <= 120; ++size)
        combo.addItem(QString::number(size));
}

// The settings' colour fields hold an index into these three entries.
void fillColours(QComboBox& combo) {
    combo.addItems({QStringLiteral("绿"), QStringLiteral("红"), QStringLiteral("黄")});
}

} // namespace

// Loads or creates the item for the current content area and fills the controls from its settings.
// Handlers are connected only after the controls are set, so the initial selections do not write
// back; the first drawing happens at the end.
TableEditor::TableEditor(ShellContext& ctx, const std::filesystem::path& home, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ui_(std::make_unique<Ui::TableEditor>()) {
    ui_->setupUi(this);
    makeButtonOnly(*this);
    AppState& state = ctx_.state();
    area_ = ContentEditorArea::current(state, home);
    std::error_code ec;
    // Creates the area's folder if absent, so the item can load and save there; errors are not
    // reported.
    std::filesystem::create_directories(area_.folder, ec);
    item_ = std::make_unique<TableItem>(area_.folder, state.editor.itemName);
    // A new item, or one without a name, is loaded fresh. A load problem does not stop the editor
    // and goes to the status bar at the end.
    const bool fresh = state.editor.newItem || state.editor.itemName.empty();
    const std::optional<std::string> problem = item_->load(fresh);

    TableSettings& s = item_->table.settings;
    // Stored font indexes are resolved against this computer's font list before they select combo
    // entries.
    s.textFont = resolveTableFont(s.textFont, state.fontList);
    s.titleFont = resolveTableFont(s.titleFont, state.fontList);
    for (QComboBox* c : {ui_->textFontCombo, ui_->titleFontCombo})
        fillFonts(*c, state.fontList);
    for (QComboBox* c : {ui_->textSizeCombo, ui_->titleSizeCombo})
        fillSizes(*c);
    for (QComboBox* c : {ui_->textColourCombo, ui_->titleColourCombo, ui_->lineColourCombo}) {
        fillColours(*c);
        // Colour choices are enabled only for a two-colour area.
        c->setEnabled(area_.twoColour);
    }
    ui_->textFontCombo->setCurrentIndex(s.textFont);
    ui_->titleFontCombo->setCurrentIndex(s.titleFont);
    ui_->textSizeCombo->setCurrentIndex(s.textSizeIndex);
    ui_->titleSizeCombo->setCurrentIndex(s.titleSizeIndex);
    ui_->textColourCombo->setCurrentIndex(s.textColour);
    ui_->titleColourCombo->setCurrentIndex(s.titleColour);
    ui_->lineColourCombo->setCurrentIndex(s.lineColour);
    ui_->titleEdit->setText(qs(item_->table.title));

    QTableWidget* g = ui_->grid;
    // A minimum of 1 lets sections shrink to the small sizes the table may store; the resize
    // handlers also keep every size at least 1.
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setMinimumSectionSize(1);
    // The filter lets Enter on the grid itself move to the next cell.
    g->installEventFilter(this);
    fillGrid();

    connect(ui_->openButton, &QToolButton::clicked, this, &TableEditor::openFile);
    connect(ui_->saveButton, &QToolButton::clicked, this, &TableEditor::save);
    connect(ui_->addRowButton, &QToolButton::clicked, this, &TableEditor::addRow);
    connect(ui_->addColumnButton, &QToolButton::clicked, this, &TableEditor::addColumn);
    connect(ui_->deleteRowButton, &QToolButton::clicked, this, &TableEditor::deleteRow);
    connect(ui_->deleteColumnButton, &QToolButton::clicked, this, &TableEditor::deleteColumn);
    connect(ui_->lineWidthButton, &QToolButton::clicked, this, &TableEditor::cycleLineWidth);
    for (QComboBox* c : {ui_->textFontCombo, ui_->textSizeCombo, ui_->textColourCombo, ui_->titleFontCombo,
                         ui_->titleSizeCombo, ui_->titleColourCombo, ui_->lineColourCombo})
        connect(c, &QComboBox::currentIndexChanged, this, &TableEditor::settingChanged);
    connect(ui_->titleEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        item_->table.title = text.toStdString();
        redraw();
    });
    // Cell edits write to the model except while fillGrid is setting texts.
    connect(g, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (filling_)
            return;
        item_->table.setCell(cell->row(), cell->column(), cell->text().toStdString());
        redraw();
    });
    // Header drags become the table's column widths; indexes beyond the model's column count are
    // ignored.
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (filling_ || index >= item_->table.columns())
            return;
        item_->table.columnWidths[static_cast<std::size_t>(index)] = std::max(size, 1);
        redraw();
    });
    connect(g->verticalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (filling_ || index >= item_->table.rows())
            return;
        item_->table.rowHeights[static_cast<std::size_t>(index)] = std::max(size, 1);
        redraw();
    });
    // Enter ends the edit and moves on, as Tab would.
    connect(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    moveToNextCell();
            });

    // Clearing the flag makes later loads in this editor read the stored item instead of starting
    // fresh.
    state.editor.newItem = 0;
    // redraw returns at once while filling_ is set, so it is cleared before the first drawing.
    filling_ = false;
    redraw();
    if (problem)
        ctx_.status(qs(*problem));
}

TableEditor::~TableEditor() = default;

QTableWidget* TableEditor::grid() const {
    return ui_->grid;
}

// Maps the stored font indexes to family names through the state's font list each time it is
// called.
TableFaces TableEditor::faces() const {
    const AppState& state = ctx_.state();
    TableFaces f;
    f.text = fontFamilyAt(state, item_->table.settings.textFont);
    f.title = fontFamilyAt(state, item_->table.settings.titleFont);
    return f;
}

// Resizes the grid to the model, labels columns with columnHeader(1..n), and copies row heights,
// cell texts and column widths. Existing cell items are reused, and new ones are created only
// where none exists.
void TableEditor::fillGrid() {
    const bool was = filling_;
    filling_ = true;
    const Table& t = item_->table;
    QTableWidget* g = ui_->grid;
    g->setRowCount(t.rows());
    g->setColumnCount(t.columns());
    QStringList headers;
    for (int c = 1; c <= t.columns(); ++c)
        headers << QString::fromStdString(columnHeader(c));
    g->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < t.rows(); ++r) {
        g->setRowHeight(r, t.rowHeights[static_cast<std::size_t>(r)]);
        for (int c = 0; c < t.columns(); ++c) {
            QTableWidgetItem* cell = g->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                g->setItem(r, c, cell);
            }
            cell->setText(qs(t.cell(r, c)));
        }
    }
    for (int c = 0; c < t.columns(); ++c)
        g->setColumnWidth(c, t.columnWidths[static_cast<std::size_t>(c)]);
    filling_ = was;
}

void TableEditor::redraw() {
    if (filling_)
        return;
    // drawTable lays the table out as a strip of pages of the area's inner size; page 1 is the
    // top-left piece of that size.
    pages_ = drawTable(item_->table, faces(), area_.inner);
    const QImage page1 = pages_.strip.copy(0, 0, area_.inner.width(), area_.inner.height());
    showMagnified(*ui_->pageView, page1);
    ui_->statusLabel->setText(statusText());
    area_.show(ctx_.state(), page1, UnlitColour);
    ctx_.canvasChanged();
}

QString TableEditor::statusText() const {
    return pageCountText(pages_.pages);
}

// Reads all seven combos at once, not just the one that changed, so the settings always match the
// controls.
void TableEditor::settingChanged() {
    if (filling_)
        return;
    TableSettings& s = item_->table.settings;
    s.textFont = ui_->textFontCombo->currentIndex();
    s.textSizeIndex = ui_->textSizeCombo->currentIndex();
    s.textColour = ui_->textColourCombo->currentIndex();
    s.titleFont = ui_->titleFontCombo->currentIndex();
    s.titleSizeIndex = ui_->titleSizeCombo->currentIndex();
    s.titleColour = ui_->titleColourCombo->currentIndex();
    s.lineColour = ui_->lineColourCombo->currentIndex();
    redraw();
}

// Moves right, wrapping to the first column of the next row and from the last row back to row 0.
// With no current cell it goes to (0, 0); in a 3 by 4 grid, (2, 3) also wraps to (0, 0).
void TableEditor::moveToNextCell() {
    QTableWidget* g = ui_->grid;
    int r = std::max(g->currentRow(), 0), c = g->currentColumn() + 1;
    if (c >= g->columnCount()) {
        c = 0;
        r = r + 1 >= g->rowCount() ? 0 : r + 1;
    }
    g->setCurrentCell(r, c);
}

bool TableEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // While a cell is edited its editor has the keys; here the grid itself has them.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true keeps the grid from handling Enter itself.
            moveToNextCell();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TableEditor::openFile() {
    const QString file = ctx_.boxes().openFile(
        this, QString(), QStringLiteral("表格 (*.xls *.xlsx *.csv);;*.xls;;*.xlsx;;*.csv"));
    if (!file.isEmpty())
        importFile(file);
}

void TableEditor::importFile(const QString& file) {
    // On an import error the grid is not refilled, and the message goes to a box.
    if (const std::optional<std::string> error = item_->import(file.toStdString())) {
        ctx_.boxes().information(this, qs(*error));
        return;
    }
    fillGrid();
    redraw();
}

// An item without a name has nowhere to be saved; only the spreadsheet is written here, while done
// writes everything.
void TableEditor::save() {
    if (ctx_.state().editor.itemName.empty())
        return;
    if (const WriteResult w = item_->saveSpreadsheet(); !w.ok)
        ctx_.ui().saveFailed(w.path);
}

void TableEditor::addRow() {
    // The model places the row relative to the current row, which is -1 when none is selected; the
    // grid is then rebuilt from the model.
    item_->table.addRow(ui_->grid->currentRow());
    fillGrid();
    redraw();
}

void TableEditor::addColumn() {
    const AreaRecord& r = ctx_.state().model.area(area_.p, area_.a);
    // addColumn is limited by the area's width; when it refuses, nothing is refilled or redrawn.
    if (!item_->table.addColumn(ui_->grid->currentColumn(), r.width()))
        return;
    fillGrid();
    redraw();
}

void TableEditor::deleteRow() {
    // A refused delete leaves the grid and drawing as they are.
    if (!item_->table.deleteRow(ui_->grid->currentRow()))
        return;
    fillGrid();
    redraw();
}

void TableEditor::deleteColumn() {
    if (!item_->table.deleteColumn(ui_->grid->currentColumn()))
        return;
    fillGrid();
    redraw();
}

void TableEditor::cycleLineWidth() {
    item_->table.cycleLineWidth();
    redraw();
}

// accept, reject and closing all pass through done. closed_ makes the save and the clearing of the
// editor state happen once, even if done is called again.
void TableEditor::done(int result) {
    if (!closed_) {
        closed_ = true;
        AppState& state = ctx_.state();
        if (!state.editor.itemName.empty()) {
            // Saves with the last drawn pages and the current faces; a failure is reported but
            // does not keep the dialog open.
            if (const WriteResult w = item_->saveAll(pages_, faces()); !w.ok)
                ctx_.ui().saveFailed(w.path);
        }
        state.editor.newItem = 0;
        state.editor.itemName.clear();
    }
    QDialog::done(result);
}

} // namespace brixel::shell
