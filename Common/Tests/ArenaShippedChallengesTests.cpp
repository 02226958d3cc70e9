// The shipped arena challenges as their levels start them: the selected
// challenge by the flow's set-up and again by the set-up's InitRun, then
// the biome's art record by the art set-up's InitChallenge. Each start keeps
// the stages already laid out and adds its room set's explicit ones, so the
// shipped room sets generate theirs once: every challenge holds its stages
// once, opening with the shop the heroes start in, and every stage's room
// resolves. The shop rooms of the arena levels hold the spots the shop room
// spawns its host, its store and its choices at, and every stage's entry is
// where the room transition's teleport puts a hero: inside that room's
// bounds. A second challenge of a biome in one session starts a fresh run.
#include "Common/Actions/MatchActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/EngineRecordLayout.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;

struct Stage {
    uint32_t mKind;
    const char* mpEncounter;
};

struct Biome {
    const char* mpName;
    const char* mpMode;
    uint32_t mChallenges[3];
    uint32_t mArt;
    std::vector<Stage> mStages;
};

const Biome kBiomes[] = {
    {"Docks",
     "*GameMode_Rogue_Zorva_Thin_Place*",
     {0x25ce2a97u, 0x6980fbc1u, 0xa2216eb3u},
     0x21967418u,
     {{1, ""},
      {2, "Arena_Challenge_001_Combat_001"},
      {2, "Arena_Challenge_001_Combat_002"},
      {3, "Arena_Challenge_001_Miniboss_001"},
      {2, "Arena_Challenge_001_Combat_003"},
      {2, "Arena_Challenge_001_Combat_004"},
      {2, "Arena_Challenge_001_Combat_001"},
      {4, "Arena_Challenge_001_Boss_001"}}},
    {"Sewers",
     "*GameMode_Rogue_Sewer_Island_Thin_Place*",
     {0x16610501u, 0xcbbc7da3u, 0x44497ee1u},
     0x594e8c01u,
     {{1, ""},
      {2, "Arena_Sewers_Combat_001"},
      {2, "Arena_Sewers_Combat_002"},
      {3, "Arena_Sewers_Miniboss_001"},
      {4, "Arena_Encounter_Boss_Ruzz_001"}}},
    {"City",
     "*GameMode_Rogue_Junk_City_Thin_Place*",
     {0x56e36ac8u, 0x0bc47686u, 0x4fd94920u},
     0x42a79e2du,
     {{1, ""}, {2, "Arena_City_Combat_001"}, {3, "Arena_City_Miniboss_001"}}},
};

class ArenaShippedChallenges : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(GameRole::kHost, options);
        ASSERT_TRUE(mpWorld->ready());
        mpLevel = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
        std::srand(1);
    }
    void TearDown() override
    {
        ArenaChallengeSelection::destroy();
        mpWorld.reset();
    }

    // A fresh manager under the level, the challenge selected and started as
    // the level starts it.
    CArenaManager* startAsTheLevelDoes(uint32_t challenge, uint32_t art)
    {
        if (CArenaManager* previous = findArenaManager())
            G::freeComponentNow(previous);
        auto* manager = G::componentAs<CArenaManager>(G::createComponent(mpLevel, CArenaManager::sTypeIndex));
        if (!manager)
            return nullptr;
        ArenaChallengeSelection::create();
        ActionSelectArenaChallenge(challenge).execute(false);
        manager->startFromSelection();
        manager->startFromSelection();
        manager->startChallenge(art);
        return manager;
    }

    Kiv::Testing::LogCapture mLog;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    G::CLevel* mpLevel = nullptr;
};

TEST_F(ArenaShippedChallenges, EachChallengeHoldsItsStagesOnceFromTheShopTheHeroesStartIn)
{
    for (const Biome& biome : kBiomes) {
        for (uint32_t challenge : biome.mChallenges) {
            SCOPED_TRACE(std::string(biome.mpName) + " " + std::to_string(challenge));
            CArenaManager* manager = startAsTheLevelDoes(challenge, biome.mArt);
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->mActiveChallenge, biome.mArt);
            ASSERT_EQ(manager->mStages.count(), biome.mStages.size());
            for (uint32_t i = 0; i < manager->mStages.count(); ++i) {
                const ArenaStage& stage = manager->mStages[i];
                EXPECT_EQ(static_cast<uint32_t>(stage.mType), biome.mStages[i].mKind) << "stage " << i;
                EXPECT_EQ(stage.mEncounterName, biome.mStages[i].mpEncounter) << "stage " << i;
                EXPECT_TRUE(manager->findRoom(stage).isValid()) << "stage " << i << " room " << stage.mRoomName;
            }
            EXPECT_EQ(manager->mCurrentStageIndex, 0u);
            EXPECT_TRUE(manager->isCurrentStageShop());
            const DesignRecord shop = manager->currentStageRoom();
            ASSERT_TRUE(shop.isValid());
            const char* entry = shop.readText(ArenaRoomLayoutLayout::kName);
            EXPECT_EQ(Kiv::Base::hashFnv1a(entry ? entry : ""), manager->getRespawnLocator());
        }
    }
}

// One shipped arena mode started in a host world of its own, as the
// program starts one; its session and the navigation go with it.
class ArenaModeStart {
public:
    explicit ArenaModeStart(const char* mode) : mWorld(GameRole::kHost, shippedOptions())
    {
        if (!mWorld.ready() || !G::NavigationManager::create())
            return;
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (!mpSession)
            return;
        ActionGameModeCreate(Kiv::Base::hashFnv1a(mode), 1).execute(false);
        mpLevel = mpSession->getLevel();
    }
    ~ArenaModeStart()
    {
        if (mpSession)
            mpSession->destroy(0);
        G::NavigationManager::destroy();
    }
    ArenaModeStart(const ArenaModeStart&) = delete;
    ArenaModeStart& operator=(const ArenaModeStart&) = delete;

    // Null when the world, the session or the mode did not start.
    G::CLevel* level() const { return mpLevel; }

private:
    static Kiv::Testing::RoleWorldOptions shippedOptions()
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        return options;
    }

    Kiv::Testing::RoleWorld mWorld;
    G::CGameSession* mpSession = nullptr;
    G::CLevel* mpLevel = nullptr;
};

// The shop room spawns its host at one locator and its store and its three
// choices in two groups it knows by hash alone: each arena level holds the
// host's spot once, the store's group and three spots for the choices, all
// on the shop's floor with the way out and the entry.
TEST(ArenaShippedLevels, EveryShopRoomHoldsItsHostStoreAndChoiceSpots)
{
    Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
    options.mbShippedData = true;
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    for (const char* arena : {"ArenaSewers", "ArenaDocks", "ArenaCity"}) {
        SCOPED_TRACE(arena);
        Kiv::Testing::PrivateDefinitionPool held(1024 * 1024);
        const std::string url = std::string("build://Levels/") + arena + ".level";
        ASSERT_TRUE(Kiv::Testing::loadShippedDocument(url.c_str(), held.pool)) << url;
        const DesignRecord level(held.pool.findByName((std::string("Level_") + arena).c_str(), nullptr),
                                 LevelLayout::kSize);
        ASSERT_TRUE(level.isValid());
        std::map<uint32_t, std::vector<DesignRecord>> named;
        std::map<uint32_t, std::vector<DesignRecord>> grouped;
        for (uint32_t i = 0; i < level.listCount(LevelLayout::kLocators); ++i) {
            const DesignRecord locator(level.listAt(LevelLayout::kLocators, i), LocatorLayout::kSize);
            if (const char* name = locator.readText(LocatorLayout::kName))
                named[Kiv::Base::hashFnv1a(name)].push_back(locator);
            for (uint32_t a = 0; a < LocatorLayout::kAliasCount; ++a)
                if (const char* alias = locator.readText(LocatorLayout::kAliases + a * sizeof(const char*)))
                    grouped[Kiv::Base::hashFnv1a(alias)].push_back(locator);
        }
        ASSERT_EQ(named[ArenaFlow::kBreakShopEntryLocator].size(), 1u);
        const DesignRecord entry = named[ArenaFlow::kBreakShopEntryLocator][0];
        const auto nearTheEntry = [&entry](const DesignRecord& spot) {
            float squared = 0.0f;
            for (uint32_t axis = 0; axis < 3; ++axis) {
                const float d = spot.readF32(LocatorLayout::kTransform + 4 * axis)
                                - entry.readF32(LocatorLayout::kTransform + 4 * axis);
                squared += d * d;
            }
            return std::sqrt(squared) < 20.0f;
        };
        struct Spot {
            uint32_t mHash;
            bool mbGroup;
            size_t mCount;
        };
        const Spot spots[] = {{ArenaShop::ArenaLocator_ShopHost, false, 1},
                              {ArenaShop::ArenaLocatorGroup_ShopActor, true, 1},
                              {ArenaShop::ArenaLocatorGroup_FlexHexChoices, true, size_t(ArenaShop::kChoiceCount)},
                              {ArenaFlow::ArenaShopPortalLocator, false, 1}};
        for (const Spot& spot : spots) {
            const std::vector<DesignRecord>& found = spot.mbGroup ? grouped[spot.mHash] : named[spot.mHash];
            EXPECT_EQ(found.size(), spot.mCount) << std::hex << spot.mHash;
            for (const DesignRecord& locator : found)
                EXPECT_TRUE(nearTheEntry(locator)) << std::hex << spot.mHash << " stands outside the shop";
        }
    }
}

// Between two stages the room transition waits until every hero stands in
// the bounds of the room the group goes to, and sends a hero who does not
// there with the quiet teleport: to the locator of the rooms' entry alias
// nearest to the stage's entry. In each arena mode's own level, for every
// stage of its challenges, that locator is the stage's entry itself, and it
// lies inside a volume running the bounds the transition expects for that
// entry (the shop's for the shop, the fighting rooms' otherwise). An entry
// the teleport cannot find leaves the hero where it stands, and the
// transition waits for ever.
TEST(ArenaShippedLevels, EveryStagesEntryIsWhereTheTransitionsTeleportLandsInsideTheRoomsBounds)
{
    for (const Biome& biome : kBiomes) {
        SCOPED_TRACE(biome.mpName);
        ArenaModeStart start(biome.mpMode);
        G::CLevel* level = start.level();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(G::CLevel::findLive(), level);
        const G::CLocatorSet* locators = level->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        CArenaManager* manager = findArenaManager();
        if (!manager)
            manager = G::componentAs<CArenaManager>(G::createComponent(level, CArenaManager::sTypeIndex));
        ASSERT_NE(manager, nullptr);
        ArenaChallengeSelection::create();
        ActionSelectArenaChallenge(biome.mChallenges[0]).execute(false);
        manager->startFromSelection();
        manager->startChallenge(biome.mArt);
        ASSERT_EQ(manager->mStages.count(), biome.mStages.size());
        for (uint32_t i = 0; i < manager->mStages.count(); ++i) {
            SCOPED_TRACE("stage " + std::to_string(i));
            const DesignRecord room = manager->findRoom(manager->mStages[i]);
            ASSERT_TRUE(room.isValid());
            const char* name = room.readText(ArenaRoomLayoutLayout::kName);
            ASSERT_NE(name, nullptr);
            Kiv::Math::Vector3 entry{};
            ASSERT_TRUE(locators->getPosition(Kiv::Base::hashFnv1a(name), entry, false)) << name;
            Kiv::Math::Vector3 landing{};
            ASSERT_TRUE(locators->getNearestPositionByAlias(CommonAbilities::kRoomLocator, entry, landing, false))
                << name << ": the teleport finds no entry and leaves the hero where it stands";
            EXPECT_FLOAT_EQ(landing.x, entry.x) << name;
            EXPECT_FLOAT_EQ(landing.z, entry.z) << name;

            manager->mEntryLocator = Kiv::Base::hashFnv1a(name);
            const uint32_t bounds = RoomNames::currentRoomBoundsHash();
            EXPECT_EQ(bounds, biome.mStages[i].mKind == 1 ? CArenaManager::kBreakBounds : CArenaManager::kCombatBounds);
            bool inside = false;
            for (G::Component* child = level->firstChild(); child; child = child->nextSibling()) {
                const auto* volume = G::componentAs<G::CLevelLogicTriggerVolume>(child);
                if (volume && volume->mpLevelLogic && volume->mpVolume &&
                    G::getSlotTag(volume->mpLevelLogic) == bounds)
                    inside = inside || volume->mpVolume->mShape.overlapsBody(landing, 0.35f);
            }
            EXPECT_TRUE(inside) << name << " lands outside every volume of its bounds";
        }
        ArenaChallengeSelection::destroy();
    }
}


// A second challenge of the same biome in one session: the run the first
// left behind (its mode kind, its run-start value and its chapter in the
// level's run variables) and no new-run request. Each shipped arena mode
// asks for a fresh run on every entry (run-start value 0), so the flow's
// set-up regenerates the run all the same; a mode that kept its run would
// continue the first challenge's.
int gArenaRegenerateStarts = 0;
void countArenaRegenerates(G::CLevelLogic* logic)
{
    if (G::getSlotTag(logic) == Kiv::Base::hashFnv1a(ArenaFlow::kRegenerateName))
        ++gArenaRegenerateStarts;
}

TEST(ArenaShippedLevels, ASecondChallengeOfTheSameBiomeStartsAFreshRun)
{
    for (const Biome& biome : kBiomes) {
        SCOPED_TRACE(biome.mpName);
        ArenaModeStart start(biome.mpMode);
        G::CLevel* level = start.level();
        ASSERT_NE(level, nullptr);
        const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
        ASSERT_NE(mode, nullptr);
        const int32_t kind = mode->record().readI32(GameModeLayout::kModeKind);

        LevelVariables::storeInt(ArenaFlow::kRogueVar_RunGameModeKind, kind);
        LevelVariables::storeInt(ArenaFlow::kRogueVar_RunStartKind,
                                 mode->record().readI32(GameModeLayout::kSaveCompatibility));
        LevelVariables::storeInt(RogueVar_CurrentChapter, kind);
        LevelVariables::storeInt(kRogueVar_CurrentRoomSequenceIndex, 3);
        SessionGlobals::instance().mNewRunRequested = 0;
        gArenaRegenerateStarts = 0;
        G::CLevelLogic::setStartObserver(&countArenaRegenerates);
        auto* setup = G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex));
        ASSERT_NE(setup, nullptr);
        setup->start(nullptr, Kiv::Base::hashFnv1a(ArenaFlow::kSetupName));
        G::CLevelLogic::setStartObserver(nullptr);
        EXPECT_EQ(gArenaRegenerateStarts, 1);
        EXPECT_EQ(LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, -1), 0);

    }
}

} // namespace
} // namespace Kiv::Solvane
