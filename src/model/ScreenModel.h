#pragma once
// Every record of the current screen's programmes and areas, indexed by the positions of the
// programme (p) and area (a) nodes in the tree, both 1-based.

#include "base/BigEndian.h"

#include <array>
#include <cstdint>
#include <string>

namespace brixel {

inline constexpr int kMaxPrograms = 16;
inline constexpr int kMaxAreas = 16;

// The 16-byte area record. Bytes 0 and 9..15 mean different things per area type.
struct AreaRecord {
    std::array<std::uint8_t, 16> b{};

    std::uint8_t variant() const { return b[0]; }
    std::uint16_t top() const { return getBe16(&b[1]); }
    std::uint16_t height() const { return getBe16(&b[3]); }
    std::uint16_t left() const { return getBe16(&b[5]); }
    std::uint16_t right() const { return getBe16(&b[7]); }
    int width() const { return int(right()) - int(left()) + 1; }
    std::uint8_t colour() const { return b[9]; }
    std::uint8_t effect() const { return b[10]; }
    std::uint8_t speed() const { return b[11]; }
    std::uint8_t stay() const { return b[12]; }
    std::uint8_t clearEffect() const { return b[13]; }
    std::uint8_t layout() const { return b[14]; }
    std::uint8_t selector() const { return b[15]; }

    void setVariant(std::uint8_t v) { b[0] = v; }
    void setTop(int v) { putBe16(&b[1], static_cast<std::uint16_t>(v)); }
    void setHeight(int v) { putBe16(&b[3], static_cast<std::uint16_t>(v)); }
    void setLeft(int v) { putBe16(&b[5], static_cast<std::uint16_t>(v)); }
    void setRight(int v) { putBe16(&b[7], static_cast<std::uint16_t>(v)); }
    void setColour(std::uint8_t v) { b[9] = v; }
    void setEffect(std::uint8_t v) { b[10] = v; }
    void setSpeed(std::uint8_t v) { b[11] = v; }
    void setStay(std::uint8_t v) { b[12] = v; }
    void setClearEffect(std::uint8_t v) { b[13] = v; }
    void setLayout(std::uint8_t v) { b[14] = v; }
    void setSelector(std::uint8_t v) { b[15] = v; }

    bool operator==(const AreaRecord&) const = default;
};

// The programme header (bytes 0..15 of a programme record) and the area border records share
// this layout; play mode and play seconds are used in the header only.
struct BorderRecord {
    std::array<std::uint8_t, 16> b{};

    std::uint8_t pattern() const { return b[0]; }
    std::uint8_t colour() const { return b[9]; }
    std::uint8_t speed() const { return b[10]; }
    std::uint8_t motion() const { return b[11]; }
    std::uint8_t step() const { return b[12]; }
    std::uint8_t playMode() const { return b[13]; }
    std::uint16_t playSeconds() const { return getBe16(&b[14]); }

    void setPattern(std::uint8_t v) { b[0] = v; }
    void setColour(std::uint8_t v) { b[9] = v; }
    void setSpeed(std::uint8_t v) { b[10] = v; }
    void setMotion(std::uint8_t v) { b[11] = v; }
    void setStep(std::uint8_t v) { b[12] = v; }
    void setPlayMode(std::uint8_t v) { b[13] = v; }
    void setPlaySeconds(int v) { putBe16(&b[14], static_cast<std::uint16_t>(v)); }

    bool operator==(const BorderRecord&) const = default;
};

inline constexpr std::uint8_t kNoBorder = 255;

// 272 bytes: the header, then the border of areas 1..16.
struct ProgramRecord {
    BorderRecord header;
    std::array<BorderRecord, kMaxAreas> borders;

    std::uint8_t byteAt(int i) const {
        return i < 16 ? header.b[i] : borders[(i - 16) / 16].b[(i - 16) % 16];
    }
    void setByte(int i, std::uint8_t v) {
        if (i < 16)
            header.b[i] = v;
        else
            borders[(i - 16) / 16].b[(i - 16) % 16] = v;
    }
    bool operator==(const ProgramRecord&) const = default;
};

struct FontRecord {
    std::array<std::uint8_t, 4> b{};

    std::uint16_t fontIndex() const { return getBe16(&b[0]); }
    std::uint8_t sizeIndex() const { return b[2]; }
    std::uint8_t style() const { return b[3]; }
    void setFontIndex(int v) { putBe16(&b[0], static_cast<std::uint16_t>(v)); }
    void setSizeIndex(std::uint8_t v) { b[2] = v; }
    void setStyle(std::uint8_t v) { b[3] = v; }

    bool operator==(const FontRecord&) const = default;
};

// Every programme and area record of one screen. A plain value: the background saver gets a complete copy.
struct ScreenModel {
    std::array<std::array<std::string, kMaxAreas>, kMaxPrograms> names;
    std::array<std::array<std::string, kMaxAreas>, kMaxPrograms> texts;
    std::array<std::array<AreaRecord, kMaxAreas>, kMaxPrograms> areas;
    std::array<ProgramRecord, kMaxPrograms> programs;
    std::array<std::array<FontRecord, kMaxAreas>, kMaxPrograms> fonts;

    static bool validProgram(int p) { return p >= 1 && p <= kMaxPrograms; }
    static bool valid(int p, int a) { return validProgram(p) && a >= 1 && a <= kMaxAreas; }

    std::string& name(int p, int a) { return names[p - 1][a - 1]; }
    const std::string& name(int p, int a) const { return names[p - 1][a - 1]; }
    std::string& text(int p, int a) { return texts[p - 1][a - 1]; }
    const std::string& text(int p, int a) const { return texts[p - 1][a - 1]; }
    AreaRecord& area(int p, int a) { return areas[p - 1][a - 1]; }
    const AreaRecord& area(int p, int a) const { return areas[p - 1][a - 1]; }
    FontRecord& font(int p, int a) { return fonts[p - 1][a - 1]; }
    const FontRecord& font(int p, int a) const { return fonts[p - 1][a - 1]; }
    ProgramRecord& program(int p) { return programs[p - 1]; }
    const ProgramRecord& program(int p) const { return programs[p - 1]; }
    BorderRecord& areaBorder(int p, int a) { return programs[p - 1].borders[a - 1]; }
    const BorderRecord& areaBorder(int p, int a) const { return programs[p - 1].borders[a - 1]; }

    // Every name and text empty, every record byte 0.
    void clear();
    // Empties programme p (1..16; other values do nothing): no areas, no border, sequential play.
    void clearProgramme(int p);
    // Moves every record of area (p, from) to (p, to): name, text, area, font and border records.
    void moveArea(int p, int from, int to);
    // Moves every record of programme `from` to `to`.
    void moveProgram(int from, int to);

    bool operator==(const ScreenModel&) const = default;
};

// Keeps the areas of programme p inside a new programme border of width `borderWidth`
// (positions 1..areaCount, display W x H). Dials are made square again.
void fitAreasToBorder(ScreenModel& model, int p, int areaCount, int displayWidth, int displayHeight,
                      int borderWidth);

} // namespace brixel
