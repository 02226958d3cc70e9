/*
 * Turns one wave set from the design data into the event nodes of a level logic, once, at build
 * time. At run time the nodes drive one another through events: the start node sets the counters,
 * a timer waits for the requirement and raises the first handler, and the handlers then pass
 * control along, one spawn step at a time. A spawn node and its locator callback share the logic's
 * own variables, so the node has to store its wave index before the spawn block runs. The death
 * node counts members by comparing their buff stacks with the wave id, and the end and restart
 * nodes find survivors through the tracked member set.
 */
#include "Common/DesignData/ArenaRecords.h"
#include "Common/Behaviors/LevelLogic/WaveLogic.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <array>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

namespace Kiv::Solvane::WaveLogic {

namespace G = Kiv::Gameplay;
using namespace RoomEncounterIds;
using namespace RoomEncounterSteps;

namespace {

constexpr const char* kLogUnit = "Common/Behaviors/LevelLogic/WaveLogic.cpp";
constexpr uint32_t kMemberBuffId = Kiv::Base::hashFnv1a(kMemberBuff);
constexpr uint32_t kMemberSetId = Kiv::Base::hashFnv1a(kMemberSet);
// The timer is created with this id and the restart node raises it, so both have to keep using the
// one constant.
constexpr uint32_t kEnableCheck = Kiv::Base::hashFnv1a("EnableWaveRequrementCheck");
constexpr uint32_t kDisableCheck = Kiv::Base::hashFnv1a("DisableWaveRequirementCheck");

// The format has to take exactly one int. The longest text built here is "SpawnTriggerHandler_"
// plus an 11-character number, 31 characters, so 48 bytes hold it with its terminator.
uint32_t formatted(const char* format, int32_t value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return Kiv::Base::hashFnv1a(text);
}

// Value callbacks are handed two contexts and either may be null. The first one wins, and the
// result is null only when both are.
G::LevelLogicRunContext* either(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    return first ? first : second;
}

// The first actor argument of the event that started the run. In the death node this is the actor
// that died.
G::CActor* eventActor(G::LevelLogicRunContext* context)
{
    return context ? G::componentAs<G::CActor>(context->mArgs.mActorA.resolve()) : nullptr;
}

// The event actor's "Buff_WaveMember" stacks, 0 without the buff.
G::ValueWord memberStacks(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::CActor* actor = eventActor(either(first, second));
    const G::CBuffSet* buffs = actor ? G::findBuffSet(actor) : nullptr;
    // A missing context, actor or buff set ends as 0 stacks, which the member condition rejects.
    return G::ValueWord::ofInt(buffs ? static_cast<int32_t>(buffs->getStacks(kMemberBuffId)) : 0);
}

// The axis is a template argument because the callback signature has room for the two contexts and
// nothing else. Axis 0 gives x, 1 gives y, any other value z; without an actor the result is 0.
template <int Axis>
G::ValueWord eventPosition(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::CActor* actor = eventActor(either(first, second));
    if (!actor)
        return G::ValueWord::ofFloat(0.0f);
    const Kiv::Math::Vector3 at = actor->getPosition();
    return G::ValueWord::ofFloat(Axis == 0 ? at.x : Axis == 1 ? at.y : at.z);
}

// The event actor is a member of this logic's wave: its "Buff_WaveMember"
// stacks, read once, are above 0 and equal the logic's wave id.
class SameWaveMemberCondition : public G::BlockCondition {
public:
    // Bound to the variable and not to a constant, because the start node sets the wave id only
    // after the build.
    SameWaveMemberCondition() { mWaveId.setVariable(kScriptVar_Wave_Id, 0); }
    using G::BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        const int32_t stacks = memberStacks(&context, &context).asInt();
        // The test above 0 matters while the wave id is still 0: an actor without the buff also
        // reads 0 and would otherwise match. With wave-set index 2 the id is 3, so a member with 3
        // stacks counts here and one with 2 stacks does not.
        return stacks > 0 && stacks == mWaveId.evaluateIntInLevel(context, nullptr);
    }

    G::TypedValue32 mWaveId;
};

// Builds a block that writes one coordinate to a level variable, which outlives this logic's own
// variables. The value is a callback because the place of death is known only when the block runs.
template <int Axis>
Block* endPosition(uint32_t key)
{
    G::TypedValue32 value;
    G::setLevelLogicCallback(value, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&eventPosition<Axis>));
    G::ModifyVariableParams params(key);
    params.targetLevel().set(value);
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a("LB_ModifyFloat"), "LB_ModifyFloat", &params);
}

// The target is the level selection, so a block made from these params has to come after the step
// that selects its actors.
G::ApplyBuffParams applyOwn(const char* buff)
{
    G::ApplyBuffParams params(Kiv::Base::hashFnv1a(buff));
    params.mDuration = G::makeFloatValue(-1.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mTarget = G::kLevelTargetSelection;
    return params;
}

Block* apply(const G::ApplyBuffParams& params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &params);
}

// The logic is destroyed last, since the two steps before it run in a node of that same logic.
void appendDespawn(G::LevelLogicCallback* node)
{
    append(node, selectTracked(kMemberSetId));
    append(node, destroySelected());
    append(node, destroyThis());
}

// The end nodes: the room's end events despawn the members and remove the
// logic.
void buildEndNodes(G::CLevelLogic* logic)
{
    appendDespawn(onEvent(logic, LogicEvent_EncounterComplete));
    G::LevelLogicCallback* down = onEvent(logic, LogicEvent_OnAllHeroesDown);
    // The stopped flag goes up before the despawn, so a death reported after this step fails the
    // first condition of the death node and is not counted.
    append(down, ownInt(RoomEncounterIds::kScriptVar_Encounter_Stopped, 1, false));
    appendDespawn(down);
    for (uint32_t event : {LogicEvent_EndEncounter, LogicEvent_ForceRoomEnd, LogicEvent_ForceRoomEndAlt})
        appendDespawn(onEvent(logic, event));
}

// The wave set the logic plays, with the variant index it resolved (a
// random one for -1).
DesignRecord resolveWaveSet(int32_t variantIndex, int32_t waveSetIndex, const DesignRecord& room)
{
    if (variantIndex == -1) {
        const int32_t count = static_cast<int32_t>(RoomData::variantCount(room));
        // A room without variants keeps -1 and the lookup goes on with it; build tests the
        // returned record with isValid.
        variantIndex = count > 0 ? GameRandom::pick(count) : -1;
    }
    return RoomData::waveSet(RoomData::variant(room, variantIndex), waveSetIndex);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"WaveLogic", &levelLogicThunk<&build>, nullptr},
}};
// The buff has no builder of its own because this logic needs nothing from it but the stack count.
std::array<G::BuffDefinitionRecord, 1> gBuffLinks{{
    {kMemberBuff, &markerBuffThunk, nullptr},
}};

// Registers the definitions from a constructor, so that the names are linked during static
// initialization, after GameStatics has been set up.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffLinks));
    }
};

// Has to stay below the two arrays: objects of one source file are constructed in the order of
// their definitions, and the constructor uses both.
UnitLinker gLinker;

} // namespace

// Waves and slots are numbered separately. Two waves with 3 steps and 1 step give spawn triggers 0
// and 1 but handlers 0 to 3.
uint32_t spawnTriggerEvent(int32_t wave) { return formatted("SpawnTrigger_%d", wave); }

uint32_t spawnHandlerEvent(int32_t slot) { return formatted("SpawnTriggerHandler_%d", slot); }

int32_t choosePoint(int32_t count, uint32_t& used)
{
    if (count < 1)
        return -1;
    // The modulo keeps the shift below 32, where a larger one would be undefined. Points 1 and 33
    // therefore share bit 1, and using one marks the other as used.
    const auto bit = [](int32_t index) { return 1u << (static_cast<uint32_t>(index) % 32u); };
    // The attempts are limited so that a nearly full set cannot keep the loop drawing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int32_t index = GameRandom::draw() % count;
        if (!(used & bit(index))) {
            used |= bit(index);
            return index;
        }
    }
    // Reached when three draws hit used points. With 4 points and used bits 0111 the draws may all
    // land on 0 to 2; this pass then finds point 3 and leaves 1111.
    for (int32_t index = 0; index < count; ++index)
        if (!(used & bit(index))) {
            used |= bit(index);
            return index;
        }
    return GameRandom::draw() % count;
}

// Runs once for each evaluation of the spawn block's locator. It is a plain function without
// captured data, so it looks up the set and the wave again from the logic's variables.
G::ValueWord pickSpawnPoint(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    G::LevelLogicRunContext* context = either(first, second);
    if (!context)
        return G::ValueWord::ofInt(0);
    const DesignRecord set =
        resolveWaveSet(ScriptMemory::getInt(*context, kScriptVar_Encounter_VariantIndex, -1),
                       ScriptMemory::getInt(*context, kScriptVar_Encounter_WaveSetIndex, 0), RoomData::currentRoom());
    // The spawn node writes this index in its first step; with a stale value the point would come
    // from another wave's list.
    const int32_t waveIndex = ScriptMemory::getInt(*context, kScriptVar_Wave_WaveIndex, 0);
    const DesignRecord wave = RoomData::wave(set, waveIndex);
    const int32_t count = static_cast<int32_t>(wave.listCount(SpawnGroupLayout::kSpawnPoints));
    if (count < 1) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "WaveLogic: wave %d has no spawn points; it spawns at no locator", waveIndex);
        return G::ValueWord::ofInt(0);
    }
    // The variable is a signed int but serves as 32 separate bits, hence the casts in both
    // directions. A bit stands for a position in the list, and the same variable serves all waves
    // of this logic.
    uint32_t used = static_cast<uint32_t>(ScriptMemory::getInt(*context, kScriptVar_Wave_UsedSpawnPoints, 0));
    const int32_t index = choosePoint(count, used);
    // Stored before the name is looked up, so the next spawn already sees this point as used.
    ScriptMemory::setInt(*context, kScriptVar_Wave_UsedSpawnPoints, static_cast<int32_t>(used));
    const char* name = RoomData::referenceName(wave, SpawnGroupLayout::kSpawnPoints, index);
    return G::ValueWord::ofInt(static_cast<int32_t>(Kiv::Base::hashFnv1a(name)));
}

// Creates the nodes in the order set lookup, spawn nodes, handlers, start, requirement check,
// deaths, end and restart. Everything read from the design data here is fixed for the life of the
// logic.
void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Both indices are read while building, so whoever creates the logic has to set them before
    // this call.
    const int32_t variantIndex = ownIntAtBuild(logic, kScriptVar_Encounter_VariantIndex, -1);
    const int32_t waveSetIndex = ownIntAtBuild(logic, kScriptVar_Encounter_WaveSetIndex, 0);
    const DesignRecord set = resolveWaveSet(variantIndex, waveSetIndex, RoomData::currentRoom());
    if (!set.isValid()) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, kLogUnit, __LINE__,
                              "WaveLogic: no wave set %d in variant %d of the current room; nothing spawns",
                              waveSetIndex, variantIndex);
        // Without a valid set there is no start, timer or spawn node, but the room's end events
        // can still remove the logic.
        buildEndNodes(logic);
        return;
    }

    // One node per wave, one slot per spawn step.
    std::vector<uint32_t> slots;
    // Waves with 3 and 2 steps give five slots, three holding the event of wave 0 and two that of
    // wave 1. A wave with step count 0 still gets a node, but no slot raises it.
    const int32_t waves = static_cast<int32_t>(RoomData::waveCount(set));
    for (int32_t w = 0; w < waves; ++w) {
        const DesignRecord wave = RoomData::wave(set, w);
        const uint32_t event = spawnTriggerEvent(w);
        for (int32_t step = 0; step < wave.readI32(SpawnGroupLayout::kStepCount); ++step)
            slots.push_back(event);
        G::LevelLogicCallback* node = onEvent(logic, event);
        // First in the node because pickSpawnPoint reads this variable when the spawn block asks
        // for its locator.
        append(node, ownInt(kScriptVar_Wave_WaveIndex, w, false));
        G::LevelSpawnActorParams spawn;
        spawn.mArchetype = EncounterSpawner::kArchetype_EncounterEnemy;
        spawn.mActor.setConstant(Kiv::Base::hashFnv1a(wave.readText(SpawnGroupLayout::kArchetype)));
        G::TypedValue32 locator;
        G::setLevelLogicCallback(locator, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&pickSpawnPoint));
        spawn.spawnAtLocator(locator);
        spawn.randomOnNavMesh(wave.readF32(SpawnGroupLayout::kScatterRadius));
        spawn.setTeam(G::makeIntValue(0));
        spawn.addToActorSet();
        append(node, G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn));
        G::ApplyBuffParams member = applyOwn(kMemberBuff);
        // Replaces the single stack of applyOwn by the wave id, read when the buff is applied.
        // This is the value the death node compares, so the start node has to have set it by then.
        member.mStacks.setVariable(kScriptVar_Wave_Id, 0);
        append(node, apply(member));
        append(node, apply(applyOwn("Buff_Currency_GrantOnDeath")));
        append(node, apply(applyOwn("Buff_EnemyActor")));
        // Puts the new member in the set that the end and restart nodes select from; without it
        // they would leave the actor standing.
        append(node, trackSelected(kMemberSetId));
    }

    // The spawn order: a Fisher-Yates pass of the shuffle engine.
    std::mt19937& engine = Kiv::Base::shuffleGenerator();
    // Writing the bound as i + 1 < size keeps an empty list from underflowing. With 4 slots the
    // draws cover 4, 3 and 2 places, and the last slot stays where it falls. The order is drawn
    // once, so a restart replays it.
    for (size_t i = 0; i + 1 < slots.size(); ++i) {
        std::uniform_int_distribution<size_t> draw(0, slots.size() - i - 1);
        std::swap(slots[i], slots[i + draw(engine)]);
    }
    // The handlers are linked last slot first. A logic resumes its nodes in
    // link order once a frame, so a handler whose run a later node started
    // in this frame's pass would be resumed in that same pass and count the
    // frame twice: every step after the first would come a frame early, and
    // a pause of one frame or less would fire the whole chain at once.
    const float pause = set.readF32(EncounterWaveLayout::kStepPause);
    for (size_t j = slots.size(); j-- > 0;) {
        G::LevelLogicCallback* handler = onEvent(logic, spawnHandlerEvent(static_cast<int32_t>(j)));
        append(handler, raise(slots[j], false));
        append(handler, delay(pause));
        // The last handler raises a slot number for which no handler was built, and this ends the
        // chain: with five slots, handler 4 raises 5.
        append(handler, raise(spawnHandlerEvent(static_cast<int32_t>(j + 1)), false));
    }

    G::LevelLogicCallback* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, ownInt(kScriptVar_Encounter_Stopped, 0, false));
    append(start, ownInt(kScriptVar_Wave_MembersKilled, 0, false));
    // One slot stands for one member, so the slot count is the number of deaths that finishes the
    // logic.
    append(start, ownInt(kScriptVar_Wave_MembersTotal, static_cast<int32_t>(slots.size()), false));
    // Copies the index and then adds 1 in the next step, so set 0 gets id 1 and stays distinct
    // from an actor without the buff. The two steps cannot be swapped.
    append(start, ownIntFrom(kScriptVar_Wave_Id, kScriptVar_Encounter_WaveSetIndex));
    append(start, ownInt(kScriptVar_Wave_Id, 1, true));
    append(start, ownInt(kScriptVar_Wave_UsedSpawnPoints, 0, false));

    // The requirement check ticks every 0.1 s until it is met.
    auto* check = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(0.1f), kEnableCheck,
                                                                  kDisableCheck, false);
    // The timer is switched off before the start delay begins. Left on, it would pass the check
    // again every 0.1 s during the delay and start a further chain each time.
    append(check, ifThen(compareLevel(kRogueVar_EncounterWaveLogicsFinished, kGreaterOrEqual,
                                      set.readI32(EncounterWaveLayout::kRequirement)),
                         {raise(kDisableCheck, false), delay(set.readF32(EncounterWaveLayout::kStartDelay)),
                          raise(spawnHandlerEvent(0), false)}));

    // Deaths of this logic's own members.
    // Every death asks, in this order: the logic is not stopped, the actor
    // carries the member buff, its stacks are the logic's wave id.
    auto* death = G::createCallback<G::LevelLogicCallback_ActorDeath>(logic);
    G::CompareCondition* running = compareOwn(kScriptVar_Encounter_Stopped, kEqual, 0);
    auto* member = RogueSteps::inScratch<SameWaveMemberCondition>();
    // The combined condition is made only when both parts exist, so a null part is not added to
    // it.
    auto* counted = running && member ? RogueSteps::inScratch<G::AllOfCondition>() : nullptr;
    if (counted) {
        counted->add(running);
        counted->add(member);
    }
    // The kill is added before the comparison, so with five members the fifth death reads 5 of 5
    // and finishes. The three coordinates are written before the event is raised, so its listeners
    // find the final position.
    append(death, ifThen(counted, {ownInt(kScriptVar_Wave_MembersKilled, 1, true),
                                   ifThen(compareOwnVariables(kScriptVar_Wave_MembersKilled, kGreaterOrEqual,
                                                              kScriptVar_Wave_MembersTotal),
                                          {endPosition<0>(kRogueVar_EncounterEndPositionX),
                                           endPosition<1>(kRogueVar_EncounterEndPositionY),
                                           endPosition<2>(kRogueVar_EncounterEndPositionZ),
                                           raise(LogicEvent_WaveLogicFinished, true)})}));

    buildEndNodes(logic);
    G::LevelLogicCallback* restart = onEvent(logic, LogicEvent_RestartWaves);
    // The survivors go first and the kill counter is cleared after them, so nothing counted up to
    // then carries over. The member total and the wave id stay, as the slots have not changed.
    // Raising the enable event last sends the logic through the requirement check and start delay
    // again.
    append(restart, selectTracked(kMemberSetId));
    append(restart, destroySelected());
    append(restart, ownInt(kScriptVar_Encounter_Stopped, 0, false));
    append(restart, ownInt(kScriptVar_Wave_MembersKilled, 0, false));
    append(restart, ownInt(kScriptVar_Wave_UsedSpawnPoints, 0, false));
    append(restart, raise(kEnableCheck, false));
}

} // namespace Kiv::Solvane::WaveLogic
