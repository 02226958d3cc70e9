/*
 * Runs one room's encounter from its design record. The first half reads the data from room to
 * variant to wave set to wave; the second half builds the level logic from it. The room, the
 * variant and the number of wave sets are fixed while the logic is built, whereas the appended
 * steps run later, as events arrive. Those steps share progress through variables: the logic's own
 * started and stopped flags, and a level counter of finished wave logics that decides when the
 * room is cleared.
 */
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace RoomEncounterIds;
using namespace RoomEncounterSteps;

namespace RoomData {

namespace {

constexpr const char* kViewLogUnit = "Common/Behaviors/LevelLogic/RoomEncounterLogic.cpp";

// Element `index` of a list of `type` records; a list element of another
// type (the data may point a list at any record) is empty, with one Error.
DesignRecord typedElement(const DesignRecord& record, uint32_t offset, int32_t index, const Kiv::RTTI::StructType& type)
{
    // Tested before the cast, which would turn -1 into 4294967295.
    if (index < 0)
        return {};
    const auto at = static_cast<uint32_t>(index);
    if (ArenaRecords::elementHasOtherType(record, offset, at, type)) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, kViewLogUnit, __LINE__,
                              "room data: element %d of the list at offset %u is not a record of type 0x%08x; it is ignored",
                              index, offset, type.value.nameHash);
        return {};
    }
    return ArenaRecords::elementOfType(record, offset, at, type);
}

// For lists that hold names and not the records themselves: the index gives a string entry, and
// its text is looked up among records of the wanted type. An entry without text gives an empty
// record and no lookup.
DesignRecord referenced(const DesignRecord& record, uint32_t offset, int32_t index, const Kiv::RTTI::StructType& type)
{
    const DesignRecord entry = typedElement(record, offset, index, Kiv::RTTI::Engine::gStringEntry);
    const char* name = entry.readText(StringEntryLayout::kText);
    return name ? ArenaRecords::findNamed(name, type) : DesignRecord();
}

} // namespace

// Hands back the name without looking it up, for lists that name something other than a design
// record, such as the level logics a room starts.
const char* referenceName(const DesignRecord& record, uint32_t offset, int32_t index)
{
    return typedElement(record, offset, index, Kiv::RTTI::Engine::gStringEntry).readText(StringEntryLayout::kText);
}

DesignRecord roomById(uint32_t id) { return ArenaRecords::find(id, DesignTypes::gRoom); }

// The current sequence element's number is itself the id of the room record.
DesignRecord currentRoom() { return roomById(static_cast<uint32_t>(RoomQueries::currentSequenceElement())); }

uint32_t variantCount(const DesignRecord& room) { return room.listCount(RoomLayout::kVariants); }

// Variants sit in the room's list as encounter records, so no name lookup is needed, unlike for
// wave sets and waves.
DesignRecord variant(const DesignRecord& room, int32_t index)
{
    return typedElement(room, RoomLayout::kVariants, index, DesignTypes::gEncounter);
}

uint32_t waveSetCount(const DesignRecord& encounter) { return encounter.listCount(EncounterLayout::kWaveSets); }

DesignRecord waveSet(const DesignRecord& encounter, int32_t index)
{
    return referenced(encounter, EncounterLayout::kWaveSets, index, DesignTypes::gEncounterWave);
}

uint32_t waveCount(const DesignRecord& set) { return set.listCount(EncounterWaveLayout::kWaves); }

DesignRecord wave(const DesignRecord& set, int32_t index)
{
    return referenced(set, EncounterWaveLayout::kWaves, index, DesignTypes::gSpawnGroup);
}

} // namespace RoomData

namespace RoomEncounter {

namespace {

constexpr uint32_t kWaveLogic = Kiv::Base::hashFnv1a("WaveLogic");
constexpr const char* kLogUnit = "Common/Behaviors/LevelLogic/RoomEncounterLogic.cpp";

uint32_t textHash(const char* text) { return Kiv::Base::hashFnv1a(text); }

// The announcement has to come before destroyThis, which removes the logic that raises it.
void appendEnd(G::CLevelLogic* logic, uint32_t event, bool announce)
{
    G::LevelLogicCallback* node = onEvent(logic, event);
    if (announce)
        append(node, raise(LogicEvent_EncounterComplete, true));
    append(node, destroyThis());
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"EncounterLogic", &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Initialisation order between source files is not fixed by the language, so the statics
        // are set up here before the definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    const uint32_t roomId = static_cast<uint32_t>(RoomQueries::currentSequenceElement());
    const DesignRecord room = RoomData::roomById(roomId);
    // Created before the room is checked, so that a missing record still has a start list to hold
    // destroyThis.
    G::LevelLogicCallback* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    if (!room.isValid()) {
        Kiv::Base::logMessage(Kiv::Base::kLogError, kLogUnit, __LINE__,
                              "EncounterLogic: no room record with id 0x%08x; the encounter ends at once", roomId);
        append(start, destroyThis());
        return;
    }

    // The variant: the one handed in, else a random one.
    const int32_t count = static_cast<int32_t>(RoomData::variantCount(room));
    // Here -1 means that no variant was handed in. With three variants, 1 is kept, -1 draws one at
    // random and 5 counts as failed; an empty list leaves -1, which fails too.
    int32_t chosen = ownIntAtBuild(logic, kScriptVar_Encounter_VariantIndex, -1);
    if (chosen == -1)
        chosen = count > 0 ? GameRandom::pick(count) : -1;
    // An index outside the list (also below -1) is a failed choice.
    const bool failed = chosen < 0 || chosen >= count;

    const uint32_t nameHash = textHash(room.readText(RoomLayout::kName));
    append(start, ownName(kScriptVar_Encounter_RecordName, nameHash));
    append(start, ownInt(kScriptVar_Encounter_Stopped, 0, false));
    append(start, ownInt(kScriptVar_Encounter_WavesStarted, 0, false));
    // The callback for finished waves adds to this level variable, so it must start at 0; a count
    // left over from an earlier encounter would clear this one too soon.
    append(start, levelInt(kRogueVar_EncounterWaveLogicsFinished, 0, false));
    append(start, levelName(kRogueVar_EncounterLabel, nameHash));
    // When a variant was chosen, skipping takes the same way out as a forced end: the ForceRoomEnd
    // callback added below announces completion and destroys the logic.
    append(start, ifThen(compareLevel(kRogueVar_SkipEncounter, kEqual, 1), {raise(LogicEvent_ForceRoomEnd, true)}));
    for (uint32_t i = 0; i < room.listCount(RoomLayout::kLevelLogics); ++i)
        append(start, instantiate(textHash(RoomData::referenceName(room, RoomLayout::kLevelLogics, static_cast<int32_t>(i))), {}));
    // The start steps appended so far still run, including the room's own level logics, before the
    // logic removes itself.
    if (failed) {
        append(start, destroyThis());
        return;
    }
    // Stores the outcome of the choice, because the wave logics receive this variable and must
    // play the same variant.
    append(start, ownInt(kScriptVar_Encounter_VariantIndex, chosen, false));

    // Serves both as the number of wave logics started and as the number that must finish, so the
    // two agree.
    const int32_t waveSets = static_cast<int32_t>(RoomData::waveSetCount(RoomData::variant(room, chosen)));
    // The waves start together at the first raise only.
    G::LevelLogicCallback* begin = onEvent(logic, LogicEvent_StartEncounterWaves);
    append(begin, selectFromFilter(&ActorFilters::roomEncounterFilter));
    append(begin, buffEvent(EncounterIds::LevelLogic_RoomEncounter_Start));
    // Each wave logic takes its set from the shared index variable, so the index is written just
    // before each instantiation. Two sets give: index 0, instantiate, index 1, instantiate.
    for (int32_t k = 0; k < waveSets; ++k)
        append(begin, ifThen(compareOwn(kScriptVar_Encounter_WavesStarted, kEqual, 0),
                             {ownInt(kScriptVar_Encounter_WaveSetIndex, k, false),
                              instantiate(kWaveLogic,
                                          {kScriptVar_Encounter_WaveSetIndex, kScriptVar_Encounter_VariantIndex})}));
    // Must follow the loop: set any earlier, it would fail the test of the remaining sets. A later
    // raise finds 1 and starts no waves.
    append(begin, ownInt(kScriptVar_Encounter_WavesStarted, 1, false));

    // A wave logic finished.
    const uint32_t labelHash = textHash(room.readText(RoomLayout::kCompletionLabel));
    // With two wave sets, the first finish makes the count 1 and nothing more happens; the second
    // makes it 2, which changes the label and raises both events before the logic goes. This is
    // the one ending here that raises EncounterCleared.
    append(onEvent(logic, LogicEvent_WaveLogicFinished),
           ifThen(compareOwn(kScriptVar_Encounter_Stopped, kEqual, 0),
                  {levelInt(kRogueVar_EncounterWaveLogicsFinished, 1, true),
                   ifThen(compareLevel(kRogueVar_EncounterWaveLogicsFinished, kGreaterOrEqual, waveSets),
                          {levelName(kRogueVar_EncounterLabel, labelHash), raise(LogicEvent_EncounterCleared, true),
                           raise(LogicEvent_EncounterComplete, true), destroyThis()})}));

    G::LevelLogicCallback* down = onEvent(logic, LogicEvent_OnAllHeroesDown);
    // Set before the logic is destroyed, so that a wave finishing in between is not counted
    // towards a clear.
    append(down, ownInt(kScriptVar_Encounter_Stopped, 1, false));
    append(down, destroyThis());
    // Ending or discarding removes the logic silently, while the two forced ends also announce
    // completion.
    appendEnd(logic, LogicEvent_EndEncounter, false);
    appendEnd(logic, LogicEvent_ForceRoomEnd, true);
    appendEnd(logic, LogicEvent_ForceRoomEndAlt, true);
    appendEnd(logic, LogicEvent_DiscardEncounter, false);
}

} // namespace RoomEncounter

} // namespace Kiv::Solvane
