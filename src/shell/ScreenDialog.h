#pragma once
// The screen-parameters dialog ("屏参设置"): the screen list with add and delete, and the hardware
// parameters of the selected screen, every list limited to what the controller model supports.

#include "model/ScreenParams.h"
#include "model/ScreenStore.h"

#include <QDialog>
#include <QSize>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace brixel::shell {

class ShellContext;

class ScreenDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScreenDialog(ShellContext& ctx, QWidget* parent = nullptr);

    // The display size when the dialog opened (or when another screen was chosen in it).
    QSize dialogOldSize() const { return oldSize_; }
    // The load/save button turned a two-colour screen into a single-colour one.
    bool singleColourNow() const { return singleColourNow_; }

    // "加  载" / "保  存": stores the parameters (sending them to the card comes with the link).
    void loadOrSave();

    QListWidget* screenList;
    QToolButton *addButton, *deleteButton;
    QLineEdit* nameField;
    QComboBox *interfaceList, *portList, *modelList, *heightList, *widthList, *dataPolarityList,
        *oePolarityList, *colourList, *scanList, *dataFlowList, *baudList;
    QLineEdit* networkField;
    QLabel* wiringPicture;
    QPushButton *loadButton, *cancelButton, *readBackButton;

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
