#pragma once
// Every field of a programme node and of each area type, by a stable English key: which nodes have
// it, how it reads (a number, a list index with the list entry the properties panel shows, on/off,
// or a text) and how it is written: through the panel's own rules (model/PanelRules.h) and the
// panel's follow-up work (fields/AreaFollowUp.h). `brixelctl show` and `set` are built on it, and
// `set --help` prints it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brixel {

struct AppState;
class UserInterface;

namespace fields {

// The node a field belongs to: programme p (a = 0) or its area a.
struct Node {
    AppState& state;
    UserInterface& ui;
    std::filesystem::path home;
    int p = 0;
    int a = 0;
    int areaCount = 0; // areas of programme p: a new programme border keeps them inside
    // A trial writes the records only: the files of graphic-text items and animations are not
    // made again for a new size. A command tries all its fields this way before it writes any.
    bool trial = false;
};

// Node kinds, as bits of Field::nodes.
enum NodeKind : unsigned {
    OnProgramme = 1,
    OnText = 2,
    OnGraphic = 4,
    OnClock = 8,
    OnDial = 16,
    OnTimer = 32,
    OnAnimation = 64,
    OnAreas = OnText | OnGraphic | OnClock | OnDial | OnTimer | OnAnimation,
    OnAll = OnProgramme | OnAreas,
};
// The kind of a node; 0 when (p, a) holds no area of a known type.
unsigned nodeKindOf(const Node& node);

enum class ValueKind { Number, List, Switch, Text };

struct FieldValue {
    int number = 0;   // a number, a list index (-1: nothing chosen), or 1/0 for on/off
    std::string text; // the list entry, "on"/"off", the text, or the number in decimal
};

struct Field {
    std::string_view key;
    std::string_view label; // the panel's caption of the control
    unsigned nodes;
    ValueKind kind;
    std::string_view help;
    // List entries as the panel's list shows them; without a node, the full list (for the help).
    std::vector<std::string> (*entries)(const Node* node) = nullptr;
    FieldValue (*read)(const Node& node) = nullptr;
    // Why the panel does not offer the control for this node now (disabled, read-only), if so; the
    // refusal reads label + "不能修改：" + the reason.
    std::optional<std::string> (*notOffered)(const Node& node) = nullptr;
    // Writes a value already parsed for the field; returns the refusal message, if any.
    std::optional<std::string> (*write)(Node& node, const FieldValue& value) = nullptr;
};

const std::vector<Field>& fieldTable();
const Field* findField(std::string_view key);
// The fields of a node, in table order.
std::vector<const Field*> fieldsOf(const Node& node);

// A field's value with its text filled in.
FieldValue readField(const Field& field, const Node& node);

// Parses VALUE (a number; a list index or the list's exact entry; on/off; a text) and writes it as
// the panel would. Returns the message of a refusal (unknown key, a key the node does not have, a
// value out of range, a control the panel does not offer now); the records are then as before.
std::optional<std::string> setField(Node& node, std::string_view key, std::string_view value);

// Writes a value the properties panel's control chose (a list index, 1/0 for a box, a field's
// text) through the field's rule and follow-up work, without the parsing and the checks of
// setField: the panel offers only what it allows. Returns the rule's refusal, if any.
std::optional<std::string> writeField(Node& node, std::string_view key, const FieldValue& value);

// "KEY=VALUE" split at the first '='; nothing when there is none or the key is empty.
std::optional<std::pair<std::string, std::string>> splitAssignment(std::string_view pair);

// Every key with its nodes, its values and its meaning, generated from the table.
std::string fieldHelp();

} // namespace fields
} // namespace brixel
