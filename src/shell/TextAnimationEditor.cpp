/*
 * Edits one animated-text entry. The constructor loads the saved settings into the fields, and
 * each later field change writes into settings_ and calls regenerate, which renders the whole
 * frame strip and shows its first frame. The preview steps a timer through the strip's frames
 * while the inputs are locked. done saves once, on the first close, unless the preview is playing.
 * It then puts the strip into the area and tells the context that the canvas changed.
 */
#include "shell/TextAnimationEditor.h"

#include "editors/TextAnimationItem.h"
#include "model/UserInterface.h"
#include "shell/Boxes.h"
#include "shell/ShellContext.h"
#include "ui_TextAnimationEditor.h"

namespace brixel::shell {

namespace {

// The explicit length is passed because a string_view need not end in a null byte.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr int kPreviewTickMs = 100;

} // namespace

TextAnimationEditor::TextAnimationEditor(ShellContext& ctx, const std::filesystem::path& home,
                                         std::filesystem::path gix, int entry, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ui_(std::make_unique<Ui::TextAnimationEditor>()), gix_(std::move(gix)),
      entry_(entry) {
    ui_->setupUi(this);
    makeButtonOnly(*this);
    previewTimer_.setInterval(kPreviewTickMs);
    connect(&previewTimer_, &QTimer::timeout, this, &TextAnimationEditor::previewTick);

    AppState& state = ctx_.state();
    area_ = ContentEditorArea::current(state, home);
    settings_ = loadAnimatedTextSettings(gix_, state.fontList, area_.twoColour);

    for (std::string_view name : TextEffectNameTable)
        ui_->effectCombo->addItem(qs(name));
    for (const std::string& f : state.fontList)
        ui_->fontCombo->addItem(qs(f));
    // Keeps the font combo from being empty, so fontIndex 0 always names an entry.
    if (state.fontList.empty())
        ui_->fontCombo->addItem(QStringLiteral("宋体"));
    // Item i shows size i + 5, so a sizeIndex of 7 is size 12.
    for (int size = 5; size <= 125; ++size)
        ui_->sizeCombo->addItem(QString::number(size));
    ui_->colourCombo->addItems({QStringLiteral("绿"), QStringLiteral("红"), QStringLiteral("黄")});
    ui_->colourCombo->setEnabled(area_.twoColour);

    // The fields are set before any handler is connected, so loading them triggers no
    // regeneration; the single regenerate at the end draws the loaded state.
    ui_->textEdit->setText(qs(settings_.text));
    ui_->effectCombo->setCurrentIndex(settings_.effect);
    ui_->fontCombo->setCurrentIndex(settings_.fontIndex);
    ui_->sizeCombo->setCurrentIndex(settings_.sizeIndex);
    ui_->colourCombo->setCurrentIndex(settings_.colourIndex);

    connect(ui_->textEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (settingUp_)
            return;
        // At most 30 bytes: a longer text is cut back in the field itself.
        const std::string kept = animationText(text.toStdString());
        // Setting the cut text fires this handler again with the kept text, which then passes and
        // regenerates; returning here avoids a second regeneration. An empty field skips the
        // comparison and is stored as empty.
        if (!text.isEmpty() && qs(kept) != text) {
            ui_->textEdit->setText(qs(kept));
            return;
        }
        settings_.text = text.toStdString();
        regenerate();
    });
    auto combo = [this](QComboBox* c, int TextAnimationSettings::*field) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, field](int index) {
            // A negative index comes from a combo with no current item; it is not stored.
            if (settingUp_ || index < 0)
                return;
            settings_.*field = index;
            regenerate();
        });
    };
    combo(ui_->effectCombo, &TextAnimationSettings::effect);
    combo(ui_->fontCombo, &TextAnimationSettings::fontIndex);
    combo(ui_->sizeCombo, &TextAnimationSettings::sizeIndex);
    combo(ui_->colourCombo, &TextAnimationSettings::colourIndex);
    connect(ui_->previewButton, &QPushButton::clicked, this, &TextAnimationEditor::startPreview);

    settingUp_ = false;
    regenerate();
}

TextAnimationEditor::~TextAnimationEditor() = default;

void TextAnimationEditor::setText(const QString& text) {
    ui_->textEdit->setText(text);
}

void TextAnimationEditor::setEffect(int effect) {
    ui_->effectCombo->setCurrentIndex(effect);
}

void TextAnimationEditor::regenerate() {
    // An empty field draws "欢迎使用"; the field itself stays as the user left it.
    frames_ = renderTextAnimation(settings_, animationFontFace(settings_.fontIndex, ctx_.state().fontList),
                                  area_.inner);
    ui_->statusLabel->setText(QStringLiteral("总屏数：") + QString::number(frames_.frames));
    showFrame(0);
}

void TextAnimationEditor::showFrame(int index) {
    // The strip holds the frames side by side, each inner-width wide, so with a width of 64 frame
    // 3 starts at x = 192.
    const QImage frame =
        frames_.strip.copy(index * area_.inner.width(), 0, area_.inner.width(), area_.inner.height());
    showMagnified(*ui_->frameView, frame);
}

void TextAnimationEditor::setInputsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->textEdit, ui_->effectCombo, ui_->fontCombo,
                                                      ui_->sizeCombo, ui_->previewButton})
        w->setEnabled(enabled);
    // Re-enabling never turns the colour choice on for a one-colour area.
    ui_->colourCombo->setEnabled(enabled && area_.twoColour);
}

void TextAnimationEditor::startPreview() {
    if (previewTimer_.isActive() || frames_.frames <= 0)
        return;
    setInputsEnabled(false);
    previewFrame_ = 0;
    previewTimer_.start();
}

void TextAnimationEditor::previewTick() {
    // The tick after the last frame ends the preview: with 3 frames the ticks show frames 0, 1 and
    // 2, and the fourth stops the timer and returns to frame 0.
    if (previewFrame_ >= frames_.frames) {
        previewTimer_.stop();
        setInputsEnabled(true);
        showFrame(0);
        return;
    }
    showFrame(previewFrame_++);
}

void TextAnimationEditor::done(int result) {
    // closed_ lets the save run only on the first call, however often done is reached.
    if (!closed_) {
        closed_ = true;
        // While the preview plays nothing is saved.
        if (!previewTimer_.isActive() && area_.valid()) {
            std::error_code ec;
            // Errors are ignored here; a folder that could not be made shows up as a failed write
            // below.
            std::filesystem::create_directories(area_.folder, ec);
            const WriteResult w =
                saveAnimatedText(gix_, area_.folder, entry_, frames_, area_.inner, settings_);
            if (w.ok) {
                // savedFrames_ changes only on a successful write, so it stays 0 when nothing was
                // written.
                savedFrames_ = frames_.frames;
                area_.show(ctx_.state(), frames_.strip, 0xFF000000);
                ctx_.canvasChanged();
            } else {
                ctx_.ui().saveFailed(w.path);
            }
        }
        previewTimer_.stop();
    }
    QDialog::done(result);
}

} // namespace brixel::shell
