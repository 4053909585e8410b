#pragma once
// The properties panel ("属性设置"): screen information, a programme's play mode and border, and
// for an area its type's settings, its position and size, and its own border. Every edit is
// written into the record at once and the area is drawn again.
//
// The layout is the form PropertiesPanel.ui; its controls are members (public, so that tests can
// drive them like a user). The behaviour is split by page: PropertiesPanel.cpp (the panel, the
// programme page and the position fields), PropertiesPanelBorder.cpp, PropertiesPanelText.cpp,
// PropertiesPanelClock.cpp (clocks and dials), PropertiesPanelTimer.cpp and
// PropertiesPanelLists.cpp (the graphic-text items and the animation list).

#include "ui_PropertiesPanel.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string_view>

namespace brixel {
namespace fields {
struct FieldValue;
}
struct BorderRecord;
} // namespace brixel

namespace brixel::shell {

class ShellContext;

class PropertiesPanel : public QWidget, public Ui::PropertiesPanel {
    Q_OBJECT
public:
    enum Page {
        ScreenPage,
        ProgrammePage,
        TextPage,
        ClockPage,
        DialPage,
        GraphicPage,
        TimerPage,
        AnimationPage
    };

    explicit PropertiesPanel(ShellContext& ctx, QWidget* parent = nullptr);

    // Fills the lists that depend on the fonts and the home folder's pictures, once.
    void fillLists();
    // The effect and border-pattern lists follow the model class (model code 18 offers fewer).
    void refillModelLists();
    // Shows the selected node: its page, and the record's values in the controls.
    void showSelectedNode();
    // The position fields from the record (after the canvas moved or resized the area).
    void showPosition();
    // Colour lists enabled (two-colour screen) or forced to red (single colour).
    void applyColourRule();
    Page page() const { return page_; }
    // The animation list's files converted again for the area's new size.
    void reconvertAnimationsForNewSize();
    // The graphic-text items rendered again at the area's new size.
    void rerenderItemsForNewSize();

    // The part of the timer's date / time field that the up/down buttons change (0, 1, 2).
    int timerDatePart = 2;
    int timerTimePart = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Helpers over the selected record.
    bool editable() const;
    bool programmeNode() const;
    bool recordReachable() const;
    int p() const;
    int a() const;
    BorderRecord& borderRecord(); // the programme's or the area's, as the selected node is
    std::filesystem::path areaFolder() const;
    void redraw();
    void resizeContent(); // clocks and timers follow their content
    void afterSizeChange();
    void setPage(Page page);
    // The area page's controls from the records, then the colour rule.
    void showAreaValues();
    // After a rule wrote record fields: every control of the page shows the record again.
    void showRecordAgain();

    // A control's change written into the record when the user (not the panel) made it.
    void onIndex(QComboBox* list, std::function<void(int)> write);
    void onCheck(QCheckBox* box, std::function<void(bool)> write);
    // Writes a control's value into the field `key` of the selected node through the field table,
    // the same rules and follow-up work as `brixelctl set`. False when the rule refused it.
    bool writeField(std::string_view key, int value);
    bool writeField(std::string_view key, const QString& text);
    // A control whose value is written into field `key`, then `after` shows the result (redraw,
    // resizeContent, borderChanged).
    std::function<void(int)> writeThen(std::string_view key, void (PropertiesPanel::*after)());
    std::function<void(int)> writeAndRedraw(std::string_view key) {
        return writeThen(key, &PropertiesPanel::redraw);
    }
    bool writeFieldValue(std::string_view key, const fields::FieldValue& value);

    // Per page: showing the record, and connecting the controls that write it.
    void showProgramme();
    void connectProgramme();
    void connectPosition();
    void commitPosition(int field);
    void showBorder();
    void borderChanged();
    void connectBorder();
    void showText();
    void connectText();
    void effectChosen(int effect, QComboBox* stay);
    void showClock();
    void connectClock();
    void showDial();
    void connectDial();
    void showTimer();
    void connectTimer();
    void stepTimer(bool date, int delta);
    void fillItemList();
    void showGraphic();
    void connectGraphic();
    void fillAnimationList();
    void showAnimationFrames(int selected);
    void showAnimation();
    void connectAnimation();

    ShellContext& ctx_;
    Page page_ = ScreenPage;
    bool filling_ = false;
    // The play time before the seconds field's current edit: a value out of range when the field
    // is left brings it back, so typing 50001 does not leave the 5000 typed on the way.
    int playSecondsBeforeEdit_ = -1;
    int lastModelClass_ = -1;
};

} // namespace brixel::shell
