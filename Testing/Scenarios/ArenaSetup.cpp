/*
 * Writes arena definitions into an in-memory design image and records which level logics start
 * when they run. Each design method allocates a fixed-size record, fills its fields at layout
 * offsets and enters it under a name or an id; load() then hands the image to the definition pool,
 * so it comes after the records. The logging half keeps its state in namespace-level containers,
 * because the start observer is a plain function that has no log object to reach. The log's
 * constructor fills those containers and installs the observer, and its destructor undoes both, so
 * two logs cannot overlap.
 */
#include "Testing/Scenarios/ArenaSetup.h"

#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/ArenaRecords.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace Kiv::Testing {

using namespace Kiv::Solvane;

// Keeps DesignImage out of the header. The design owns this through a raw pointer, which is why
// the header deletes copying: two owners would both delete it.
struct ArenaDesign::Image {
    DesignImage image;
};

ArenaDesign::ArenaDesign() : mpImage(new Image) {}

ArenaDesign::~ArenaDesign() { delete mpImage; }

void ArenaDesign::room(const std::string& name, const std::string& portal, const std::vector<std::string>& blockers,
                       const std::vector<std::string>& spawns)
{
    DesignImage& image = mpImage->image;
    // A record is addressed by its number rather than by a pointer, so field positions are plain
    // sums of that number and a layout offset.
    const uint32_t at = image.record(ArenaRoomLayoutLayout::kSize);
    image.text(at + ArenaRoomLayoutLayout::kName, name);
    image.text(at + ArenaRoomLayoutLayout::kPortalLocator, portal);
    image.names(at + ArenaRoomLayoutLayout::kBlockers, blockers);
    image.names(at + ArenaRoomLayoutLayout::kSpawnLocators, spawns);
    image.symbol(at, "ArenaRoomLayout", name);
}

void ArenaDesign::blocker(const std::string& name, const std::vector<std::string>& buffs, const std::string& locator)
{
    DesignImage& image = mpImage->image;
    const uint32_t at = image.record(ArenaRoomBlockerLayout::kSize);
    image.names(at + ArenaRoomBlockerLayout::kBuffs, buffs);
    image.text(at + ArenaRoomBlockerLayout::kLocator, locator);
    image.symbol(at, "ArenaRoomBlocker", name);
}

void ArenaDesign::encounter(const std::string& name, const std::string& logic, float health, float movementSpeed,
                            float damage)
{
    DesignImage& image = mpImage->image;
    const uint32_t at = image.record(ArenaEncounterEntryLayout::kSize);
    // With an empty logic name the field is not written at all and keeps whatever a fresh record
    // holds; challenge() treats its rules name in the same way.
    if (!logic.empty())
        image.text(at + ArenaEncounterEntryLayout::kName, logic);
    image.f32(at + ArenaEncounterEntryLayout::kHealth, health);
    image.f32(at + ArenaEncounterEntryLayout::kMovementSpeed, movementSpeed);
    image.f32(at + ArenaEncounterEntryLayout::kDamage, damage);
    image.symbol(at, "ArenaEncounterEntry", name);
}

void ArenaDesign::roomSet(const std::string& name, const ArenaRoomSetDesc& desc)
{
    DesignImage& image = mpImage->image;
    const uint32_t at = image.record(ArenaRoomSetLayout::kSize);
    image.i32(at + ArenaRoomSetLayout::kRandomCombatRooms, int32_t(desc.randomCombat));
    image.i32(at + ArenaRoomSetLayout::kRandomSpecialRooms, int32_t(desc.randomSpecial));
    image.names(at + ArenaRoomSetLayout::kShopRooms, desc.shops);
    image.names(at + ArenaRoomSetLayout::kCombatRooms, desc.combats);
    image.names(at + ArenaRoomSetLayout::kSpecialRooms, desc.specials);

    const ArenaConfigDesc& c = desc.config;
    // The order must follow the config record's integer fields, because the loop below places them
    // by index alone: runLength is number 6 and lands 24 bytes into the config.
    const int32_t counts[] = {c.stageCount, c.shops, c.preferred, c.combats, c.minibosses,
                              c.bosses, c.runLength, c.leadPreferred, c.spacing};
    for (uint32_t i = 0; i < 9; ++i)
        image.i32(at + ArenaRoomSetLayout::kConfig + 4 * i, counts[i]);
    // The flag has its own offset and is written as a full integer, 1 or 0, outside the run of
    // nine.
    image.i32(at + ArenaRoomSetLayout::kConfig + ArenaConfigLayout::kCountDriven, c.countDriven ? 1 : 0);

    // Stages are records of their own. Their numbers are collected in sequence order and then
    // attached to the set as one list, so the order of desc.sequence is kept.
    std::vector<uint32_t> stages;
    for (const ArenaSequenceDesc& stage : desc.sequence) {
        const uint32_t record = image.record(ArenaSequenceStageLayout::kSize);
        image.i32(record + ArenaSequenceStageLayout::kType, int32_t(stage.type));
        image.text(record + ArenaSequenceStageLayout::kRoom, stage.room);
        image.text(record + ArenaSequenceStageLayout::kEncounter, stage.encounter);
        stages.push_back(record);
    }
    image.list(at + ArenaRoomSetLayout::kSequence, stages);
    // Three rows of three floats in one run: index 4 is row 1, column 1, the step of health, and
    // lands 16 bytes into the scaling block.
    for (uint32_t i = 0; i < 9; ++i)
        image.f32(at + ArenaRoomSetLayout::kScaling + 4 * i, desc.scaling[i]);

    for (uint32_t pool = 0; pool < 4; ++pool) {
        // The four pools lie inside the room set's record, one pool size apart, while their
        // entries are separate records that a list refers to.
        const uint32_t poolAt = at + ArenaRoomSetLayout::kPools + pool * ArenaEncounterPoolLayout::kSize;
        image.i32(poolAt + ArenaEncounterPoolLayout::kRandom, int32_t(desc.pools[pool].random));
        std::vector<uint32_t> entries;
        for (const ArenaPoolEntryDesc& entry : desc.pools[pool].entries) {
            const uint32_t record = image.record(ArenaEncounterPoolEntryLayout::kSize);
            image.text(record + ArenaEncounterPoolEntryLayout::kEncounter, entry.encounter);
            image.names(record + ArenaEncounterPoolEntryLayout::kRooms, entry.rooms);
            entries.push_back(record);
        }
        image.list(poolAt + ArenaEncounterPoolLayout::kEntries, entries);
    }
    image.symbol(at, "ArenaRoomSet", name);
}

void ArenaDesign::challenge(uint32_t id, const std::vector<std::string>& roomSets, const std::string& rules)
{
    DesignImage& image = mpImage->image;
    const uint32_t at = image.record(ArenaChallengeLayout::kSize);
    image.i32(at + ArenaChallengeLayout::kId, int32_t(id));
    image.names(at + ArenaChallengeLayout::kRoomSets, roomSets);
    if (!rules.empty())
        image.text(at + ArenaChallengeLayout::kRulesName, rules);
    // Challenges are entered under their number, unlike the other records here, which are entered
    // under a type and a name.
    image.keyed(at, "ArenaChallenge", id);
}

bool ArenaDesign::load() const { return mpImage->image.load(0); }

namespace {

const char* const kArenaLogics[] = {
    "Arena_Cleanup_Previous_Room", "Arena_Room_Management", "ArenaMode_RoomInitializer",
    "Arena_OnRoundCompleteForceTransition", "Arena_Debug", "Arena_Update_Respawn_Point",
    "Arena_StageComplete_Income_Miniboss", "Arena_StageComplete_Income_Boss", "Arena_StageComplete_Income_Common",
    "Arena_Room_Shop", "ArenaMode_EnterMiniboss", "ArenaMode_EnterBoss", "ArenaMode_EnterCombat",
    "Arena_Create_Blocker", "ArenaMode_EndChallenge", "Arena_Create_Portal_From_Shop", "Arena_Unlock_Shop",
    "Arena_SubLair_Portal_Docks_To_Run", "Arena_SubLair_Portal_City_To_Run", "Arena_SubLair_Portal_Sewers_To_Run",
};

// gNames turns hashes into text and gWatched decides what is logged. They are separate so that a
// buff can have a readable name without its hash counting as a logic to log.
std::map<uint32_t, std::string> gNames;
std::set<uint32_t> gWatched;
std::vector<std::string> gStarts;

// A hash without a known name is printed as ten characters, such as 0x0000002a, which fits the
// buffer with its terminator.
std::string nameOf(uint32_t hash)
{
    const auto found = gNames.find(hash);
    if (found != gNames.end())
        return found->second;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", hash);
    return text;
}

// A variable the logic does not hold reads as 0, so a blocker without a locator is logged with
// locator=0x00000000 and not dropped.
uint32_t variableOf(Kiv::Gameplay::CLevelLogic* logic, uint32_t key)
{
    const void* stored = logic->mVariables.find(key, false);
    uint32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// Notes the start of a logic of a watched name.
void recordStart(Kiv::Gameplay::CLevelLogic* logic)
{
    // The slot tag is compared with the hashes of the watched names; a start with another tag
    // leaves no line.
    const uint32_t hash = Kiv::Gameplay::getSlotTag(logic);
    if (!gWatched.count(hash))
        return;
    std::string line = nameOf(hash);
    if (hash == Kiv::Base::hashFnv1a("Arena_Create_Blocker")) {
        char locator[16];
        std::snprintf(locator, sizeof locator, "0x%08x",
                      variableOf(logic, CArenaManager::kBlockerLocatorVariable));
        line += " archetype=" + nameOf(variableOf(logic, CArenaManager::kBlockerBuffVariable)) + " locator=" + locator;
    }
    gStarts.push_back(line);
}

void watch(const std::string& name)
{
    const uint32_t hash = Kiv::Base::hashFnv1a(name.c_str());
    gNames[hash] = name;
    gWatched.insert(hash);
}

} // namespace

ArenaLogicLog::ArenaLogicLog(const std::vector<std::string>& encounters)
{
    // Cleared before watching, so the log begins with no names or starts from elsewhere; the
    // observer is installed last, when the watched set is complete.
    gNames.clear();
    gWatched.clear();
    gStarts.clear();
    for (const char* name : kArenaLogics)
        watch(name);
    for (const std::string& name : encounters)
        watch(name);
    Kiv::Gameplay::CLevelLogic::setStartObserver(&recordStart);
}

ArenaLogicLog::~ArenaLogicLog()
{
    // The observer is detached before the containers are emptied, so no start is recorded into a
    // log that has ended.
    Kiv::Gameplay::CLevelLogic::setStartObserver(nullptr);
    gNames.clear();
    gWatched.clear();
    gStarts.clear();
}

const std::vector<std::string>& ArenaLogicLog::starts() const { return gStarts; }

// Moves the lines out and leaves an empty list behind, so a reference obtained earlier from
// starts() then shows an empty list as well.
std::vector<std::string> ArenaLogicLog::take() { return std::exchange(gStarts, {}); }

// Adds to the names alone, so the buff shows up as text after "archetype=" but its hash does not
// become a watched logic.
void ArenaLogicLog::nameBuff(const std::string& name) { gNames[Kiv::Base::hashFnv1a(name.c_str())] = name; }

} // namespace Kiv::Testing
