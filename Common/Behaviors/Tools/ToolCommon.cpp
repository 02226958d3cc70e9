/*
 * Supplies the common tools with their tuning numbers and builds the marker buffs whose stacks
 * serve as a tool's level. toolLevel goes from the running ability to its owner and on to
 * markerStacks, and levelWord turns the level it gets into one of three consecutive words of a
 * tuning entry. Absent actors, markers and levels all come out as 0, so a caller can chain these
 * reads without checking each step. buildMarker takes its settings from one row of a fixed table,
 * chosen by the tool number at compile time.
 */
#include "Common/Behaviors/Tools/ToolCommon.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Tools {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

const char* const kHeroLifetimeBuffs[6] = {
    "Buff_Jexamunde_LifetimeBuff", "Buff_Zevrakin_LifetimeBuff",  "Buff_Yuskavarin_LifetimeBuff",
    "Buff_Praxton_LifetimeBuff",   "Buff_UlveyDorsk_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff",
};

namespace {

constexpr int32_t kPool = 0;
// Hits that relay: any of these flag bits, never the relayed-hit bit.
constexpr uint64_t kRelayAnyFlags = 0xD;
constexpr uint64_t kRelayExcluded = 0x40000000;

struct MarkerSpec {
    const char* mpAlias;
    uint32_t mRelayEvent; // 0: no event
    // Independent of mRelayEvent: the sixth row relays without an event, so its relay only selects
    // the damaged actor and clears the selection again.
    bool mbRelay;
};

// Indexed by tool number minus 1, so the order of the rows is part of the data: buildMarker<4>
// reads the row of "tool_common_4".
constexpr MarkerSpec kMarkers[6] = {
    {"tool_common_1", 0, false},
    {"tool_common_2", 0, false},
    {"tool_common_3", 0, false},
    {"tool_common_4", hashFnv1a("Taunt_Payload_Triggered"), true},
    {"tool_common_5", 0x439bfa14, true},
    {"tool_common_6", 0, true},
};

// Selects the damaged actor, raises the event on its buffs, clears.
void appendDamageRelay(G::CBuff* buff, uint32_t event)
{
    G::DealDamageTrigger trigger;
    trigger.mAnyFlags = kRelayAnyFlags;
    trigger.mExcludedFlags = kRelayExcluded;
    G::BuffScript* relay = Steps::operation(buff, trigger);
    G::ActorOfInterestParams damaged;
    damaged.mWhich = 0;
    Steps::block(relay, G::BB_SelectActorOfInterest::kHash, &damaged);
    if (event) {
        G::CustomBuffEventParams raise;
        raise.mEvent = event;
        raise.mTarget = 1;
        Steps::block(relay, G::BB_CustomBuffEvent::kHash, &raise);
    }
    // Clearing has to stay last, since the event above is aimed at the actor selected at the top.
    Steps::block(relay, hashFnv1a("BB_ClearSelection"), nullptr);
}

} // namespace

float tuningWord(uint32_t key, uint32_t word)
{
    const DesignRecord record = DesignRows::anyRecord(kPool, key);
    // The record is read by byte offset while callers count 32-bit words: word 3 is read at byte
    // 12.
    return record.readF32(word * 4);
}

int32_t tuningInt(uint32_t key, uint32_t word)
{
    const DesignRecord record = DesignRows::anyRecord(kPool, key);
    return record.readI32(word * 4);
}

int32_t markerStacks(G::CActor* actor, uint32_t marker)
{
    if (!actor || !marker)
        return 0;
    // The type index is fixed once the components are registered.
    static const uint32_t buffSetType = G::CBuffSet::sTypeIndex;
    const auto* set = static_cast<const G::CBuffSet*>(G::findChildOfType(actor, buffSetType));
    return set ? static_cast<int32_t>(set->getStacks(marker)) : 0;
}

float perLevel(int32_t level, float first, float second, float third)
{
    switch (level) {
    case 1:
        return first;
    case 2:
        return second;
    case 3:
        return third;
    default:
        return 0.0f;
    }
}

float levelWord(uint32_t key, uint32_t firstWord, int32_t level)
{
    // Checked before the subtraction below, because level 0 would give -1, wrap as unsigned and
    // read the word just before firstWord.
    if (level < 1 || level > 3)
        return 0.0f;
    // With firstWord 5, level 1 reads word 5 and level 3 reads word 7.
    return tuningWord(key, firstWord + static_cast<uint32_t>(level - 1));
}

uint32_t markerOfEntry(uint32_t entryKey)
{
    const DesignRecord record = DesignRows::anyRecord(kPool, entryKey);
    const char* text = record.readText(0);
    // Empty text gives 0 and not the hash of an empty string, so markerStacks turns it away as no
    // marker.
    return text && text[0] ? hashFnv1a(text) : 0;
}

G::CActor* ownerOf(G::TimelineContext& context) { return context.getOwnerActor(); }

int32_t toolLevel(G::TimelineContext& context, uint32_t marker) { return markerStacks(ownerOf(context), marker); }

template <int Tool>
void buildMarker(G::CBuff* buff)
{
    static_assert(Tool >= 1 && Tool <= 6);
    if (!buff)
        return;
    BuffDefinition::addStandardBehaviors(buff, BuffCategory::kTool);
    const MarkerSpec& spec = kMarkers[Tool - 1];
    if (spec.mbRelay)
        appendDamageRelay(buff, spec.mRelayEvent);
    G::AbilityKeyPairParams swap("tool", spec.mpAlias);
    // The swap hangs on the while-active trigger and not on apply, which ties the rebound "tool"
    // slot to the time the marker is carried.
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), G::BB_SwapAbilityAlias::kHash, &swap);
}

// The template's body is visible only in this source file, so other units can link just the tools
// instantiated here; a further tool needs a table row, a wider static_assert and a line here.
template void buildMarker<1>(G::CBuff*);
template void buildMarker<2>(G::CBuff*);
template void buildMarker<3>(G::CBuff*);
template void buildMarker<4>(G::CBuff*);
template void buildMarker<5>(G::CBuff*);
template void buildMarker<6>(G::CBuff*);

void buildEmpty(G::CAbility* ability)
{
    if (!ability)
        return;
    // The timeline locks the abilities and releases them at once, with no other step between; in
    // the reverse order the lock would be left standing.
    Steps::lockAbilities(ability->mTimeline, true);
    Steps::lockAbilities(ability->mTimeline, false);
}

} // namespace Kiv::Solvane::Tools
