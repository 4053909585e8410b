#pragma once
// The screen-parameters dialog ("屏参设置"): the screen list with add and delete, and the hardware
// parameters of the selected screen, every list limited to what the controller model supports.
// The layout is the form ScreenDialog.ui; its controls are members (public for the tests).

#include "model/ScreenParams.h"
#include "model/ScreenStore.h"

#include "ui_ScreenDialog.h"

#include <QDialog>
#include <QSize>

#include <string>
#include <vector>

namespace brixel::shell {

class ShellContext;

class ScreenDialog : public QDialog, public Ui::ScreenDialog {
    Q_OBJECT
public:
    explicit ScreenDialog(ShellContext& ctx, QWidget* parent = nullptr);

    // The display size when the dialog opened (or when another screen was chosen in it).
    QSize dialogOldSize() const { return oldSize_; }
    // The load/save button turned a two-colour screen into a single-colour one.
    bool singleColourNow() const { return singleColourNow_; }

    // "加  载" / "保  存": stores the parameters (sending them to the card comes with the link).
    void loadOrSave();

private:
    void showParameters();
    void fillHeights();
    void fillWidths();
    void fillDataFlows();
    void showPicture();
    void fillScreenList();
    void screenChosen(int row);
    void modelChosen();
    void interfaceChosen();

    ShellContext& ctx_;
    ScreenListEdit list_;
    std::string portName_;
    QSize oldSize_;
    bool filling_ = false;
    bool singleColourNow_ = false;
};

} // namespace brixel::shell
