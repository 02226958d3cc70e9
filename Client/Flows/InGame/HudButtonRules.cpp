/*
 * Decides which HUD buttons may show by looking up marker buffs, keyed by hashed name, in the buff
 * sets of actors. The button rules come down to carries(), which answers false for a missing
 * actor, an unknown marker or a missing buff set. Two queries stand apart: the portal tooltip is
 * read from design records and filtered for player 0, and the flex-hex search walks the live
 * components. Nothing is kept between calls, so each answer reflects the state at that moment.
 */
#include "Client/Flows/InGame/HudButtonRules.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>
#include <string>

namespace Kiv::Solvane::HudButtonRules {

namespace G = Kiv::Gameplay;
namespace Helpers = Kiv::Gameplay::ActorHelpers;

// Indexed by Marker, so the rows must stay in the order of the enum. A marker added there needs
// its row at the same place here.
const MarkerBuff kMarkers[kMarkerCount] = {
    {"Buff_Rogue_Interaction_ShowButton", 27},
    {"Buff_Rogue_FlexHex_ShowButton", 35},
    {"Buff_Rogue_Shop_ShowButton", 17},
    {"Buff_Rogue_LifetimeStats_ShowButton", 9},
    {"Buff_Rogue_PermaUpgrade_Artifact_ShowButton", 25},
    {"Buff_Rogue_PermaUpgrade_Fortune_ShowButton", 24},
    {"Buff_Rogue_PermaUpgrade_Vonnels_ShowButton", 23},
    {"Buff_Rogue_PermaUpgrade_Combat_ShowButton", 23},
    {"Buff_Rogue_SwapLocalPlayer_ShowButton", -1},
    {"Buff_Rogue_Arena_Biome_Docks_ShowButton_Host", 37},
    {"Buff_Rogue_Arena_Biome_City_ShowButton_Host", 38},
    {"Buff_Rogue_Arena_Biome_Sewers_ShowButton_Host", 39},
    {"Buff_Rogue_Pickupable_ShowButton", 16},
};

uint32_t markerKey(Marker marker) { return marker < kMarkerCount ? Kiv::Base::hashFnv1a(kMarkers[marker].mpName) : 0; }

bool carries(const G::CActor* actor, Marker marker)
{
    if (!actor || marker >= kMarkerCount)
        return false;
    // The cast is there only because findBuffSet takes a non-const actor; the buff set is just
    // read.
    const G::CBuffSet* buffs = G::findBuffSet(const_cast<G::CActor*>(actor));
    return buffs && buffs->hasBuff(markerKey(marker));
}

bool playerZeroCarries(Marker marker) { return carries(Helpers::getLocalPlayerActor(0), marker); }

bool anyLocalCarries(Marker marker)
{
    const uint32_t count = Helpers::localPlayerCount();
    // Bounded by the player count and by the number of slots, so a larger count cannot lead past
    // the last slot.
    for (uint32_t slot = 0; slot < count && slot < Helpers::kLocalPlayerSlots; ++slot)
        if (carries(Helpers::getLocalPlayerActor(slot), marker))
            return true;
    return false;
}

bool gate(Marker marker, const G::CActor* actor)
{
    const bool local = actor && Helpers::isLocalPlayerActor(actor);
    // Returns before the final check, so the actor itself need not carry the marker. With two
    // local players where only the second has it, the gate opens for the first as well.
    if (marker == kArtifact)
        return local && anyLocalCarries(kArtifact);
    // Only local players lose the shop to the artifact; another actor that carries both markers
    // still passes.
    if (marker == kShop && local && carries(actor, kArtifact))
        return false;
    if (marker == kFortune && !Reward_CanBeAwardedLightCoins(const_cast<G::CActor*>(actor)))
        return false;
    return carries(actor, marker);
}

bool shopRule()
{
    if (!anyLocalCarries(kShop))
        return false;
    const uint32_t count = Helpers::localPlayerCount();
    for (uint32_t slot = 0; slot < count && slot < Helpers::kLocalPlayerSlots; ++slot) {
        const G::CActor* actor = Helpers::getLocalPlayerActor(slot);
        // An empty slot ends the search with false, unlike in anyLocalCarries, which skips it. A
        // player in an earlier slot who lacks one of the markers has already given true by then.
        if (!actor)
            return false;
        // One player without the full pair is enough. If the first has shop and artifact and the
        // second only the shop, the answer is true; if both have both, the loop runs out and gives
        // false.
        if (!carries(actor, kShop) || !carries(actor, kArtifact))
            return true;
    }
    return false;
}

bool fortuneAvailable()
{
    G::CActor* player = Helpers::getLocalPlayerActor(0);
    // carries() comes first, so a missing player ends the test before the reward check is called.
    return carries(player, kFortune) && Reward_CanBeAwardedLightCoins(player);
}

bool combatAvailable() { return anyLocalCarries(kVonnels) || anyLocalCarries(kCombat); }

uint32_t heroIndexOf(uint32_t heroKey)
{
    // The position in this list is the index that reward records are compared with, so reordering
    // it would give rewards to the wrong heroes.
    constexpr uint32_t kHeroes[6] = {0x92261a75u, 0x0ba19d8cu, 0xbfd06e97u, 0x69b46ab3u, 0xc94d7a6eu, 0x6862f2b7u};
    for (uint32_t index = 0; index < 6; ++index)
        if (kHeroes[index] == heroKey)
            return index;
    return kAnyHero;
}

namespace {

Kiv::Base::WString localized(const char* key)
{
    // A null or empty key gives an empty text without a lookup.
    return key && key[0] ? Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)) : Kiv::Base::WString();
}

// Player 0's attribute 266 equals its statistic 18: the rewards without
// their flag count.
bool runRecordMatches(G::CActor* player)
{
    const float attribute =
        ActorAttributes::getValue(PlayerInfo::find(player), kRunRecordAttribute, 0, 0.0f);
    // Compared exactly, with no tolerance: an attribute of 2.5 does not match a statistic of 2 or
    // 3.
    return attribute == float(PlayerInfo::getStat(player, kRunRecordStatistic));
}

} // namespace

PortalTooltip portalTooltip()
{
    PortalTooltip tooltip;
    const DesignRecord record =
        ArchetypeParts::findRecord(RunHelpers::currentPortalRecordKey(), DesignTypes::gModifierInfo.value);
    if (!record.isValid())
        return tooltip;
    G::CActor* player = Helpers::getLocalPlayerActor(0);
    tooltip.mTitle = localized(record.readText(ModifierInfoLayout::kName));
    const void* const* variables = nullptr;
    // A record too short to hold the pointer leaves it null, and the title then keeps its tokens.
    // Copying the bytes avoids a read through a possibly misaligned pointer.
    if (record.size() >= ModifierInfoLayout::kDisplayVariables + sizeof variables)
        std::memcpy(&variables, record.data() + ModifierInfoLayout::kDisplayVariables, sizeof variables);
    if (variables && variables[0])
        tooltip.mTitle = expandTextTokens(tooltip.mTitle, variables, player, nullptr, 0, 0, Kiv::Base::WString(), 0);
    tooltip.mBody = localized(record.readText(ModifierInfoLayout::kDescription));
    // Without a player the identity is 0, which is not in the hero list, so the index becomes 6
    // and only rewards for any hero remain.
    const uint32_t hero = heroIndexOf(player ? player->mDefinitionId : 0);
    const bool recordMatches = runRecordMatches(player);
    const uint32_t count = record.listCount(ModifierInfoLayout::kPortalRewards);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord reward(record.listAt(ModifierInfoLayout::kPortalRewards, i), PortalRewardLayout::kSize);
        const uint32_t rewardHero = reward.readU32(PortalRewardLayout::kHero);
        // A flag of 0 ties the reward to the run record check; any other value lets it through to
        // the hero test regardless of that check.
        if (reward.readU32(PortalRewardLayout::kRequired) == 0 && !recordMatches)
            continue;
        if (rewardHero != kAnyHero && rewardHero != hero)
            continue;
        std::string icon;
        // The icon name is added only when the currency has one, so mRewards can be shorter than
        // the record's list.
        if (!formatSymbolPair(reward.readU32(PortalRewardLayout::kCurrency), icon))
            continue;
        tooltip.mRewards.add(Kiv::Base::WString(icon.c_str()));
    }
    return tooltip;
}

G::CActor* nearestFlexHexChoice(float x, float z)
{
    constexpr uint32_t kMaxChoices = 64;
    G::Component* found[kMaxChoices] = {};
    // Fetches at most 64 choices.
    const uint32_t count = G::enumerateComponents(found, kMaxChoices, CFlexHexChoice::sTypeIndex, false);
    G::CActor* nearest = nullptr;
    float best = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        // A choice whose parent is not an actor has no position to compare and is passed over.
        G::CActor* owner = found[i] ? G::componentAs<G::CActor>(found[i]->parent()) : nullptr;
        if (!owner)
            continue;
        const Kiv::Math::Vector3 at = owner->getPosition();
        const float dx = at.x - x;
        const float dz = at.z - z;
        const float distance = dx * dx + dz * dz;
        // The first candidate is taken whatever its distance, so the starting 0 in best is never
        // compared. From (0, 0), an owner at x 3, z 4 scores 25 and beats one at x 0, z 6 with 36;
        // squares keep the same order as distances, so no root is needed.
        if (!nearest || distance < best) {
            nearest = owner;
            best = distance;
        }
    }
    return nearest;
}

} // namespace Kiv::Solvane::HudButtonRules
