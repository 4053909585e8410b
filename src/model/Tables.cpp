/*
 * Looks area names up in the shared tables. It finds slot codes by exact name, area types by the
 * type word a name contains, and the tree image of each type.
 */
#include "model/Tables.h"

namespace brixel {

int slotCode(std::string_view areaName) {
    for (std::size_t i = 0; i < SlotNameTable.size(); ++i)
        if (SlotNameTable[i] == areaName)
            return static_cast<int>(i) + 1;
    return 0;
}

AreaType areaTypeOf(std::string_view name) {
    // The first word found in this order decides, so a name holding two type words gets the
    // earlier type.
    if (name.find(kTextWord) != std::string_view::npos)
        return AreaType::Text;
    if (name.find(kGraphicTextWord) != std::string_view::npos)
        return AreaType::GraphicText;
    if (name.find(kClockWord) != std::string_view::npos)
        return AreaType::Clock;
    if (name.find(kDialWord) != std::string_view::npos)
        return AreaType::Dial;
    if (name.find(kTimerWord) != std::string_view::npos)
        return AreaType::Timer;
    if (name.find(kAnimationWord) != std::string_view::npos)
        return AreaType::Animation;
    return AreaType::None;
}

std::string_view typeWord(AreaType type) {
    switch (type) {
    case AreaType::Text:
        return kTextWord;
    case AreaType::GraphicText:
        return kGraphicTextWord;
    case AreaType::Clock:
        return kClockWord;
    case AreaType::Dial:
        return kDialWord;
    case AreaType::Timer:
        return kTimerWord;
    case AreaType::Animation:
        return kAnimationWord;
    case AreaType::None:
        break;
    }
    // None, and any value outside the enumerators, gives an empty view.
    return {};
}

int areaImageIndex(AreaType type) {
    switch (type) {
    case AreaType::Text:
        return 1;
    case AreaType::GraphicText:
        return 2;
    case AreaType::Dial:
        return 5;
    case AreaType::Timer:
        return 17;
    case AreaType::Animation:
        return 18;
    case AreaType::Clock:
        return 19;
    case AreaType::None:
        break;
    }
    // None shares image 1 with Text.
    return 1;
}

} // namespace brixel
