// Moving through an arena challenge: entering stages, advancing with the
// income logics, room transitions with their blockers, and the accessors.
#include "Common/DesignData/ArenaRecords.h"
#include "Common/Tests/ArenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// Shop, combat, miniboss, boss, preferred combat, shop: explicit, with the
// rooms of addRooms and one encounter logic.
ArenaRoomSetDesc explicitSet()
{
    // Starts from the fixture's default set and replaces just the sequence. Tests below rely on
    // these positions: 0 and 5 are shops, 1 to 4 are fights, and Combat_A at 1 is the one stage
    // with its own encounter logic.
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    set.sequence = {{kShop, "Shop_A", ""},         {kCombat, "Combat_A", "Enc_Logic"}, {kMiniboss, "Special_A", ""},
                    {kBoss, "Special_B", ""},      {kPreferred, "Combat_B", ""},        {kShop, "Shop_B", ""}};
    return set;
}

// A fixture with challenge 7 already running on the given set. A constructor cannot hold a fatal
// assertion, so the outcome is kept in ok, and each test asserts it before touching the arena.
struct Started {
    ArenaFixture fixture{{"Enc_Logic"}};
    bool ok = false;
    explicit Started(const ArenaRoomSetDesc& set = explicitSet())
    {
        // Rooms, set and challenge are all defined before ready() and start(), and start() is not
        // tried if ready() fails.
        fixture.addRooms();
        fixture.design().roomSet("Set", set);
        fixture.design().challenge(7, {"Set"}, "");
        ok = fixture.ready() && fixture.start(7);
        // take() also empties the log, so a test sees just the logics started by its own calls.
        fixture.log().take();
    }
    CArenaManager& arena() { return fixture.arena(); }
};

} // namespace

TEST(ArenaProgression, AdvanceThroughEveryStage)
{
    Started s;
    ASSERT_TRUE(s.ok);
    CArenaManager& arena = s.arena();
    // Starting a challenge on a shop sets the respawn locator alone; the entry locator stays 0
    // until the first advance.
    EXPECT_EQ(arena.mRespawnLocator, CArenaManager::kShopEntryLocator);
    EXPECT_EQ(arena.mEntryLocator, 0u);

    struct Step {
        uint32_t type;
        uint32_t entry; // entry and respawn locator after the advance
        const char* income; // null: none
    };
    // Income is paid for the stage being left, not the one being entered. Leaving the shop for
    // Combat_A pays nothing, leaving Combat_A for the miniboss pays the common income, and leaving
    // the preferred combat also pays the common one.
    const Step steps[] = {
        {kCombat, hashOf("Combat_A"), nullptr},
        {kMiniboss, hashOf("Special_A"), "Arena_StageComplete_Income_Common"},
        {kBoss, hashOf("Special_B"), "Arena_StageComplete_Income_Miniboss"},
        {kPreferred, hashOf("Combat_B"), "Arena_StageComplete_Income_Boss"},
        {kShop, CArenaManager::kShopEntryLocator, "Arena_StageComplete_Income_Common"},
    };
    uint32_t index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index);
        arena.advanceStage();
        ++index;
        EXPECT_EQ(arena.mCurrentStageIndex, index);
        EXPECT_EQ(uint32_t(arena.mCurrentStage.mType), step.type);
        // The stage just left must be the one at index - 1 in the list.
        EXPECT_EQ(arena.mPreviousStage.mRoomName, arena.mStages[index - 1].mRoomName);
        EXPECT_EQ(arena.mEntryLocator, step.entry);
        EXPECT_EQ(arena.mRespawnLocator, step.entry);
        EXPECT_EQ(arena.getBoundsName(), step.type == kShop ? CArenaManager::kBreakBounds : CArenaManager::kCombatBounds);
        // The respawn update comes first on each advance and the income, if there is one, follows
        // it; the comparison checks that order too.
        std::vector<std::string> expected{"Arena_Update_Respawn_Point"};
        if (step.income)
            expected.push_back(step.income);
        EXPECT_EQ(s.fixture.log().take(), expected);
        EXPECT_EQ(ArenaFixture::stageIndexVariable(), int32_t(index));
        EXPECT_TRUE(arena.isCurrentStageOfType(step.type));
        EXPECT_FALSE(arena.isCurrentStageOfType(kComplete));
    }

    // Past the last stage: Complete, no income, the variable unchanged;
    // further advances keep counting.
    for (uint32_t more = 6; more <= 7; ++more) {
        // The index goes on to 6 and 7 while the previous stage stays Shop_B. The second pass
        // shows that the Complete stage does not replace it, and the level variable keeps the last
        // real index, 5.
        arena.advanceStage();
        EXPECT_EQ(arena.mCurrentStageIndex, more);
        EXPECT_EQ(arena.mCurrentStage.mType, ArenaStageType::Complete);
        EXPECT_EQ(arena.mCurrentStage.mRoomName, "");
        EXPECT_EQ(arena.mPreviousStage.mRoomName, "Shop_B");
        EXPECT_TRUE(arena.isCurrentStageOfType(kComplete));
        EXPECT_FALSE(arena.isCurrentStageOfType(kShop));
        EXPECT_EQ(s.fixture.log().take(), std::vector<std::string>{"Arena_Update_Respawn_Point"});
        EXPECT_EQ(ArenaFixture::stageIndexVariable(), 5);
    }
}

TEST(ArenaProgression, AStageWithoutItsRoomGivesZeroLocators)
{
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    // The second stage names a room that is not found. The third has a room name but type 0, so
    // the two ways of ending up without a room are both covered.
    set.sequence = {{kShop, "Shop_A", ""}, {kCombat, "Missing_Room", ""}, {kNoType, "Combat_A", ""}};
    Started s(set);
    ASSERT_TRUE(s.ok);
    s.arena().advanceStage();
    EXPECT_EQ(s.arena().mEntryLocator, 0u);
    EXPECT_EQ(s.arena().mRespawnLocator, 0u);
    // Bounds follow the respawn locator: 0 is not the shop entry, so the combat bounds apply.
    EXPECT_EQ(s.arena().getBoundsName(), CArenaManager::kCombatBounds);
    s.arena().onRoomTransitionStart();
    EXPECT_EQ(s.arena().mPortalLocator, 0u);
    // A stage of type 0 enters nothing and its room is never found.
    s.arena().advanceStage();
    EXPECT_FALSE(s.arena().currentStageRoom().isValid());
    // Drops what the advances logged, so the empty log below speaks for enterCurrentStage alone.
    s.fixture.log().take();
    s.arena().enterCurrentStage();
    EXPECT_TRUE(s.fixture.log().take().empty());
    EXPECT_EQ(s.arena().getStagesEntered(), 0u);
}

TEST(ArenaProgression, EnteringStagesCountsAndStepsTheScaling)
{
    ArenaRoomSetDesc set = explicitSet();
    // Base, step, cap: movement speed 1 / 0.5 / 10, health 1 / 0.25 / 1.5,
    // damage 2 / NaN / 3.
    const float scaling[9] = {1.0f, 1.0f, 2.0f, 0.5f, 0.25f, std::nanf(""), 10.0f, 1.5f, 3.0f};
    // The nine values run in threes: indices 0 to 2 are bases, 3 to 5 steps and 6 to 8 caps.
    // Within each three the order is movement speed, health, damage, the same order as
    // mCurrentScaling.
    std::copy(std::begin(scaling), std::end(scaling), set.scaling);
    Started s(set);
    ASSERT_TRUE(s.ok);
    CArenaManager& arena = s.arena();
    // Scaling begins at its base; starting the challenge does not step it.
    EXPECT_EQ(arena.mCurrentScaling[1], 1.0f);

    // A shop: its logic, nothing counted, nothing stepped.
    arena.enterCurrentStage();
    EXPECT_EQ(s.fixture.log().take(), std::vector<std::string>{"Arena_Room_Shop"});
    EXPECT_EQ(arena.getStagesEntered(), 0u);
    EXPECT_EQ(arena.mCurrentScaling[1], 1.0f);

    struct Step {
        const char* logic;
        float health; // current health scaling after entering
        uint32_t combat, miniboss, boss;
    };
    // Health goes 1, 1.25, 1.5 and then stays, since 1.75 would pass the cap of 1.5. The first row
    // starts the stage's own encounter logic; stages without one start the general logic for their
    // type. The preferred combat counts as combat, so the last row raises that count to 2.
    const Step steps[] = {
        {"Enc_Logic", 1.25f, 1, 0, 0},
        {"ArenaMode_EnterMiniboss", 1.5f, 1, 1, 0},
        {"ArenaMode_EnterBoss", 1.5f, 1, 1, 1},
        {"ArenaMode_EnterCombat", 1.5f, 2, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.logic);
        arena.advanceStage();
        // Advancing logs the respawn update and maybe an income, which must be gone before the
        // entry logic is compared.
        s.fixture.log().take();
        arena.enterCurrentStage();
        EXPECT_EQ(s.fixture.log().take(), std::vector<std::string>{step.logic});
        EXPECT_EQ(arena.mCurrentScaling[1], step.health);
        EXPECT_EQ(arena.mCombatStagesEntered, step.combat);
        EXPECT_EQ(arena.mMinibossStagesEntered, step.miniboss);
        EXPECT_EQ(arena.mBossStagesEntered, step.boss);
        EXPECT_EQ(arena.getStagesEntered(), step.combat + step.miniboss + step.boss);
        // A NaN step takes the cap (minNum).
        EXPECT_EQ(arena.mCurrentScaling[2], 3.0f);
    }
    // Four fights at 0.5 each take movement speed from 1 to 3, far below its cap of 10. The shop
    // entered first added nothing.
    EXPECT_EQ(arena.mCurrentScaling[0], 3.0f);
}

TEST(ArenaProgression, ModifiersAreScalingTimesStageMultiplierCapped)
{
    Started s;
    ASSERT_TRUE(s.ok);
    CArenaManager& arena = s.arena();
    // Base, step and cap are written straight into the running manager, so the numbers below do
    // not depend on the room set's own scaling.
    arena.mScalingBase[1] = arena.mCurrentScaling[1] = 1.0f;
    arena.mScalingStep[1] = 0.25f;
    arena.mScalingCap[1] = 1.5f;
    // Leaves the shop for a combat stage, because entering a shop would not step the scaling.
    arena.advanceStage();

    struct Case {
        uint32_t fought;
        float multiplier;
        float modifier;
    };
    // The modifier is the current scaling times the stage multiplier, held to the cap. After one
    // entry, 1.25 x 2 = 2.5 becomes 1.5; after three the scaling itself stands at 1.5, and 1.5 x
    // 0.5 gives 0.75. The fought column must not fall from row to row, as the loop below can only
    // add entries.
    const Case cases[] = {{0, 1.0f, 1.0f}, {1, 1.0f, 1.25f}, {1, 2.0f, 1.5f}, {3, 2.0f, 1.5f}, {3, 0.5f, 0.75f}};
    uint32_t fought = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fought << " x" << c.multiplier);
        while (fought < c.fought) {
            // Entering the same stage again steps the scaling again, so no advance is needed
            // between entries.
            arena.enterCurrentStage();
            ++fought;
        }
        arena.mCurrentStage.mHealth = c.multiplier;
        EXPECT_FLOAT_EQ(arena.getHealthModifier(), c.modifier);
    }
    arena.mCurrentScaling[0] = 2.0f;
    arena.mCurrentStage.mMovementSpeed = 3.0f;
    arena.mScalingCap[0] = 5.0f;
    arena.mCurrentScaling[2] = 0.5f;
    arena.mCurrentStage.mDamage = 4.0f;
    arena.mScalingCap[2] = 100.0f;
    // 2 x 3 = 6 is held to the cap of 5, while damage at 0.5 x 4 = 2 lies under its cap and comes
    // through unchanged.
    EXPECT_EQ(arena.getMovementSpeedModifier(), 5.0f);
    EXPECT_EQ(arena.getDamageModifier(), 2.0f);
}

TEST(ArenaProgression, PortalTypesBoundsAndSpawnLocators)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    CArenaManager& arena = fixture.arena();
    // Indexed by the numeric stage type, 0 to 6. A change to the order of the enum's values would
    // shift this table.
    const uint32_t expected[] = {2, 12, 2, 8, 8, 2, 2};
    for (uint32_t type = 0; type <= 6; ++type) {
        arena.mCurrentStage.mType = static_cast<ArenaStageType>(type);
        EXPECT_EQ(arena.getPortalType(), expected[type]) << type;
        EXPECT_EQ(arena.isCurrentStageShop(), type == 1) << type;
    }
    EXPECT_EQ(CArenaManager::kShopEntryLocator, hashOf("Break_Shop_Entry_Locator"));
    EXPECT_EQ(CArenaManager::kBreakBounds, hashOf("Break_Bounds"));
    EXPECT_EQ(CArenaManager::kCombatBounds, hashOf("Combat_Bounds"));
    EXPECT_EQ(arena.getBoundsName(), CArenaManager::kCombatBounds);
    // Changing this locator alone switches the bounds, so getBoundsName does not look at the stage
    // type.
    arena.mRespawnLocator = CArenaManager::kShopEntryLocator;
    EXPECT_EQ(arena.getBoundsName(), CArenaManager::kBreakBounds);
    // No room has been prepared here, so the spawn locator falls back to its default.
    EXPECT_EQ(arena.getSpawnLocator(), 0xcbd1f530u);
    EXPECT_FALSE(arena.isChallengeActive());
    EXPECT_TRUE(arena.isCurrentStageOfType(kComplete)); // no stages
    EXPECT_EQ(findArenaManager(), &arena);
}

TEST(ArenaProgression, RoomTransitionsPrepareTheRightRoom)
{
    struct Case {
        const char* name;
        uint32_t index; // advanced to before the transition
        const char* portal; // the prepared room's portal; null: none prepared
    };
    // At index 0 the transition prepares the room ahead, and at index 1 it prepares nothing. From
    // then on a fight prepares its own room and a shop the one after it, which at index 5 lies
    // past the end of the list.
    const Case cases[] = {
        {"index 0: stage 1's room", 0, "Combat_A_Portal"},
        {"index 1: none", 1, nullptr},
        {"index 2, a fight: its own room", 2, "Special_A_Portal"},
        {"index 5, a shop: the next room (none)", 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new arena for each case, since a portal locator left by an earlier one would hide a
        // case that prepares nothing.
        Started s;
        ASSERT_TRUE(s.ok);
        CArenaManager& arena = s.arena();
        for (uint32_t i = 0; i < c.index; ++i)
            arena.advanceStage();
        s.fixture.log().take();
        arena.onRoomTransitionStart();
        if (c.portal) {
            EXPECT_EQ(arena.getPortalLocator(), hashOf(c.portal));
            // Cuts the 7 characters of "_Portal" and adds the spawn suffix: Combat_A_Portal
            // becomes Combat_A_Spawn1. This ties the spawn locator to the same room as the portal.
            EXPECT_EQ(arena.getSpawnLocator(), hashOf((std::string(c.portal, std::strlen(c.portal) - 7) + "_Spawn1").c_str()));
            ASSERT_EQ(arena.mSpawnLocators.count(), 2u);
        } else {
            EXPECT_EQ(arena.getPortalLocator(), 0u);
            EXPECT_EQ(arena.getSpawnLocator(), CArenaManager::kDefaultSpawnLocator);
        }
    }

    // A shop before the last stage prepares the next room.
    ArenaRoomSetDesc set = explicitSet();
    // Here the shop at index 2 has a stage behind it, so the transition must reach forward to
    // Special_B at index 3 and not prepare Shop_B.
    set.sequence = {{kShop, "Shop_A", ""}, {kCombat, "Combat_A", ""}, {kShop, "Shop_B", ""}, {kBoss, "Special_B", ""}};
    Started s(set);
    ASSERT_TRUE(s.ok);
    s.arena().advanceStage();
    s.arena().advanceStage();
    s.arena().onRoomTransitionStart();
    EXPECT_EQ(s.arena().getPortalLocator(), hashOf("Special_B_Portal"));
}

TEST(ArenaProgression, CleanUpUnlessAShopLeadsIntoAFight)
{
    struct Case {
        uint32_t previous, current;
        bool cleanUp;
    };
    // Both sides matter: shop to shop still cleans up, and so does any listed change that does not
    // begin in a shop.
    const Case cases[] = {
        {kShop, kCombat, false}, {kShop, kBoss, false},  {kShop, kShop, true},       {kCombat, kCombat, true},
        {kCombat, kShop, true},  {kBoss, kShop, true},    {kNoType, kCombat, true},   {kPreferred, kMiniboss, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.current);
        Started s;
        ASSERT_TRUE(s.ok);
        s.arena().advanceStage();
        s.fixture.log().take();
        // The types are overwritten after a real advance, so pairs that the sequence never
        // produces can be tried. The index stays at 1.
        s.arena().mPreviousStage.mType = static_cast<ArenaStageType>(c.previous);
        s.arena().mCurrentStage.mType = static_cast<ArenaStageType>(c.current);
        s.arena().onRoomTransitionStart();
        const std::vector<std::string> starts = s.fixture.log().take();
        // The cleanup has to be the first logic that the transition starts.
        EXPECT_EQ(!starts.empty() && starts[0] == "Arena_Cleanup_Previous_Room", c.cleanUp);
    }
}

TEST(ArenaProgression, BlockersDrawTheirBuffAndSetBothVariables)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    ArenaDesign& design = fixture.design();
    design.blocker("Blocker_Two", {"Buff_Wall_A", "Buff_Wall_B"}, "Locator_Gate");
    design.blocker("Blocker_Empty", {}, "Locator_None");
    design.blocker("Blocker_One", {"Buff_Wall_C"}, "Locator_Side");
    // The order of blockers in the room sets the order of both the draws and the started logics.
    // An empty and a missing blocker sit between the two usable ones to show that they are passed
    // over without ending the loop.
    design.room("Room_Blocked", "Portal_X", {"Blocker_Two", "Blocker_Empty", "Missing_Blocker", "Blocker_One"},
                {"Spawn_1"});
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    set.shops = {"Room_Blocked"};
    set.sequence = {{kShop, "Room_Blocked", ""}};
    design.roomSet("Set", set);
    design.challenge(7, {"Set"}, "");
    ASSERT_TRUE(fixture.start(7));
    // The expected log lines below give buffs by name but locators as hashes.
    for (const char* buff : {"Buff_Wall_A", "Buff_Wall_B", "Buff_Wall_C"})
        fixture.log().nameBuff(buff);
    fixture.log().take();

    std::srand(5);
    const int first = std::rand();
    const int second = std::rand();
    // Seeding again with the same value makes prepareRoom receive the two numbers just read. This
    // happens after the challenge has started, and the draw record is cleared too, so draws made
    // earlier cannot disturb the comparison.
    std::srand(5);
    gArenaDraws.clear();
    const ArenaStage stage = fixture.arena().mStages[0];
    fixture.arena().prepareRoom(fixture.arena().findRoom(stage));
    // Two draws: the empty and the missing blocker draw nothing.
    EXPECT_EQ(gArenaDraws, (std::vector<int>{first, second}));
    char gate[64], side[64];
    // The draw modulo the number of buffs picks the entry: with two buffs an odd draw gives
    // Buff_Wall_B and an even one Buff_Wall_A. Blocker_One has a single buff, so its result is
    // fixed although it still uses up the second draw.
    std::snprintf(gate, sizeof gate, "Arena_Create_Blocker archetype=%s locator=0x%08x",
                  first % 2 ? "Buff_Wall_B" : "Buff_Wall_A", hashOf("Locator_Gate"));
    std::snprintf(side, sizeof side, "Arena_Create_Blocker archetype=Buff_Wall_C locator=0x%08x", hashOf("Locator_Side"));
    EXPECT_EQ(fixture.log().take(), (std::vector<std::string>{gate, side}));
    // One entry remains, from Blocker_One. The scratch list is refilled for each blocker; if it
    // were added to, the buffs of Blocker_Two would still be counted and could be drawn for a
    // later blocker.
    EXPECT_EQ(fixture.arena().mBlockerScratch.count(), 1u);
    EXPECT_EQ(fixture.arena().getPortalLocator(), hashOf("Portal_X"));
    EXPECT_EQ(fixture.arena().getSpawnLocator(), hashOf("Spawn_1"));

    // An empty layout does nothing.
    fixture.arena().prepareRoom(DesignRecord());
    // The portal of the room prepared before stays in place, as an invalid record returns before
    // anything is cleared.
    EXPECT_EQ(fixture.arena().getPortalLocator(), hashOf("Portal_X"));
    EXPECT_TRUE(fixture.log().take().empty());
}

TEST(ArenaProgression, EndAndPortalLogics)
{
    Started s;
    ASSERT_TRUE(s.ok);
    // With false no logic is started; the end logic runs for true alone.
    s.arena().endChallenge(false);
    EXPECT_TRUE(s.fixture.log().take().empty());
    s.arena().endChallenge(true);
    EXPECT_EQ(s.fixture.log().take(), std::vector<std::string>{"ArenaMode_EndChallenge"});
    s.arena().createPortalFromShop();
    EXPECT_EQ(s.fixture.log().take(), std::vector<std::string>{"Arena_Create_Portal_From_Shop"});
}

TEST(ArenaProgression, IdleManagerOperationsAreHarmless)
{
    // The fixture is ready but no challenge is started, so the manager has no stages to index.
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    CArenaManager& arena = fixture.arena();
    // An idle manager: every operation is harmless.
    arena.advanceStage();
    arena.enterCurrentStage();
    arena.onRoomTransitionStart();
    arena.endChallenge(true);
    // Advancing with an empty stage list ends on Complete, the same result as running past the
    // last stage of a real challenge.
    EXPECT_EQ(arena.mCurrentStage.mType, ArenaStageType::Complete);
    EXPECT_FALSE(arena.currentStageRoom().isValid());
    EXPECT_FALSE(arena.nextStageRoom().isValid());
}
