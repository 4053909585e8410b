#pragma once
// Constant tables shared by the records, the panel, the renderers and the card image.

#include <array>
#include <cstdint>
#include <string_view>

namespace brixel {

inline constexpr std::array<std::string_view, 37> EffectNameTable = {
    "静止显示",       "随机",           "飘雪",           "冒泡",     "立即显示", "连续左移",
    "连续右移",       "向右覆盖",       "向左覆盖",       "画卷右展", "画卷左展", "交叉移入(左右)",
    "交叉拉幕(左右)", "向上移入",       "向下移入",       "向上覆盖", "向下覆盖", "向上拉幕",
    "向下拉幕",       "向上镭射",       "向下镭射",       "上下闭合", "上下对开", "水平百叶(上下)",
    "水平百叶(下上)", "向左拉伸",       "向右拉伸",       "向上拉伸", "向下拉伸", "左右闭合",
    "左右对开",       "交叉移入(上下)", "交叉拉幕(上下)", "向左镭射", "向右镭射", "画卷闭合",
    "画卷打开"};

inline constexpr std::array<std::string_view, 15> DateFormatTable = {
    "YYYY-MM-DD",   "YYYY/MM/DD", "YYYY.MM.DD", "MM-DD-YYYY", "MM/DD/YYYY",
    "MM.DD.YYYY",   "DD-MM-YYYY", "DD/MM/YYYY", "DD.MM.YYYY", "YYYY年MM月DD日",
    "YY年MM月DD日", "MM月DD日",   "YY-MM-DD",   "YY/MM/DD",   "YY.MM.DD"};

inline constexpr std::array<std::string_view, 4> TimeFormatTable = {"HH:MM:SS", "HH时MM分SS秒", "HH:MM",
                                                                    "HH时MM分"};

// Width in dots of each flowing-border pattern 0..44.
// clang-format off
inline constexpr std::array<std::uint8_t, 45> BorderWidthTable = {
    1, 1, 1, 1, 1,          // 0-4
    2, 2, 2, 2,             // 5-8
    3, 3, 3, 3, 3, 3,       // 9-14
    4, 4, 4, 4,             // 15-18
    7, 7, 7, 7, 7, 7, 7, 7, // 19-26
    1, 1,                   // 27-28
    2, 2, 2,                // 29-31
    3, 3, 3,                // 32-34
    4, 4, 4, 4, 4, 4,       // 35-40
    7, 7, 7, 7};            // 41-44
// clang-format on

// Width of a border pattern; anything outside 0..44 is no border.
inline int borderWidth(int pattern) {
    return pattern >= 0 && pattern < 45 ? BorderWidthTable[static_cast<std::size_t>(pattern)] : 0;
}

// Slot code = position in this table (1-based).
inline constexpr std::array<std::string_view, 15> SlotNameTable = {
    "文本1", "文本2", "文本3", "图文1", "图文2", "时钟1", "时钟2", "时钟3",
    "表盘1", "表盘2", "计时1", "动画1", "图文3", "文本4", "文本5"};

// Slot code 1..15 of an area name, 0 when it is none of the slot names.
int slotCode(std::string_view areaName);

enum class AreaType { None, Text, GraphicText, Clock, Dial, Timer, Animation };

inline constexpr std::string_view kTextWord = "文本";
inline constexpr std::string_view kGraphicTextWord = "图文";
inline constexpr std::string_view kClockWord = "时钟";
inline constexpr std::string_view kDialWord = "表盘";
inline constexpr std::string_view kTimerWord = "计时";
inline constexpr std::string_view kAnimationWord = "动画";
inline constexpr std::string_view kProgramWord = "节目";

// The type of an area is the type word its name contains.
AreaType areaTypeOf(std::string_view areaName);
std::string_view typeWord(AreaType type);
// Tree image index of an area type.
int areaImageIndex(AreaType type);

} // namespace brixel
