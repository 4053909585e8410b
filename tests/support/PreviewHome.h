#pragma once
// A home folder whose screen 1 (256 x 64, two colours) has a programme with every kind of area
// and borders, made through the project's own operations, for the preview's command-line and
// editor tests.

#include "base/AtomicFile.h"
#include "base/Bmp.h"
#include "base/Gb18030.h"
#include "base/IniFile.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "support/FakeUi.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace brixel::test {

// Two pictures of w x h side by side: a red frame with a green cross, and a yellow checker.
inline QImage twoPictures(int w, int h) {
    QImage strip(2 * w, h, QImage::Format_RGB32);
    strip.fill(0xFF000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                strip.setPixel(x, y, 0xFFFF0000);
            else if (x * h / w == y || (w - 1 - x) * h / w == y)
                strip.setPixel(x, y, 0xFF008000);
            if ((x / 4 + y / 4) % 2 == 0)
                strip.setPixel(w + x, y, 0xFFFFFF00);
        }
    return strip;
}

inline void makePreviewHome(const std::filesystem::path& home) {
    IniFile settings(settingsFile(home));
    settings.writeInt("1号显示屏", "产品型号", 5); // code 82
    settings.writeInt("1号显示屏", "横向点数高", 0);
    settings.writeInt("1号显示屏", "横向点数低", 14); // 256 dots
    settings.writeInt("1号显示屏", "纵向点数", 6);    // 64 rows
    settings.writeInt("1号显示屏", "颜色", 1);
    settings.save();

    AppState state;
    FakeUi ui;
    Project project(home, state, ui);
    project.start();
    ScreenModel& m = state.model;
    // A new home starts with one empty programme.
    if (project.tree().at(0).programs.empty())
        project.addNode(kProgramWord);
    const int p = 1;
    project.select({1, p, 0});
    BorderRecord& frame = m.program(p).header;
    frame.setPattern(5);
    frame.setColour(2);
    frame.setSpeed(3);
    frame.setMotion(0);

    auto add = [&](std::string_view word, int top, int height, int left, int right) {
        project.addNode(word);
        const int a = project.selectedNode().area;
        AreaRecord& r = m.area(p, a);
        r.setTop(top);
        r.setHeight(height);
        r.setLeft(left);
        r.setRight(right);
        return a;
    };
    const int text = add(kTextWord, 3, 16, 3, 98);
    m.text(p, text) = "BRIXEL 预览 ABC";
    m.area(p, text).setEffect(5);
    m.area(p, text).setStay(1);
    BorderRecord& textBorder = m.areaBorder(p, text);
    textBorder.setPattern(27);
    textBorder.setSpeed(0);
    textBorder.setMotion(1);

    const int graphic = add(kGraphicTextWord, 22, 16, 3, 66);
    m.text(p, graphic) = "图片1";
    m.area(p, graphic).setEffect(1); // random
    const std::filesystem::path graphicFolder = areaFolder(home, 1, p, m.name(p, graphic));
    saveBmp(twoPictures(64, 16), graphicFolder / "图片1.bmp");

    add(kClockWord, 42, 16, 3, 98);
    const int dial = add(kDialWord, 3, 40, 102, 141);
    m.areaBorder(p, dial).setPattern(2);
    m.areaBorder(p, dial).setMotion(0);
    add(kTimerWord, 45, 16, 102, 201);

    const int animation = add(kAnimationWord, 3, 32, 150, 213);
    const std::filesystem::path animationFolder = areaFolder(home, 1, p, m.name(p, animation));
    writeFileAtomic(animationFolder / (m.name(p, animation) + ".lis"), toGb("pictures.gif\r\n"));
    saveBmp(twoPictures(64, 32), animationFolder / "fl0.bmp");
    project.close();
}

} // namespace brixel::test
