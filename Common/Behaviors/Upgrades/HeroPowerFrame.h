#pragma once
// What the hero power definitions share (the masteries, affinities and
// partner powers of each hero, the common masteries and their
// sub-definitions): the stats key of a name, the stats record a definition
// reads (a "_Payload" sub-definition reads its parent's), its float slots
// 0 to 20, the level of a partner power, and the checks and factors that
// several heroes' powers use alike.
//
// The opening steps themselves are `UpgradeOpenings::power`; the partner
// powers' values by level are the `UpgradeValues` instances. A missing or
// mistyped stats record reads as all 0 with one Error line; an actor
// without a buff set carries nothing. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <string_view>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroPowerFrame {

// The float slots the definitions read.
constexpr uint32_t kSlotCount = 21;

// FNV-1a of "*" + name + "*", the design data's symbol of a definition.
constexpr uint32_t statsKey(std::string_view name)
{
    uint32_t hash = Kiv::Base::kFnv1aOffset;
    auto step = [&hash](char c) { hash = (hash ^ uint8_t(c)) * Kiv::Base::kFnv1aPrime; };
    step('*');
    for (const char c : name)
        step(c);
    step('*');
    return hash;
}

// The definition whose record the name reads: the parent of a "_Payload"
// sub-definition, else the name itself.
constexpr std::string_view recordOwner(std::string_view name)
{
    constexpr std::string_view kSuffix = "_Payload";
    if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix)
        return name.substr(0, name.size() - kSuffix.size());
    return name;
}
constexpr uint32_t recordKey(std::string_view name) { return statsKey(recordOwner(name)); }

// The record the definition reads (pool 0): a partner power's (or its
// payload's) is the power's row of `UpgradeValues`, any other's is under
// `recordKey`. Empty with one Error line when the pool lacks it.
DesignRecord statsRecord(std::string_view name);
// Slot 0-20 as a float (slot 20, a whole-number entry, converted); 0 for
// any other index or an empty record.
float slot(const DesignRecord& record, uint32_t index);
// Slot of the definition's record, looked up again on each call.
float slotOf(std::string_view name, uint32_t index);

// The permanent upgrade whose level a partner power follows:
// "Buff_PermaUpgrade_BroPower_<word>_<n>" for "Buff_BroPower_<word>_<n>",
// by its name hash; 0 for a name of another shape.
uint32_t partnerPowerUpgrade(std::string_view power);
// That upgrade's level for the actor (its stacks), or, without an actor,
// the saved level (0 without an entry).
int32_t partnerPowerLevel(Kiv::Gameplay::CActor* actor, std::string_view power);

// The duration factor of the astral light shell power on the actor: 1 plus
// slot 17, 18 or 19 of its record for 1, 2 or 3 stacks, 1.0 for any other
// count.
float eternalLightFactor(Kiv::Gameplay::CActor* actor);

// The actor's design record lists at least one tag, and one of them is
// DUVRIK (1) or BOSS (2) or the actor carries "Buff_Miniboss"; an actor
// whose record lists no tags never is. False without an actor.
bool isBossLike(Kiv::Gameplay::CActor* actor);
// The same without DUVRIK: BOSS, or "Buff_Miniboss" on an actor with tags.
bool isBoss(Kiv::Gameplay::CActor* actor);

// Slot `index` of the record under the key times the actor's stacks of the
// tracker buff (0 without it).
float trackerBonus(Kiv::Gameplay::CActor* actor, uint32_t recordKey, uint32_t index, uint32_t tracker);

} // namespace Kiv::Solvane::HeroPowerFrame
