#pragma once
// The properties panel ("属性设置"): screen information, a programme's play mode and border, and
// for an area its type's settings, its position and size, and its own border. Every edit is
// written into the record at once and the area is drawn again.

#include <QWidget>

#include <filesystem>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace brixel::shell {

class ShellContext;

class PropertiesPanel : public QWidget {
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

    // fillLists: fills the lists once.
    void fillLists();
    // The effect and border-pattern lists follow the model class (model code 18 offers fewer).
    void refillModelLists();
    // showSelectedNode: shows the selected node.
    void showSelectedNode();
    // The position fields from the record (after the canvas moved or resized the area).
    void showPosition();
    // Colour lists enabled (two-colour screen) or forced to red (single colour).
    void applyColourRule();
    Page page() const { return page_; }
    // The animation list's files converted again for the area's new size (reconvertAnimationsForNewSize).
    void reconvertAnimationsForNewSize();
    // The graphic-text items rendered again at the area's new size (rerenderItemsForNewSize).
    void rerenderItemsForNewSize();

    // The controls, public so that tests can drive them like a user.
    QGroupBox* typeGroup;
    QStackedWidget* pages;
    QWidget* infoBox;
    QLabel *modelLabel, *sizeLabel, *interfaceLabel;
    QGroupBox* playBox;
    QRadioButton *playSequential, *playFixed;
    QLineEdit* playSeconds;

    QGroupBox* positionGroup;
    QLineEdit *xEdit, *yEdit, *widthEdit, *heightEdit;

    QGroupBox* borderGroup;
    QCheckBox* borderCheck;
    QRadioButton *borderSolid, *borderMulti;
    QComboBox *borderPattern, *borderMultiPattern, *borderMotion, *borderSpeed, *borderStep, *borderColour;

    QComboBox *textFont, *textSize, *textStyle, *textColour, *textEffect, *textSpeed, *textStay;
    QPlainTextEdit* textMemo;

    QCheckBox *clockDate, *clockWeek, *clockTime;
    QComboBox *clockDateFormat, *clockWeekFormat, *clockTimeFormat, *clockDateColour, *clockWeekColour,
        *clockTimeColour, *clockLayout, *clockFont, *clockSize;

    QComboBox *dialColour, *dialFont, *dialFace;
    QCheckBox *dialBackground, *dialDate, *dialWeek;
    QLineEdit* dialText;
    QComboBox *dialTextSize, *dialTextColour, *dialDateFormat, *dialDateSize, *dialDateColour,
        *dialWeekFormat, *dialWeekSize, *dialWeekColour;

    QListWidget* itemList;
    QPushButton *itemText, *itemPicture, *itemTable, *itemSubtitle, *itemDelete, *itemUp, *itemDown;
    QComboBox *graphicEffect, *graphicSpeed, *graphicStay;

    QLineEdit *timerDate, *timerTime, *timerFixedText;
    QToolButton *timerDateUp, *timerDateDown, *timerTimeUp, *timerTimeDown;
    QCheckBox *timerDays, *timerHours, *timerMinutes, *timerSeconds, *timerFixed;
    QComboBox *timerLayout, *timerSize, *timerColour, *timerFont;

    QListWidget* animationList;
    QPushButton *animationOpen, *animationNew, *animationDelete, *animationUp, *animationDown;
    QLabel* animationTotal;
    QSpinBox* animationChosen;
    QComboBox* animationSpeed;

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
    std::filesystem::path areaFolder() const;
    void redraw();
    void resizeContent(); // clocks and timers follow their content
    void afterSizeChange();
    void setPage(Page page);
    void showBorder();
    void showText();
    void showClock();
    void showDial();
    void showGraphic();
    void showTimer();
    void showAnimation();
    void fillItemList();
    void fillAnimationList();
    void borderChanged();
    void connectControls();
    void commitPosition(int field);
    void stepTimer(bool date, int delta);

    ShellContext& ctx_;
    Page page_ = ScreenPage;
    bool filling_ = false;
    int lastModelClass_ = -1;
};

} // namespace brixel::shell
