#pragma once
// Home folders for the export check, written the way the editor leaves them: the screen
// parameters and the screen list in "ini", each screen's programme file, the item pictures of
// graphic-text areas and the animation lists with their frame strips.

#include "exportcheck/ReferenceImage.h"
#include "exportcheck/ReferenceLedJm.h"
#include "model/AppState.h"

#include <QImage>
#include <QRgb>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brixel::xcheck {

// Colours the content pictures are drawn with: LED colours, the unlit olive, and colours the
// lit/unlit rule has to sort out (blue, black, almost-olive, one-step red and green ...).
inline constexpr QRgb kGreen = 0xFF008000;
inline constexpr QRgb kRedDot = 0xFFFF0000;
inline constexpr QRgb kYellow = 0xFFFFFF00;
inline constexpr QRgb kOlive = 0xFF808000;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kBlackDot = 0xFF000000;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kAlmostOlive = 0xFF808001;
inline constexpr QRgb kFaintRed = 0xFF010000;
inline constexpr QRgb kFaintGreen = 0xFF000100;
inline constexpr QRgb kGrey = 0xFF808080;
inline constexpr QRgb kCyan = 0xFF00FFFF;

// `pages` pages of `width` x `height` side by side, each with its own pattern of the palette's
// colours on an olive or black ground, so that a page or a row in the wrong place shows.
QImage patternStrip(int width, int height, int pages, int seed, const std::vector<QRgb>& palette);

// One screen being put together: its parameters and records, edited through an AppState so that
// new areas get the editor's defaults.
class ScreenFixture {
public:
    ScreenFixture(const std::filesystem::path& home, int number, int modelIndex, int widthCode,
                  int heightCode, int colourMode);

    ScreenParams& params() { return state_.params; }
    const ScreenParams& params() const { return state_.params; }
    ScreenModel& model() { return state_.model; }
    int number() const { return state_.params.screenNo; }

    // A new empty programme; returns its position.
    int addProgramme();
    // A new area of programme p with the editor's defaults, then placed at (left, top) with the
    // given size; returns its position.
    int addArea(int p, const std::string& name, int left, int top, int width, int height);
    AreaRecord& area(int p, int a) { return state_.model.area(p, a); }
    FontRecord& font(int p, int a) { return state_.model.font(p, a); }
    BorderRecord& border(int p, int a) { return state_.model.areaBorder(p, a); }
    BorderRecord& header(int p) { return state_.model.program(p).header; }
    std::string& text(int p, int a) { return state_.model.text(p, a); }

    std::filesystem::path areaFolder(int p, int a) const;
    // Saves an item picture (graphic-text) or a frame strip (animation) into the area folder.
    void savePicture(int p, int a, const std::string& fileName, const QImage& image) const;
    // Writes the animation list of area (p, a) with these lines.
    void writeAnimationList(int p, int a, const std::vector<std::string>& lines) const;

    // Writes the settings section and the programme file.
    void save() const;

    ReferenceScreen reference() const;

private:
    std::filesystem::path home_;
    AppState state_;
    std::vector<int> counts_;
};

class FixtureHome {
public:
    explicit FixtureHome(std::filesystem::path home) : home_(std::move(home)) {}

    const std::filesystem::path& path() const { return home_; }
    ScreenFixture& addScreen(int number, int modelIndex, int widthCode, int heightCode, int colourMode);
    ScreenFixture& screen(int number);

    // Writes "ini/ldtj.ini" and "ini/dskg.ini" with these values.
    void writeControlValues(const ControlValues& values) const;
    // Writes every screen, the settings file and the screen list (screens in the order added,
    // the first one current).
    void save() const;

private:
    std::filesystem::path home_;
    std::vector<std::unique_ptr<ScreenFixture>> screens_;
};

} // namespace brixel::xcheck
