#pragma once
// The kinds of map ping: their icons, effect, sound, lifetime and category.
#include <cstdint>

namespace Kiv::Solvane {

struct PingKindInfo {
    uint8_t mKind = 0;
    const char* mpTrayIcon = nullptr; // null: none
    const char* mpMapIcon = nullptr;
    const char* mpEffect = nullptr; // null: none
    const char* mpSound = nullptr;
    float mLifetime = 0.0f;
    // Set: a marker stands under the pinging actor's plaque.
    uint8_t mbMarker = 0;
    uint32_t mCategory = 0;
};

// The descriptor of kinds 1 to 4; an empty one for any other kind.
const PingKindInfo& pingKindInfo(uint8_t kind);

} // namespace Kiv::Solvane
