/*
 * Swaps the factories of the level logic block registry for recording ones, so that building
 * mini-boss content yields text that tests can compare or search. A MinibossRecorder has to be
 * alive while the content is built: each factory it registers makes a block and files one line
 * under that block's address in encounterBlockLines(), which the plain encounter dump uses too.
 * buildAndDump lets a builder attach its nodes to a new level logic and returns the dump of that
 * logic. The recorder clears the registries and the lines when it is made and when it goes, so two
 * recorders must not overlap and the dump has to be taken while the recorder lives.
 */
#pragma once
// The encounter dump with the further blocks of the mini-boss content: the
// float and name variable writes, instantiations, player statistics,
// responses, announcements, traces, the boss health bar and the selection
// of the actor of interest; "LB_If" lines also name the random-chance,
// selection-count and actor-flag conditions, and "LB_Callback" lines the
// spawn callbacks they run.
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Tests/EncounterDump.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"

namespace Kiv::Solvane::Testing {

// The parameters hold the callback under a plain function type, so each candidate is cast to that
// type and compared by address. A callback that is not in the list gives "other", and two such
// callbacks look the same in a dump.
inline std::string callbackName(const Kiv::Gameplay::CallbackParams& params)
{
    using namespace EncounterSpawner;
    const auto is = [&params](uint32_t (*fn)(Kiv::Gameplay::LevelLogicRunContext&)) {
        return params.mpCallback == reinterpret_cast<void (*)()>(fn);
    };
    if (is(&resetSpawnOverridesCallback))
        return "resetOverrides";
    if (is(&capturePlayers))
        return "capturePlayers";
    if (is(&ringAtPlayers))
        return "ringAtPlayers";
    if (is(&captureInterest))
        return "captureInterest";
    if (is(&ringAtInterest))
        return "ringAtInterest";
    if (is(&logRemainingSpawns))
        return "logRemaining";
    return "other";
}

// Picks the parameter type from the block name alone, so a name must come with the parameters its
// real block takes. Null parameters give the bare name, and a name without a branch here, such as
// LB_SelectActorOfInterest, falls through to describeBlock.
inline std::string describeMinibossBlock(const std::string& name, const void* params)
{
    using namespace Kiv::Gameplay;
    if (!params)
        return name;
    if (name == "LB_ModifyFloat" || name == "LB_ModifyString") {
        const auto* p = static_cast<const ModifyVariableParams*>(params);
        // A name's constant() is read only when the value is of the constant kind; any other kind
        // goes through valueText. Scope 3, name hash 0x5ca64143 and the float 12 give
        // "LB_ModifyFloat scope 3 0x5ca64143 := 12".
        const std::string value = name == "LB_ModifyFloat"                ? valueText(p->mValue, true)
                                  : p->mValue.kind() == kValueConstant ? hex(p->mValue.constant())
                                                                       : valueText(p->mValue, false);
        return name + " scope " + std::to_string(p->mScope) + " " + hex(p->mNameHash) + " := " + value;
    }
    if (name == "LB_InstantiateLevelLogic") {
        const auto* p = static_cast<const InstantiateLevelLogicParams*>(params);
        return name + " " + hex(p->mDefinitionId.constant());
    }
    if (name == "LB_IncPlayerStat" || name == "LB_SetPlayerStat") {
        // Both statistic blocks share this parameter type, and mbSetMode, not the block name,
        // chooses between ":=" with mValue and "+=" with mAmount. Statistic 91 with an amount of 1
        // reads "LB_IncPlayerStat 91 += 1".
        const auto* p = static_cast<const IdSourceEntry*>(params);
        return name + " " + std::to_string(p->mStatId) + (p->mbSetMode ? " := " + valueText(p->mValue, true)
                                                                         : " += " + valueText(p->mAmount, false));
    }
    if (name == "LB_ResponseTrigger")
        return name + " " + hex(static_cast<const ResponseTriggerParams*>(params)->mConcept.constant());
    if (name == "LB_Announcement") {
        const auto* p = static_cast<const AnnouncementParams*>(params);
        return name + " " + hex(p->mAnnouncementId) + " each " + std::to_string(p->mbPerSelectedActor);
    }
    if (name == "LB_Trace") {
        const auto* p = static_cast<const TraceParams*>(params);
        // A null message becomes an empty pair of quotes, because a string must not be built from
        // a null pointer.
        return name + " level " + std::to_string(p->mLogLevel) + " \"" + (p->mpMessage ? p->mpMessage : "") + "\"";
    }
    if (name == "LB_Callback")
        return name + " " + callbackName(*static_cast<const Kiv::Gameplay::CallbackParams*>(params));
    if (name == "LB_If") {
        // The condition's text is added behind the base line. dynamic_cast gives null for a null
        // condition and for one of another kind, so in both cases the base line stays as it is.
        std::string line = describeBlock(name, params);
        const BlockCondition* condition = static_cast<const IfParams*>(params)->mpCondition;
        if (const auto* chance = dynamic_cast<const RandomChanceCondition*>(condition))
            line += " (chance " + valueText(chance->mChance, true) + ")";
        else if (const auto* count = dynamic_cast<const SelectionCountCondition*>(condition))
            line += " (selection > " + valueText(count->mA, false) + ")";
        else if (const auto* flags = dynamic_cast<const ActorFlagsCondition*>(condition))
            line += " (actor flags " + std::to_string(flags->mMask) + ")";
        return line;
    }
    return describeBlock(name, params);
}

// The position in this table is the template argument of recordMinibossBlock, so a name added here
// gets its own factory and registration. It needs a branch in describeMinibossBlock only if its
// line should say more than the base description does.
inline constexpr const char* kMinibossBlockNames[] = {
    "LB_ModifyFloat", "LB_ModifyString", "LB_InstantiateLevelLogic", "LB_SelectActorOfInterest",
    "LB_IncPlayerStat", "LB_SetPlayerStat", "LB_ResponseTrigger", "LB_Announcement", "LB_Trace",
    "LB_SetupBossHUDHealth", "LB_CloseBossHUDHealth", "LB_Callback", "LB_If",
};

// A factory receives the parameters but not the block name, so the name is fixed at compile time
// through the index. Index 12, for example, is the factory of LB_If.
template <size_t I>
Kiv::Gameplay::LevelLogicBlock* recordMinibossBlock(const void* params)
{
    using namespace Kiv::Gameplay;
    const std::string name = kMinibossBlockNames[I];
    // LB_If is made with its real type and parameters because the dump nests the blocks of its
    // branches below it. For the other names a bare block is enough, as it only lends its address
    // to the line.
    LevelLogicBlock* block = name == "LB_If" ? makeLevelLogicBlock<LB_If, IfParams>(params)
                                             : makeLevelLogicBlock<LevelLogicBlock>(nullptr);
    // The text is made now and not at dump time, since the parameters may be locals of the builder
    // that are gone by then.
    encounterBlockLines()[block] = describeMinibossBlock(name, params);
    return block;
}

// The encounter recorder with the blocks above (registered first, so their
// lines win).
class MinibossRecorder {
public:
    MinibossRecorder()
    {
        clearRegistries();
        encounterBlockLines().clear();
        registerMore(std::make_index_sequence<std::size(kMinibossBlockNames)>());
        registerBase(std::make_index_sequence<std::size(kEncounterBlockNames)>());
    }
    // Dropping the lines keeps a block of a later test from finding an old line under a reused
    // address.
    ~MinibossRecorder()
    {
        clearRegistries();
        encounterBlockLines().clear();
    }
    // A copy would run the destructor a second time and clear the registries under the recorder
    // still in use.
    MinibossRecorder(const MinibossRecorder&) = delete;
    MinibossRecorder& operator=(const MinibossRecorder&) = delete;

private:
    // The fold over the comma operator registers the entries from first to last, each under the
    // FNV-1a hash of its name.
    template <size_t... I>
    static void registerMore(std::index_sequence<I...>)
    {
        (Kiv::Gameplay::LevelLogicBlockRegistry::registerFactory(Kiv::Base::hashFnv1a(kMinibossBlockNames[I]),
                                                                  &recordMinibossBlock<I>),
         ...);
    }
    template <size_t... I>
    static void registerBase(std::index_sequence<I...>)
    {
        (Kiv::Gameplay::LevelLogicBlockRegistry::registerFactory(Kiv::Base::hashFnv1a(kEncounterBlockNames[I]),
                                                                  &recordEncounterBlock<I>),
         ...);
    }
};

} // namespace Kiv::Solvane::Testing

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Common/Tests/EncounterWorld.h"

#include <functional>

namespace Kiv::Solvane::Testing {

// The nodes `build` attaches to a fresh level logic of the world's level.
inline std::string buildAndDump(EncounterWorld& world, const std::function<void(Kiv::Gameplay::CLevelLogic*)>& build)
{
    using namespace Kiv::Gameplay;
    auto* logic = componentAs<CLevelLogic>(createComponent(world.world().mpLevel, CLevelLogic::sTypeIndex));
    if (!logic)
        return "no logic";
    // While build runs, the logic's own arena is the open scratch arena, so what the builder
    // allocates there belongs to the logic. It is closed again before the dump so that later
    // allocations do not land in it.
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    build(logic);
    ScratchArena::close(&scope);
    return dumpLogic(logic);
}

// A list's dump as the lines of one node.
inline std::string dumpBlocks(const Kiv::Gameplay::BuildingBlockList& list)
{
    std::string out;
    dumpList(out, list, 1);
    return out;
}

inline bool holds(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

// The search goes on one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa". An empty text is found at every position and at the end, which makes 3 in "ab".
inline size_t occurrences(const std::string& dump, const std::string& text)
{
    size_t count = 0;
    for (size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1))
        ++count;
    return count;
}

} // namespace Kiv::Solvane::Testing
