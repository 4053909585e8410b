#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

// Every test binary runs with a GUI application on the offscreen platform, so that fonts and
// images work without a display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
