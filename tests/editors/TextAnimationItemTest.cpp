/*
 * Tests that an animated-text item loads default settings when it has no file, saves its settings
 * and frame strip, and reloads them unchanged. It also checks that redrawing at a new size
 * rewrites the strip and returns its frame count, and returns nothing when the settings file is
 * missing.
 */
#include "editors/TextAnimationItem.h"

#include "base/Bmp.h"
#include "render/Fonts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brixel {
namespace {

using test::TempDir;

TEST(AnimatedTextFiles, SavedSettingsComeBackAndAResizeDrawsAnew) {
    installFontSubstitutions();
    TempDir dir;
    const std::vector<std::string> fonts = {"Arial", "宋体"};
    const auto gix = dir / "动画1" / "动画1_1.gix";
    // No file exists yet, so the defaults come back, with font index 1 pointing at 宋体.
    TextAnimationSettings defaults = loadAnimatedTextSettings(gix, fonts, true);
    EXPECT_EQ(defaults.text, "欢迎使用");
    EXPECT_EQ(defaults.fontIndex, 1);

    TextAnimationSettings s;
    s.text = "你好";
    s.effect = EffectTypeOut;
    s.colourIndex = 0;
    s.fontIndex = 1;
    const TextAnimationFrames frames = renderTextAnimation(s, "宋体", QSize(48, 20));
    ASSERT_TRUE(saveAnimatedText(gix, dir / "动画1", 0, frames, QSize(48, 20), s).ok);
    EXPECT_EQ(loadAnimatedTextSettings(gix, fonts, true), s);
    EXPECT_EQ(loadAnimatedTextSettings(gix, fonts, false).colourIndex, 1) << "one colour: red";
    EXPECT_EQ(loadBmp(dir / "动画1" / "fl0.bmp"), frames.strip);

    // The result is the frame count: 2 frames of 64 dots make the 128-wide strip checked next.
    EXPECT_EQ(rerenderAnimatedText(gix, dir / "动画1", 0, QSize(64, 32), fonts, true), 2);
    EXPECT_EQ(loadBmp(dir / "动画1" / "fl0.bmp").size(), QSize(128, 32));
    EXPECT_EQ(rerenderAnimatedText(dir / "missing.gix", dir / "动画1", 1, QSize(64, 32), fonts, true),
              std::nullopt);
}

} // namespace
} // namespace brixel
