#pragma once
// "文字动画编辑": the editor of an animated text of the animation list. Text, effect, font, size and
// colour; every change draws the frames again; "预览效果" plays them every 100 ms with the inputs
// disabled. On close the ".gix" file and the frame strip "fl" + n + ".bmp" are written and frame 1
// goes into the area. The rules are renderTextAnimation's and the ".gix" writer's.

#include "editors/TextAnimation.h"
#include "shell/ContentEditorArea.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class TextAnimationEditor;
}

namespace brixel::shell {

class ShellContext;

class TextAnimationEditor : public QDialog {
    Q_OBJECT
public:
    // `gix` is the selected entry's path, `entry` its position in the animation list.
    TextAnimationEditor(ShellContext& ctx, const std::filesystem::path& home, std::filesystem::path gix,
                        int entry, QWidget* parent = nullptr);
    ~TextAnimationEditor() override;

    void setText(const QString& text);
    void setEffect(int effect);
    // "预览效果".
    void startPreview();
    bool previewRunning() const { return previewTimer_.isActive(); }
    // One tick of the preview timer.
    void previewTick();

    const TextAnimationSettings& settings() const { return settings_; }
    const TextAnimationFrames& frames() const { return frames_; }
    // Frames written on the last close (0 when nothing was written).
    int savedFrames() const { return savedFrames_; }

    void done(int result) override;

private:
    void regenerate();
    void showFrame(int index);
    void setInputsEnabled(bool enabled);

    ShellContext& ctx_;
    std::unique_ptr<Ui::TextAnimationEditor> ui_;
    ContentEditorArea area_;
    std::filesystem::path gix_;
    int entry_;
    TextAnimationSettings settings_;
    TextAnimationFrames frames_;
    QTimer previewTimer_;
    int previewFrame_ = 0;
    bool settingUp_ = true;
    bool closed_ = false;
    int savedFrames_ = 0;
};

} // namespace brixel::shell
