#pragma once
// The record that comes with "gameEvent_onShowDamageText" (actor, record):
// the amount of the hit and its flag word, whose bits 8 to 12 and 17 to 28
// choose the colour and the words of the floating number.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

constexpr uint32_t kEventOnShowDamageText = 0x7655d4f0u;
static_assert(kEventOnShowDamageText == Kiv::Base::hashFnv1a("gameEvent_onShowDamageText"));

struct DamageTextRecord {
    float mAmount = 0.0f;
    uint64_t mFlags = 0;
};

} // namespace Kiv::Solvane
