/*
 * Turns what the builders create into text that tests can compare. Each factory that
 * EncounterRecorder registers makes a block and saves a line for it in one shared map, keyed by
 * the block's address. The dump functions later walk the finished nodes and blocks and look those
 * lines up, so a recorder has to exist before building starts and has to outlive the dump.
 * Branches and nested lists keep their real block types so that they can be walked; the other
 * blocks are bare nodes whose content survives just as text.
 */
#pragma once
// Recording factories for the blocks the encounter builders create, and a
// text dump of a built level logic: one line per node (its kind and event
// or set) and one indented line per block with what its record holds; the
// branches of "LB_If" and the lists of "LB_BehaviorList" are nested below
// them. The registries are emptied when the recorder is made and dropped.
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Tests/BlockRecorder.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace Kiv::Solvane::Testing {

// The function-local static gives every user of this header the same map. An entry is overwritten
// when a new block lands on an old address, so a line is reliable only while its block is alive.
inline std::map<const void*, std::string>& encounterBlockLines()
{
    static std::map<const void*, std::string> lines;
    return lines;
}

// Pads to eight digits, so 0x1111 gives "0x00001111"; with the terminator that fills 11 of the 16
// characters.
inline std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// "%g" keeps six significant digits and drops trailing zeros: 1.0f gives "1" and 0.0875f gives
// "0.0875". Expected texts have to be spelled that way.
inline std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// A typed value as the dump shows it: "v" + constant (read as int or
// float), "var:" + hash + "@" + scope, "cb" for a callback, "-" when unset.
template <class T>
std::string valueText(const Kiv::Gameplay::TypedValue<T>& value, bool asFloat)
{
    using namespace Kiv::Gameplay;
    if (value.kind() == kValueConstant) {
        uint32_t bits = 0;
        // The four payload bytes are read as asFloat says, whatever T is, so the caller must pass
        // the flag that fits the field. The constant 1.0f read as an integer would print
        // 1065353216.
        std::memcpy(&bits, value.payload(), sizeof bits);
        if (asFloat) {
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            return number(f);
        }
        // Signed, so -1 prints as "-1". A hash stored in an integer field therefore prints as a
        // signed decimal, negative from 0x80000000 up.
        return std::to_string(static_cast<int32_t>(bits));
    }
    if (value.kind() == kValueVariable)
        return "var:" + hex(value.variableHash()) + "@" + std::to_string(value.variableScope());
    if (value.kind() == kValueNone)
        return "-";
    return "cb";
}

// Recognises a filter by its function address. Expected dumps contain the returned words, so
// livingHeroes shows as "aliveHeroes"; a null or unlisted filter shows as "other".
inline std::string filterName(const Kiv::Gameplay::SelectActorsParams& params)
{
    if (params.mpfnCircleFilter == &ActorFilters::roomEncounterFilter)
        return "roomEncounter";
    if (params.mpfnCircleFilter == &ActorFilters::spawnedOpponentsFilter)
        return "spawnedOpponents";
    if (params.mpfnCircleFilter == &ActorQueryPresets::livingHeroes)
        return "aliveHeroes";
    return "other";
}

// The name alone decides which record type params is cast to, and nothing checks the cast, so each
// branch must name the type that the builders pass for that block. The text is taken when the
// block is made; later changes to the record do not show.
inline std::string describeBlock(const std::string& name, const void* params)
{
    using namespace Kiv::Gameplay;
    std::string line = name;
    if (!params)
        return line;
    if (name == "LB_ModifyInt") {
        // Any operation other than kModifySet prints as " += ". A set reads, for example,
        // "LB_ModifyInt scope 3 0x70215562 := 5".
        const auto* p = static_cast<const ModifyVariableParams*>(params);
        line += " scope " + std::to_string(p->mScope) + " " + hex(p->mNameHash) +
                (p->mOperation == kModifySet ? " := " : " += ") + valueText(p->mValue, false);
    } else if (name == "LB_TriggerCustomEvent") {
        const auto* p = static_cast<const CustomLevelEventParams*>(params);
        // An event that is not a constant has no hash to print yet, so a fixed word stands in its
        // place.
        line += " " + (p->mEvent.kind() == kValueConstant ? hex(p->mEvent.constant()) : std::string("wave-callback")) +
                (p->mbBroadcast ? " broadcast" : " local");
    } else if (name == "LB_ApplyBuff") {
        const auto* p = static_cast<const ApplyBuffParams*>(params);
        // Seven override values follow "overrides": three floats, then four integers. A hash
        // passed in the last integer is thus the seventh value, in signed decimal.
        line += " " + hex(p->mBuff.constant()) + " dur " + valueText(p->mDuration, true) + " scale " +
                valueText(p->mDurationScale, true) + " stacks " + valueText(p->mStacks, false) + " overrides " +
                valueText(p->mFloatParam1, true) + " " + valueText(p->mFloatParam2, true) + " " +
                valueText(p->mFloatParam3, true) + " " + valueText(p->mIntParam1, false) + " " +
                valueText(p->mIntParam2, false) + " " + valueText(p->mIntParam3, false) + " " +
                valueText(p->mIntParam4, false);
    } else if (name == "LB_SpawnActor") {
        const auto* p = static_cast<const LevelSpawnActorParams*>(params);
        line += " archetype " + hex(p->mArchetype) + " actor " + hex(p->mActor.constant()) + " team " +
                valueText(p->mTeam, false) + " mode " + std::to_string(p->mMode) + " count " +
                valueText(p->mCount, false) + " area " + valueText(p->mLocatorGroup, false) + " flags " +
                hex(p->mFlags) + " radius " + number(p->mNavRadius) + " second " + valueText(p->mCreationValue, false);
        // The ring fields are printed for arc spawns only, so the lines of other modes end at
        // "second".
        if (p->mMode == kSpawnInArc)
            line += " ring " + valueText(p->mArcAngle, true) + " " + valueText(p->mArcSpread, true) + " " +
                    valueText(p->mMinRadius, true) + " " + valueText(p->mMaxRadius, true);
    } else if (name == "LB_Delay") {
        const auto* p = static_cast<const DelayParams*>(params);
        // Both ends of the range are printed, so a fixed delay shows its value twice, as in
        // "0.0875 0.0875".
        line += " " + number(p->mMinimum) + " " + number(p->mMaximum);
    } else if (name == "LB_SetSimulationSpeed") {
        const auto* p = static_cast<const SetSimulationSpeedParams*>(params);
        line += " " + number(p->mTargetSpeed) + " over " + number(p->mDuration);
    } else if (name == "LB_CustomBuffEvent") {
        line += " " + hex(static_cast<const CustomBuffEventParams*>(params)->mEvent);
    } else if (name == "LB_TrackSelectedActors" || name == "LB_SelectTrackedActors") {
        line += " " + hex(static_cast<const ActorNameFilter*>(params)->mNameHash);
    } else if (name == "LB_SelectActorsFromFilter") {
        line += " " + filterName(*static_cast<const SelectActorsParams*>(params));
    } else if (name == "LB_If") {
        const auto* p = static_cast<const IfParams*>(params);
        // Conditions of another type, and a null one, fail the cast and leave the bare name. A
        // comparison prints its operator as a number, as in "LB_If (0 op 3 0)".
        const auto* compare = dynamic_cast<const CompareCondition*>(p->mpCondition);
        if (compare)
            line += " (" + valueText(compare->mValue, false) + " op " + std::to_string(compare->mOp) + " " +
                    valueText(compare->mReference, false) + ")";
    }
    // Names without a branch above, such as "LB_ClearSelection", arrive here unchanged.
    return line;
}

// A position in this table is the template argument of the factory, and the hash of the name is
// its registry key. A name added here is registered at once; it needs a branch in describeBlock
// only if its record should be shown.
inline constexpr const char* kEncounterBlockNames[] = {
    "LB_ModifyInt", "LB_TriggerCustomEvent", "LB_ApplyBuff", "LB_SpawnActor", "LB_Delay",
    "LB_SetSimulationSpeed", "LB_CustomBuffEvent", "LB_TrackSelectedActors", "LB_SelectTrackedActors",
    "LB_SelectActorsFromFilter", "LB_If", "LB_BehaviorList", "LB_ClearSelection", "LB_Callback",
    "LB_BreakFromBehaviorList", "LB_DestroyThisLevelLogic",
};

// A factory receives nothing but params, so the index is compiled into it: each instance knows its
// own name without any shared state.
template <size_t I>
Kiv::Gameplay::LevelLogicBlock* recordEncounterBlock(const void* params)
{
    using namespace Kiv::Gameplay;
    const std::string name = kEncounterBlockNames[I];
    LevelLogicBlock* block;
    // These two must be built as their real types with their real params, because dumpBlock finds
    // the nested lists by dynamic_cast. For the rest the text is enough, so a plain block without
    // params does.
    if (name == "LB_If")
        block = makeLevelLogicBlock<LB_If, IfParams>(params);
    else if (name == "LB_BehaviorList")
        block = makeLevelLogicBlock<LB_BehaviorList, BuildingBlockList>(params);
    else
        block = makeLevelLogicBlock<LevelLogicBlock>(nullptr);
    // dumpBlock looks up by the address of a BuildingBlock, so that address and the one stored
    // here have to be the same.
    encounterBlockLines()[block] = describeBlock(name, params);
    return block;
}

class EncounterRecorder {
public:
    EncounterRecorder()
    {
        // Clearing comes first, since doing it after registerAll would drop the factories just
        // added.
        clearRegistries();
        encounterBlockLines().clear();
        registerAll(std::make_index_sequence<std::size(kEncounterBlockNames)>());
    }
    ~EncounterRecorder()
    {
        clearRegistries();
        encounterBlockLines().clear();
    }
    // A copy's destructor would empty the registries and the lines while the first recorder was
    // still in use.
    EncounterRecorder(const EncounterRecorder&) = delete;
    EncounterRecorder& operator=(const EncounterRecorder&) = delete;

private:
    // The fold over the comma operator registers one factory for each index, in table order.
    template <size_t... I>
    static void registerAll(std::index_sequence<I...>)
    {
        (Kiv::Gameplay::LevelLogicBlockRegistry::registerFactory(Kiv::Base::hashFnv1a(kEncounterBlockNames[I]),
                                                                  &recordEncounterBlock<I>),
         ...);
    }
};

// Declared early because dumpBlock and dumpList call each other.
inline void dumpList(std::string& out, const Kiv::Gameplay::BuildingBlockList& list, int depth);

inline void dumpBlock(std::string& out, const Kiv::Gameplay::BuildingBlock* block, int depth)
{
    using namespace Kiv::Gameplay;
    const auto found = encounterBlockLines().find(block);
    // Two spaces for each level. A block that did not come from a recording factory, or whose
    // lines were already cleared, shows as "?".
    out += std::string(static_cast<size_t>(depth) * 2, ' ') +
           (found == encounterBlockLines().end() ? std::string("?") : found->second) + "\n";
    // The branch labels are indented one space more than the block and their content two: at depth
    // 1 the block has 2 spaces, "then" 3 and the nested blocks 4. Both labels are printed even
    // when a branch is empty.
    if (const auto* branch = dynamic_cast<const LB_If*>(block)) {
        out += std::string(static_cast<size_t>(depth) * 2 + 1, ' ') + "then\n";
        dumpList(out, branch->mParams.mThen, depth + 1);
        out += std::string(static_cast<size_t>(depth) * 2 + 1, ' ') + "else\n";
        dumpList(out, branch->mParams.mElse, depth + 1);
    } else if (const auto* nested = dynamic_cast<const LB_BehaviorList*>(block)) {
        dumpList(out, nested->mParams, depth + 1);
    }
}

inline void dumpList(std::string& out, const Kiv::Gameplay::BuildingBlockList& list, int depth)
{
    // Follows the sibling links in order; an empty list adds nothing.
    for (const Kiv::Gameplay::BuildingBlock* block = list.mpFirst; block; block = block->mpNext)
        dumpBlock(out, block, depth);
}

// The node must not be null, since its blocks are read whatever the casts give. Kinds without a
// branch here print "Node", and their blocks are still listed.
inline std::string dumpNode(const Kiv::Gameplay::LevelLogicCallback* node)
{
    using namespace Kiv::Gameplay;
    std::string out;
    if (const auto* timer = dynamic_cast<const LevelLogicCallback_Timer*>(node))
        out = "Timer start " + hex(timer->mStartHash) + " every " + number(timer->mRandomMinimum) + ".." +
              number(timer->mRandomMaximum) + " limit " + valueText(timer->mLimit, false) + " delay " +
              number(timer->mInitialDelay) + "\n";
    else if (const auto* dead = dynamic_cast<const LevelLogicCallback_AllTrackedActorsDead*>(node))
        out = "AllTrackedActorsDead " + hex(dead->mSetHash) + "\n";
    else if (const auto* custom = dynamic_cast<const LevelLogicCallback_LevelEvent*>(node))
        out = "Custom " + hex(custom->mEventHash) + "\n";
    else
        out = "Node\n";
    dumpList(out, node->mBlocks, 1);
    return out;
}

// A null logic, or one without nodes, gives an empty string.
inline std::string dumpLogic(const Kiv::Gameplay::CLevelLogic* logic)
{
    std::string out;
    for (const Kiv::Gameplay::LevelLogicCallback* node = logic ? logic->firstCallback() : nullptr; node;
         node = node->mpNext)
        out += dumpNode(node);
    return out;
}

} // namespace Kiv::Solvane::Testing
