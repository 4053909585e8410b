/*
 * Writes home folders for the export check in the editor's own format. ScreenFixture keeps one
 * screen's parameters and records in an AppState, plus a per-programme area count; pictures and
 * animation lists go to disk at once, while save writes the settings and a programme file built
 * from the model. FixtureHome owns the screens, and its save writes each screen and then the
 * screen list, so all records must be final before save is called. patternStrip draws the test
 * pictures.
 */
#include "exportcheck/FixtureHome.h"

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "model/Paths.h"
#include "model/ProgrammeFile.h"
#include "render/Fonts.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brixel::xcheck {
namespace fs = std::filesystem;

// Each dot gets v from x, y, page and seed modulo palette size + 3; v below the size picks a
// palette colour, the other three values leave the page's ground. With two colours, v runs 0 to 4,
// so 0 and 1 are colours and 2 to 4 ground. The ground is olive when page + seed is odd and black
// when even. The palette must not be empty, as its first colour marks each page.
QImage patternStrip(int width, int height, int pages, int seed, const std::vector<QRgb>& palette) {
    QImage image(width * pages, height, QImage::Format_RGB32);
    const int n = static_cast<int>(palette.size());
    for (int j = 0; j < pages; ++j) {
        const QRgb ground = (j + seed) % 2 ? kOlive : kBlackDot;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int v = (x * 3 + y * 5 + (j + seed) * 7 + (x * y + seed) % 7) % (n + 3);
                image.setPixel(j * width + x, y, v < n ? palette[static_cast<std::size_t>(v)] : ground);
            }
        // A page marker: page j lights dot (j mod width, 0) in the first colour.
        image.setPixel(j * width + j % width, 0, palette.front());
    }
    return image;
}

ScreenFixture::ScreenFixture(const fs::path& home, int number, int modelIndex, int widthCode, int heightCode,
                             int colourMode)
    : home_(home) {
    state_.params.screenNo = static_cast<std::uint8_t>(number);
    state_.params.modelIndex = static_cast<std::uint8_t>(modelIndex);
    state_.params.widthCodeHi = static_cast<std::uint8_t>(widthCode / 256);
    state_.params.widthCodeLo = static_cast<std::uint8_t>(widthCode % 256);
    state_.params.heightCode = static_cast<std::uint8_t>(heightCode);
    state_.params.colourMode = static_cast<std::uint8_t>(colourMode);
    state_.currentScreenNo = number;
    state_.fontList = systemFontList();
    // A fixed clock for the fixture's state, so nothing drawn while building the records depends
    // on the time.
    state_.now = [] { return QDateTime(QDate(2026, 5, 3), QTime(9, 0, 0)); };
}

int ScreenFixture::addProgramme() {
    counts_.push_back(0);
    const int p = static_cast<int>(counts_.size());
    state_.model.clearProgramme(p);
    return p;
}

int ScreenFixture::addArea(int p, const std::string& name, int left, int top, int width, int height) {
    // Area positions run from 1 within each programme; counts_ needs an entry for p, so
    // addProgramme must come first.
    const int a = ++counts_[static_cast<std::size_t>(p - 1)];
    giveAreaDefaults(state_, p, a, name);
    AreaRecord& r = state_.model.area(p, a);
    r.setLeft(left);
    r.setTop(top);
    // Right is inclusive: left 64 with width 64 gives right 127. These four setters run after
    // giveAreaDefaults so that they override its placement.
    r.setRight(left + width - 1);
    r.setHeight(height);
    return a;
}

fs::path ScreenFixture::areaFolder(int p, int a) const {
    // The folder is derived from the area's current name, so pictures and lists must be saved
    // after the area exists and under its final name.
    return brixel::areaFolder(home_, number(), p, state_.model.name(p, a));
}

void ScreenFixture::savePicture(int p, int a, const std::string& fileName, const QImage& image) const {
    // A failed ASSERT here returns only from this method; the failure is recorded and the calling
    // test goes on.
    ASSERT_TRUE(saveBmp(image, areaFolder(p, a) / fileName).ok) << fileName;
}

void ScreenFixture::writeAnimationList(int p, int a, const std::vector<std::string>& lines) const {
    const fs::path file = areaFolder(p, a) / (state_.model.name(p, a) + ".lis");
    ASSERT_TRUE(writeFileAtomic(file, toGb(joinLines(lines))).ok);
}

void ScreenFixture::save() const {
    IniFile settings(settingsFile(home_));
    writeScreenParams(settings, state_.params);
    ASSERT_TRUE(settings.save().ok);
    const std::string bytes = buildProgrammeFile(state_.model, counts_, QDate(2026, 5, 3));
    ASSERT_TRUE(writeFileAtomic(programmeFile(home_, number()), bytes).ok);
}

ReferenceScreen ScreenFixture::reference() const {
    ReferenceScreen screen;
    screen.home = home_;
    screen.params = state_.params;
    screen.model = state_.model;
    screen.areaCounts = counts_;
    return screen;
}

ScreenFixture& FixtureHome::addScreen(int number, int modelIndex, int widthCode, int heightCode,
                                      int colourMode) {
    screens_.push_back(
        std::make_unique<ScreenFixture>(home_, number, modelIndex, widthCode, heightCode, colourMode));
    // Screens are held through unique_ptr, so the reference returned here stays valid as more
    // screens are added.
    return *screens_.back();
}

ScreenFixture& FixtureHome::screen(int number) {
    for (auto& s : screens_)
        if (s->number() == number)
            return *s;
    throw std::out_of_range("no such screen");
}

void FixtureHome::writeControlValues(const ControlValues& v) const {
    IniFile brightness(iniFolder(home_) / "ldtj.ini");
    const char* section = "亮度调节";
    brightness.writeInt(section, "手动亮度", v.manualLevel);
    brightness.writeInt(section, "自动时一", v.hour1);
    brightness.writeInt(section, "自动分一", v.minute1);
    brightness.writeInt(section, "自动亮一", v.level1);
    brightness.writeInt(section, "自动时二", v.hour2);
    brightness.writeInt(section, "自动分二", v.minute2);
    brightness.writeInt(section, "自动亮二", v.level2);
    ASSERT_TRUE(brightness.save().ok);

    IniFile onoff(iniFolder(home_) / "dskg.ini");
    const char* times = "定时开关机";
    onoff.writeInt(times, "开机时间时", v.onHour);
    onoff.writeInt(times, "开机时间分", v.onMinute);
    onoff.writeInt(times, "关机时间时", v.offHour);
    onoff.writeInt(times, "关机时间分", v.offMinute);
    ASSERT_TRUE(onoff.save().ok);
}

void FixtureHome::save() const {
    for (const auto& s : screens_)
        s->save();
    IniFile list(screenListFile(home_));
    const char* section = "显示屏列表";
    list.writeInt(section, "显示屏数量", static_cast<long>(screens_.size()));
    for (std::size_t i = 0; i < screens_.size(); ++i)
        list.writeInt(section, std::to_string(i + 1) + "节点显示屏序号", screens_[i]->number());
    // front() requires at least one screen; the first screen added becomes the current one, and
    // node, programme and area selections all start at 1.
    list.writeInt(section, "当前显示屏序号", screens_.front()->number());
    list.writeInt(section, "当前显示屏节点号", 1);
    list.writeInt("节目信息", "节目序号", 1);
    list.writeInt("节目信息", "分区序号", 1);
    ASSERT_TRUE(list.save().ok);
}

} // namespace brixel::xcheck
