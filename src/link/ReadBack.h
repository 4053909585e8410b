#pragma once
// The card's answer to "read back screen parameters" (155), checked against what the screen
// dialog offers for the card's model.

#include "model/ScreenParams.h"

#include <cstdint>
#include <optional>
#include <span>

namespace brixel::link {

inline constexpr const char* kTextReadBackOk = "回读屏参成功";
inline constexpr const char* kTextReadBackWrong = "屏参参数有误";

struct ReadBackParams {
    int cardAddress = 1; // shown as n + "号显示屏"
    // The screen's parameters with the card's model, size, polarities, scan and colours.
    ScreenParams params;
};

// Model list index of a model code the card reports, nullopt for a code no model has.
std::optional<int> modelIndexOfCode(int code);

// Decodes reply bytes 1..10 into `current` (link mode and addresses stay). nullopt when any byte
// is outside what the screen dialog offers for the card's model.
std::optional<ReadBackParams> decodeReadBack(std::span<const std::uint8_t> reply,
                                             const ScreenParams& current);

} // namespace brixel::link
