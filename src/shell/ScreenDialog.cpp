/*
 * Shows and edits the hardware parameters of the project's screens. The screen list comes from the
 * project's screen store, and the controls are filled from AppState::params by showParameters.
 * Every fill sets filling_, so the handlers connected in the constructor ignore programmatic
 * changes and react only to the user. Choosing a model narrows the colour, height and width lists,
 * and choosing a scan mode narrows the data-flow list and its wiring picture. The load/save button
 * writes an edited copy through the store, puts it into the state only when that write succeeds,
 * and then accepts; an attached LinkSession answers read-back and address requests through
 * linkFinished.
 */
#include "shell/ScreenDialog.h"

#include "link/LinkSession.h"
#include "link/PortDiscovery.h"
#include "model/AppState.h"
#include "model/PanelRules.h"
#include "model/Project.h"
#include "model/ScreenDialogRules.h"
#include "model/UserInterface.h"
#include "shell/PanelSupport.h"
#include "shell/ShellContext.h"

#include <algorithm>

namespace brixel::shell {

// Builds the form, fills the fixed model list and shows the current screen's parameters before any
// change handler is connected, so the first fill triggers none of them.
ScreenDialog::ScreenDialog(ShellContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setupUi(this);
    for (QComboBox* c : findChildren<QComboBox*>())
        showEntriesWhole(c);
    // Names are added in table order, so a list index is the value stored in
    // ScreenParams::modelIndex and turned into a model code by modelCodeOf.
    for (auto name : ModelNameTable)
        modelList->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    connect(addressButton, &QPushButton::clicked, this, &ScreenDialog::setCardAddress);
    connect(readBackButton, &QPushButton::clicked, this, &ScreenDialog::readBack);

    // Opening.
    AppState& s = ctx_.state();
    // The port comes from the stored parameters first, so showParameters can select that port's
    // entry in the freshly discovered list.
    portName_ = s.params.portName();
    showParameters();
    fillScreenList();
    // oldSize_ is the reference loadOrSave compares against before asking about a shrink.
    oldSize_ = QSize(s.displayWidth(), s.displayHeight());
    nameField->setText(QString::fromStdString(screenSectionName(s.params.screenNo)));
    interfaceChosen();

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(loadButton, &QPushButton::clicked, this, &ScreenDialog::loadOrSave);
    // The filling_ guard in each handler keeps list rebuilding and showParameters from re-entering
    // the handlers; only user changes get through.
    connect(screenList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            screenChosen(row);
    });
    connect(interfaceList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            interfaceChosen();
    });
    // A chosen port replaces portName_ even without a link. With a link the port is tried at once,
    // and a failure puts its hint in the status bar and its error in a message box.
    connect(portList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || i < 0)
            return;
        // The item data holds the port's comName; the visible text is only its friendly name.
        portName_ = portList->itemData(i).toString().toStdString();
        if (!link_)
            return;
        QString hint;
        const QString error = link_->tryPort(QString::fromStdString(portName_), &hint);
        if (error.isEmpty())
            return;
        if (!hint.isEmpty())
            ctx_.status(hint);
        ctx_.ui().showInformation(error.toStdString());
    });
    connect(modelList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            modelChosen();
    });
    connect(heightList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            fillWidths();
    });
    connect(colourList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            fillWidths();
    });
    // A new scan mode has a different set of data flows, so the list is rebuilt and reset to its
    // first entry before the picture follows it.
    connect(scanList, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_)
            return;
        fillDataFlows();
        dataFlowList->setCurrentIndex(0);
        showPicture();
    });
    connect(dataFlowList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            showPicture();
    });
    // addScreen edits list_ and params in place. On success the new screen becomes current, the
    // dialog is refilled from it and screenShrunk is set to 1, as screenChosen does.
    connect(addButton, &QToolButton::clicked, this, [this] {
        AppState& st = ctx_.state();
        if (addScreen(ctx_.project().store(), list_, st.params, ctx_.ui())) {
            st.currentScreenNo = st.params.screenNo;
            fillScreenList();
            showParameters();
            // The reference size is reset, so a later shrink is measured against the new screen's
            // own size and not the previous screen's.
            oldSize_ = QSize(st.displayWidth(), st.displayHeight());
            st.screenShrunk = 1;
        }
    });
    connect(deleteButton, &QToolButton::clicked, this, [this] {
        AppState& st = ctx_.state();
        if (deleteScreen(ctx_.project().store(), list_, st.params, ctx_.ui())) {
            st.currentScreenNo = st.params.screenNo;
            fillScreenList();
            showParameters();
            oldSize_ = QSize(st.displayWidth(), st.displayHeight());
            st.screenShrunk = 1;
        }
    });
}

// Rebuilds the list from the store's screen numbers and keeps list_.selectedPos, a 1-based
// position, inside 1..count. When it is out of range it falls back to the store's current
// position, clamped the same way; for example, with three screens and selectedPos 5 it becomes
// clamp(currentScreenPos, 1, 3).
void ScreenDialog::fillScreenList() {
    filling_ = true;
    ScreenStore& store = ctx_.project().store();
    list_.numbers = store.screenNumbers();
    if (list_.selectedPos < 1 || list_.selectedPos > static_cast<int>(list_.numbers.size()))
        list_.selectedPos = std::clamp(store.currentScreenPos(), 1, static_cast<int>(list_.numbers.size()));
    screenList->clear();
    for (int n : list_.numbers)
        screenList->addItem(QString::fromStdString(screenSectionName(n)));
    // setCurrentRow takes a 0-based row, hence the minus one. With filling_ set, this does not
    // reach screenChosen.
    screenList->setCurrentRow(list_.selectedPos - 1);
    // With no selected row the name field is emptied.
    nameField->setText(screenList->currentItem() ? screenList->currentItem()->text() : QString());
    filling_ = false;
}

void ScreenDialog::showParameters() {
    showParameters(ctx_.state().params);
}

// Puts every field of p into the controls, clamping stored codes to the list ranges. p is
// non-const because a first-model screen has its colourMode forced to 0 in p itself. Dependent
// lists are rebuilt in order (data flows after the scan mode, heights after the model, widths
// after height and colour), so each index is set on a list that already matches its parent.
void ScreenDialog::showParameters(ScreenParams& p) {
    filling_ = true;
    // Link modes above 2 show as entry 2, which loadOrSave treats as USB disk; 1 is network and
    // the rest serial.
    interfaceList->setCurrentIndex(std::min<int>(p.linkMode, 2));
    // The serial ports of this computer; the entry of the port in use, else the first.
    portList->clear();
    const auto ports = discoverPorts(ctx_.project().home());
    for (const SerialPort& port : ports)
        portList->addItem(QString::fromStdString(port.friendly), QString::fromStdString(port.comName));
    // If the stored port is not among those found, the first one is taken and remembered. With no
    // ports at all, at stays -1 and nothing is selected.
    int at = portList->findData(QString::fromStdString(portName_));
    if (at < 0 && portList->count()) {
        at = 0;
        portName_ = portList->itemData(0).toString().toStdString();
    }
    portList->setCurrentIndex(at);
    // In serial mode addr2 is the baud index, as loadOrSave writes it; it is clamped to at most 4.
    baudList->setCurrentIndex(std::min<int>(p.addr2, 4));
    // Only a network link shows its four address bytes; for example 192,168,1,20 gives
    // "192.168.1.20." with a trailing dot, which loadOrSave's split skips as an empty part.
    networkField->setText(
        p.linkMode == 1 ? QStringLiteral("%1.%2.%3.%4.").arg(p.addr1).arg(p.addr2).arg(p.addr3).arg(p.addr4)
                        : QString());
    dataPolarityList->setCurrentIndex(p.dataPolarity ? 1 : 0);
    oePolarityList->setCurrentIndex(p.oePolarity ? 1 : 0);
    scanList->setCurrentIndex(std::min<int>(p.scanMode, 2));
    fillDataFlows();
    // The stored flow is clamped to the last entry of the list just rebuilt for this scan mode.
    dataFlowList->setCurrentIndex(std::min<int>(p.dataFlow, dataFlowList->count() - 1));
    showPicture();
    // An index past the model table falls back to entry 2.
    modelList->setCurrentIndex(p.modelIndex < kModelCount ? p.modelIndex : 2);
    // p itself is changed here, not only the control, so a later save of p keeps the single
    // colour.
    if (modelList->currentIndex() == 0)
        p.colourMode = 0;
    colourList->setCurrentIndex(p.colourMode ? 1 : 0);
    // On opening only the first model is held to one colour: a stored two-colour screen of another
    // single-colour model can still be corrected here (choosing a model applies the model's rule).
    colourList->setEnabled(modelList->currentIndex() != 0);
    fillHeights();
    // heightCode is the index in the model's height list; fillWidths then derives the pixel height
    // from that index.
    heightList->setCurrentIndex(std::min<int>(p.heightCode, heightList->count() - 1));
    fillWidths();
    // widthCode() joins the high and low bytes that loadOrSave splits the index into.
    widthList->setCurrentIndex(std::min(p.widthCode(), widthList->count() - 1));
    nameField->setText(QString::fromStdString(screenSectionName(p.screenNo)));
    // filling_ is cleared before interfaceChosen, which only relabels the load/save button and
    // enables the buttons.
    filling_ = false;
    interfaceChosen();
}

// Saves and restores filling_ instead of clearing it, so this can run inside showParameters or
// modelChosen without ending their fill early; fillWidths and fillDataFlows do the same.
void ScreenDialog::fillHeights() {
    const bool was = filling_;
    filling_ = true;
    heightList->clear();
    for (int h : heightsFor(modelCodeOf(modelList->currentIndex())))
        heightList->addItem(QString::number(h));
    heightList->setCurrentIndex(0);
    filling_ = was;
}

void ScreenDialog::fillWidths() {
    const bool was = filling_;
    filling_ = true;
    widthList->clear();
    // The height comes from the list index, not from the item text: index 0 is 16 rows and each
    // step adds 8, so index 3 gives 40. With no selection it counts as index 0.
    const int height = 16 + 8 * std::max(0, heightList->currentIndex());
    // Colour index 1 means two colours.
    for (int w : widthsFor(modelCodeOf(modelList->currentIndex()), colourList->currentIndex() == 1, height))
        widthList->addItem(QString::number(w));
    // Resets to the first width; callers that restore a stored width set it afterwards.
    widthList->setCurrentIndex(0);
    filling_ = was;
}

void ScreenDialog::fillDataFlows() {
    const bool was = filling_;
    filling_ = true;
    dataFlowList->clear();
    for (const std::string& entry : dataFlowEntries(scanList->currentIndex()))
        dataFlowList->addItem(QString::fromStdString(entry));
    filling_ = was;
}

// Loads the wiring picture for the current scan mode and data flow from the project home. When the
// file cannot be loaded, the file name is shown as text instead.
void ScreenDialog::showPicture() {
    const std::string file =
        brixel::wiringPictureFile(scanList->currentIndex(), std::max(0, dataFlowList->currentIndex()));
    const QPixmap picture(QString::fromStdString((ctx_.project().home() / file).string()));
    if (picture.isNull())
        wiringPicture->setText(QString::fromStdString(file));
    else
        wiringPicture->setPixmap(picture);
}

// Switches to another stored screen: loads its parameters into the state, shows them, records it
// as current in the store and saves the list. Edits made to the screen being left are not stored
// here; only the load/save button writes parameters.
void ScreenDialog::screenChosen(int row) {
    // Rows outside the list are ignored, such as -1 while the list is cleared.
    if (row < 0 || row >= static_cast<int>(list_.numbers.size()))
        return;
    AppState& s = ctx_.state();
    const int number = list_.numbers[static_cast<std::size_t>(row)];
    // selectedPos is 1-based, as fillScreenList expects.
    list_.selectedPos = row + 1;
    s.currentScreenNo = number;
    ScreenStore& store = ctx_.project().store();
    s.params = store.loadParams(number);
    portName_ = s.params.portName();
    showParameters();
    store.setCurrentScreen(number, row + 1);
    store.setStoredSelection(1, 1);
    WriteResult w = store.saveList();
    // A failed list save is reported, but the switch has already happened in the state and in the
    // dialog.
    if (!w.ok)
        ctx_.ui().saveFailed(w.path);
    oldSize_ = QSize(s.displayWidth(), s.displayHeight());
    s.screenShrunk = 1; // no background save while the tree is rebuilt on closing
}

// Applies the new model's rules. A single-colour-only model forces and locks colour index 0; a USB
// model selects interface 2 and any other model interface 0. The two combo changes are made under
// filling_ so their handlers do not rebuild early; heights, widths and the buttons are then redone
// explicitly.
void ScreenDialog::modelChosen() {
    const int code = modelCodeOf(modelList->currentIndex());
    filling_ = true;
    if (modelSingleColourOnly(code))
        colourList->setCurrentIndex(0);
    colourList->setEnabled(!modelSingleColourOnly(code));
    interfaceList->setCurrentIndex(modelUsesUsb(code) ? 2 : 0);
    filling_ = false;
    fillHeights();
    fillWidths();
    interfaceChosen();
}

void ScreenDialog::interfaceChosen() {
    // Index 2 (USB disk) gets the save label and the others the load label, matching the two
    // outcomes loadOrSave sets.
    loadButton->setText(interfaceList->currentIndex() == 2 ? QStringLiteral("保  存")
                                                           : QStringLiteral("加  载"));
    enableButtons();
}

void ScreenDialog::enableButtons() {
    // While sendBusy is nonzero all four buttons are off; linkFinished turns them back on when the
    // card answers.
    const bool busy = ctx_.state().sendBusy != 0;
    // A card on the USB disk has no line to answer on.
    readBackButton->setEnabled(!busy && interfaceList->currentIndex() != 2);
    addressButton->setEnabled(!busy);
    loadButton->setEnabled(!busy);
    cancelButton->setEnabled(!busy);
}

// Only the command code of the finished signal is used; the outcome itself is read from
// lastOutcome in linkFinished.
void ScreenDialog::attachLink(link::LinkSession& link) {
    link_ = &link;
    connect(link_, &link::LinkSession::finished, this, [this](bool, int code) { linkFinished(code); });
}

// Escape and the cancel button both come here; while a send is busy the dialog stays open so the
// link's answer still reaches it.
void ScreenDialog::reject() {
    if (!ctx_.state().sendBusy)
        QDialog::reject();
}

// readBack only starts the request and the answer arrives in linkFinished; when the request
// starts, the buttons are refreshed to show the busy state.
void ScreenDialog::readBack() {
    if (link_ && link_->readBack())
        enableButtons();
}

// Without a link, or when the user answers no, nothing is sent.
void ScreenDialog::setCardAddress() {
    const ScreenParams& p = ctx_.state().params;
    if (!link_ || !ctx_.ui().askYesNo("设置当前为" + std::to_string(p.screenNo) + "号显示屏"))
        return;
    if (link_->setAddress())
        enableButtons();
}

// Reacts only to the address and read-parameters commands. For both it brings the dialog to the
// front and refreshes the buttons; only a read-back changes the shown parameters.
void ScreenDialog::linkFinished(int code) {
    if (code != link::kCmdAddress && code != link::kCmdReadParams)
        return;
    raise();
    activateWindow();
    enableButtons();
    if (code != link::kCmdReadParams)
        return;
    const link::LinkOutcome& outcome = link_->lastOutcome();
    if (outcome.readBack) {
        // The card's own parameters, the lists rebuilt for its model; stored only by "加  载".
        ScreenParams card = outcome.readBack->params;
        showParameters(card);
        // The card's own address field and label appear only after a successful read.
        cardAddressField->setText(QString::fromStdString(screenSectionName(outcome.readBack->cardAddress)));
        cardAddressLabel->show();
        cardAddressField->show();
    } else if (outcome.result == link::LinkResult::WrongParams) {
        cardAddressLabel->hide();
        cardAddressField->hide();
        showParameters();
    }
}

// Builds the new parameters on a copy of the state's, asking first if the display would shrink. It
// then fills the address bytes according to the link mode, writes through the store, and only
// after that adopts the copy and closes with a Loaded outcome.
void ScreenDialog::loadOrSave() {
    AppState& s = ctx_.state();
    // Taken into the state only once stored, so a refusal or a failed save leaves it as it was.
    ScreenParams p = s.params;
    const bool wasTwo = p.twoColour();
    const int widthCode = std::max(0, widthList->currentIndex());
    // For example, width index 300 is stored as hi 1 and lo 44.
    p.widthCodeHi = static_cast<std::uint8_t>(widthCode >> 8);
    p.widthCodeLo = static_cast<std::uint8_t>(widthCode & 0xFF);
    p.heightCode = static_cast<std::uint8_t>(std::max(0, heightList->currentIndex()));
    // Shrinking in either dimension against oldSize_ triggers the question, so a wider but lower
    // screen still counts.
    if ((p.displayWidth() < oldSize_.width() || p.displayHeight() < oldSize_.height()) &&
        !ctx_.ui().askYesNo("缩小显示屏尺寸将清除该屏的所有节目，是否继续？")) {
        // The old size comes back and the dialog stays open.
        heightList->setCurrentIndex(s.params.heightCode);
        widthList->setCurrentIndex(s.params.widthCode());
        return;
    }
    p.linkMode = static_cast<std::uint8_t>(std::max(0, interfaceList->currentIndex()));
    p.dataPolarity = static_cast<std::uint8_t>(std::max(0, dataPolarityList->currentIndex()));
    p.oePolarity = static_cast<std::uint8_t>(std::max(0, oePolarityList->currentIndex()));
    p.colourMode = static_cast<std::uint8_t>(std::max(0, colourList->currentIndex()));
    p.scanMode = static_cast<std::uint8_t>(std::max(0, scanList->currentIndex()));
    p.dataFlow = static_cast<std::uint8_t>(std::max(0, dataFlowList->currentIndex()));
    p.modelIndex = static_cast<std::uint8_t>(std::max(0, modelList->currentIndex()));
    switch (p.linkMode) {
    case 1: {
        // Empty parts are skipped, so the trailing dot that showParameters adds is harmless.
        // Missing parts become 0 and each value is clamped to 0..255; for example "10.0.300" gives
        // 10, 0, 255, 0.
        const QStringList parts = networkField->text().split('.', Qt::SkipEmptyParts);
        std::uint8_t* addr[4] = {&p.addr1, &p.addr2, &p.addr3, &p.addr4};
        for (int i = 0; i < 4; ++i)
            *addr[i] = static_cast<std::uint8_t>(i < parts.size() ? std::clamp(parts[i].toInt(), 0, 255) : 0);
        break;
    }
    case 2:
        // A USB-disk screen keeps no address.
        p.addr1 = p.addr2 = p.addr3 = p.addr4 = 0;
        break;
    default: {
        // The port number is read after the first three characters; for example "COM7" gives 7. A
        // name of three characters or fewer gives 1, and a non-numeric rest gives 0 through atoi.
        const int n = portName_.size() > 3 ? std::atoi(portName_.c_str() + 3) : 1;
        p.addr1 = static_cast<std::uint8_t>(std::clamp(n, 0, 255));
        p.addr2 = static_cast<std::uint8_t>(std::max(0, baudList->currentIndex()));
        p.addr3 = p.addr4 = 0;
        break;
    }
    }
    // Nothing reaches the state and the dialog does not close until this write succeeds; on
    // failure the user's edits stay in the controls.
    WriteResult w = ctx_.project().store().saveParams(p);
    if (!w.ok) {
        ctx_.ui().saveFailed(w.path);
        return;
    }
    s.params = p;
    // Set only when a two-colour screen became single-colour in this save, for the caller to read
    // after closing.
    if (wasTwo && !p.twoColour())
        singleColourNow_ = true; // the multi-colour borders need two colours
    // Only a USB-disk save reports in the status bar here; ToSend leaves the sending to the
    // caller.
    if (p.linkMode == 2) {
        ctx_.status(QStringLiteral("参数已保存"));
        loaded_ = Loaded::ForUsbDisk;
    } else {
        loaded_ = Loaded::ToSend;
    }
    accept();
}

} // namespace brixel::shell
