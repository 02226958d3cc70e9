// The run's chapters as the game ships them: each chapter mode's plan
// generates over several seeds into rooms whose records exist, every room's
// encounters, waves, spawn groups (down to their actors) and hazards
// resolve, each chapter map names profiles (and their actors), mini-boss
// encounters and a boss-room encounter that resolve, and the mini-boss sets
// find their profiles; every chapter's level holds the spots its break
// room's shop spawns its actors at, and the Streets level starts the
// two-boss room's gauntlet count.
#include "Common/Actions/MatchActions.h"
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BreakRoomShop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_GrimVelkMech.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

namespace G = Kiv::Gameplay;

struct Chapter {
    const char* mpMode;
    const char* mpPrefix;
};

const Chapter kChapters[] = {
    {"*GameMode_Rogue_Sewers*", "Sewers"},     {"*GameMode_Rogue_Docks*", "Docks"},
    {"*GameMode_Rogue_Streets*", "Streets"},   {"*GameMode_Rogue_Junkyard*", "Junkyard"},
    {"*GameMode_Rogue_Rooftops*", "Rooftops"},
};

// The plan's draws come from a seeded generator of the test's own.
uint32_t gState = 1;
int seededDraw()
{
    gState = gState * 1103515245u + 12345u;
    return static_cast<int>((gState >> 1) & 0x7fffffff);
}

class SeededDraws {
public:
    explicit SeededDraws(uint32_t seed) : mpPrevious(Kiv::Base::getRandomSource())
    {
        gState = seed;
        Kiv::Base::setRandomSource(&seededDraw);
    }
    ~SeededDraws() { Kiv::Base::setRandomSource(mpPrevious); }
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

private:
    Kiv::Base::RandomSource mpPrevious;
};

std::string numberedRoom(const char* prefix, int32_t id)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_Room_%02d", prefix, id);
    return name;
}

std::vector<DesignRecord> listOf(const DesignRecord& record, uint32_t offset, uint32_t size)
{
    std::vector<DesignRecord> out;
    for (uint32_t i = 0; i < record.listCount(offset); ++i)
        out.emplace_back(record.listAt(offset, i), size);
    return out;
}

// The shipped actor starts with the buff.
void expectSpawnBuff(const char* name, const char* wanted)
{
    SCOPED_TRACE(name);
    const ActorDefinition actor = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
    ASSERT_TRUE(actor.isValid());
    const char* buff = actor.record().readText(ActorLayout::kSpawnBuffA);
    ASSERT_NE(buff, nullptr);
    EXPECT_STREQ(buff, wanted);
}

// The shipped actor carries one trigger volume, named after a registered
// level logic (the one it runs for an actor inside), of the radius.
void expectOneVolumeRunning(const char* name, const char* logic, float radius)
{
    SCOPED_TRACE(name);
    const ActorDefinition actor = ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(name));
    ASSERT_TRUE(actor.isValid());
    ASSERT_EQ(actor.namedEntryCount(), 1u);
    const G::TriggerVolumeRecord* volume = actor.namedEntry(0);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->mpName, nullptr);
    EXPECT_STREQ(volume->mpName, logic);
    EXPECT_FLOAT_EQ(volume->mRadius, radius);
    EXPECT_NE(levelLogicDefinitionName(Kiv::Base::hashFnv1a(logic)), nullptr);
}

// A host world on the shipped data with a level and a game mode whose record
// a test points at a shipped chapter mode.
class ShippedChapters : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(GameRole::kHost, options);
        ASSERT_TRUE(mpWorld->ready());
        ASSERT_NE(G::spawnComponent(G::CLevel::sTypeIndex, nullptr), nullptr);
        mpMode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        ASSERT_NE(mpMode, nullptr);
    }
    void TearDown() override
    {
        GameStatics::chapterPlan().mRooms.clear();
        mpWorld.reset();
    }

    // The shipped mode, made the world's current mode.
    const GameModeDefinition* useMode(const char* name)
    {
        const G::DefinitionPools* pools = G::getDefinitionPools();
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* data = pools ? pools->find(0, Kiv::Base::hashFnv1a(name), &type) : nullptr;
        mpMode->mMode = GameModeDefinition::fromPool(data, type);
        return mpMode->mMode.isValid() ? &mpMode->mMode : nullptr;
    }

    static DesignRecord chapterMap(const GameModeDefinition& mode)
    {
        const char* name = mode.record().readText(GameModeLayout::kChapterMap);
        return name ? ArenaRecords::findNamed(name, DesignTypes::gEncounterChapterMap) : DesignRecord();
    }

    Kiv::Testing::LogCapture mLog;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    CGameMode* mpMode = nullptr;
};

// Each plan walks from its entry room to its boss room; every combat room
// (drawn, injected or a mini-boss room) has a room record, and a mini-boss
// room holds one of its chapter's mini-boss encounters for that room.
TEST_F(ShippedChapters, PlansGenerateIntoRoomsThatHaveRecords)
{
    for (const Chapter& chapter : kChapters) {
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr) << chapter.mpMode;
        const DesignRecord map = chapterMap(*mode);
        ASSERT_TRUE(map.isValid()) << chapter.mpMode;
        std::set<std::pair<int32_t, int32_t>> minibossRooms; // {room id, miniboss}
        for (const DesignRecord& boss :
             listOf(map, EncounterChapterMapLayout::kMinibossEncounters, BossEncounterLayout::kSize))
            minibossRooms.insert({boss.readI32(BossEncounterLayout::kRoomId), boss.readI32(BossEncounterLayout::kMiniboss)});
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(chapter.mpPrefix) + " seed " + std::to_string(seed));
            SeededDraws draws(seed);
            GameStatics::chapterPlan().generate(mode);
            const std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
            ASSERT_GE(rooms.size(), 3u);
            EXPECT_EQ(rooms.front().mRoomType, 2);
            EXPECT_EQ(rooms.back().mRoomType, 6);
            int32_t breaks = 0;
            for (const PlannedRoom& room : rooms) {
                breaks += room.mRoomType == 4 ? 1 : 0;
                if (room.mRoomType != 3 && room.mRoomType != 5)
                    continue;
                EXPECT_GE(room.mRoomId, 1);
                EXPECT_TRUE(ArenaRecords::findNamed(numberedRoom(chapter.mpPrefix, room.mRoomId).c_str(),
                                                    DesignTypes::gRoom)
                                .isValid())
                    << numberedRoom(chapter.mpPrefix, room.mRoomId);
                if (room.mRoomType == 5) {
                    EXPECT_TRUE(minibossRooms.count({room.mRoomId, room.mSelectedMinibossId}))
                        << "mini-boss room " << room.mRoomId << " miniboss " << room.mSelectedMinibossId;
                }
            }
            EXPECT_EQ(breaks, 1);
        }
    }
    for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
}

// The first chapter walks its fixed road whatever the draws.
TEST_F(ShippedChapters, TheSewersRoadIsFixed)
{
    const GameModeDefinition* mode = useMode("*GameMode_Rogue_Sewers*");
    ASSERT_NE(mode, nullptr);
    const std::pair<int32_t, int32_t> road[] = {{0, 2}, {5, 3}, {0, 4}, {7, 3}, {14, 5}, {0, 6}};
    for (uint32_t seed : {1u, 7u, 99u}) {
        SeededDraws draws(seed);
        GameStatics::chapterPlan().generate(mode);
        const std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
        ASSERT_EQ(rooms.size(), std::size(road)) << seed;
        for (size_t i = 0; i < rooms.size(); ++i)
            EXPECT_EQ(std::make_pair(rooms[i].mRoomId, rooms[i].mRoomType), road[i]) << seed << " room " << i;
    }
}

// Every room id a bag can draw and every mini-boss room has a room record
// whose variants, wave sets, spawn groups and hazards resolve.
TEST_F(ShippedChapters, EveryRoomsEncountersResolve)
{
    for (const Chapter& chapter : kChapters) {
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr) << chapter.mpMode;
        std::set<int32_t> ids;
        for (uint32_t bag : {GameModeLayout::kRoomIdsA, GameModeLayout::kRoomIdsB, GameModeLayout::kRoomIdsC}) {
            const std::vector<DesignRecord> entries = listOf(mode->record(), bag, RoomIdLayout::kSize);
            EXPECT_FALSE(entries.empty()) << chapter.mpPrefix;
            for (const DesignRecord& entry : entries)
                ids.insert(entry.readI32(RoomIdLayout::kId));
        }
        for (const DesignRecord& boss :
             listOf(chapterMap(*mode), EncounterChapterMapLayout::kMinibossEncounters, BossEncounterLayout::kSize))
            ids.insert(boss.readI32(BossEncounterLayout::kRoomId));
        for (int32_t id : ids) {
            const std::string name = numberedRoom(chapter.mpPrefix, id);
            SCOPED_TRACE(name);
            const DesignRecord room = ArenaRecords::findNamed(name.c_str(), DesignTypes::gRoom);
            ASSERT_TRUE(room.isValid());
            EXPECT_STREQ(room.readText(RoomLayout::kName), name.c_str());
            ASSERT_GE(RoomData::variantCount(room), 1u);
            for (int32_t v = 0; v < static_cast<int32_t>(RoomData::variantCount(room)); ++v) {
                const DesignRecord encounter = RoomData::variant(room, v);
                ASSERT_TRUE(encounter.isValid());
                ASSERT_GE(RoomData::waveSetCount(encounter), 1u);
                for (int32_t s = 0; s < static_cast<int32_t>(RoomData::waveSetCount(encounter)); ++s) {
                    const DesignRecord set = RoomData::waveSet(encounter, s);
                    ASSERT_TRUE(set.isValid()) << "variant " << v << " wave set " << s;
                    // A wave set waits only for sets that can finish before it.
                    EXPECT_LT(set.readI32(EncounterWaveLayout::kRequirement),
                              static_cast<int32_t>(RoomData::waveSetCount(encounter)));
                    ASSERT_GE(RoomData::waveCount(set), 1u);
                    for (int32_t w = 0; w < static_cast<int32_t>(RoomData::waveCount(set)); ++w) {
                        const DesignRecord group = RoomData::wave(set, w);
                        ASSERT_TRUE(group.isValid()) << "variant " << v << " set " << s << " wave " << w;
                        EXPECT_GE(group.readI32(SpawnGroupLayout::kStepCount), 1);
                        const char* archetype = group.readText(SpawnGroupLayout::kArchetype);
                        ASSERT_TRUE(archetype && *archetype);
                        EXPECT_TRUE(ArenaRecords::findNamed(archetype, DesignTypes::gActor).isValid()) << archetype;
                        EXPECT_GE(group.listCount(SpawnGroupLayout::kSpawnPoints), 1u);
                    }
                }
            }
            bool hazardLogic = false;
            for (int32_t i = 0; i < static_cast<int32_t>(room.listCount(RoomLayout::kLevelLogics)); ++i) {
                const char* logic = RoomData::referenceName(room, RoomLayout::kLevelLogics, i);
                ASSERT_NE(logic, nullptr);
                hazardLogic = hazardLogic || std::strcmp(logic, "HazardLogic") == 0;
            }
            // The hazard logic picks one of the room's sets: it needs one.
            EXPECT_EQ(hazardLogic, room.listCount(RoomLayout::kHazardSets) > 0);
            for (int32_t i = 0; i < static_cast<int32_t>(room.listCount(RoomLayout::kHazardSets)); ++i) {
                const char* setName = RoomData::referenceName(room, RoomLayout::kHazardSets, i);
                const DesignRecord set =
                    setName ? ArenaRecords::findNamed(setName, DesignTypes::gHazardSet) : DesignRecord();
                ASSERT_TRUE(set.isValid()) << (setName ? setName : "(none)");
                for (uint32_t list : {HazardSetLayout::kPrimary, HazardSetLayout::kSecondary})
                    for (const DesignRecord& hazard : listOf(set, list, HazardLayout::kSize)) {
                        EXPECT_TRUE(hazard.readText(HazardLayout::kArchetype));
                        EXPECT_TRUE(hazard.readText(HazardLayout::kLocator));
                    }
            }
        }
    }
}

// Each chapter map has ability tokens, stages and score targets, a boss-room
// encounter, and enemy entries whose profiles name actors; its mini-boss
// encounters are mini-boss sets of the game with three resolving adds lists,
// or a hand-made encounter the game links with the one adds list it starts.
TEST_F(ShippedChapters, ChapterMapsNameWhatResolves)
{
    std::set<std::string> setNames;
    for (const MinibossSets::SetInfo& set : MinibossSets::sets())
        setNames.insert(set.mName);
    std::map<std::string, int> placed;
    const auto checkEntries = [](const std::vector<DesignRecord>& entries, const std::string& where) {
        EXPECT_FALSE(entries.empty()) << where;
        for (const DesignRecord& entry : entries) {
            EXPECT_GE(entry.readI32(EncounterEnemiesLayout::kWeight), 1) << where;
            ASSERT_GE(entry.listCount(EncounterEnemiesLayout::kProfiles), 1u) << where;
            for (uint32_t i = 0; i < entry.listCount(EncounterEnemiesLayout::kProfiles); ++i) {
                const char* name = ArenaRecords::referenceName(entry, EncounterEnemiesLayout::kProfiles, i);
                const DesignRecord profile =
                    name ? ArenaRecords::findNamed(name, DesignTypes::gActorScalingProfile) : DesignRecord();
                ASSERT_TRUE(profile.isValid()) << where << ": " << (name ? name : "(none)");
                const char* actor = profile.readText(ActorScalingProfileLayout::kActorName);
                ASSERT_TRUE(actor && *actor) << name;
                EXPECT_TRUE(ArenaRecords::findNamed(actor, DesignTypes::gActor).isValid()) << name << ": " << actor;
                EXPECT_GT(profile.readF32(ActorScalingProfileLayout::kScore), 0.0f) << name;
            }
        }
    };
    for (const Chapter& chapter : kChapters) {
        SCOPED_TRACE(chapter.mpPrefix);
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr);
        const DesignRecord map = chapterMap(*mode);
        ASSERT_TRUE(map.isValid());
        for (uint32_t stage = 0; stage < 3; ++stage) {
            EXPECT_GT(map.readF32(EncounterChapterMapLayout::kScoreTargets + 4 * stage), 0.0f);
            const int32_t low = map.readI32(EncounterChapterMapLayout::kEnemyTypes + 8 * stage);
            EXPECT_GE(low, 1);
            EXPECT_GE(map.readI32(EncounterChapterMapLayout::kEnemyTypes + 8 * stage + 4), low);
        }
        EXPECT_GE(map.readI32(EncounterChapterMapLayout::kGoalWaveBase), 1);
        checkEntries(listOf(map, EncounterChapterMapLayout::kEnemies, EncounterEnemiesLayout::kSize),
                     "main enemies");
        const std::vector<DesignRecord> bosses =
            listOf(map, EncounterChapterMapLayout::kBossRoomEncounters, BossEncounterLayout::kSize);
        ASSERT_EQ(bosses.size(), 1u);
        EXPECT_GT(bosses[0].readI32(BossEncounterLayout::kWeight), 0);
        EXPECT_TRUE(bosses[0].readText(BossEncounterLayout::kLogicName));
        for (const DesignRecord& mini :
             listOf(map, EncounterChapterMapLayout::kMinibossEncounters, BossEncounterLayout::kSize)) {
            const char* logic = mini.readText(BossEncounterLayout::kLogicName);
            ASSERT_NE(logic, nullptr);
            const bool handMade = std::strcmp(logic, RuzzEncounter::kName) == 0;
            if (handMade)
                EXPECT_STREQ(levelLogicDefinitionName(Kiv::Base::hashFnv1a(logic)), logic);
            else
                EXPECT_TRUE(setNames.count(logic)) << logic;
            ++placed[logic];
            EXPECT_GT(mini.readI32(BossEncounterLayout::kWeight), 0) << logic;
            for (uint32_t slot = 0; slot < (handMade ? 1u : 3u); ++slot)
                checkEntries(listOf(mini, BossEncounterLayout::kAddsLists + 8 * slot, EncounterEnemiesLayout::kSize),
                             std::string(logic) + " adds " + char('A' + slot));
        }
    }
    // Every set is fought in exactly one chapter.
    for (const std::string& name : setNames)
        EXPECT_EQ(placed[name], 1) << name;
}

// The 21 sets spawn their mini-bosses (and their timers' and scouts' adds)
// from profiles the data holds.
TEST_F(ShippedChapters, MinibossSetsFindTheirProfiles)
{
    ASSERT_EQ(MinibossSets::sets().size(), 21u);
    std::set<uint32_t> all;
    for (const MinibossSets::SetInfo& set : MinibossSets::sets()) {
        const std::vector<uint32_t> ids = MinibossSets::profileIds(set.mName);
        EXPECT_FALSE(ids.empty()) << set.mName;
        for (uint32_t id : ids) {
            all.insert(id);
            const DesignRecord profile = ArenaRecords::find(id, DesignTypes::gActorScalingProfile);
            ASSERT_TRUE(profile.isValid()) << set.mName << std::hex << " profile 0x" << id;
            const char* actor = profile.readText(ActorScalingProfileLayout::kActorName);
            ASSERT_NE(actor, nullptr) << set.mName;
            EXPECT_TRUE(ArenaRecords::findNamed(actor, DesignTypes::gActor).isValid()) << set.mName << ": " << actor;
        }
    }
    // 24 mini-boss profiles and the four the timers and scouts bring in.
    EXPECT_EQ(all.size(), 28u);
    EXPECT_TRUE(MinibossSets::profileIds("Miniboss_Unknown").empty());
}

} // namespace

// The break room's shop finds the spots of the shopkeeper, the visitor, the
// shop and the artifact station by their ids alone; a level without them
// gives a break room with nobody and nothing in it. Every chapter's level
// (the document its mode's level is read from) holds each spot once, on a
// floor of its break room.
TEST_F(ShippedChapters, BreakRoomsHoldTheShopSpots)
{
    for (const Chapter& chapter : kChapters) {
        SCOPED_TRACE(chapter.mpPrefix);
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr);
        const char* levelName = mode->record().readText(GameModeLayout::kLevelName);
        ASSERT_TRUE(levelName && *levelName);
        Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
        const std::string url = std::string("build://Levels/") + chapter.mpPrefix + ".level";
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(url.c_str(), held.pool)) << url;
        const DesignRecord level(held.pool.findByName(levelName, nullptr), LevelLayout::kSize);
        ASSERT_TRUE(level.isValid()) << levelName;
        std::map<uint32_t, int> spots;
        for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize))
            if (const char* name = locator.readText(LocatorLayout::kName))
                ++spots[Kiv::Base::hashFnv1a(name)];
        for (const BreakRoomShop::SpawnRow& row : BreakRoomShop::kSpawnRows)
            EXPECT_EQ(spots[row.mLocator], 1) << "the spot of " << row.mpSymbol;
    }
}

// The arena flow opens the way out of each arena level's shop at the
// locator it knows by hash alone: every shipped arena level holds it once.
TEST_F(ShippedChapters, EveryArenaShopHoldsTheFlowsWayOut)
{
    for (const char* arena : {"ArenaSewers", "ArenaDocks", "ArenaCity"}) {
        SCOPED_TRACE(arena);
        Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
        const std::string url = std::string("build://Levels/") + arena + ".level";
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(url.c_str(), held.pool)) << url;
        const DesignRecord level(held.pool.findByName((std::string("Level_") + arena).c_str(), nullptr),
                                 LevelLayout::kSize);
        ASSERT_TRUE(level.isValid());
        std::map<uint32_t, int> spots;
        for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize))
            if (const char* name = locator.readText(LocatorLayout::kName))
                ++spots[Kiv::Base::hashFnv1a(name)];
        EXPECT_EQ(spots[ArenaFlow::ArenaShopPortalLocator], 1);
        EXPECT_EQ(spots[ArenaFlow::kBreakShopEntryLocator], 1);
    }
}

// A mini-boss set spawns its mini-bosses at the groups its room's locators
// belong to (the profile spawner takes the room's locator id as a group
// id): "Miniboss" and each of "MinibossA", "MinibossB" and "MinibossC" of
// the room a chapter's mini-boss encounter is fought in must be a group of
// at least one locator in the chapter's level, or no mini-boss appears and
// the room never ends.
TEST_F(ShippedChapters, MinibossRoomsHoldTheMinibossSpawnGroups)
{
    for (const Chapter& chapter : kChapters) {
        SCOPED_TRACE(chapter.mpPrefix);
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr);
        const char* levelName = mode->record().readText(GameModeLayout::kLevelName);
        const char* roomPrefix = mode->record().readText(GameModeLayout::kRoomNamePrefix);
        ASSERT_TRUE(levelName && *levelName);
        ASSERT_TRUE(roomPrefix && *roomPrefix);
        Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
        const std::string url = std::string("build://Levels/") + chapter.mpPrefix + ".level";
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(url.c_str(), held.pool)) << url;
        const DesignRecord level(held.pool.findByName(levelName, nullptr), LevelLayout::kSize);
        ASSERT_TRUE(level.isValid()) << levelName;
        std::map<std::string, int> groups;
        for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize))
            for (uint32_t a = 0; a < LocatorLayout::kAliasCount; ++a)
                if (const char* alias = locator.readText(LocatorLayout::kAliases + a * sizeof(const char*)))
                    ++groups[alias];
        const DesignRecord map = chapterMap(*mode);
        ASSERT_TRUE(map.isValid());
        const std::vector<DesignRecord> minis =
            listOf(map, EncounterChapterMapLayout::kMinibossEncounters, BossEncounterLayout::kSize);
        EXPECT_FALSE(minis.empty());
        for (const DesignRecord& mini : minis) {
            const std::string room = numberedRoom(roomPrefix, mini.readI32(BossEncounterLayout::kRoomId)) + "_";
            for (const char* spot : {"Miniboss", "MinibossA", "MinibossB", "MinibossC"})
                EXPECT_GE(groups[room + spot], 1) << mini.readText(BossEncounterLayout::kLogicName) << ": no locator of "
                                                  << room << " is in the group " << room << spot;
        }
    }
}

// An encounter that ends hands the enemies still standing the graceful
// despawn, which queues the ability answering to "GracefulDespawn" until it
// starts: every enemy a chapter's rooms, its enemy entries or its mini-boss
// adds can bring holds one, or it outlives its room for good (and a party
// that hunts what is left of the last room never leaves the next).
TEST_F(ShippedChapters, EveryEnemyAChapterBringsCanLeaveGracefully)
{
    std::map<std::string, std::string> actors;
    const auto fromProfiles = [&actors](const std::vector<DesignRecord>& entries, const std::string& where) {
        for (const DesignRecord& entry : entries)
            for (uint32_t i = 0; i < entry.listCount(EncounterEnemiesLayout::kProfiles); ++i) {
                const char* name = ArenaRecords::referenceName(entry, EncounterEnemiesLayout::kProfiles, i);
                const DesignRecord profile =
                    name ? ArenaRecords::findNamed(name, DesignTypes::gActorScalingProfile) : DesignRecord();
                if (const char* actor = profile.readText(ActorScalingProfileLayout::kActorName))
                    actors.emplace(actor, where);
            }
    };
    for (const Chapter& chapter : kChapters) {
        const GameModeDefinition* mode = useMode(chapter.mpMode);
        ASSERT_NE(mode, nullptr) << chapter.mpMode;
        const DesignRecord map = chapterMap(*mode);
        ASSERT_TRUE(map.isValid()) << chapter.mpPrefix;
        fromProfiles(listOf(map, EncounterChapterMapLayout::kEnemies, EncounterEnemiesLayout::kSize),
                     std::string(chapter.mpPrefix) + " enemies");
        for (const DesignRecord& mini :
             listOf(map, EncounterChapterMapLayout::kMinibossEncounters, BossEncounterLayout::kSize))
            for (uint32_t slot = 0; slot < 3; ++slot)
                fromProfiles(listOf(mini, BossEncounterLayout::kAddsLists + 8 * slot, EncounterEnemiesLayout::kSize),
                             std::string(chapter.mpPrefix) + " mini-boss adds");
        for (uint32_t bag : {GameModeLayout::kRoomIdsA, GameModeLayout::kRoomIdsB, GameModeLayout::kRoomIdsC})
            for (const DesignRecord& entry : listOf(mode->record(), bag, RoomIdLayout::kSize)) {
                const std::string name = numberedRoom(chapter.mpPrefix, entry.readI32(RoomIdLayout::kId));
                const DesignRecord room = ArenaRecords::findNamed(name.c_str(), DesignTypes::gRoom);
                for (int32_t v = 0; v < static_cast<int32_t>(RoomData::variantCount(room)); ++v) {
                    const DesignRecord encounter = RoomData::variant(room, v);
                    for (int32_t s = 0; s < static_cast<int32_t>(RoomData::waveSetCount(encounter)); ++s) {
                        const DesignRecord set = RoomData::waveSet(encounter, s);
                        for (int32_t w = 0; w < static_cast<int32_t>(RoomData::waveCount(set)); ++w)
                            if (const char* actor = RoomData::wave(set, w).readText(SpawnGroupLayout::kArchetype))
                                actors.emplace(actor, name);
                    }
                }
            }
    }
    ASSERT_FALSE(actors.empty());
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    for (const auto& [actor, where] : actors) {
        const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(actor.c_str())};
        auto* spawned = G::componentAs<G::CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr));
        ASSERT_NE(spawned, nullptr) << actor << " (" << where << ")";
        G::CAbilitySet* set = G::findChild<G::CAbilitySet>(spawned);
        ASSERT_NE(set, nullptr) << actor;
        EXPECT_NE(set->findAbility(Kiv::Base::hashFnv1a("GracefulDespawn")), nullptr)
            << actor << " (" << where << ") has no ability answering to GracefulDespawn";
        spawned->destroy(0);
    }
}

// The Rooftops' boss room starts Morthane's encounter by the name its
// definition is linked under, and the chapter's level holds his arena: the
// start the encounter spawns him at and the meditation point his third
// phase teleports him to, each once.
// The rooftops tutorial is tutorial number 1 (the bit its completion marks)
// and starts its first room's opening and its completion check with the
// camera and music logics.
TEST_F(ShippedChapters, TheTutorialModeIsTheFirstTutorialAndOpensItsFirstRoom)
{
    const GameModeDefinition* mode = useMode("*GameMode_Rogue_Tutorial*");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->record().readI32(GameModeLayout::kModeVariant), 1);
    EXPECT_EQ(mode->record().readI32(GameModeLayout::kModeKind), 6);
    std::vector<std::string> logics;
    for (uint32_t i = 0; i < mode->record().listCount(GameModeLayout::kLevelLogicLists); ++i) {
        const DesignRecord entry(mode->record().listAt(GameModeLayout::kLevelLogicLists, i), StringEntryLayout::kSize);
        const char* text = entry.readText(StringEntryLayout::kText);
        logics.push_back(text ? text : "");
    }
    // The narrative control holds the heroes through the opening's camera
    // sweep (its narrative pause), as in the chapters.
    // The completion check waits from the start for the tutorial's end.
    EXPECT_EQ(logics, (std::vector<std::string>{"Tutorial_Room_001_Step_001", "Tutorial_Rooftops_CompletionCheck",
                                                "Rogue_CameraController", "RogueMusic", "Rogue_NarrativeControl"}));
}

// The two-boss room's trigger actors carry the volume that runs their level
// logic: the teleporter out spanning its passage (3 m), the two dialogue
// triggers around their shield generators (4 m); and the gauntlet's hazards
// start with their hazard's buff.
TEST_F(ShippedChapters, TheTwoBossRoomsTriggerActorsRunTheirLogicsAndItsHazardsWearTheirBuffs)
{
    const struct {
        const char* mpActor;
        const char* mpLogic;
        float mRadius;
    } triggers[] = {{"*Boss_TandW_TeleportTriggerB*", "Boss_TandW_TeleportTriggerB", 3.0f},
                    {"*GenericTandWSecondNibbotTriggerActor*", "GenericTandWSecondNibbotTriggerActor", 4.0f},
                    {"*GenericTandWThirdNibbotTriggerActor*", "GenericTandWThirdNibbotTriggerActor", 4.0f}};
    for (const auto& c : triggers)
        expectOneVolumeRunning(c.mpActor, c.mpLogic, c.mRadius);
    const struct {
        const char* mpActor;
        const char* mpBuff;
    } hazards[] = {{"*Boss_Tazlo_OilSpill_Container_Gauntlet*", "Boss_Tazlo_OilArea_Gauntlet_Buff"},
                   {"*Boss_Wendolvast_ProximityCharge_Gauntlet*", "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff"}};
    for (const auto& c : hazards)
        expectSpawnBuff(c.mpActor, c.mpBuff);
}

// The stations a hero walks up to carry the volume that runs their level
// logic, which gives a hero inside the station's HUD button: the break
// room's shop counter as the lair's upgrade stations and artifact cabinet
// (2 m each).
TEST_F(ShippedChapters, TheStationsCarryTheVolumeThatRunsTheirButtonsLogic)
{
    const struct {
        const char* mpActor;
        const char* mpLogic;
    } stations[] = {{"*GenericShopActor*", "GenericShopActor"},
                    {"*PermaUpgradeActor_Combat*", "PermaUpgradeActor_Combat"},
                    {"*PermaUpgradeActor_Fortune*", "PermaUpgradeActor_Fortune"},
                    {"*PermaUpgradeActor_Artifact*", "PermaUpgradeActor_Artifact"}};
    for (const auto& c : stations)
        expectOneVolumeRunning(c.mpActor, c.mpLogic, 2.0f);
}

// Mirefang's dive markers show themselves and go through the buff each
// starts with.
TEST_F(ShippedChapters, MirefangsDiveMarkersStartWithTheirBuffs)
{
    const struct {
        const char* mpActor;
        const char* mpBuff;
    } markers[] = {{Mirefang::kDiveInMarker, "Buff_MirefangMarker_DiveIn"},
                   {Mirefang::kDiveOutMarker, "Buff_MirefangMarker_DiveOut"}};
    for (const auto& c : markers)
        expectSpawnBuff(c.mpActor, c.mpBuff);
}

TEST_F(ShippedChapters, TheRooftopsBossRoomIsMorthanesArena)
{
    const GameModeDefinition* mode = useMode("*GameMode_Rogue_Rooftops*");
    ASSERT_NE(mode, nullptr);
    const DesignRecord map = chapterMap(*mode);
    ASSERT_TRUE(map.isValid());
    const std::vector<DesignRecord> bosses =
        listOf(map, EncounterChapterMapLayout::kBossRoomEncounters, BossEncounterLayout::kSize);
    ASSERT_EQ(bosses.size(), 1u);
    const char* logic = bosses[0].readText(BossEncounterLayout::kLogicName);
    ASSERT_NE(logic, nullptr);
    EXPECT_STREQ(logic, MorthaneEncounter::kName);
    EXPECT_NE(levelLogicDefinitionName(Kiv::Base::hashFnv1a(logic)), nullptr);

    const char* levelName = mode->record().readText(GameModeLayout::kLevelName);
    ASSERT_TRUE(levelName && *levelName);
    Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Levels/Rooftops.level", held.pool));
    const DesignRecord level(held.pool.findByName(levelName, nullptr), LevelLayout::kSize);
    ASSERT_TRUE(level.isValid());
    std::map<uint32_t, int> locators;
    for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize))
        if (const char* name = locator.readText(LocatorLayout::kName))
            ++locators[Kiv::Base::hashFnv1a(name)];
    EXPECT_EQ(locators[MorthaneEncounter::kStartLocator], 1);
    EXPECT_EQ(locators[MorthaneFight::kMeditationLocator], 1);
}

// The Docks', the Streets', the Sewers' and the Junkyard's boss rooms name
// the encounters the game links, and their levels hold the spots and groups
// those encounters spawn at, each once (a group at least once).
TEST_F(ShippedChapters, TheDocksAndStreetsBossRoomsRunTheirEncountersOnTheirSpots)
{
    struct Spot {
        uint32_t mHash;
        bool mbGroup;
    };
    const struct {
        const char* mpMode;
        const char* mpLevel;
        const char* mpLogic;
        std::vector<Spot> mSpots;
    } cases[] = {
        {"*GameMode_Rogue_Docks*",
         "Docks",
         ZorvaEncounter::kName,
         {{ZorvaEncounter::kGuideTarget, false}, {ZorvaEncounter::kBossSpawn, false},
          {ZorvaEncounter::kOrriskSpawnGroup, true},
          // The arena's centre, which Zorva's blinks land beyond.
          {Kiv::Base::hashFnv1a("Boss_Zorva_Center"), false}}},
        {"*GameMode_Rogue_Streets*",
         "Streets",
         TandWEncounter::kName,
         {{TandWEncounter::kTazloSpawn, false},
          {TandWEncounter::kWendolvastSpawn, false},
          {TandWEncounter::kShieldSpotFirst, false},
          {TandWEncounter::kShieldSpotSecond, false},
          {TandWEncounter::kFixedShieldGroup, true},
          {TandWEncounter::kSetShieldPhase1, true},
          {Kiv::Base::hashFnv1a("Boss_Tazlo_Section1_Exit"), false},
          {Kiv::Base::hashFnv1a("Boss_Wendolvast_Section1_Exit"), false},
          {Kiv::Base::hashFnv1a("Boss_Tazlo_Section3_Start"), false},
          {Kiv::Base::hashFnv1a("Boss_Wendolvast_Section3_Start"), false},
          // Wendolvast's leap targets, without and with the third phase.
          {0xa6bf472a, false},
          {0xa4bf4404, false},
          // The later sections: the teleporters' destinations, the teleporter
          // out's spot, the gauntlet's hazard groups, the third phase's
          // generators and the six walls' centre and segment groups.
          {Kiv::Base::hashFnv1a("Streets_Boss_Room_Section2_Entry"), false},
          {Kiv::Base::hashFnv1a("Streets_Boss_Room_Section3_Entry"), false},
          {TandWEncounter::Sections::kPortalBSpot, false},
          {TandWEncounter::Sections::kOilGroup, true},
          {TandWEncounter::Sections::kChargeGroup, true},
          {TandWEncounter::kSetShieldPhase3, true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[0].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[0].mpSegmentGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[1].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[1].mpSegmentGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[2].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[2].mpSegmentGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[3].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[3].mpSegmentGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[4].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[4].mpSegmentGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[5].mpCentreGroup), true},
          {Kiv::Base::hashFnv1a(TandWEncounter::ElectricWalls::kWalls[5].mpSegmentGroup), true}}},
        {"*GameMode_Rogue_Sewers*",
         "Sewers",
         MirefangEncounter::kName,
         {{MirefangEncounter::kBossSpawnLocator, false},
          {MirefangEncounter::kAllySpawnLocator, false},
          {MirefangEncounter::kAllyOutroLocators, true},
          // The water's edges Mirefang dives from and surfaces at, the floor
          // points he lands on and the ambush's four entries (named for
          // their room).
          {Kiv::Base::hashFnv1a(Mirefang::kWaterEdges), true},
          {Kiv::Base::hashFnv1a(Mirefang::kLandings), true},
          {Kiv::Base::hashFnv1a("Sewers_Boss_Room_Ambush_North"), false},
          {Kiv::Base::hashFnv1a("Sewers_Boss_Room_Ambush_East"), false},
          {Kiv::Base::hashFnv1a("Sewers_Boss_Room_Ambush_South"), false},
          {Kiv::Base::hashFnv1a("Sewers_Boss_Room_Ambush_West"), false}}},
        {"*GameMode_Rogue_Junkyard*",
         "Junkyard",
         GrimVelkMechEncounter::kName,
         {{Kiv::Base::hashFnv1a("Junkyard_Boss_Room_Miniboss"), false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpLevel);
        const GameModeDefinition* mode = useMode(c.mpMode);
        ASSERT_NE(mode, nullptr);
        const DesignRecord map = chapterMap(*mode);
        ASSERT_TRUE(map.isValid());
        const std::vector<DesignRecord> bosses =
            listOf(map, EncounterChapterMapLayout::kBossRoomEncounters, BossEncounterLayout::kSize);
        ASSERT_EQ(bosses.size(), 1u);
        const char* logic = bosses[0].readText(BossEncounterLayout::kLogicName);
        ASSERT_NE(logic, nullptr);
        EXPECT_STREQ(logic, c.mpLogic);
        EXPECT_NE(levelLogicDefinitionName(Kiv::Base::hashFnv1a(logic)), nullptr);

        const char* levelName = mode->record().readText(GameModeLayout::kLevelName);
        ASSERT_TRUE(levelName && *levelName);
        Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
        const std::string url = std::string("build://Levels/") + c.mpLevel + ".level";
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(url.c_str(), held.pool));
        const DesignRecord level(held.pool.findByName(levelName, nullptr), LevelLayout::kSize);
        ASSERT_TRUE(level.isValid());
        std::map<uint32_t, int> names;
        std::map<uint32_t, int> groups;
        for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize)) {
            if (const char* name = locator.readText(LocatorLayout::kName))
                ++names[Kiv::Base::hashFnv1a(name)];
            for (uint32_t a = 0; a < LocatorLayout::kAliasCount; ++a)
                if (const char* alias = locator.readText(LocatorLayout::kAliases + a * sizeof(const char*)))
                    ++groups[Kiv::Base::hashFnv1a(alias)];
        }
        for (const Spot& spot : c.mSpots) {
            if (spot.mbGroup)
                EXPECT_GE(groups[spot.mHash], 1) << std::hex << spot.mHash;
            else
                EXPECT_EQ(names[spot.mHash], 1) << std::hex << spot.mHash;
        }
    }
}

// The two-boss room's teleporters aim each hero's own portal at a section's
// entry, and the portal lands on the room entry (the locators aliased as
// one) nearest to its aim: so each section entry must be such an entry, or
// the heroes land back at the room's own entry far from the gauntlet.
TEST_F(ShippedChapters, TheStreetsSectionEntriesAreWhereTheHeroesPortalLands)
{
    Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocument("build://Levels/Streets.level", held.pool));
    const GameModeDefinition* mode = useMode("*GameMode_Rogue_Streets*");
    ASSERT_NE(mode, nullptr);
    const char* levelName = mode->record().readText(GameModeLayout::kLevelName);
    ASSERT_TRUE(levelName && *levelName);
    const DesignRecord level(held.pool.findByName(levelName, nullptr), LevelLayout::kSize);
    ASSERT_TRUE(level.isValid());
    for (const char* entry : {"Streets_Boss_Room_Section2_Entry", "Streets_Boss_Room_Section3_Entry"}) {
        SCOPED_TRACE(entry);
        int found = 0;
        bool landing = false;
        for (const DesignRecord& locator : listOf(level, LevelLayout::kLocators, LocatorLayout::kSize)) {
            const char* name = locator.readText(LocatorLayout::kName);
            if (!name || std::strcmp(name, entry) != 0)
                continue;
            ++found;
            for (uint32_t a = 0; a < LocatorLayout::kAliasCount; ++a)
                if (const char* alias = locator.readText(LocatorLayout::kAliases + a * sizeof(const char*)))
                    landing = landing || Kiv::Base::hashFnv1a(alias) == CommonAbilities::kRoomLocator;
        }
        EXPECT_EQ(found, 1);
        EXPECT_TRUE(landing);
    }
}

// The Streets level sets the gauntlet's count when it starts, through the
// chapter mode's own creation of its level: the two-boss room's gauntlet
// then runs with these values when the heroes reach it.
TEST(ShippedStreetsLevel, TheGauntletsVariablesHoldTheirValuesWhenTheLevelStarts)
{
    Kiv::Testing::LogCapture log;
    Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
    options.mbShippedData = true;
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    G::NavigationManager* navigation = G::NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    ActionGameModeCreate(Kiv::Base::hashFnv1a("*GameMode_Rogue_Streets*")).execute(false);
    G::CLevel* level = session->getLevel();
    ASSERT_NE(level, nullptr);
    namespace S = TandWEncounter::Sections;
    const struct {
        uint32_t mKey;
        int32_t mValue;
    } expected[] = {{S::kGauntletTotal, 6},
                    {S::kGauntletCounter, 0},
                    {S::kGauntletCounterLimit, 1},
                    {S::kGauntletSpawned, 0},
                    {S::kGauntletKilled, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << std::hex << e.mKey);
        const auto* value = static_cast<const int32_t*>(level->mVariables.find(e.mKey, false));
        ASSERT_NE(value, nullptr) << "set by the level";
        EXPECT_EQ(*value, e.mValue);
    }
    // Below its limit, the counter lets every spawn through.
    EXPECT_LT(*static_cast<const int32_t*>(level->mVariables.find(S::kGauntletCounter, false)),
              *static_cast<const int32_t*>(level->mVariables.find(S::kGauntletCounterLimit, false)));
    EXPECT_FALSE(log.contains("Level: variable"));
    session->destroy(0);
    G::NavigationManager::destroy();
}

// Every locator name the levels carry for an id the code knows alone
// hashes to that id.
TEST(ShippedLevelNames, EachNameHashesToItsId)
{
    std::ifstream file(Kiv::Testing::sourcePath("Data/Levels/HashNames.txt"));
    ASSERT_TRUE(file.good());
    std::string line;
    int names = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string hex;
        ASSERT_TRUE(fields >> name >> hex) << line;
        EXPECT_EQ(Kiv::Base::hashFnv1a(name.c_str()), uint32_t(std::stoul(hex, nullptr, 16))) << name;
        ++names;
    }
    EXPECT_GT(names, 0);
}
