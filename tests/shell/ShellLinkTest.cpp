/*
 * Drives the main window against a pseudo-terminal card and checks what each command writes byte
 * for byte, how the window reacts to the card's replies in its status text and boxes, and what it
 * stores in ini files. A dialog opened by a command is handled by a script passed to onDialog
 * before the triggering action; the script runs inside the boxes' run, so it can click buttons and
 * read the card while the dialog is up. ShellUsbDisk adds a fake /sys tree and mount table, so the
 * export to a USB disk finds a stick inside a temporary folder.
 */
#include "PtyCard.h"
#include "ShellFixture.h"

#include "base/AtomicFile.h"
#include "cardimage/GaugeWatcher.h"
#include "link/LinkSession.h"
#include "link/PortDiscovery.h"
#include "shell/ControlDialogs.h"
#include "shell/ScreenDialog.h"
#include "shell/UsbDiskDialog.h"
#include "ui_BrightnessDialog.h"
#include "ui_TimedOnOffDialog.h"
#include "ui_UsbDiskDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <fstream>

namespace brixel::test {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class ShellLink : public ShellFixture {
protected:
    // The window talks to the test's pseudo-terminal, whatever ports the machine has.
    void startOnPty() {
        // startWindow first points the link at a path that is no port; the pseudo-terminal
        // replaces it only after the window is up.
        startWindow();
        ASSERT_FALSE(card.device().empty());
        window->link().setDevice(QString::fromStdString(card.device()));
    }
    // The text is written straight into the model of the area just added, bypassing the panel.
    void textArea(const std::string& text) {
        trigger("文本");
        state().model.text(state().current.programPos, state().current.areaPos) = text;
    }
    // The next dialog run through the boxes is handed to `script`, which returns its result.
    template <typename Dialog> void onDialog(std::function<void(Dialog&)> script) {
        // Each call replaces the previous script, so one script serves every dialog until the next
        // onDialog.
        boxes.onRun = [script](QDialog& d) {
            // A dialog of another type records a failure and returns its result untouched.
            auto* dialog = dynamic_cast<Dialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                script(*dialog);
            // The dialog's result is whatever the script left it with: accepted by a button,
            // rejected, or the initial value if the script did neither.
            return d.result();
        };
    }
    // The window counts sends in progress in sendBusy; zero means no exchange is in flight.
    bool idle() { return state().sendBusy == 0; }
    std::string status() { return window->statusText().toStdString(); }

    PtyCard card;
};

TEST_F(ShellLink, ASendMovesTheProgressBarCannotBeClosedOnAndEndsInDataSent) {
    setScreen(1, 2); // 2DA20 (code 34), 512 x 32
    startOnPty();
    textArea("发送");
    // The bar is hidden again once all bytes are out, so its visibility is caught when
    // progressShown fires.
    bool barShown = false;
    QObject::connect(&window->link(), &link::LinkSession::progressShown, window.get(),
                     [&] { barShown = window->progressBar()->isVisible(); });

    trigger("发送");
    // The send opens with a 13-byte header; only the first 9 bytes are fixed.
    const Bytes header = card.receive(13);
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 9),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x97, 0x01, 0x01, 0x01}));
    // Bytes 9 to 11 of the header give the length of the body, high byte first: 0x00 0x12 0x34
    // gives 4660.
    const std::size_t length = std::size_t(header[9]) << 16 | std::size_t(header[10]) << 8 | header[11];
    ASSERT_GT(length, 0u);

    // The window stays while the card is being talked to, and says why.
    EXPECT_EQ(state().sendBusy, 1);
    // close() returns false while sendBusy is nonzero, and the window stays shown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->refuseToEnd());
    EXPECT_NE(status().find("通讯结束后再退出"), std::string::npos);
    trigger("校准时间(&C)"); // and no other command starts
    // No question asked means the second command did not even start while the first was busy.
    EXPECT_TRUE(boxes.questions.empty());

    card.reply({0xFA, 34, 0x00, 0x20, 0x00, 0x40}); // model 34, 32 rows, 64 bytes a row
    // The window writes 546 bytes and then waits for the next reply before sending the body.
    EXPECT_EQ(card.receive(544 + 2).size(), 546u);
    card.reply({0xFA});
    // The body is exactly the length the header announced.
    EXPECT_EQ(card.receive(length).size(), length);
    ASSERT_TRUE(waitFor([&] { return status() == "等待回复..."; })) << status();
    EXPECT_TRUE(barShown);
    // After the last byte the bar is gone even though the card has not yet answered.
    EXPECT_FALSE(window->progressBar()->isVisible());
    card.reply({0xFA});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "数据发送成功");
    EXPECT_EQ(boxes.lastMessage(), "数据发送成功");
    // The gauge states what went out.
    EXPECT_EQ(window->gaugeLabel()->text().toStdString(),
              "存储: " + std::to_string(length) + " / 491520 字节 (0%)");
    // With the exchange over, the window can be closed again.
    EXPECT_TRUE(window->close());
}

TEST_F(ShellLink, AControlCommandAsksFirstThenShowsTheCardsAnswer) {
    startOnPty();
    // A refused question sends nothing and leaves the link idle.
    boxes.answer = false;
    trigger("校准时间(&C)");
    EXPECT_EQ(boxes.questions, (std::vector<std::string>{"校准时间"}));
    EXPECT_TRUE(idle());

    boxes.answer = true;
    trigger("校准时间(&C)");
    // 2026-12-08 10:30:00, a Tuesday: seconds first, the century last.
    EXPECT_EQ(card.receive(17), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x91, 0x01, 0x01, 0x00, 0x30, 0x10, 0x08,
                                       0x12, 0x02, 0x26, 0x20, 0xD3}));
    card.reply({0xFA});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "校时成功");
    EXPECT_EQ(boxes.lastMessage(), "校时成功");

    // The card's reply here is not the one the window accepts, so the version read fails; the
    // status and the box word it differently.
    trigger("硬件版本(&L)");
    EXPECT_EQ(boxes.questions.back(), "读取硬件版本信息");
    EXPECT_EQ(card.receive(9), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x96, 0x01, 0x01, 0xD3}));
    card.reply({0x55});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "读取版本失败，请重新发送");
    EXPECT_EQ(boxes.lastMessage(), "读取版本失败");
}

// Link mode 1 is written into the settings before start, so the window comes up in that mode.
TEST_F(ShellLink, NetworkModeSendsNothingAndLeavesNothingBusy) {
    setScreen(1, 2, 30, 2, 0, 1);
    startOnPty();
    textArea("A");
    trigger("发送");
    EXPECT_TRUE(idle());
    EXPECT_EQ(status(), "网口通讯不能发送数据，请改用串口通讯");
    // A control command in this mode also leaves nothing busy.
    trigger("软件开机(&K)");
    EXPECT_TRUE(idle());
    // Waiting briefly for a single byte finds none: nothing reached the port.
    EXPECT_TRUE(card.receive(1, 300).empty());
}

TEST_F(ShellLink, TimedOnOffRefusesCloseTimesThenSendsAndStores) {
    startOnPty();
    onDialog<shell::TimedOnOffDialog>([&](shell::TimedOnOffDialog& d) {
        auto& f = d.form();
        EXPECT_EQ(f.onHour->currentIndex(), 8); // the defaults of a missing file
        EXPECT_EQ(f.offHour->currentIndex(), 20);
        QTest::keyClicks(f.onMinute, "3"); // typing chooses nothing
        EXPECT_EQ(f.onMinute->currentIndex(), 0);
        f.onHour->setCurrentIndex(23);
        f.onMinute->setCurrentIndex(59);
        f.offHour->setCurrentIndex(0);
        f.offMinute->setCurrentIndex(1); // two minutes apart across midnight
        // The first click is refused with a message, and the ini file is not written.
        f.sendButton->click();
        EXPECT_EQ(boxes.lastMessage(), "开机、关机时间必须间隔3分钟以上。");
        EXPECT_FALSE(fs::exists(home / "ini/dskg.ini"));
        // 23:59 to 00:01 is two minutes, refused; 00:02 makes three minutes, which passes.
        f.offMinute->setCurrentIndex(2);
        f.sendButton->click();
    });
    trigger("定时开关(&T)");
    // The chosen on and off times appear as plain bytes 23, 59, 0 and 2 in the frame.
    EXPECT_EQ(card.receive(14),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x95, 0x01, 0x01, 23, 59, 0, 2, 0x55, 0xD3}));
    card.reply({0xFA});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "定时开关机设置成功");
    IniFile ini(home / "ini/dskg.ini");
    EXPECT_EQ(ini.readInt("定时开关机", "开机时间时", -1), 23);
    EXPECT_EQ(ini.readInt("定时开关机", "关机时间分", -1), 2);

    // The dialog opens with the values stored by the first send.
    onDialog<shell::TimedOnOffDialog>([](shell::TimedOnOffDialog& d) {
        EXPECT_EQ(d.form().onHour->currentIndex(), 23); // read back from the file
        d.form().cancelSettingButton->click();
    });
    trigger("定时开关(&T)");
    EXPECT_EQ(card.receive(14),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x95, 0x01, 0x01, 25, 1, 25, 1, 0x00, 0xD3}));
    // A reply of 0x00 is not accepted, so the cancel ends in the failure message.
    card.reply({0x00});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(boxes.lastMessage(), "定时开关机设置失败");
}

TEST_F(ShellLink, BrightnessByTimeSendsTheLevelValues) {
    startOnPty();
    onDialog<shell::BrightnessDialog>([](shell::BrightnessDialog& d) {
        auto& f = d.form();
        EXPECT_EQ(f.manualLevel->value(), 7);
        // Choosing the times mode switches the stacked pages to the times page.
        f.timesMode->setChecked(true);
        EXPECT_EQ(f.pages->currentWidget(), f.timesPage);
        f.hour1->setCurrentIndex(6);
        f.minute1->setCurrentIndex(30);
        f.level1->setValue(2);
        f.sendButton->click();
    });
    trigger("亮度调节(&D)");
    // The first time slot goes out as hour 6 and minute 30, the values set above.
    EXPECT_EQ(card.receive(15),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x99, 0x01, 0x01, 6, 30, 60, 20, 0, 125, 0xD3}));
    card.reply({0xFA});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "亮度调节设置成功");
    EXPECT_EQ(IniFile(home / "ini/ldtj.ini").readInt("亮度调节", "自动分一", -1), 30);
}

TEST_F(ShellLink, ModelWithoutTimedFunctionsSaysSo) {
    setScreen(1, 0); // 2ZO10
    startOnPty();
    // Any dialog opened for this model fails the test; only a message is expected.
    boxes.onRun = [](QDialog&) {
        ADD_FAILURE() << "no dialog for this model";
        return 0;
    };
    trigger("定时开关(&T)");
    EXPECT_EQ(boxes.lastMessage(), "2ZO10不支持该功能");
    trigger("亮度调节(&D)");
    EXPECT_EQ(boxes.lastMessage(), "2ZO10不支持该功能");
}

// ---- the screen dialog ------------------------------------------------------------------------

TEST_F(ShellLink, ReadBackShowsTheCardsParametersWithoutStoringThem) {
    startOnPty();
    // The stored parameters are kept to prove that a read back changes the dialog and not the
    // window's state.
    const ScreenParams stored = state().params;
    onDialog<shell::ScreenDialog>([&](shell::ScreenDialog& d) {
        // The dialog is shown so that isVisible on its fields reports the field's own state; a
        // child of a hidden window is never visible.
        d.show();
        EXPECT_TRUE(d.readBackButton->isEnabled());
        d.readBackButton->click();
        EXPECT_EQ(card.receive(9), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x9B, 0x01, 0x01, 0xD3}));
        EXPECT_FALSE(d.loadButton->isEnabled()); // while the card is asked
        // Card 3, 2RE50 (82), 64 rows, 64 bytes a row, polarities 0x00 / 0x55, scan 1/4 flow 3, two colours.
        card.reply({0xFA, 3, 82, 0x00, 0x40, 0x00, 0x40, 0x00, 0x55, 0x43, 0x01});
        ASSERT_TRUE(waitFor([&] { return idle(); }));
        EXPECT_EQ(status(), "回读屏参成功");
        EXPECT_EQ(boxes.lastMessage(), "回读屏参成功");
        EXPECT_EQ(d.modelList->currentText().toStdString(), "2RE50");
        EXPECT_EQ(d.heightList->currentText().toStdString(), "64");
        EXPECT_EQ(d.widthList->currentText().toStdString(), "512");
        EXPECT_EQ(d.dataPolarityList->currentIndex(), 1);
        EXPECT_EQ(d.oePolarityList->currentIndex(), 0);
        EXPECT_EQ(d.scanList->currentIndex(), 2);
        EXPECT_EQ(d.dataFlowList->currentIndex(), 2);
        EXPECT_EQ(d.colourList->currentIndex(), 1);
        EXPECT_TRUE(d.cardAddressField->isVisible());
        EXPECT_EQ(d.cardAddressField->text().toStdString(), "3号显示屏");
        EXPECT_TRUE(d.loadButton->isEnabled());
        // The read values fill the dialog only; the window's parameters stay as stored.
        EXPECT_EQ(state().params, stored);

        // Code 165 belongs to no model: the stored parameters come back.
        d.readBackButton->click();
        // The request is drained without checking; its bytes were checked above.
        card.receive(9);
        card.reply({0xFA, 3, 165, 0x00, 0x40, 0x00, 0x40, 0x00, 0x55, 0x43, 0x01});
        ASSERT_TRUE(waitFor([&] { return idle(); }));
        EXPECT_EQ(boxes.lastMessage(), "屏参参数有误");
        // The card address field is hidden again and the lists fall back to the stored 2DA20 at 32
        // rows.
        EXPECT_FALSE(d.cardAddressField->isVisible());
        EXPECT_EQ(d.modelList->currentText().toStdString(), "2DA20");
        EXPECT_EQ(d.heightList->currentText().toStdString(), "32");
        // Rejecting leaves the stored parameters untouched.
        d.reject();
    });
    trigger("屏参设置(&P)");
    EXPECT_EQ(state().params, stored);
}

TEST_F(ShellLink, TheCardNumberAndTheLoadedParametersGoToTheCard) {
    startOnPty();
    onDialog<shell::ScreenDialog>([&](shell::ScreenDialog& d) {
        d.tabs->setCurrentWidget(d.rs485Tab);
        // Setting the card address asks first; the boxes accept, and the frame goes to the card at
        // once.
        d.addressButton->click();
        EXPECT_EQ(boxes.questions.back(), "设置当前为1号显示屏");
        EXPECT_EQ(card.receive(11),
                  (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x9A, 0xAA, 0xAA, 0x01, 0x01, 0xD3}));
        card.reply({0xFA});
        ASSERT_TRUE(waitFor([&] { return idle(); }));
        EXPECT_EQ(boxes.lastMessage(), "485地址设置成功");
        d.heightList->setCurrentIndex(4); // 48 rows
        d.loadButton->click();
    });
    trigger("屏参设置(&P)");
    // Model 34, 48 rows, 64 bytes a row (the width starts again at 32: 4 bytes), polarities, scan 1/4.
    EXPECT_EQ(card.receive(18), (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEA, 0x94, 0x01, 0x01, 34, 0x00, 48, 0x00, 4,
                                       0x55, 0x55, 0x41, 0x01, 0xD3}));
    // The reply carries model 34 after the acceptance byte.
    card.reply({0xFA, 34});
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(status(), "屏参设置成功");
    // The height is stored as the list index, 4, not as the 48 rows it shows.
    EXPECT_EQ(IniFile(settingsFile(home.path())).readInt("1号显示屏", "纵向点数", -1), 4);
}

TEST_F(ShellLink, AChosenPortIsTriedAtOnce) {
    {
        // ports.ini maps port names to device paths: COM7 to the pseudo-terminal and COM8 to a
        // plain file.
        fs::create_directories(home.path() / "ini");
        IniFile ports(home.path() / "ini" / "ports.ini");
        ports.writeString(kPortsSection, "COM7", card.device());
        std::ofstream(home.path() / "not-a-port") << "x"; // there, but no serial line
        ports.writeString(kPortsSection, "COM8", (home.path() / "not-a-port").string());
        ASSERT_TRUE(ports.save().ok);
    }
    startOnPty();
    std::vector<std::string> told;
    onDialog<shell::ScreenDialog>([&](shell::ScreenDialog& d) {
        // Messages are cleared before each choice, so lastMessage holds only what that choice
        // produced; an empty string means none.
        for (const char* port : {"COM8", "COM7"}) {
            // The ports are found by their names stored as item data, not by position in the list.
            const int at = d.portList->findData(QString::fromLatin1(port));
            ASSERT_GE(at, 0) << port;
            boxes.messages.clear();
            d.portList->setCurrentIndex(at);
            told.push_back(boxes.lastMessage());
        }
    });
    trigger("屏参设置(&P)");
    EXPECT_EQ(told, (std::vector<std::string>{"打开串口失败！该串口不能用或已被占用。", ""}));
    // Trying ports from the dialog leaves no send in progress.
    EXPECT_TRUE(idle());
}

// ---- the USB disk ----------------------------------------------------------------------------

class ShellUsbDisk : public ShellLink {
protected:
    // A fake /sys and mount table with one USB stick mounted at `stick`.
    void SetUp() override {
        roots.sysBlock = fake / "sys/block";
        roots.mountInfo = fake / "mountinfo";
        // The disk lives deep under sys/devices and is reached through a symlink in sys/block, as
        // in sysfs.
        const fs::path disk = fake / "sys/devices/pci0000:00/usb1/1-1/host2/block/sdb";
        fs::create_directories(disk / "sdb1");
        std::ofstream(disk / "removable") << "1\n";
        std::ofstream(disk / "dev") << "8:16\n";
        // The partition's device numbers 8:17 are the ones the mount table line names, which is
        // how the stick's mount point is tied to the disk.
        std::ofstream(disk / "sdb1/dev") << "8:17\n";
        std::ofstream(disk / "sdb1/partition") << "1\n";
        fs::create_directories(roots.sysBlock);
        fs::create_directory_symlink(disk, roots.sysBlock / "sdb");
        fs::create_directories(stick);
    }
    void mountStick(bool mounted) {
        // An unmounted stick is an empty mount table.
        std::ofstream(roots.mountInfo)
            << (mounted ? "30 1 8:17 / " + stick.string() + " rw - vfat /dev/sdb1 rw\n" : std::string());
    }
    void startUsb(int linkMode = 2) {
        setScreen(1, 5, 30, 2, 0, linkMode); // 2RE50 reads the USB disk
        startOnPty();
        // The drive roots are handed over after start, so the window looks for disks only under
        // the fake tree.
        window->setDriveRoots(roots);
    }

    TempDir fake;
    fs::path stick = fake / "media/STICK";
    link::DriveRoots roots;
};

TEST_F(ShellUsbDisk, ExportsToTheStickWithTheChosenSettings) {
    mountStick(true);
    startUsb();
    textArea("U盘");
    onDialog<shell::TimedOnOffDialog>([](shell::TimedOnOffDialog& d) {
        // With the USB disk the send button reads differently, and pressing it saves instead of
        // sending.
        EXPECT_EQ(d.form().sendButton->text().toStdString(), "保存");
        d.form().sendButton->click();
    });
    trigger("定时开关(&T)");
    EXPECT_EQ(status(), "参数已保存");
    EXPECT_TRUE(card.receive(1, 300).empty()); // nothing goes to a port
    onDialog<shell::BrightnessDialog>([](shell::BrightnessDialog& d) {
        d.form().timesMode->setChecked(true);
        d.form().sendButton->click();
    });
    trigger("亮度调节(&D)");
    // Each dialog saved in USB mode adds its flag; the brightness dialog saved in times mode adds
    // the times mode flag.
    EXPECT_EQ(window->usbFlags().include, link::UsbSettingFlags::kOnOff | link::UsbSettingFlags::kBrightness);
    EXPECT_EQ(window->usbFlags().mode,
              link::UsbSettingFlags::kOnOffSet | link::UsbSettingFlags::kBrightnessTimes);

    onDialog<shell::UsbDiskDialog>([&](shell::UsbDiskDialog& d) {
        auto& f = d.form();
        // The mounted stick is picked up from the fake mount table and selected.
        EXPECT_EQ(f.driveList->currentText().toStdString(), stick.string());
        EXPECT_EQ(f.spaceLabel->text().left(5).toStdString(), "剩余空间:");
        EXPECT_TRUE(f.onOffCheck->isChecked());
        EXPECT_EQ(f.onOffText->text().toStdString(), "开机时间，8 时0 分; 关机时间20 时0 分");
        EXPECT_EQ(f.brightnessText->text().toStdString(), "自动调节，8时0分,亮度7; 20时0分,亮度4");
        EXPECT_FALSE(f.paramsCheck->isChecked());
        EXPECT_TRUE(f.clockCheck->isChecked());
        f.onOffCheck->setChecked(false);
        // Unchecking on/off replaces its description at once.
        EXPECT_EQ(f.onOffText->text().toStdString(), "无效");
        f.paramsCheck->setChecked(true);
        f.minutesField->setValue(5);
        f.confirmButton->click();
    });
    trigger("U盘");
    EXPECT_EQ(status(), "数据成功保存到U盘");
    EXPECT_EQ(boxes.lastMessage(), "数据保存成功");
    std::string jm;
    // The export writes led.jm into the stick's folder; the checks below read single bytes at
    // fixed offsets.
    ASSERT_TRUE(readFile(stick / "led.jm", jm));
    ASSERT_GT(jm.size(), 1536u);
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jm[i]); };
    EXPECT_EQ(byte(8 + 5), 0x94);  // screen parameters
    EXPECT_EQ(byte(26 + 5), 0x99); // brightness by time
    EXPECT_EQ(byte(41), 0xFF);     // on/off unchecked
    EXPECT_EQ(byte(55 + 9), 0x35); // the clock corrected by 5 minutes
    // After the export the included flags follow the dialog's checks: on/off dropped, screen
    // parameters and clock added.
    EXPECT_EQ(window->usbFlags().include, link::UsbSettingFlags::kScreenParams |
                                              link::UsbSettingFlags::kClock |
                                              link::UsbSettingFlags::kBrightness);
}

TEST_F(ShellUsbDisk, NoStickSaysSoAndAFolderOfOnesChoiceServes) {
    mountStick(false);
    startUsb();
    textArea("A");
    const fs::path chosen = home / "chosen";
    fs::create_directories(chosen);
    onDialog<shell::UsbDiskDialog>([&](shell::UsbDiskDialog& d) {
        auto& f = d.form();
        // The missing stick is reported as the dialog opens, before the script runs.
        EXPECT_EQ(boxes.lastMessage(), "系统未找到U盘！");
        // With no stick the list holds a single entry, which leads to choosing a folder.
        EXPECT_EQ(f.driveList->count(), 1);
        // Confirming with no target is refused with a message, and the dialog stays open.
        f.confirmButton->click();
        EXPECT_EQ(boxes.lastMessage(), "请选择U盘！");
        d.chooseFolder = [] { return QString(); }; // cancelled: nothing chosen
        // Activating the entry asks chooseFolder for a folder; a cancelled choice leaves the
        // target empty.
        f.driveList->activated(0);
        EXPECT_TRUE(d.target().isEmpty());
        d.chooseFolder = [&] { return QString::fromStdString(chosen.string()); };
        f.driveList->activated(0);
        EXPECT_EQ(d.target().toStdString(), chosen.string());
        EXPECT_FALSE(f.spaceLabel->text().isEmpty());
        f.confirmButton->click();
    });
    // This action name also opens the USB disk dialog.
    trigger("存入U盘(&U)");
    EXPECT_TRUE(fs::exists(chosen / "led.jm"));
    EXPECT_EQ(boxes.lastMessage(), "数据保存成功");
}

TEST_F(ShellUsbDisk, AnEmptyScreenIsToldAndTheDialogStays) {
    mountStick(true);
    startUsb();
    onDialog<shell::UsbDiskDialog>([&](shell::UsbDiskDialog& d) {
        // An empty screen is refused and the dialog stays, with its result still Rejected and no
        // file written.
        d.form().confirmButton->click();
        EXPECT_EQ(boxes.lastMessage(), "节目为空");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(fs::exists(stick / "led.jm"));
    });
    trigger("U盘");
    EXPECT_EQ(status(), "节目为空");
}

TEST_F(ShellUsbDisk, TheGaugeFollowsTheEditsAndNamesEmptyAreas) {
    mountStick(true);
    startUsb();
    textArea("A");
    // The second area is added with empty text, which the gauge then lists as having no content.
    textArea("");
    // The gauge is worked out after the edits, so the test waits until the watcher has nothing
    // pending.
    ASSERT_TRUE(waitFor([&] { return !window->gaugeWatcher().pending(); }));
    EXPECT_EQ(window->gaugeLabel()->text().toStdString(),
              "存储: 128 / 491520 字节 (0%)  无内容: 节目1 文本2");
}

TEST_F(ShellUsbDisk, SavedScreenParametersWaitForTheExport) {
    startUsb();
    onDialog<shell::ScreenDialog>([](shell::ScreenDialog& d) {
        EXPECT_EQ(d.loadButton->text().toStdString(), "保  存");
        d.loadButton->click();
    });
    trigger("屏参设置(&P)");
    EXPECT_EQ(status(), "参数已保存");
    // Saved parameters are only flagged for the next export; nothing goes to a port.
    EXPECT_TRUE(window->usbFlags().has(link::UsbSettingFlags::kScreenParams));
    EXPECT_TRUE(card.receive(1, 300).empty());
}

TEST_F(ShellUsbDisk, ModelsWithoutTheUsbDiskSaySo) {
    setScreen(1, 2); // 2DA20
    startOnPty();
    boxes.onRun = [](QDialog&) {
        ADD_FAILURE() << "no dialog for this model";
        return 0;
    };
    // A disabled QAction ignores trigger(), so the action is enabled first to reach the window's
    // own model check.
    window->action("U盘")->setEnabled(true);
    trigger("U盘");
    EXPECT_EQ(boxes.lastMessage(), "本型号控制卡不支持U盘");
}

} // namespace
} // namespace brixel::test
