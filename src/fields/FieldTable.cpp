/*
 * Holds the property table used by the properties panel's rules and by the command-line setter,
 * along with the functions that read and write through it. Each Field row joins a key, a label, a
 * mask of node kinds, a value kind, help text and the callbacks entries, read, notOffered and
 * write. nodeKindOf turns a programme or area into one mask bit, which picks the rows for that
 * node. setField snapshots the ScreenModel and applies the panel's show-time normalisation, then
 * parses the text value, checks the row and writes it, restoring the snapshot on any refusal;
 * writes that change an area's room then run the AreaFollowUp steps.
 */
#include "fields/FieldTable.h"

#include "fields/AreaFollowUp.h"
#include "model/AppState.h"
#include "model/ItemLists.h"
#include "model/PanelRules.h"
#include "model/Project.h"
#include "model/Tables.h"
#include "render/AreaRenderers.h"
#include "render/AreaSizing.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>

namespace brixel::fields {
namespace {

using Entries = std::vector<std::string>;
using Refusal = std::optional<std::string>;

// --- The panel's lists ----------------------------------------------------------------------------

constexpr std::array<std::string_view, 3> kColours = {"绿", "红", "黄"};
// A style's list index is the value stored by setStyle and read back by style().
constexpr std::array<std::string_view, 5> kStyles = {"普通", "粗体", "粗斜体", "下划线", "穿心线"};
constexpr std::array<std::string_view, 2> kWeekFormats = {"星期X", "周X"};
constexpr std::array<std::string_view, 3> kClockLayouts = {"单行", "双行", "多行"};
constexpr std::array<std::string_view, 2> kTimerLayouts = {"单行", "多行"};
constexpr std::array<std::string_view, 6> kDialFaces = {"圆型", "条型", "方型", "数字", "罗马", "圆点"};
constexpr std::array<std::string_view, 3> kMotions = {"顺时针", "逆时针", "静止"};
constexpr std::array<std::string_view, 2> kPlayModes = {"顺序播放", "定长播放"};
constexpr std::array<std::string_view, 2> kBorderKinds = {"纯色", "花色"};

// count cuts the table short for model-dependent lists; a count above N still gives all N entries.
template <std::size_t N> Entries listOf(const std::array<std::string_view, N>& table, std::size_t count = N) {
    Entries e;
    for (std::size_t i = 0; i < std::min(count, N); ++i)
        e.emplace_back(table[i]);
    return e;
}

// Both ends are included and entry i is from + i: numbers(5, 125) has 121 entries, and index 7
// reads "12".
Entries numbers(int from, int to) {
    Entries e;
    for (int i = from; i <= to; ++i)
        e.push_back(std::to_string(i));
    return e;
}

// Sixteen entries, index i showing speed i + 1; the two ends carry their labels in place of the
// bare number.
Entries speeds(const Node*) {
    Entries e = numbers(1, 16);
    e.front() = "1(快)";
    e.back() = "16(慢)";
    return e;
}
Entries colours(const Node*) {
    return listOf(kColours);
}
Entries textSizes(const Node*) {
    return numbers(5, 125);
}
// Entries 8 to 24: index 4 is "12", the index normaliseAsShown fixes for a clock on model code 18.
Entries smallSizes(const Node*) {
    return numbers(8, 24);
}
// Index and seconds coincide from 0 to 255, so a stay byte reads straight back as its list index.
Entries stayTimes(const Node*) {
    return numbers(0, 255);
}
// Without a node, as in fieldHelp, the font list is empty.
Entries fonts(const Node* n) {
    return n ? n->state.fontList : Entries{};
}
Entries effects(const Node* n) {
    // The model code picks how many leading names of EffectNameTable are offered; without a node
    // the count is that of code 0.
    return listOf(EffectNameTable,
                  static_cast<std::size_t>(effectCountFor(n ? n->state.params.modelCode() : 0)));
}
Entries singlePatterns(const Node* n) {
    Entries e;
    // The number of patterns comes from the model. Each entry is only a width, so two patterns of
    // equal width share a label, and a text value matches the first of them.
    for (int k = 0; k < singleColourPatternCountFor(n ? n->state.params.modelCode() : 0); ++k)
        e.push_back(std::to_string(borderWidth(k))); // the panel shows each pattern with its width
    return e;
}
Entries multiPatterns(const Node*) {
    Entries e;
    // Patterns 27 to 44, eighteen entries, again labelled by width.
    for (int k = 27; k < 45; ++k)
        e.push_back(std::to_string(borderWidth(k)));
    return e;
}

// --- Access to the node's records -------------------------------------------------------------

AreaRecord& area(const Node& n) {
    // Each accessor reaches into n.state.model through a const Node, so write callbacks change the
    // model in place and setField's snapshot covers their changes.
    return n.state.model.area(n.p, n.a);
}
FontRecord& font(const Node& n) {
    return n.state.model.font(n.p, n.a);
}
std::string& text(const Node& n) {
    return n.state.model.text(n.p, n.a);
}
BorderRecord& border(const Node& n) {
    // Area 0 stands for the programme itself, whose header record serves as the programme's
    // border.
    return n.a == 0 ? n.state.model.program(n.p).header : n.state.model.areaBorder(n.p, n.a);
}
bool twoColour(const Node& n) {
    return n.state.params.twoColour();
}
std::uint8_t byte(int v) {
    // Plain truncation to 8 bits: 300 becomes 44.
    return static_cast<std::uint8_t>(v);
}

// FieldValue carries a number and a text; which of them a row uses depends on its value kind.
FieldValue number(int v) {
    return {v, {}};
}
FieldValue onOff(bool on) {
    return {on ? 1 : 0, {}};
}
FieldValue textValue(std::string t) {
    return {0, std::move(t)};
}

Refusal notChangeable(std::string_view label, std::string_view why) {
    return std::string(label) + "不能修改：" + std::string(why);
}

// What the border group shows; reading never stores the "no border" of an invalid pattern.
BorderView borderView(const Node& n) {
    // showBorder changes the record it is given, which normaliseAsShown relies on; here it works
    // on a copy.
    BorderRecord copy = border(n);
    return showBorder(copy, n.state.params.modelCode());
}

// A change of an area's room: its content follows (a trial leaves the content files alone).
void afterSize(Node& n) {
    // In a trial only a timer is resized; the graphic-text and animation follow-ups, which rewrite
    // files, are skipped.
    if (!n.trial)
        followSizeChange(n.state, n.ui, n.home, n.p, n.a);
    else if (areaTypeOf(n.state.model.name(n.p, n.a)) == AreaType::Timer)
        resizeTimer(n.state, n.p, n.a);
}

// A border change: a programme's areas stay inside its border, an area's content takes its room.
void afterBorder(Node& n) {
    // areaCount comes from the node, so only that many areas of the programme are fitted.
    if (n.a == 0)
        fitAreasIntoProgrammeBorder(n.state, n.p, n.areaCount);
    else
        afterSize(n);
}

Refusal borderOffered(const Node& n) {
    // Every border row but the switch itself uses this, so all of them are refused while the
    // border is off.
    if (!borderView(n).on)
        return std::string("未选流水边框");
    return std::nullopt;
}

Refusal colourOffered(const Node& n) {
    if (!twoColour(n))
        return std::string("单色屏只用红色");
    return std::nullopt;
}

Refusal sizeFollowsContent(const Node& n) {
    // Width is refused for clocks, timers and dials; the height row has its own rule, which
    // refuses only timers.
    switch (areaTypeOf(n.state.model.name(n.p, n.a))) {
    case AreaType::Clock:
    case AreaType::Timer:
        return std::string("大小随内容而定");
    case AreaType::Dial:
        return std::string("表盘的长随高而定");
    default:
        return std::nullopt;
    }
}

PositionContext positionContext(const Node& n) {
    // The limits use the programme border's width on both sides of the display; the dial flag lets
    // commitHeight also bound a dial by the columns from its left edge to the border.
    PositionContext c;
    c.displayWidth = n.state.displayWidth();
    c.displayHeight = n.state.displayHeight();
    c.border = borderWidth(n.state.model.program(n.p).header.pattern());
    c.dial = areaTypeOf(n.state.model.name(n.p, n.a)) == AreaType::Dial;
    return c;
}

std::string between(std::string_view label, int from, int to) {
    return std::string(label) + "应在" + std::to_string(from) + "到" + std::to_string(to) + "之间";
}

// A timer's date and time, as the panel's up/down buttons keep them: stepping by 0 normalises a
// well-formed value to itself, anything else comes back changed.
bool wellFormed(std::string_view v, std::string_view shape) {
    // Each '9' in shape takes any digit and every other character must match exactly: "9999-99-99"
    // accepts "2030-12-31" and rejects "2030/12/31" or "2030-1-31".
    if (v.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (shape[i] == '9' ? (v[i] < '0' || v[i] > '9') : v[i] != shape[i])
            return false;
    return true;
}

void resize(Node& n) {
    resizeToContent(n.state, n.p, n.a);
}

Refusal writeTimerText(Node& n, void (*edit)(TimerText&, const std::string&), const std::string& v) {
    // The timer's text holds date, time and fixed text together; one part is replaced and the rest
    // rejoined unchanged, then the timer is resized to its new content.
    TimerText t = splitTimerText(text(n));
    edit(t, v);
    text(n) = joinTimerText(t);
    resize(n);
    return std::nullopt;
}

std::filesystem::path folderOf(const Node& n) {
    return areaFolderOf(n.state, n.home, n.p, n.a);
}

// Fields that write one byte of the area record and need nothing else (colours, sizes of a dial).
template <int Index> FieldValue readByte(const Node& n) {
    // The same byte means different things by area type: byte 12 is a text's stay, a clock's week
    // format and a dial's week colour.
    return number(area(n).b[Index]);
}
// A colour as its list shows it: red on a single-colour screen.
template <int Index> FieldValue readColour(const Node& n) {
    // On a single-colour screen the stored byte is ignored and entry 1 is shown.
    return number(twoColour(n) ? area(n).b[Index] : 1);
}
template <int Index> Refusal writeByte(Node& n, const FieldValue& v) {
    // Through setField, v.number is an index already checked against the row's list.
    area(n).b[Index] = byte(v.number);
    return std::nullopt;
}

template <ClockPart Part> Refusal clockPartShown(const Node& n) {
    static constexpr std::array<std::string_view, 3> names = {"未选日期", "未选星期", "未选时间"};
    // Part must lie in 0 to 2, as it indexes names as well as choosing the selector bit.
    if (!(area(n).selector() & (1u << Part)))
        return std::string(names[Part]);
    return std::nullopt;
}
template <ClockPart Part> Refusal clockColourOffered(const Node& n) {
    // A hidden part refuses first, so its message wins over the single-colour one.
    if (auto r = clockPartShown<Part>(n))
        return r;
    return colourOffered(n);
}

template <int Bit> Refusal writeTimerUnit(Node& n, const FieldValue& v) {
    // Bit is the unit's bit in the variant byte: 3 days, 2 hours, 1 minutes, 0 seconds, the masks
    // 8, 4, 2 and 1 the switches read. setTimerUnit refuses to clear the last unit shown, and only
    // an accepted change resizes the timer.
    if (!setTimerUnit(area(n), Bit, v.number != 0))
        return std::string("至少要显示一个计时单位");
    resize(n);
    return std::nullopt;
}

// --- The table --------------------------------------------------------------------------------

const std::vector<Field>& table() {
    // Built once on first use. Row order is the order of fieldsOf and fieldHelp; where a key
    // appears twice, as "size" does, fieldOf takes the first row whose mask fits the node.
    static const std::vector<Field> t = {
        // Programme: play mode.
        {"play.mode", "播放方式", OnProgramme, ValueKind::List, "how the programme plays",
         [](const Node*) { return listOf(kPlayModes); },
         [](const Node& n) { return number(n.state.model.program(n.p).header.playMode() == 1 ? 1 : 0); },
         nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The read shows 1 only for play mode 1; any other stored mode shows as entry 0.
             setPlayMode(n.state.model.program(n.p).header, v.number);
             return std::nullopt;
         }},
        {"play.seconds", "定长播放时间", OnProgramme, ValueKind::Number,
         "fixed play time in seconds, 1..50000", nullptr,
         [](const Node& n) {
             // A copy, so normalising for display stores nothing; outside fixed-length mode the
             // field shows 200.
             BorderRecord h = n.state.model.program(n.p).header;
             if (h.playMode() != 1)
                 return number(200);
             normalisePlaySeconds(h);
             return number(h.playSeconds());
         },
         [](const Node& n) -> Refusal {
             // Refused unless the play mode reads 1, so the seconds can only be set after
             // play.mode has been set to its second entry.
             if (n.state.model.program(n.p).header.playMode() != 1)
                 return std::string("顺序播放");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // Takes the raw text; setPlaySeconds does the parsing and the range check.
             if (!setPlaySeconds(n.state.model.program(n.p).header, v.text))
                 return between("定长播放时间", 1, 50000);
             return std::nullopt;
         }},

        // Position and size of an area.
        {"x", "起点x", OnAreas, ValueKind::Number, "first column", nullptr,
         [](const Node& n) { return number(area(n).left()); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             const PositionContext c = positionContext(n);
             AreaRecord& r = area(n);
             // commitX parses v.text itself; the message's range keeps the area inside the border:
             // display 128, border 2, width 64 allows 2 to 62.
             if (!commitX(r, v.text, r.width(), c))
                 return between("起点x", c.border, c.displayWidth - c.border - r.width());
             return std::nullopt;
         }},
        {"y", "起点y", OnAreas, ValueKind::Number, "first row", nullptr,
         [](const Node& n) { return number(area(n).top()); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             const PositionContext c = positionContext(n);
             AreaRecord& r = area(n);
             // The same rule down the rows: display 32, border 0, height 16 allows 0 to 16.
             if (!commitY(r, v.text, r.height(), c))
                 return between("起点y", c.border, c.displayHeight - c.border - r.height());
             return std::nullopt;
         }},
        {"width", "长", OnAreas, ValueKind::Number,
         "width in LEDs, at least 16 (clocks, dials, timers: follows)", nullptr,
         [](const Node& n) { return number(area(n).width()); }, sizeFollowsContent,
         [](Node& n, const FieldValue& v) -> Refusal {
             const PositionContext c = positionContext(n);
             // The message range runs from 16 to the columns left: display 128, border 2, left 10
             // gives 16 to 116.
             if (!commitWidth(area(n), v.text, area(n).left(), c))
                 return between("长", 16, c.displayWidth - c.border - area(n).left());
             // Only an accepted width triggers the follow-ups, so a refused value leaves the
             // content files alone.
             afterSize(n);
             return std::nullopt;
         }},
        {"height", "高", OnAreas, ValueKind::Number,
         "height in LEDs, at least 16 (dials 24, width follows; timers: follows)", nullptr,
         [](const Node& n) { return number(area(n).height()); },
         [](const Node& n) -> Refusal {
             if (areaTypeOf(n.state.model.name(n.p, n.a)) == AreaType::Timer)
                 return std::string("大小随内容而定");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             const PositionContext c = positionContext(n);
             const AreaRecord& r = area(n);
             if (!commitHeight(area(n), v.text, r.top(), r.left(), c)) {
                 // A dial's upper bound is also limited by the columns to its right, since its
                 // width follows its height: display 128x32, border 0, top 0, left 100 gives
                 // min(32, 28) = 28, with a floor of 24.
                 int most = c.displayHeight - c.border - r.top();
                 if (c.dial)
                     most = std::min(most, c.displayWidth - c.border - r.left());
                 return between("高", c.dial ? 24 : 16, most);
             }
             afterSize(n);
             return std::nullopt;
         }},

        // Text and graphic-text areas.
        {"text", "文本", OnText, ValueKind::Text, "the text (read only here: brixelctl text writes it)",
         nullptr, [](const Node& n) { return textValue(text(n)); },
         [](const Node&) -> Refusal { return std::string("请用 brixelctl text"); }, nullptr},
        {"font", "字体", OnText | OnClock | OnDial | OnTimer, ValueKind::List, "the system's font names",
         fonts, [](const Node& n) { return number(font(n).fontIndex()); },
         [](const Node& n) -> Refusal {
             const AreaType t = areaTypeOf(n.state.model.name(n.p, n.a));
             // Clocks and timers are refused; text and dial areas may change font.
             if (t == AreaType::Clock || t == AreaType::Timer)
                 return std::string("固定为宋体");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // The font index is stored as given, without the byte cast the size gets.
             font(n).setFontIndex(v.number);
             return std::nullopt;
         }},
        {"size", "大小", OnText, ValueKind::List, "font size in points", textSizes,
         [](const Node& n) { return number(font(n).sizeIndex()); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The stored byte is the list index, points minus 5: 12 points is index 7.
             font(n).setSizeIndex(byte(v.number));
             return std::nullopt;
         }},
        {"size", "大小", OnClock | OnTimer, ValueKind::List, "font size in points; the area follows",
         smallSizes, [](const Node& n) { return number(font(n).sizeIndex()); },
         [](const Node& n) -> Refusal {
             // A clock on model code 18 keeps its size; normaliseAsShown also pins its index to 4.
             if (areaTypeOf(n.state.model.name(n.p, n.a)) == AreaType::Clock &&
                 n.state.params.modelCode() == 18)
                 return std::string("本型号控制卡的时钟大小固定");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             font(n).setSizeIndex(byte(v.number));
             resize(n);
             return std::nullopt;
         }},
        {"style", "字型", OnText, ValueKind::List, "font style", [](const Node*) { return listOf(kStyles); },
         [](const Node& n) { return number(font(n).style()); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             font(n).setStyle(byte(v.number));
             return std::nullopt;
         }},
        {"colour", "颜色", OnText | OnTimer, ValueKind::List, "text colour", colours, readColour<9>,
         colourOffered, writeByte<9>},
        {"effect", "特效", OnText | OnGraphic, ValueKind::List,
         "entry effect (21 on model code 18); sets speed and stay", effects,
         [](const Node& n) {
             // The read normalises a copy, passing 13 for graphic text and 5 for text, so the
             // effect shown is the normalised one while the record itself is left as it is.
             const bool graphic = areaTypeOf(n.state.model.name(n.p, n.a)) == AreaType::GraphicText;
             AreaRecord r = area(n);
             normaliseEffect(r, effectCountFor(n.state.params.modelCode()), graphic ? 13 : 5);
             return number(r.effect());
         },
         nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             applyEffect(area(n), v.number);
             return std::nullopt;
         }},
        {"speed", "速度", OnText | OnGraphic | OnAnimation, ValueKind::List, "effect or frame speed", speeds,
         readByte<11>, nullptr, writeByte<11>},
        {"stay", "停留时间", OnText | OnGraphic, ValueKind::List, "stay time in seconds", stayTimes,
         readByte<12>,
         [](const Node& n) -> Refusal {
             // The effect tested is the record's own, which setField has already put through
             // normaliseAsShown.
             if (area(n).effect() == 0)
                 return std::string("特效为静止显示");
             return std::nullopt;
         },
         writeByte<12>},
        {"item", "图文内容", OnGraphic, ValueKind::List, "the selected item of the item list",
         [](const Node* n) {
             if (!n)
                 return Entries{};
             // Every call builds a fresh GraphicTextItems from the area's folder, so the entries
             // reflect the files at that moment; without a node the list is empty.
             return GraphicTextItems(n->state, n->ui, folderOf(*n), n->p, n->a).items();
         },
         [](const Node& n) {
             return number(GraphicTextItems(n.state, n.ui, folderOf(n), n.p, n.a).selected());
         },
         nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The write selects by clicking the list at the index, as the panel's list would.
             GraphicTextItems(n.state, n.ui, folderOf(n), n.p, n.a).click(v.number);
             return std::nullopt;
         }},
        {"file", "动画列表", OnAnimation, ValueKind::List, "the selected file of the animation list",
         [](const Node* n) {
             if (!n)
                 return Entries{};
             // Built afresh per call like the item list; its entries are the same ones
             // reconvertAnimationsForNewSize walks by position.
             return AnimationList(n->state, n->ui, folderOf(*n), n->p, n->a).entries();
         },
         [](const Node& n) { return number(AnimationList(n.state, n.ui, folderOf(n), n.p, n.a).selected()); },
         nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             AnimationList(n.state, n.ui, folderOf(n), n.p, n.a).click(v.number);
             return std::nullopt;
         }},

        // Clocks: the parts shown, their formats and colours; the clock follows its content.
        {"clock.date", "日期", OnClock, ValueKind::Switch, "date shown", nullptr,
         [](const Node& n) { return onOff(area(n).selector() & 1); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // Each clock switch toggles its part and then lets the clock take the size of its new
             // content.
             setClockPart(area(n), ClockDate, v.number != 0);
             resize(n);
             return std::nullopt;
         }},
        {"clock.week", "星期", OnClock, ValueKind::Switch, "week day shown", nullptr,
         [](const Node& n) { return onOff(area(n).selector() & 2); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             setClockPart(area(n), ClockWeek, v.number != 0);
             resize(n);
             return std::nullopt;
         }},
        {"clock.time", "时间", OnClock, ValueKind::Switch, "time shown", nullptr,
         [](const Node& n) { return onOff(area(n).selector() & 4); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             setClockPart(area(n), ClockTime, v.number != 0);
             resize(n);
             return std::nullopt;
         }},
        {"clock.date.format", "日期格式", OnClock, ValueKind::List, "date format",
         [](const Node*) { return listOf(DateFormatTable); }, readByte<0>, clockPartShown<ClockDate>,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The date, week and time formats go through setVariant, setStay and setClearEffect
             // and are read back as bytes 0, 12 and 13; each change resizes the clock.
             area(n).setVariant(byte(v.number));
             resize(n);
             return std::nullopt;
         }},
        {"clock.week.format", "星期格式", OnClock, ValueKind::List, "week format",
         [](const Node*) { return listOf(kWeekFormats); }, readByte<12>, clockPartShown<ClockWeek>,
         [](Node& n, const FieldValue& v) -> Refusal {
             area(n).setStay(byte(v.number));
             resize(n);
             return std::nullopt;
         }},
        {"clock.time.format", "时间格式", OnClock, ValueKind::List, "time format",
         [](const Node*) { return listOf(TimeFormatTable); }, readByte<13>, clockPartShown<ClockTime>,
         [](Node& n, const FieldValue& v) -> Refusal {
             area(n).setClearEffect(byte(v.number));
             resize(n);
             return std::nullopt;
         }},
        {"clock.date.colour", "日期颜色", OnClock, ValueKind::List, "date colour", colours, readColour<9>,
         clockColourOffered<ClockDate>, writeByte<9>},
        {"clock.week.colour", "星期颜色", OnClock, ValueKind::List, "week colour", colours, readColour<10>,
         clockColourOffered<ClockWeek>, writeByte<10>},
        {"clock.time.colour", "时间颜色", OnClock, ValueKind::List, "time colour", colours, readColour<11>,
         clockColourOffered<ClockTime>, writeByte<11>},
        {"clock.layout", "显示方式", OnClock, ValueKind::List, "lines",
         [](const Node*) { return listOf(kClockLayouts); }, readByte<14>, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The layout index reads back as byte 14 and resizes the clock, since its number of
             // lines changes its shape.
             area(n).setLayout(byte(v.number));
             resize(n);
             return std::nullopt;
         }},

        // Dials.
        {"dial.colour", "表盘颜色", OnDial, ValueKind::List, "dial colour", colours, readColour<9>,
         colourOffered, writeByte<9>},
        {"dial.face", "表盘样式", OnDial, ValueKind::List, "dial face",
         [](const Node*) { return listOf(kDialFaces); },
         [](const Node& n) { return number(dialFace(area(n))); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             setDialFace(area(n), v.number);
             return std::nullopt;
         }},
        {"dial.background", "背景文字", OnDial, ValueKind::Switch, "background text shown (off resets it)",
         nullptr, [](const Node& n) { return onOff(dialBackgroundShown(area(n))); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // setDialBackground is given the font and text records as well as the area, so
             // turning the background off can reset them.
             setDialBackground(area(n), font(n), text(n), v.number != 0);
             return std::nullopt;
         }},
        {"dial.background.text", "背景文字", OnDial, ValueKind::Text,
         "background text, at most 20 characters", nullptr, [](const Node& n) { return textValue(text(n)); },
         [](const Node& n) -> Refusal {
             if (!dialBackgroundShown(area(n)))
                 return std::string("未选背景文字");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // The limit counts UTF-16 units of the converted text, so a character outside the
             // Basic Multilingual Plane counts as two.
             if (QString::fromStdString(v.text).size() > kDialTextMax)
                 return "背景文字最多" + std::to_string(kDialTextMax) + "个字";
             // Stored as given; the single-line check in writeShownField is the only other rule.
             text(n) = v.text;
             return std::nullopt;
         }},
        {"dial.background.size", "背景文字大小", OnDial, ValueKind::List, "background text size in points",
         smallSizes, [](const Node& n) { return number(font(n).sizeIndex()); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The background size lives in the area's font record, as a text area's size does, as
             // an index into the 8 to 24 list.
             font(n).setSizeIndex(byte(v.number));
             return std::nullopt;
         }},
        {"dial.background.colour", "背景文字颜色", OnDial, ValueKind::List, "background text colour", colours,
         readColour<10>, colourOffered, writeByte<10>},
        {"dial.date", "日期", OnDial, ValueKind::Switch, "date shown", nullptr,
         [](const Node& n) { return onOff(dialDateShown(area(n))); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // Dial date and week switches change no size, unlike a clock's parts.
             setDialDate(area(n), v.number != 0);
             return std::nullopt;
         }},
        {"dial.date.format", "日期格式", OnDial, ValueKind::List, "date format",
         [](const Node*) { return listOf(DateFormatTable); },
         [](const Node& n) { return number(dialDateShown(area(n)) ? area(n).variant() : 11); },
         [](const Node& n) -> Refusal {
             // While the date is hidden, the format and size reads show fixed indexes (11 and 2)
             // instead of the stored bytes.
             if (!dialDateShown(area(n)))
                 return std::string("未选日期");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             setDialDateFormat(area(n), v.number);
             return std::nullopt;
         }},
        {"dial.date.size", "日期大小", OnDial, ValueKind::List, "date size in points", smallSizes,
         [](const Node& n) { return number(dialDateShown(area(n)) ? area(n).clearEffect() : 2); },
         [](const Node& n) -> Refusal {
             // The dial date's size and colour are stored in bytes 13 and 11, read through
             // clearEffect() and speed() when the date is shown.
             if (!dialDateShown(area(n)))
                 return std::string("未选日期");
             return std::nullopt;
         },
         writeByte<13>},
        {"dial.date.colour", "日期颜色", OnDial, ValueKind::List, "date colour", colours,
         [](const Node& n) { return number(dialDateShown(area(n)) && twoColour(n) ? area(n).speed() : 1); },
         colourOffered, writeByte<11>},
        {"dial.week", "星期", OnDial, ValueKind::Switch, "week day shown", nullptr,
         [](const Node& n) { return onOff(dialWeekShown(area(n))); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             setDialWeek(area(n), v.number != 0);
             return std::nullopt;
         }},
        {"dial.week.format", "星期格式", OnDial, ValueKind::List, "week format",
         [](const Node*) { return listOf(kWeekFormats); },
         [](const Node& n) { return number(dialWeekShown(area(n)) ? (area(n).selector() >> 4) & 1 : 0); },
         [](const Node& n) -> Refusal {
             if (!dialWeekShown(area(n)))
                 return std::string("未选星期");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // The week format is bit 4 of the selector; the week size and colour are bytes 14 and
             // 12, read through layout() and stay().
             setDialWeekFormat(area(n), v.number);
             return std::nullopt;
         }},
        {"dial.week.size", "星期大小", OnDial, ValueKind::List, "week size in points", smallSizes,
         [](const Node& n) { return number(dialWeekShown(area(n)) ? area(n).layout() : 2); },
         [](const Node& n) -> Refusal {
             if (!dialWeekShown(area(n)))
                 return std::string("未选星期");
             return std::nullopt;
         },
         writeByte<14>},
        {"dial.week.colour", "星期颜色", OnDial, ValueKind::List, "week colour", colours,
         [](const Node& n) { return number(dialWeekShown(area(n)) && twoColour(n) ? area(n).stay() : 1); },
         colourOffered, writeByte<12>},

        // Timers; the timer follows its content.
        {"timer.date", "目标日期", OnTimer, ValueKind::Text, "target date YYYY-MM-DD, years 2000..2099",
         nullptr, [](const Node& n) { return textValue(splitTimerText(text(n)).date); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The shape test comes first, so stepDate only sees digit strings of the right
             // layout; any value that stepping by 0 changes is refused.
             if (!wellFormed(v.text, "9999-99-99") || stepDate(v.text, DatePart::Day, 0) != v.text)
                 return std::string("目标日期应为2000-01-01到2099-12-31之间的YYYY-MM-DD");
             return writeTimerText(
                 n, [](TimerText& t, const std::string& s) { t.date = s; }, v.text);
         }},
        {"timer.time", "目标时间", OnTimer, ValueKind::Text, "target time HH:MM:SS", nullptr,
         [](const Node& n) { return textValue(splitTimerText(text(n)).time); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             if (!wellFormed(v.text, "99:99:99") || stepTime(v.text, TimePart::Seconds, 0) != v.text)
                 return std::string("目标时间应为00:00:00到23:59:59之间的HH:MM:SS");
             return writeTimerText(
                 n, [](TimerText& t, const std::string& s) { t.time = s; }, v.text);
         }},
        {"timer.days", "天", OnTimer, ValueKind::Switch, "days shown", nullptr,
         [](const Node& n) { return onOff(area(n).variant() & 8); }, nullptr, writeTimerUnit<3>},
        {"timer.hours", "小时", OnTimer, ValueKind::Switch, "hours shown", nullptr,
         [](const Node& n) { return onOff(area(n).variant() & 4); }, nullptr, writeTimerUnit<2>},
        {"timer.minutes", "分", OnTimer, ValueKind::Switch, "minutes shown", nullptr,
         [](const Node& n) { return onOff(area(n).variant() & 2); }, nullptr, writeTimerUnit<1>},
        {"timer.seconds", "秒", OnTimer, ValueKind::Switch, "seconds shown", nullptr,
         [](const Node& n) { return onOff(area(n).variant() & 1); }, nullptr, writeTimerUnit<0>},
        {"timer.fixed", "固定文字", OnTimer, ValueKind::Switch, "fixed text shown (off empties it)", nullptr,
         [](const Node& n) { return onOff(timerFixedShown(area(n))); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // setTimerFixedText gets the text record as well, so turning the fixed text off can
             // empty its part; the timer is then resized.
             setTimerFixedText(area(n), text(n), v.number != 0);
             resize(n);
             return std::nullopt;
         }},
        {"timer.fixed.text", "固定文字", OnTimer, ValueKind::Text, "the fixed text", nullptr,
         [](const Node& n) { return textValue(splitTimerText(text(n)).fixed); },
         [](const Node& n) -> Refusal {
             if (!timerFixedShown(area(n)))
                 return std::string("未选固定文字");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // Only the single-line rule applies; any text is accepted and the timer resized.
             return writeTimerText(
                 n, [](TimerText& t, const std::string& s) { t.fixed = s; }, v.text);
         }},
        {"timer.layout", "显示方式", OnTimer, ValueKind::List, "lines",
         [](const Node*) { return listOf(kTimerLayouts); }, readByte<14>, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // The same byte 14 as the clock layout, with two entries instead of three.
             area(n).setLayout(byte(v.number));
             resize(n);
             return std::nullopt;
         }},

        // The flowing border of a programme or an area.
        {"border", "流水边框", OnAll, ValueKind::Switch, "flowing border shown", nullptr,
         [](const Node& n) { return onOff(borderView(n).on); }, nullptr,
         [](Node& n, const FieldValue& v) -> Refusal {
             // Turning on passes whether this is a programme border; either way the programme's
             // areas are refitted or the area's content follows.
             if (v.number)
                 borderOn(border(n), n.a == 0);
             else
                 borderOff(border(n));
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.kind", "纯色/花色", OnAll, ValueKind::List, "single-colour or multi-colour patterns",
         [](const Node*) { return listOf(kBorderKinds); },
         [](const Node& n) { return number(borderView(n).multiColour ? 1 : 0); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // This refusal is built with notChangeable here, since setField returns a write's
             // refusal unchanged.
             if (v.number == 1 && !twoColour(n))
                 return notChangeable("花色", "单色屏只用纯色边框");
             if (v.number == 1)
                 chooseMultiColourBorder(border(n));
             else
                 chooseSingleColourBorder(border(n));
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.pattern", "纯色边框", OnAll, ValueKind::List,
         "single-colour pattern, shown by its width (5 patterns on model code 18)", singlePatterns,
         [](const Node& n) { return number(borderView(n).pattern); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             if (borderView(n).multiColour)
                 return std::string("已选花色");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // The last argument picks the single-colour (false) or multi-colour (true) set that
             // the index refers to.
             setBorderPattern(border(n), v.number, false);
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.multi", "花色边框", OnAll, ValueKind::List, "multi-colour pattern, shown by its width",
         multiPatterns, [](const Node& n) { return number(borderView(n).multiPattern); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             if (!borderView(n).multiColour)
                 return std::string("已选纯色");
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             setBorderPattern(border(n), v.number, true);
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.colour", "边框颜色", OnAll, ValueKind::List, "colour of a single-colour pattern", colours,
         [](const Node& n) { return number(borderView(n).colour); },
         [](const Node& n) -> Refusal {
             // The refusals run in a fixed order: border off first, then the wrong kind of
             // pattern, then a single-colour screen.
             if (auto r = borderOffered(n))
                 return std::string(*r);
             if (borderView(n).multiColour)
                 return std::string("已选花色");
             if (auto r = colourOffered(n))
                 return std::string(*r);
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             border(n).setColour(byte(v.number));
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.speed", "边框速度", OnAll, ValueKind::List, "border speed", speeds,
         [](const Node& n) { return number(borderView(n).speed); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             // Speed, motion, step and colour store the index byte as given and refit like any
             // other border change.
             border(n).setSpeed(byte(v.number));
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.motion", "边框方式", OnAll, ValueKind::List, "border motion",
         [](const Node*) { return listOf(kMotions); },
         [](const Node& n) { return number(borderView(n).motion); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             border(n).setMotion(byte(v.number));
             afterBorder(n);
             return std::nullopt;
         }},
        {"border.step", "边框步长", OnAll, ValueKind::List, "border step",
         [](const Node*) { return numbers(1, 8); }, [](const Node& n) { return number(borderView(n).step); },
         [](const Node& n) -> Refusal {
             if (auto r = borderOffered(n))
                 return std::string(*r);
             return std::nullopt;
         },
         [](Node& n, const FieldValue& v) -> Refusal {
             border(n).setStep(byte(v.number));
             afterBorder(n);
             return std::nullopt;
         }},
    };
    return t;
}

std::optional<int> plainNumber(std::string_view v) {
    // At most 9 digits, so the value fits an int; a leading sign, a space or trailing text makes
    // it not a plain number, and "-5" is refused by the n < 0 test.
    int n = 0;
    if (v.empty() || v.size() > 9)
        return std::nullopt;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || ptr != v.data() + v.size() || n < 0)
        return std::nullopt;
    return n;
}

std::string nodeName(const Node& n) {
    // Programmes are named by programNodeText, areas by their stored name.
    return n.a == 0 ? programNodeText(n.p) : n.state.model.name(n.p, n.a);
}

const Field* fieldOf(const Node& n, std::string_view key) {
    // Unlike findField, the row must also fit the node's kind, which is how the two "size" rows
    // are told apart.
    const unsigned kind = nodeKindOf(n);
    for (const Field& f : table())
        if (f.key == key && (f.nodes & kind))
            return &f;
    return nullptr;
}

} // namespace

unsigned nodeKindOf(const Node& node) {
    // Checks go from programme to area; an area whose name maps to no type gives 0, which setField
    // and writeField refuse as no node.
    if (!ScreenModel::validProgram(node.p))
        return 0;
    if (node.a == 0)
        return OnProgramme;
    if (!ScreenModel::valid(node.p, node.a))
        return 0;
    switch (areaTypeOf(node.state.model.name(node.p, node.a))) {
    case AreaType::Text:
        return OnText;
    case AreaType::GraphicText:
        return OnGraphic;
    case AreaType::Clock:
        return OnClock;
    case AreaType::Dial:
        return OnDial;
    case AreaType::Timer:
        return OnTimer;
    case AreaType::Animation:
        return OnAnimation;
    case AreaType::None:
        break;
    }
    return 0;
}

const std::vector<Field>& fieldTable() {
    return table();
}

const Field* findField(std::string_view key) {
    // Ignores node kinds and returns the first row with the key; used to tell an unknown key from
    // one this node lacks.
    for (const Field& f : table())
        if (f.key == key)
            return &f;
    return nullptr;
}

std::vector<const Field*> fieldsOf(const Node& node) {
    std::vector<const Field*> out;
    const unsigned kind = nodeKindOf(node);
    // The masks of rows that share a key do not overlap, so a node never gets two rows with one
    // key.
    for (const Field& f : table())
        if (f.nodes & kind)
            out.push_back(&f);
    return out;
}

FieldValue readField(const Field& field, const Node& node) {
    // For numbers, switches and lists the text is made here: a number as digits, a switch as on or
    // off, a list as its entry, or empty when the index lies outside the list.
    FieldValue v = field.read(node);
    switch (field.kind) {
    case ValueKind::Number:
        v.text = std::to_string(v.number);
        break;
    case ValueKind::Switch:
        v.text = v.number ? "on" : "off";
        break;
    case ValueKind::List: {
        // Lists are built with the node, so node-dependent ones such as the fonts are filled here.
        const Entries e = field.entries(&node);
        v.text = v.number >= 0 && v.number < static_cast<int>(e.size())
                     ? e[static_cast<std::size_t>(v.number)]
                     : std::string();
        break;
    }
    case ValueKind::Text:
        break;
    }
    return v;
}

namespace {

// What the panel stores when it shows a node, before any edit: an effect beyond the list, a play
// time out of range, a border pattern the model does not have, a clock size fixed by the model and
// the colours of a single-colour screen are put right.
void normaliseAsShown(Node& n) {
    // A programme has only its play time and its border normalised; the area fixes apply from here
    // on.
    if (n.a == 0) {
        BorderRecord& header = n.state.model.program(n.p).header;
        if (header.playMode() == 1)
            normalisePlaySeconds(header);
        // Unlike borderView, this stores what showBorder makes of the header.
        showBorder(header, n.state.params.modelCode());
        return;
    }
    const int code = n.state.params.modelCode();
    switch (areaTypeOf(n.state.model.name(n.p, n.a))) {
    case AreaType::Text:
        normaliseEffect(area(n), effectCountFor(code), 5);
        break;
    case AreaType::GraphicText:
        normaliseEffect(area(n), effectCountFor(code), 13);
        break;
    case AreaType::Clock:
        if (code == 18)
            font(n).setSizeIndex(4);
        break;
    default:
        break;
    }
    showBorder(border(n), code);
    // forceSingleColour runs on every area shown on a single-colour screen, before any value is
    // parsed.
    if (!twoColour(n))
        forceSingleColour(area(n), n.state.model.name(n.p, n.a));
}

std::optional<std::string> writeShownField(Node& node, std::string_view key, std::string_view value) {
    // Checked against every row first, so an unknown key and a key this node lacks get different
    // messages.
    if (!findField(key))
        return "没有这个属性：" + std::string(key);
    const Field* f = fieldOf(node, key);
    if (!f)
        return nodeName(node) + "没有属性" + std::string(key);

    // v.text starts as the raw value; only list and switch parsing fill v.number.
    FieldValue v;
    v.text = std::string(value);
    switch (f->kind) {
    case ValueKind::Number:
        break; // the panel's own rule parses the field's text
    case ValueKind::Text:
        // A carriage return or line feed anywhere refuses a text value.
        if (value.find_first_of("\r\n") != std::string_view::npos)
            return std::string(f->label) + "只能是一行";
        break;
    case ValueKind::Switch:
        // Exactly on, off, 1 or 0, case-sensitive, so "ON" is refused.
        if (value == "on" || value == "1")
            v.number = 1;
        else if (value == "off" || value == "0")
            v.number = 0;
        else
            return std::string(f->label) + "只能是on或off：" + std::string(value);
        break;
    case ValueKind::List: {
        const Entries e = f->entries(&node);
        // A plain number is always taken as the index, and only other text is looked up as an
        // exact entry: for the sizes 5 to 125, "7" means index 7 (12 points), never the entry "7".
        std::optional<int> index = plainNumber(value);
        if (!index) {
            const auto at = std::find(e.begin(), e.end(), value);
            if (at != e.end())
                index = static_cast<int>(at - e.begin());
        }
        // An index past the end is refused with the valid range: with 16 speeds, "16" is refused
        // while "16(慢)" finds index 15.
        if (!index || *index >= static_cast<int>(e.size())) {
            std::string msg = std::string(f->label) + "没有这一项：" + std::string(value);
            if (!e.empty())
                msg += "（可选0到" + std::to_string(e.size() - 1) + "）";
            return msg;
        }
        v.number = *index;
        // The text is replaced by the entry, so a write sees the list's own label whatever form
        // was given.
        v.text = e[static_cast<std::size_t>(*index)];
        break;
    }
    }

    // A list or a box set to what it shows already changes nothing, as in the panel.
    if ((f->kind == ValueKind::List || f->kind == ValueKind::Switch) && f->read(node).number == v.number)
        return std::nullopt;
    // notOffered is asked before write, so a refused field never reaches its write.
    if (f->notOffered)
        if (auto why = f->notOffered(node))
            return notChangeable(f->label, *why);
    // Read-only rows with no notOffered of their own end here.
    if (!f->write)
        return notChangeable(f->label, "只读");
    if (auto refused = f->write(node, v))
        return refused;
    // On a single-colour screen every colour of the area stays red, as the panel keeps it.
    if (node.a != 0 && !twoColour(node))
        forceSingleColour(area(node), node.state.model.name(node.p, node.a));
    return std::nullopt;
}

} // namespace

std::optional<std::string> setField(Node& node, std::string_view key, std::string_view value) {
    if (nodeKindOf(node) == 0) // not a programme or an area of a known type
        return std::string("没有这个节点");
    // A full copy of the model, restored on refusal so that neither the normalisation nor a
    // write's partial change stays behind.
    const ScreenModel before = node.state.model;
    normaliseAsShown(node);
    if (auto refused = writeShownField(node, key, value)) {
        node.state.model = before;
        return refused;
    }
    return std::nullopt;
}

std::optional<std::string> writeField(Node& node, std::string_view key, const FieldValue& value) {
    // A direct write: no normalisation, parsing, no-op check, notOffered test, single-colour
    // forcing or snapshot, and a row without a write is reported as missing.
    if (nodeKindOf(node) == 0)
        return std::string("没有这个节点");
    const Field* f = fieldOf(node, key);
    if (!f || !f->write)
        return nodeName(node) + "没有属性" + std::string(key);
    return f->write(node, value);
}

std::optional<std::pair<std::string, std::string>> splitAssignment(std::string_view pair) {
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c"; an empty key is refused
    // and an empty value is kept.
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return std::nullopt;
    return std::make_pair(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
}

std::string fieldHelp() {
    static constexpr std::array<std::pair<unsigned, std::string_view>, 7> kinds = {
        {{OnProgramme, "programme"},
         {OnText, "文本"},
         {OnGraphic, "图文"},
         {OnClock, "时钟"},
         {OnDial, "表盘"},
         {OnTimer, "计时"},
         {OnAnimation, "动画"}}};
    // Lists are printed with a null node, so the node-dependent ones (fonts, items, files) come
    // out empty, and the effect and pattern lists use model code 0.
    std::string out =
        "Fields (KEY=VALUE). A list takes its index or its exact entry (a plain number is always the\n"
        "index: size=7 is 12 points); a switch takes on or off (1 or 0).\n";
    // One line per row in table order, so both "size" rows appear.
    for (const Field& f : table()) {
        out += "  " + std::string(f.key) + "  (" + std::string(f.label) + "; ";
        std::string on;
        for (const auto& [bit, name] : kinds)
            if (f.nodes & bit)
                on += (on.empty() ? "" : ",") + std::string(name);
        out += on + ")  " + std::string(f.help);
        switch (f.kind) {
        case ValueKind::Number:
            out += "; a number";
            break;
        case ValueKind::Switch:
            out += "; on|off";
            break;
        case ValueKind::Text:
            out += "; a text";
            break;
        case ValueKind::List: {
            const Entries e = f.entries(nullptr);
            if (e.empty()) {
                out += "; index or entry";
            } else if (e.size() > 12 && e.front()[0] >= '0' && e.front()[0] <= '9') {
                out += "; 0.." + std::to_string(e.size() - 1) + " = " + e.front() + " .. " + e.back();
            } else {
                out += ":";
                for (std::size_t i = 0; i < e.size(); ++i)
                    out += " " + std::to_string(i) + " " + e[i];
            }
            break;
        }
        }
        // Rows without a write are marked, which includes the text row.
        if (!f.write)
            out += " (read only)";
        out += "\n";
    }
    return out;
}

} // namespace brixel::fields
