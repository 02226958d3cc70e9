/*
 * Builds a level logic that hands out ability tokens on random timers. A start-up object links the
 * definition, and buildDirector then checks a level flag, sets up the callbacks that keep and
 * release it, and reads five blocks of numbers from the chapter record. Each block goes to
 * addTokenDispensers together with the names and filter of its table row. The Kind values tie it
 * all together: they index the table, the record blocks and the filters alike.
 */
#include "Common/Behaviors/LevelLogic/CombatDirector.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>

namespace Kiv::Solvane::CombatDirector {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// The rows must stay in the order of Kind, since the enum value is used directly as the index. A
// swapped row would pair one kind's filter with another kind's numbers from the record.
const std::array<KindNames, kKindCount> gKinds{{
    {"Buff_Director_AbilityControl_Ultimate_Required", "Buff_Director_AbilityControl_Ultimate_Token",
     &requiredBuffFilterUltimate},
    {"Buff_Director_AbilityControl_Ally_Required", "Buff_Director_AbilityControl_Ally_Token",
     &requiredBuffFilterAlly},
    {"Buff_Director_AbilityControl_Dash_Required", "Buff_Director_AbilityControl_Dash_Token",
     &requiredBuffFilterDash},
    {"Buff_Director_AbilityControl_Special_Melee_Required", "Buff_Director_AbilityControl_Special_Melee_Token",
     &requiredBuffFilterSpecialMelee},
    {"Buff_Director_AbilityControl_Special_Ranged_Required", "Buff_Director_AbilityControl_Special_Ranged_Token",
     &requiredBuffFilterSpecialRanged},
}};

// Shared body of the five filters. A filter is a plain function pointer and cannot carry an index,
// hence one small function per kind.
void requireMarkerOf(uint32_t index, G::ActorQuery& query)
{
    query.addRequiredBuff(hashFnv1a(gKinds[index].mpMarker), false);
    query.includeStateFlag14();
}

std::array<G::DefinitionListNode, 1> gLogics{{
    {"RogueCombatDirector", &levelLogicThunk<&buildDirector>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // The statics are initialised before the definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};

UnitLinker gLinker;

} // namespace

// An index out of range yields row 0, the ultimate kind, rather than reading past the table.
const KindNames& kind(uint32_t index) { return gKinds[index < kKindCount ? index : 0]; }

void requiredBuffFilterUltimate(G::BlockContextRef, G::ActorQuery& query) { requireMarkerOf(kUltimate, query); }
void requiredBuffFilterAlly(G::BlockContextRef, G::ActorQuery& query) { requireMarkerOf(kAlly, query); }
void requiredBuffFilterDash(G::BlockContextRef, G::ActorQuery& query) { requireMarkerOf(kDash, query); }
void requiredBuffFilterSpecialMelee(G::BlockContextRef, G::ActorQuery& query)
{
    requireMarkerOf(kSpecialMelee, query);
}
void requiredBuffFilterSpecialRanged(G::BlockContextRef, G::ActorQuery& query)
{
    requireMarkerOf(kSpecialRanged, query);
}

void addTokenDispensers(G::CLevelLogic* logic, const char* tokenBuff, Filter filter, int32_t count, float minimum,
                        float maximum, float duration, float factor)
{
    // The factor scales the interval and, through low, the stagger of the first delays. The
    // token's duration is left unscaled.
    const float low = factor * minimum;
    const float high = factor * maximum;
    // A count of zero or less makes no timer. If one timer cannot be made, the rest are not tried
    // and those already made stay.
    for (int32_t i = 0; i < count; ++i) {
        auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, low, high);
        if (!timer)
            return;
        // Spreads the first runs so the dispensers do not fire together. With a minimum of 4 and a
        // factor of 0.75, low is 3, and the first three delays are 1.0, 2.2 and 3.4 seconds.
        timer->setInitialDelay(1.0f + 0.4f * low * static_cast<float>(i));
        G::SelectActorsParams select;
        select.setCircleFilter(filter, 0);
        select.setMaxCount(1);
        // Together with the maximum of 1 this picks one random bearer of the marker instead of the
        // first one found.
        select.setRandomOrder();
        G::ApplyBuffParams apply(hashFnv1a(tokenBuff));
        apply.mDuration = G::makeFloatValue(duration);
        apply.mDurationScale = G::makeFloatValue(1.0f);
        apply.mStacks = G::makeIntValue(1);
        apply.mFloatParam1 = G::makeFloatValue(0.0f);
        apply.mFloatParam2 = G::makeFloatValue(0.0f);
        apply.mFloatParam3 = G::makeFloatValue(0.0f);
        apply.mIntParam1 = G::makeIntValue(0);
        apply.mIntParam2 = G::makeIntValue(0);
        apply.mIntParam3 = G::makeIntValue(0);
        apply.mIntParam4 = G::makeIntValue(0);
        apply.mTarget = G::kLevelTargetSelection;
        BehaviorList::appendLevelSelectApplyClear(timer, select, apply, nullptr);
    }
}

void buildDirector(G::CLevelLogic* logic)
{
    // The flag is read while the logic is being built. If it is already 1, the logic gets a start
    // callback that only destroys it, with no timers and no leave callback, so it cannot reset the
    // running director's flag.
    if (LevelVariables::getInt(kSingleton, 0) == 1) {
        RogueSteps::append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::destroyThis());
        return;
    }
    RogueSteps::append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::setLevelInt(kSingleton, 1));
    auto* leave = G::createCallback<G::LevelLogicCallback_Custom>(logic, kRoomTransitionOut);
    // The reset stands before destroyThis so that the flag is released while the logic still
    // exists. Left at 1, it would make the next director end itself.
    RogueSteps::append(leave, RogueSteps::setLevelInt(kSingleton, 0));
    RogueSteps::append(leave, RogueSteps::destroyThis());

    const EncounterChapterMap map = ChapterHelpers::encounterChapterMap();
    const DesignRecord record = map.record();
    const float factor = LevelVariables::hasActivatedShimmeringPacing() ? kPacingFactor : 1.0f;
    for (uint32_t k = 0; k < kKindCount; ++k) {
        // For kDash, k is 2 and the block starts at 12 + 16 x 2 = 44, so count, minimum, maximum
        // and duration are read at 44, 48, 52 and 56.
        const uint32_t at = TokenBlockLayout::kFirst + TokenBlockLayout::kStride * k;
        addTokenDispensers(logic, gKinds[k].mpToken, gKinds[k].mpFilter, record.readI32(at + TokenBlockLayout::kCount),
                           record.readF32(at + TokenBlockLayout::kMinimum),
                           record.readF32(at + TokenBlockLayout::kMaximum),
                           record.readF32(at + TokenBlockLayout::kDuration), factor);
    }
}

} // namespace Kiv::Solvane::CombatDirector
