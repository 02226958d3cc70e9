#pragma once
// "gameEvent_onShowDamageText" comes with (actor, the hit's DamageRecord);
// the HUD reads it through this view: the amount of the hit and its flag
// word, whose bits 8 to 12 and 17 to 28 choose the colour and the words of
// the floating number.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"

#include <cstdint>

namespace Kiv::Solvane {

constexpr uint32_t kEventOnShowDamageText = 0x7655d4f0u;
static_assert(kEventOnShowDamageText == Kiv::Base::hashFnv1a("gameEvent_onShowDamageText"));

struct DamageTextRecord {
    float mAmount = 0.0f;
    uint64_t mFlags = 0;

    static DamageTextRecord of(const Kiv::Gameplay::DamageRecord& hit) { return {hit.amount(), hit.mFlags}; }
};

} // namespace Kiv::Solvane
