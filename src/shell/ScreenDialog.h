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

namespace brixel::link {
class LinkSession;
}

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

    // The link that reads the card's parameters back and gives it its RS-485 address; without
    // one those buttons do nothing.
    void attachLink(link::LinkSession& link);

    // "加  载" / "保  存": stores the parameters and closes. What is then to be done with them:
    enum class Loaded {
        No,         // the dialog was cancelled
        ToSend,     // serial or network: the main window sends them to the card
        ForUsbDisk, // USB disk: the next export includes them
    };
    void loadOrSave();
    Loaded loaded() const { return loaded_; }

    // "屏参回读": the card's parameters into the dialog (not stored until "加  载").
    void readBack();
    // "设置控制卡编号": after asking, the card takes the screen's number as its RS-485 address.
    void setCardAddress();

    // Not while the card is being talked to: its answer comes back to this dialog.
    void reject() override;

private:
    void showParameters();
    void showParameters(ScreenParams& p);
    void linkFinished(int code);
    void enableButtons();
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
    Loaded loaded_ = Loaded::No;
    link::LinkSession* link_ = nullptr;
};

} // namespace brixel::shell
