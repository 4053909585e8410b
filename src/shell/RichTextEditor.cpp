/*
 * Runs a modal dialog that edits one text or subtitle item of a graphic-text area. The constructor
 * binds whichever generated form the Kind selects, fills the font, size and colour lists, takes
 * the page size from the area's inset, and loads the item's rich text and strip from the context
 * folder. Each document change goes through relayout: it lays the rich text out into a strip of
 * pages, stores the page count and alignment in the shared editor state, and paints page one into
 * the area's slot image. quiet_ holds relayout off while the constructor or a file open rewrites
 * the document. done stores the files once and clears the item name.
 */
#include "shell/RichTextEditor.h"

#include "base/AtomicFile.h"
#include "editors/Rtf.h"
#include "editors/TextEditorRules.h"
#include "editors/TextItemFiles.h"
#include "editors/TextLayout.h"
#include "model/AppState.h"
#include "model/Tables.h"
#include "model/UserInterface.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"
#include "render/LedColours.h"
#include "render/Surface.h"
#include "shell/Boxes.h"
#include "ui_SubtitleEditorWindow.h"
#include "ui_TextEditorWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

namespace brixel::shell {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// What a new editor and text read without formatting start with: "宋体", 12 points (16 dots), red.
CharFormat defaultFormat() {
    return CharFormat{};
}

} // namespace

// Works with either generated form. The alignment and spacing widgets are bound only when the form
// has a spacingSlider member; otherwise those pointers stay null, and connectWidgets and
// hideSlider skip them.
template <typename Form> void RichTextEditor::bind(Form& f) {
    w_.open = f.openButton;
    w_.save = f.saveButton;
    w_.bold = f.boldButton;
    w_.italic = f.italicButton;
    w_.underline = f.underlineButton;
    w_.fontList = f.fontList;
    w_.sizeList = f.sizeList;
    w_.colourList = f.colourList;
    w_.editor = f.editor;
    w_.statusBar = f.statusBar;
    if constexpr (requires { f.spacingSlider; }) {
        w_.left = f.leftButton;
        w_.centre = f.centreButton;
        w_.right = f.rightButton;
        w_.spacing = f.spacingButton;
        w_.slider = f.spacingSlider;
    }
}

// form_ holds whichever generated form was built, as a shared_ptr<void>, so that it lives as long
// as the dialog.
RichTextEditor::RichTextEditor(Kind kind, Context context, QWidget* parent)
    : QDialog(parent), kind_(kind), ctx_(std::move(context)) {
    AppState& s = ctx_.state;
    if (kind_ == Kind::Text) {
        auto form = std::make_shared<Ui::TextEditorWindow>();
        form->setupUi(this);
        bind(*form);
        form_ = form;
    } else {
        auto form = std::make_shared<Ui::SubtitleEditorWindow>();
        form->setupUi(this);
        bind(*form);
        form_ = form;
    }
    // No minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // The status bar has three labels; only the third takes the stretch.
    const int widths[3] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(w_.statusBar);
        panels_[i]->setMinimumWidth(widths[i]);
        w_.statusBar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    // The editor: black, "宋体" 16 dots in red.
    QTextEdit* e = w_.editor;
    prepareItemDocument(*e->document());
    e->setCurrentCharFormat(textCharFormat(defaultFormat()));
    e->setLineWrapMode(QTextEdit::FixedPixelWidth);
    e->installEventFilter(this);
    e->viewport()->installEventFilter(this);
    // Both kinds turn off the widget's own context menu. Only a text item gets this popup, which
    // eventFilter opens on a right-button release.
    if (kind_ == Kind::Text) {
        e->setContextMenuPolicy(Qt::NoContextMenu);
        popup_ = new QMenu(this);
        QAction* copy = popup_->addAction(QString::fromUtf8("复制(&C)"), e, &QTextEdit::copy);
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        QAction* paste = popup_->addAction(QString::fromUtf8("粘贴(&P)"), e, &QTextEdit::paste);
        paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    } else {
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // Lists: every installed font, sizes 5..120, the three colours.
    if (s.fontList.empty())
        fillFontList(s);
    for (const std::string& f : s.fontList)
        w_.fontList->addItem(qs(f));
    // The stored font index is restored first, but "宋体" overrides it when installed. The state
    // index is then updated, capped at 255 so it fits in a uint8.
    if (s.editor.fontIndex < w_.fontList->count())
        w_.fontList->setCurrentIndex(s.editor.fontIndex);
    const int song = w_.fontList->findText(QString::fromUtf8("宋体"), Qt::MatchExactly);
    if (song >= 0) {
        w_.fontList->setCurrentIndex(song);
        s.editor.fontIndex = static_cast<std::uint8_t>(std::min(song, 255));
    }
    for (int size = kMinEditorSize; size <= kMaxEditorSize; ++size)
        w_.sizeList->addItem(QString::number(size));
    // Index 7 selects kMinEditorSize + 7, which is the same index-to-size mapping that chooseSize
    // uses.
    w_.sizeList->setCurrentIndex(7);
    w_.colourList->setCurrentIndex(1);
    // The colour list can only be used when colourMode is not 0.
    w_.colourList->setEnabled(s.params.colourMode != 0);

    // Page geometry.
    const AreaInset inset = areaInset(s, ctx_.p, ctx_.a);
    border_ = inset.border;
    pageWidth_ = inset.width;
    pageHeight_ = inset.height;
    // The strip is allocated only for a page with a positive width and height; otherwise it stays
    // a null image.
    if (pageWidth_ > 0 && pageHeight_ > 0) {
        strip_ = newLedImage(pageWidth_, pageHeight_);
        strip_.fill(UnlitColour);
    }

    // The item's files.
    item_ = s.editor.itemName;
    // The error_code overload keeps a failure to create the folder from throwing.
    std::error_code ec;
    std::filesystem::create_directories(ctx_.folder, ec);
    // An existing item loads its rich text if that file exists, and its strip if the strip loads.
    // A new item keeps the blank page.
    if (!s.editor.newItem && !item_.empty()) {
        if (std::filesystem::exists(itemRtfFile(ctx_.folder, item_), ec))
            setDocumentRichText(*e->document(), loadItemText(ctx_.folder, item_, defaultFormat()));
        const QImage stored = loadItemStrip(ctx_.folder, item_);
        if (!stored.isNull())
            strip_ = stored;
    }
    if (kind_ == Kind::Text && !item_.empty())
        s.editor.lineSpacing = static_cast<std::uint8_t>(readLineSpacing(ctx_.folder, item_));
    // newItem is cleared once it has been read, so the next editor opened for this item loads its
    // files.
    s.editor.newItem = 0;

    setWrapWidth();
    connectWidgets();
    // Relayout is allowed only after loading and wiring, so loading the document has not already
    // laid it out.
    quiet_ = false;
    // A subtitle is always rebuilt from its rich text; a text keeps its stored strip until the
    // first change.
    if (kind_ == Kind::Subtitle)
        relayout();
    else
        showInfo();
}

RichTextEditor::~RichTextEditor() = default;

void RichTextEditor::connectWidgets() {
    // Null buttons are skipped. Each button hides the spacing slider before running its command.
    auto onClick = [this](QToolButton* b, auto f) {
        if (b)
            connect(b, &QToolButton::clicked, this, [this, f] {
                hideSlider();
                f();
            });
    };
    onClick(w_.open, [this] { openFile(); });
    onClick(w_.save, [this] { saveRichText(); });
    onClick(w_.bold, [this] { pressEmphasis(EmphasisBold); });
    onClick(w_.italic, [this] { pressEmphasis(EmphasisItalic); });
    onClick(w_.underline, [this] { pressEmphasis(EmphasisUnderline); });
    onClick(w_.left, [this] { setAlignment(0); });
    onClick(w_.centre, [this] { setAlignment(1); });
    onClick(w_.right, [this] { setAlignment(2); });
    if (w_.spacing)
        connect(w_.spacing, &QToolButton::clicked, this, [this] { showSpacingSlider(); });
    if (w_.slider)
        connect(w_.slider, &QSlider::valueChanged, this, [this](int v) { setLineSpacing(v); });
    // activated fires only on user picks, so the setCurrentIndex calls in reflectCaret do not
    // apply formats back to the text.
    connect(w_.fontList, &QComboBox::activated, this, [this](int i) { chooseFont(i); });
    connect(w_.sizeList, &QComboBox::activated, this, [this](int i) { chooseSize(i); });
    connect(w_.colourList, &QComboBox::activated, this, [this](int i) { chooseColour(i); });
    connect(w_.editor, &QTextEdit::textChanged, this, [this] { relayout(); });
}

QString RichTextEditor::statusText(int panel) const {
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void RichTextEditor::showInfo() {
    const QTextDocument* doc = w_.editor->document();
    int characters = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        characters += static_cast<int>(b.text().size());
    // The caret's line (counted over wrapped lines, from 1) and column (from 0).
    const QTextCursor cursor = w_.editor->textCursor();
    int line = 0, column = cursor.positionInBlock();
    for (QTextBlock b = doc->begin(); b.isValid() && b != cursor.block(); b = b.next())
        line += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    if (const QTextLayout* layout = cursor.block().layout(); layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(cursor.positionInBlock());
        if (l.isValid()) {
            line += l.lineNumber();
            column = cursor.positionInBlock() - l.textStart();
        }
    }
    panels_[0]->setText(characterCountText(characters));
    panels_[1]->setText(pageCountText(ctx_.state.editor.pageCount));
    panels_[2]->setText(caretPositionText(line + 1, column));
}

// Texts use the stored line spacing; subtitles ignore it. The alignment is stored only when at
// least one page came out.
void RichTextEditor::relayout() {
    if (quiet_)
        return;
    AppState& s = ctx_.state;
    const RichText text = richTextFromDocument(*w_.editor->document());
    LaidOutPages pages = kind_ == Kind::Text
                             ? layoutTextPages(text, pageWidth_, pageHeight_, s.editor.lineSpacing)
                             : layoutSubtitlePages(text, pageWidth_, pageHeight_);
    strip_ = pages.strip;
    s.editor.pageCount = pages.pageCount;
    if (kind_ == Kind::Text && pages.pageCount > 0)
        s.editor.alignment = static_cast<std::uint8_t>(pages.lastAlignment);
    showFirstPageOnCanvas();
    showInfo();
}

// The area's slot code must lie in 1..kSlotCount; it indexes slotImages directly. The page is not
// drawn for an invalid area or slot.
void RichTextEditor::showFirstPageOnCanvas() {
    AppState& s = ctx_.state;
    if (!ScreenModel::valid(ctx_.p, ctx_.a))
        return;
    const int code = slotCode(s.model.name(ctx_.p, ctx_.a));
    if (code < 1 || code > kSlotCount)
        return;
    SlotImage& slot = s.slotImages[static_cast<std::size_t>(code)];
    showFirstPage(slot.image, border_, pageWidth_, pageHeight_, strip_);
    ctx_.canvasChanged();
}

void RichTextEditor::hideSlider() {
    if (w_.slider)
        w_.slider->hide();
}

// Only the properties set by change are merged. With no selection, Qt applies them to the format
// that newly typed text gets.
void RichTextEditor::applyToSelection(const std::function<void(QTextCharFormat&)>& change) {
    QTextCharFormat f;
    change(f);
    w_.editor->mergeCurrentCharFormat(f);
}

// The file is read and parsed with quiet_ raised, so that the one relayout at the end covers it.
// For a subtitle, the rewrite runs even when the dialog was cancelled or the read failed.
void RichTextEditor::openFile() {
    const QString file =
        ctx_.boxes.openFile(this, QDir::homePath(), QStringLiteral("*.txt;*.rtf; (*.txt *.rtf)"));
    if (!file.isEmpty()) {
        std::string bytes;
        if (!readFile(file.toStdString(), bytes)) {
            ctx_.boxes.information(this, QString::fromUtf8("无法读取：") + file);
        } else {
            const bool rtf =
                QFileInfo(file).suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0;
            quiet_ = true;
            openItemFile(*w_.editor->document(), bytes, rtf);
            quiet_ = false;
        }
    }
    if (kind_ == Kind::Subtitle) {
        // One line across the display: the file's formatting goes and every line is a paragraph.
        quiet_ = true;
        rewriteSubtitleDocument(*w_.editor->document());
        quiet_ = false;
    }
    relayout();
}

// With no item name nothing is written and true is returned. A failed write is reported with its
// path.
bool RichTextEditor::saveRichText() {
    if (item_.empty())
        return true;
    const WriteResult r = saveItemText(ctx_.folder, item_, richTextFromDocument(*w_.editor->document()));
    if (!r)
        reportWriteFailure(r.path);
    return r.ok;
}

void RichTextEditor::reportWriteFailure(const std::string& file) {
    ctx_.ui.saveFailed(file);
}

// The style state advances only when there is a selection. The merged format then sets all three
// emphasis flags from change.style and clears strike-out. A relayout follows either way.
void RichTextEditor::pressEmphasis(int button) {
    AppState& s = ctx_.state;
    if (w_.editor->textCursor().hasSelection()) {
        const EmphasisChange change =
            brixel::pressEmphasis(s.editor.styleState, static_cast<std::uint8_t>(button));
        s.editor.styleState = change.state;
        applyToSelection([&](QTextCharFormat& f) {
            f.setFontWeight(change.style & StyleBold ? QFont::Bold : QFont::Normal);
            f.setFontItalic((change.style & StyleItalic) != 0);
            f.setFontUnderline((change.style & StyleUnderline) != 0);
            f.setFontStrikeOut(false);
        });
    }
    relayout();
}

// 1 means centre and 2 means right; any other value gives left.
void RichTextEditor::setAlignment(int alignment) {
    w_.editor->setAlignment(alignment == 1   ? Qt::AlignHCenter
                            : alignment == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft);
    relayout();
}

// The slider is placed 600 px right of the editor's left edge and pulled back to 20 px inside the
// dialog if it would overflow. Its value is set under a QSignalBlocker so that showing it does not
// call setLineSpacing.
void RichTextEditor::showSpacingSlider() {
    if (!w_.slider)
        return;
    const QRect e = w_.editor->geometry();
    int x = e.left() + 600;
    if (x + w_.slider->width() > width())
        x = width() - w_.slider->width() - 20;
    w_.slider->move(x, e.top() - 10);
    {
        const QSignalBlocker block(w_.slider);
        w_.slider->setValue(ctx_.state.editor.lineSpacing % 16);
    }
    w_.slider->show();
    w_.slider->raise();
    w_.slider->setFocus();
}

// The spacing is clamped to 0..kMaxLineSpacing before narrowing to uint8.
void RichTextEditor::setLineSpacing(int spacing) {
    ctx_.state.editor.lineSpacing = static_cast<std::uint8_t>(std::clamp(spacing, 0, kMaxLineSpacing));
    relayout();
}

// The state's font index is always updated, but the family and the kCharsetGb2312 property in
// UserProperty + 1 are applied only to a selection.
void RichTextEditor::chooseFont(int index) {
    hideSlider();
    ctx_.state.editor.fontIndex = static_cast<std::uint8_t>(std::clamp(index, 0, 255));
    if (w_.editor->textCursor().hasSelection()) {
        const QString family = w_.fontList->itemText(index);
        applyToSelection([&](QTextCharFormat& f) {
            f.setFontFamilies(QStringList{family});
            f.setProperty(QTextFormat::UserProperty + 1, kCharsetGb2312);
        });
    }
    w_.editor->setFocus();
    relayout();
}

// Unlike the font, the size is merged without a selection too. Index 7 becomes 7 + kMinEditorSize
// points.
void RichTextEditor::chooseSize(int index) {
    hideSlider();
    ctx_.state.editor.sizeIndex = static_cast<std::uint8_t>(std::clamp(index, 0, 255));
    applyToSelection([&](QTextCharFormat& f) { f.setFontPointSize(index + kMinEditorSize); });
    w_.editor->setFocus();
    relayout();
}

void RichTextEditor::chooseColour(int index) {
    hideSlider();
    ctx_.state.editor.colourIndex = static_cast<std::uint8_t>(std::clamp(index, 0, 2));
    applyToSelection([&](QTextCharFormat& f) { f.setForeground(QColor::fromRgb(editorColour(index))); });
    w_.editor->setFocus();
    relayout();
}

// Each list follows the caret's format only when that value is recognised. A family that is not in
// the list, a size out of range or an unknown colour leaves that list as it is.
void RichTextEditor::reflectCaret() {
    const QTextCharFormat f = w_.editor->textCursor().charFormat();
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) {
        const int i = w_.fontList->findText(families.front(), Qt::MatchExactly);
        if (i >= 0)
            w_.fontList->setCurrentIndex(i);
    }
    const int size = qRound(f.fontPointSize());
    if (size >= kMinEditorSize && size <= kMaxEditorSize)
        w_.sizeList->setCurrentIndex(size - kMinEditorSize);
    if (f.foreground().style() != Qt::NoBrush)
        if (const std::optional<int> c = editorColourIndex(f.foreground().color().rgb()))
            w_.colourList->setCurrentIndex(*c);
    showInfo();
}

// Presses hide the slider, and releases copy the caret's format into the lists. Each event is then
// passed on to QDialog::eventFilter.
bool RichTextEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.editor || watched == w_.editor->viewport()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            hideSlider();
            break;
        case QEvent::KeyRelease:
            reflectCaret();
            break;
        case QEvent::MouseButtonRelease: {
            reflectCaret();
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton && popup_)
                popup_->popup(mouse->globalPosition().toPoint());
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RichTextEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    setWrapWidth();
}

// Example: with pageWidth_ 64 and an editor 300 wide, min(65, 292) wraps at 65 px; the wrap width
// never goes below 1.
void RichTextEditor::setWrapWidth() {
    // The editor wraps close to the page width; the layout does not depend on it.
    w_.editor->setLineWrapColumnOrWidth(std::max(1, std::min(pageWidth_ + 1, w_.editor->width() - 8)));
}

// Each of the three writes is reported on its own, and a failure does not stop the writes that
// follow it.
void RichTextEditor::storeFiles() {
    if (item_.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(ctx_.folder, ec);
    saveRichText();
    if (const WriteResult r = saveItemStrip(ctx_.folder, item_, strip_); !r)
        reportWriteFailure(r.path);
    if (kind_ == Kind::Text)
        if (const WriteResult r = writeLineSpacing(ctx_.folder, item_, ctx_.state.editor.lineSpacing); !r)
            reportWriteFailure(r.path);
}

// closed_ makes a repeated done() store the files only once.
void RichTextEditor::done(int result) {
    if (!closed_) {
        closed_ = true;
        storeFiles();
        ctx_.state.editor.newItem = 0;
        ctx_.state.editor.itemName.clear();
    }
    QDialog::done(result);
}

} // namespace brixel::shell
