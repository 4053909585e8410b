#pragma once
// The editor's main window: tool bar, menus, status bar and the three panels (programme tree,
// layout canvas, properties). It owns the program's state and shows what the project's
// operations report.

#include "link/ControlSettings.h"
#include "link/RemovableDrives.h"
#include "model/AppState.h"
#include "model/Project.h"
#include "model/UserInterface.h"
#include "shell/Boxes.h"
#include "shell/ShellContext.h"

#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QAction;
class QProgressBar;

namespace brixel::link {
class LinkSession;
}
namespace brixel::cardimage {
class GaugeWatcher;
struct MemoryGauge;
} // namespace brixel::cardimage

namespace brixel::shell {

class ProgramTree;
class LayoutCanvas;
class DisplayPanel;
class PropertiesPanel;
class PreviewController;

class MainWindow : public QMainWindow, public UserInterface, public ShellContext {
    Q_OBJECT
public:
    // `boxes` answers the modal boxes (the real dialogs when null).
    explicit MainWindow(std::filesystem::path home, Boxes* boxes = nullptr);
    ~MainWindow() override;

    // Start-up: fonts, pictures, lists, the current screen, the tree and the remembered node.
    void start();

    // UserInterface
    void showInformation(const std::string& text) override;
    bool askYesNo(const std::string& question) override;
    bool askPassword(int passwordMode) override;
    void setStatus(const std::string& text) override;
    void treeChanged() override;
    void refreshView(const ViewRefresh& what) override;
    void clearCanvas() override;
    void hideSlot(int slotCode) override;
    void openItemEditor(const std::string& item, bool newItem) override;
    void saveFailed(const std::string& file) override;

    // ShellContext
    AppState& state() override { return state_; }
    Project& project() override { return *project_; }
    Boxes& boxes() override { return *boxes_; }
    UserInterface& ui() override { return *this; }
    void status(const QString& text) override;
    void redrawSelectedArea() override;
    void redrawProgramme() override;
    void areaRectChanged() override;
    void selectSlot(int slotCode) override;
    void reconvertAnimation() override;
    void rerenderItems() override;
    void canvasChanged() override;

    // The command of a tool button or menu item, by its text.
    QAction* action(const QString& text) const;
    ProgramTree* tree() const { return tree_; }
    LayoutCanvas* canvas() const { return canvas_; }
    DisplayPanel* displayPanel() const { return display_; }
    PropertiesPanel* panel() const { return panel_; }
    QString statusText() const;
    // Applies the command enabling of the current screen's interface and model.
    void applyEnabling();

    PreviewController* preview() const { return preview_; }
    // Status-bar panel 3: the clock while the preview plays, else the zoom.
    void showStatusClock(const QString& text);
    void showZoomInStatus();

    // "屏参设置(&P)" after the password: the screen dialog and what its closing rebuilds.
    void runScreenDialog();

    // The link to the card, and what the USB-disk export is to include (UsbSettingFlags).
    link::LinkSession& link() { return *link_; }
    link::UsbSettingFlags& usbFlags() { return usbFlags_; }
    // Where the USB-disk dialog looks for drives (a fake tree in tests).
    void setDriveRoots(link::DriveRoots roots) { driveRoots_ = std::move(roots); }
    // The bar over status panel 1 while the data image goes out.
    QProgressBar* progressBar() const { return progress_; }
    // The card-memory gauge of the status bar and what keeps it current.
    QLabel* gaugeLabel() const { return gaugeLabel_; }
    cardimage::GaugeWatcher& gaugeWatcher() { return *gauge_; }
    // The window or the desktop session is to end: refused, with a word why, while the link
    // talks to the card.
    bool refuseToEnd();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildCommands();
    QAction* command(const QString& text, std::function<void()> run);
    int currentAreaCount() const;
    void showPendingInformation();
    // "保存": the background save, and its result in the status bar when it is written.
    void saveInBackground();

    // The link's commands (MainWindowLink.cpp).
    void setUpLink();
    void sendProgrammes();
    void runControl(const char* question, bool (link::LinkSession::*command)());
    void runTimedOnOff();
    void runBrightness();
    void runUsbDisk();
    void linkFinished(int code);
    void showGauge(const cardimage::MemoryGauge& gauge);
    // The card image may have changed: the gauge is measured again after a pause in editing.
    void contentChanged();

    std::filesystem::path home_;
    AppState state_;
    std::unique_ptr<Boxes> ownBoxes_;
    Boxes* boxes_;
    std::unique_ptr<Project> project_;
    ProgramTree* tree_ = nullptr;
    DisplayPanel* display_ = nullptr;
    LayoutCanvas* canvas_ = nullptr;
    PropertiesPanel* panel_ = nullptr;
    std::map<QString, QAction*> actions_;
    QLabel* statusPanels_[4] = {};
    PreviewController* preview_ = nullptr;
    bool closed_ = false;
    std::vector<QString> pendingInformation_; // reported before the window was shown
    std::uint64_t statusSerial_ = 0;          // counts the texts put in the status bar

    // Declared after the state it works on, so it goes first.
    std::unique_ptr<link::LinkSession> link_;
    link::UsbSettingFlags usbFlags_;
    link::DriveRoots driveRoots_;
    std::unique_ptr<cardimage::GaugeWatcher> gauge_;
    QProgressBar* progress_ = nullptr;
    QLabel* gaugeLabel_ = nullptr;
};

} // namespace brixel::shell
