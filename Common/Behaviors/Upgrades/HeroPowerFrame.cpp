/*
 * Turns a definition's name into numbers: the name picks a stats record in pool 0, an index picks
 * a float slot, and an actor's stacks scale that float or choose the slot. Each call looks its
 * record up again, so no state is kept between calls. The tag checks hand the actor on to shared
 * helpers.
 */
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"

#include "Common/Behaviors/Powers/Powers_Water.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <string>

namespace Kiv::Solvane::HeroPowerFrame {

namespace {

constexpr int32_t kStatsPool = 0;
constexpr uint32_t kEternalLight = Kiv::Base::hashFnv1a("Buff_Astral_009_EternalLight");
constexpr uint32_t kEternalLightRecord = statsKey("Buff_Astral_009_EternalLight");
constexpr uint32_t kTagDuvrik = 1;

static_assert(statsKey("Buff_Astral_009_EternalLight") == Kiv::Base::hashFnv1a("*Buff_Astral_009_EternalLight*"));
static_assert(recordOwner("Buff_Mastery_Praxton_008_Payload") == "Buff_Mastery_Praxton_008");
static_assert(recordOwner("_Payload") == "_Payload");

} // namespace

DesignRecord statsRecord(std::string_view name)
{
    const std::string_view owner = recordOwner(name);
    // A partner power's own row is the one its values by level are read from.
    const uint32_t row = UpgradeValues::partnerPowerRowKey(Kiv::Base::hashFnv1a(std::string(owner).c_str()));
    // A row of 0 means the owner is no partner power, so the starred key is used:
    // "Buff_Mastery_Praxton_008_Payload" reads the record of "*Buff_Mastery_Praxton_008*".
    return DesignRows::powerStats(kStatsPool, row ? row : statsKey(owner));
}

float slot(const DesignRecord& record, uint32_t index)
{
    return index < kSlotCount ? DesignRows::entry(record, index) : 0.0f;
}

float slotOf(std::string_view name, uint32_t index) { return slot(statsRecord(name), index); }

uint32_t partnerPowerUpgrade(std::string_view power)
{
    constexpr std::string_view kPrefix = "Buff_BroPower_";
    // The `<=` also turns away the bare prefix, which has no word to carry over.
    if (power.size() <= kPrefix.size() || power.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    // "Buff_BroPower_Zevrakin_002" becomes "Buff_PermaUpgrade_BroPower_Zevrakin_002".
    std::string upgrade = "Buff_PermaUpgrade_BroPower_";
    upgrade.append(power.substr(kPrefix.size()));
    return Kiv::Base::hashFnv1a(upgrade.c_str());
}

int32_t partnerPowerLevel(Kiv::Gameplay::CActor* actor, std::string_view power)
{
    const uint32_t upgrade = partnerPowerUpgrade(power);
    return upgrade ? UpgradeValues::upgradeLevel(actor, upgrade) : 0;
}

float eternalLightFactor(Kiv::Gameplay::CActor* actor)
{
    const uint32_t level = UpgradeValues::levelIndex(UpgradeValues::stacksOf(actor, kEternalLight));
    if (level == 0)
        return 1.0f;
    // Level 1 reads slot 17 and level 3 slot 19; a slot of 0.25 gives the factor 1.25. Level 0 has
    // to leave earlier, or slot 16 would count as a bonus.
    return 1.0f + slot(DesignRows::powerStats(kStatsPool, kEternalLightRecord), 16 + level);
}

bool isBossLike(Kiv::Gameplay::CActor* actor)
{
    return isBoss(actor) || (actor && ActorHelpers::definitionHasTag(actor, kTagDuvrik));
}

// The water family's elite test is this very rule.
bool isBoss(Kiv::Gameplay::CActor* actor) { return WaterPowers::isElite(actor); }

float trackerBonus(Kiv::Gameplay::CActor* actor, uint32_t recordKey, uint32_t index, uint32_t tracker)
{
    const float value = slot(DesignRows::powerStats(kStatsPool, recordKey), index);
    return value * float(UpgradeValues::stacksOf(actor, tracker));
}

} // namespace Kiv::Solvane::HeroPowerFrame
