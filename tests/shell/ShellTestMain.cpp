#include "render/Fonts.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// The windows need a widget application; the offscreen platform needs no display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    brixel::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
