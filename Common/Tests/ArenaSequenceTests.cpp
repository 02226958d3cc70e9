// Starting an arena challenge: the records it reads, the stage list it
// builds (explicit or generated) and the picks of encounters and rooms.
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Tests/ArenaFixture.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// Scans the registered fields in order and returns the first whose offset matches exactly. An
// offset that falls inside a wider field finds nothing and gives null, so a constant that is a few
// bytes off shows up as a missing field. The pointer refers into the registered type and is not
// the caller's to free.
const Kiv::RTTI::TypeField* fieldAt(const Kiv::RTTI::StructType& type, uint32_t offset)
{
    for (uint32_t i = 0; i < type.value.entryCount(); ++i)
        if (type.value.fields()[i].offset == offset)
            return &type.value.fields()[i];
    return nullptr;
}

} // namespace

// Ties the hand-written layout constants to the registered record types. The constants are plain
// numbers, so a record that gains or moves a field would still compile against them; this test
// compares size, offset and field type for the listed fields.
TEST(ArenaRecords, NamedOffsetsSitAtTheRegisteredFields)
{
    using Kiv::RTTI::TypeInfo;
    namespace T = DesignTypes;
    // The expected types are borrowed from fields whose type is already known, because the
    // comparison below is by TypeInfo address: two fields have the same type only if they share
    // one descriptor object. Reordering the fields of these three records would change what the
    // first-field lookups yield.
    const TypeInfo* text = T::gArenaRoomLayout.value.fields()[0].type;
    const TypeInfo* f32 = T::gArenaScaling.value.fields()[0].type;
    const TypeInfo* i32 = T::gArenaConfig.value.fields()[0].type;
    const TypeInfo* names = &Kiv::RTTI::Engine::gStringEntry.list;
    const TypeInfo* flag = fieldAt(T::gArenaChallenge, 32)->type; // the challenge's bool
    // One expected field. The record is held by reference, so the table points at the registered
    // type itself and copies nothing.
    struct Case {
        const Kiv::RTTI::StructType& record;
        uint32_t size;
        uint32_t offset;
        // With a null type the check falls back to the kind alone: any enumeration passes,
        // whichever one it is.
        const TypeInfo* type; // null: an enumeration
    };
    // Inline records and lists are checked through different descriptors: a nested record by its
    // value type, a list by its list type. The offset kPools + 3 * ArenaEncounterPoolLayout::kSize
    // proves that a fourth pool lies inline, three pool sizes after the first. In the same way
    // kCap + 8 must be the start of an f32 of its own.
    const Case cases[] = {
        {T::gArenaChallenge, ArenaChallengeLayout::kSize, ArenaChallengeLayout::kId, i32},
        {T::gArenaChallenge, ArenaChallengeLayout::kSize, ArenaChallengeLayout::kRoomSets, names},
        {T::gArenaChallenge, ArenaChallengeLayout::kSize, ArenaChallengeLayout::kRulesName, text},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kRandomCombatRooms, nullptr},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kRandomSpecialRooms, nullptr},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kShopRooms, names},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kCombatRooms, names},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kSpecialRooms, names},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kConfig, &T::gArenaConfig.value},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kSequence, &T::gArenaSequenceStage.list},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kScaling, &T::gArenaScaling.value},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kPools, &T::gArenaEncounterPool.value},
        {T::gArenaRoomSet, ArenaRoomSetLayout::kSize, ArenaRoomSetLayout::kPools + 3 * ArenaEncounterPoolLayout::kSize,
         &T::gArenaEncounterPool.value},
        {T::gArenaConfig, ArenaConfigLayout::kSize, ArenaConfigLayout::kShopSpacing, i32},
        {T::gArenaConfig, ArenaConfigLayout::kSize, ArenaConfigLayout::kCountDriven, flag},
        {T::gArenaScaling, ArenaScalingLayout::kSize, ArenaScalingLayout::kCap + 8, f32},
        {T::gArenaEncounterPool, ArenaEncounterPoolLayout::kSize, ArenaEncounterPoolLayout::kRandom, nullptr},
        {T::gArenaEncounterPool, ArenaEncounterPoolLayout::kSize, ArenaEncounterPoolLayout::kEntries,
         &T::gArenaEncounterPoolEntry.list},
        {T::gArenaEncounterPoolEntry, ArenaEncounterPoolEntryLayout::kSize, ArenaEncounterPoolEntryLayout::kEncounter, text},
        {T::gArenaEncounterPoolEntry, ArenaEncounterPoolEntryLayout::kSize, ArenaEncounterPoolEntryLayout::kRooms, names},
        {T::gArenaEncounterEntry, ArenaEncounterEntryLayout::kSize, ArenaEncounterEntryLayout::kName, text},
        {T::gArenaEncounterEntry, ArenaEncounterEntryLayout::kSize, ArenaEncounterEntryLayout::kHealth, f32},
        {T::gArenaEncounterEntry, ArenaEncounterEntryLayout::kSize, ArenaEncounterEntryLayout::kMovementSpeed, f32},
        {T::gArenaEncounterEntry, ArenaEncounterEntryLayout::kSize, ArenaEncounterEntryLayout::kDamage, f32},
        {T::gArenaSequenceStage, ArenaSequenceStageLayout::kSize, ArenaSequenceStageLayout::kType, nullptr},
        {T::gArenaSequenceStage, ArenaSequenceStageLayout::kSize, ArenaSequenceStageLayout::kRoom, text},
        {T::gArenaSequenceStage, ArenaSequenceStageLayout::kSize, ArenaSequenceStageLayout::kEncounter, text},
        {T::gArenaRoomLayout, ArenaRoomLayoutLayout::kSize, ArenaRoomLayoutLayout::kPortalLocator, text},
        {T::gArenaRoomLayout, ArenaRoomLayoutLayout::kSize, ArenaRoomLayoutLayout::kBlockers, names},
        {T::gArenaRoomLayout, ArenaRoomLayoutLayout::kSize, ArenaRoomLayoutLayout::kSpawnLocators, names},
        {T::gArenaRoomBlocker, ArenaRoomBlockerLayout::kSize, ArenaRoomBlockerLayout::kBuffs, names},
        {T::gArenaRoomBlocker, ArenaRoomBlockerLayout::kSize, ArenaRoomBlockerLayout::kLocator, text},
    };
    for (const Case& c : cases) {
        // Only the offset is traced, and offsets repeat between records, so a failure has to be
        // read together with the size and type values printed with it.
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(c.record.value.size(), c.size);
        const Kiv::RTTI::TypeField* field = fieldAt(c.record, c.offset);
        // Has to be an ASSERT: the lines after it dereference the field. It also ends the whole
        // test, so later rows are not checked after a missing field.
        ASSERT_NE(field, nullptr);
        if (c.type)
            EXPECT_EQ(field->type, c.type);
        else
            EXPECT_EQ(field->type->kind(), uint32_t(Kiv::RTTI::kTypeEnum));
    }
}

// The stage lists of the generators and of explicit sequences.
TEST(ArenaSequence, StageListsBuiltAtStart)
{
    // A room set and what starting it must produce. The check takes the fixture by reference after
    // the start and returns void, which the ASSERT macros inside the lambdas require.
    struct Case {
        const char* name;
        ArenaRoomSetDesc set;
        std::function<void(ArenaFixture&)> check;
    };
    ArenaRoomSetDesc explicitSet = ArenaFixture::roomSet({0, 1, 1, 2, 0, 0, 1, 0, 0, true});
    // The encounter given here has no record in the test. An explicit stage keeps the name as
    // written, while a pool entry is resolved through its encounter record, so Enc_A from a pool
    // becomes Logic_A.
    explicitSet.sequence = {{kShop, "Shop_B", ""}, {kCombat, "Combat_B", "Enc_Logic_A"}, {kBoss, "Special_A", ""}};
    // Bait for the explicit case: Enc_A carries the factors 2, 3 and 4, so a stage that took its
    // encounter from this pool would fail the check that the three factors are 1.
    explicitSet.pools[1].entries = {{"Enc_A", {"Combat_A"}}};

    ArenaRoomSetDesc segments = ArenaFixture::roomSet({6, 2, 0, 0, 0, 0, 0, 1, 2, false});
    ArenaRoomSetDesc runs = ArenaFixture::roomSet({0, 2, 1, 4, 1, 1, 2, 0, 0, true});
    ArenaRoomSetDesc oneStage = ArenaFixture::roomSet({1, 0, 0, 0, 0, 1, 0, 0, 0, false});
    // Also bait: if the single stage used this entry it would show Logic_A and Special_B, but the
    // check expects Shop_A and an empty encounter name.
    oneStage.pools[3].entries = {{"Enc_A", {"Special_B"}}};
    ArenaRoomSetDesc emptyPools = ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false});
    ArenaRoomSetDesc inTurn = ArenaFixture::roomSet({6, 1, 0, 0, 0, 0, 0, 0, 100, false});
    ArenaRoomSetDesc fromPool = ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false});
    // The four entries cover one case each: complete, encounter record missing, no rooms of its
    // own, and a record whose level logic name is empty. The first and third survive as choices,
    // which is why the check expects a count of 2.
    fromPool.pools[1].entries = {
        {"Enc_A", {"Combat_B"}}, {"Enc_Missing", {"Combat_B"}}, {"Enc_B", {}}, {"Enc_Unnamed", {"Combat_A"}}};
    ArenaRoomSetDesc noRooms = ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false});
    // Shops and combats are empty and the one special room has no layout record, so the fallback
    // between the lists finds nothing either. The stages are still built, with empty room names.
    noRooms.shops.clear();
    noRooms.combats.clear();
    noRooms.specials = {"No_Such_Room"};

    const Case cases[] = {
        {"explicit list ignores the configuration", explicitSet,
         [](ArenaFixture& f) {
             EXPECT_EQ(f.stageTypes(), (std::vector<uint32_t>{kShop, kCombat, kBoss}));
             EXPECT_EQ(f.stageRooms(), (std::vector<std::string>{"Shop_B", "Combat_B", "Special_A"}));
             EXPECT_EQ(f.arena().mStages[1].mEncounterName, "Enc_Logic_A");
             for (const ArenaStage& stage : f.arena().mStages)
                 EXPECT_EQ(std::vector<float>({stage.mMovementSpeed, stage.mHealth, stage.mDamage}),
                           std::vector<float>(3, 1.0f));
             // A generator would have left marks here: the segments case, which has neither
             // miniboss nor boss stages, ends with both kNoMiniboss and kNoBoss set.
             EXPECT_EQ(f.arena().mFlags, 0); // no generator looked at the counts
             EXPECT_TRUE(gArenaDraws.empty());
         }},
        {"segments: shops spaced by two", segments,
         [](ArenaFixture& f) {
             EXPECT_EQ(f.stageTypes(), (std::vector<uint32_t>{kShop, kCombat, kCombat, kShop, kCombat, kCombat}));
             EXPECT_EQ(f.arena().mFlags, CArenaManager::kNoMiniboss | CArenaManager::kNoBoss);
         }},
        {"runs: a boss at the end", runs,
         [](ArenaFixture& f) {
             const std::vector<uint32_t> types = f.stageTypes();
             // Guards the indexing below, up to types[8]. A failure returns from the lambda only,
             // so the remaining cases still run.
             ASSERT_EQ(types.size(), 9u);
             EXPECT_EQ(types[0], kShop);
             EXPECT_EQ(types[1], kPreferred);
             EXPECT_EQ(types[2], kCombat);
             // Either type is accepted because the case sets no random seed. The positions 4 to 7
             // are left unchecked for both outcomes to pass.
             EXPECT_TRUE(types[3] == kShop || types[3] == kMiniboss) << types[3];
             EXPECT_EQ(types[8], kBoss);
             EXPECT_EQ(f.arena().mFlags, 0);
         }},
        {"one stage: the last type in the first shop room", oneStage,
         [](ArenaFixture& f) {
             // The opening stage gets the first shop room whatever its type is, here even for a
             // boss.
             EXPECT_EQ(f.stageTypes(), (std::vector<uint32_t>{kBoss}));
             EXPECT_EQ(f.stageRooms(), (std::vector<std::string>{"Shop_A"}));
             EXPECT_EQ(f.arena().mStages[0].mEncounterName, "");
         }},
        {"empty pool: no encounter, rooms in turn", emptyPools,
         [](ArenaFixture& f) {
             EXPECT_EQ(f.stageTypes(), (std::vector<uint32_t>{kShop, kCombat, kCombat}));
             EXPECT_EQ(f.stageRooms(), (std::vector<std::string>{"Shop_A", "Combat_A", "Combat_B"}));
             EXPECT_EQ(f.arena().mStages[1].mEncounterName, "");
         }},
        {"in-turn picks wrap", inTurn,
         [](ArenaFixture& f) {
             // The opening shop does not move the combat cursor: the five combat stages take rooms
             // 0, 1, 0, 1, 0 of the two-room list.
             EXPECT_EQ(f.stageRooms(), (std::vector<std::string>{"Shop_A", "Combat_A", "Combat_B", "Combat_A",
                                                                 "Combat_B", "Combat_A"}));
         }},
        {"pool in turn: encounter rooms, else pickRoom", fromPool,
         [](ArenaFixture& f) {
             // Enc_Missing has no record and Enc_Unnamed no level logic: no choices.
             ASSERT_EQ(f.arena().mPools[1].count(), 2u);
             EXPECT_EQ(f.arena().mStages[1].mEncounterName, "Logic_A");
             // Combat_B comes from the encounter's own room list, so the set's combat cursor is
             // not touched. That is why the next stage, whose encounter lists no rooms, still gets
             // the first combat room, Combat_A.
             EXPECT_EQ(f.arena().mStages[1].mRoomName, "Combat_B");
             EXPECT_EQ(f.arena().mStages[1].mHealth, 2.0f);
             EXPECT_EQ(f.arena().mStages[1].mMovementSpeed, 3.0f);
             EXPECT_EQ(f.arena().mStages[1].mDamage, 4.0f);
             EXPECT_EQ(f.arena().mStages[2].mEncounterName, "Logic_B");
             EXPECT_EQ(f.arena().mStages[2].mRoomName, "Combat_A"); // no rooms of its own
         }},
        {"no rooms: empty names", noRooms,
         [](ArenaFixture& f) {
             EXPECT_EQ(f.stageRooms(), (std::vector<std::string>{"", "", ""}));
             EXPECT_TRUE(f.arena().mSpecialRooms.empty()); // its layout is missing
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, since a start appends to the stage list and never clears
        // it; a shared arena would carry stages from one case into the next.
        ArenaFixture fixture;
        ASSERT_TRUE(fixture.ready());
        fixture.addRooms();
        // The three numbers are health, movement speed and damage, in that order. They differ for
        // Enc_A so that a swapped pair would be noticed.
        fixture.design().encounter("Enc_A", "Logic_A", 2.0f, 3.0f, 4.0f);
        fixture.design().encounter("Enc_B", "Logic_B", 1.0f, 1.0f, 1.0f);
        fixture.design().encounter("Enc_Unnamed", "", 1.0f, 1.0f, 1.0f);
        // The set is registered under the name by which the challenge refers to it, and both have
        // to be in place before the start, which reads them.
        fixture.design().roomSet("Set", c.set);
        fixture.design().challenge(7, {"Set"}, "Rules_Arena");
        ASSERT_TRUE(fixture.start(7));
        EXPECT_EQ(fixture.arena().mActiveChallenge, 7u);
        EXPECT_EQ(fixture.arena().mCurrentStageIndex, 0u);
        // The current stage is held apart from the list, so the start has to fill it from the
        // first entry as well as reset the index. Reading mStages[0] relies on each set above
        // producing at least one stage.
        EXPECT_EQ(fixture.arena().mCurrentStage.mType, fixture.arena().mStages[0].mType);
        EXPECT_EQ(fixture.arena().mRulesNameHash, hashOf("Rules_Arena"));
        EXPECT_EQ(ArenaFixture::stageIndexVariable(), 0);
        c.check(fixture);
    }
}

// Per generated stage: the type draw, the pool draw, then the room draw.
TEST(ArenaSequence, DrawOrderPerGeneratedStage)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    fixture.design().encounter("Enc_A", "Logic_A", 1.0f, 1.0f, 1.0f);
    fixture.design().encounter("Enc_B", "Logic_B", 1.0f, 1.0f, 1.0f);
    ArenaRoomSetDesc set = ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false});
    // Turns on random picks for this pool, which makes both the encounter and the room within it
    // cost a draw. The two encounters list the same rooms in opposite order, so the room alone
    // does not tell which draw chose it.
    set.pools[1].random = 1;
    set.pools[1].entries = {{"Enc_A", {"Combat_A", "Combat_B"}}, {"Enc_B", {"Combat_B", "Combat_A"}}};
    fixture.design().roomSet("Set", set);
    fixture.design().challenge(7, {"Set"}, "");
    ASSERT_TRUE(fixture.design().load());

    std::srand(99);
    // Seeding twice with the same value makes rand() repeat itself, so the values noted here are
    // those the start must consume. Comparing the whole vector fixes the number of draws as well
    // as their order.
    std::vector<int> expected(5);
    for (int& draw : expected)
        draw = std::rand();
    // Nothing between this seeding and the start may call rand(), or each later value shifts by
    // one. The records are loaded beforehand for that reason, and the draw log is emptied so that
    // it holds this start only.
    std::srand(99);
    gArenaDraws.clear();
    fixture.arena().startChallenge(7);
    // Stage 0: a shop, no draw. Stage 1: type (one candidate), pool, room.
    // Stage 2 (the last): pool, room.
    ASSERT_EQ(gArenaDraws, expected);
    const char* logics[] = {"Logic_A", "Logic_B"};
    const char* rooms[2][2] = {{"Combat_A", "Combat_B"}, {"Combat_B", "Combat_A"}};
    const ArenaStage& first = fixture.arena().mStages[1];
    // expected[0] is the type draw; with a single candidate its value cannot change the result.
    // The next two are reduced modulo 2: an odd expected[1] and an even expected[2], for example,
    // give Logic_B and rooms[1][0], which is Combat_B.
    EXPECT_EQ(first.mEncounterName, logics[expected[1] % 2]);
    EXPECT_EQ(first.mRoomName, rooms[expected[1] % 2][expected[2] % 2]);
    const ArenaStage& last = fixture.arena().mStages[2];
    // The last stage continues at expected[3], directly after the three draws of the stage before
    // it.
    EXPECT_EQ(last.mEncounterName, logics[expected[3] % 2]);
    EXPECT_EQ(last.mRoomName, rooms[expected[3] % 2][expected[4] % 2]);
}

// Covers a second start on the same arena. The stage list survives a start: explicit stages are
// added at its end, and a set without a sequence adds nothing once the list has entries.
TEST(ArenaSequence, SecondStartAppendsExplicitStagesAndRunsNoGenerator)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    fixture.design().roomSet("Generated", ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false}));
    // The configuration is the one that yields six stages in the segments case, so a generator
    // running here would be plain to see in the list.
    ArenaRoomSetDesc explicitSet = ArenaFixture::roomSet({6, 2, 0, 0, 0, 0, 0, 1, 2, false});
    explicitSet.sequence = {{kMiniboss, "Special_B", "Enc_X"}};
    fixture.design().roomSet("Explicit", explicitSet);
    fixture.design().challenge(7, {"Generated"}, "");
    fixture.design().challenge(8, {"Explicit"}, "Rules_B");
    ASSERT_TRUE(fixture.start(7));
    // The first start logs no clean-up of a previous room. take() hands over the entries and
    // empties the log, so each comparison covers only what happened since the last one.
    EXPECT_EQ(fixture.log().take(), (std::vector<std::string>{"Arena_Room_Management", "ArenaMode_RoomInitializer",
                                                              "Arena_OnRoundCompleteForceTransition",
                                                              "Arena_Debug"}));
    // Leaves stage 0, so that the index of 0 expected after the second start comes from a reset
    // and not from a value that never changed. The entries logged by the advance are then dropped.
    fixture.arena().advanceStage();
    fixture.log().take();

    fixture.arena().startChallenge(8);
    EXPECT_EQ(fixture.stageTypes(), (std::vector<uint32_t>{kShop, kCombat, kCombat, kMiniboss}));
    // The index returns to the front of the combined list, so the current stage is the old shop
    // and not the miniboss just appended.
    EXPECT_EQ(fixture.arena().mCurrentStageIndex, 0u);
    EXPECT_EQ(fixture.arena().mActiveChallenge, 8u);
    EXPECT_EQ(fixture.arena().mRulesNameHash, hashOf("Rules_B"));
    EXPECT_EQ(fixture.log().take(),
              (std::vector<std::string>{"Arena_Cleanup_Previous_Room", "Arena_Room_Management",
                                        "ArenaMode_RoomInitializer", "Arena_OnRoundCompleteForceTransition",
                                        "Arena_Debug"}));

    // The generator set again: nothing appended.
    fixture.arena().startChallenge(7);
    EXPECT_EQ(fixture.stageTypes().size(), 4u);
}

TEST(ArenaSequence, PicksInTurnAndAtRandom)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    ArenaRoomSetDesc set = ArenaFixture::roomSet({});
    // A one-entry sequence keeps the generators out, so no generated stage has moved the room
    // cursors or made a draw before the picks below.
    set.sequence = {{kShop, "Shop_A", ""}};
    set.randomSpecial = 1;
    fixture.design().roomSet("Set", set);
    fixture.design().challenge(7, {"Set"}, "");
    ASSERT_TRUE(fixture.start(7));
    CArenaManager& arena = fixture.arena();

    std::vector<std::string> combat;
    for (int i = 0; i < 4; ++i)
        combat.push_back(arena.pickRoom(ArenaStageType::PreferredCombat));
    // Preferred combat shares the combat list. Four picks over two rooms bring the cursor round to
    // Combat_A again, which the miniboss pick further down depends on.
    EXPECT_EQ(combat, (std::vector<std::string>{"Combat_A", "Combat_B", "Combat_A", "Combat_B"}));
    gArenaDraws.clear();
    const std::string special = arena.pickRoom(ArenaStageType::Boss);
    ASSERT_EQ(gArenaDraws.size(), 1u);
    // The pick is the draw modulo the number of special rooms: an odd value gives index 1,
    // Special_B, an even one Special_A.
    EXPECT_EQ(special, gArenaDraws[0] % 2 ? "Special_B" : "Special_A");
    // The explicit stage in Shop_A did not advance the shop cursor, so the first pick still starts
    // at the front.
    EXPECT_EQ(arena.pickRoom(ArenaStageType::Shop), "Shop_A");
    EXPECT_EQ(arena.pickRoom(ArenaStageType::None), "");
    EXPECT_EQ(arena.pickRoom(ArenaStageType::Complete), "");

    // Miniboss and boss fall back to the combat rooms (in turn by the
    // combat cursor), combats to the special rooms.
    arena.mSpecialRooms.clear();
    // Random picking is on for the special rooms, yet the fallback goes in turn: the mode belongs
    // to the list that supplies the room. This is the fifth pick from the combat list, index 4 % 2
    // = 0.
    EXPECT_EQ(arena.pickRoom(ArenaStageType::Miniboss), "Combat_A");
    // With a single room any draw modulo 1 is 0, so the result below is fixed although this list
    // is picked at random.
    arena.mSpecialRooms.add(ArenaRoomEntry{"Special_Only", {}});
    arena.mCombatRooms.clear();
    EXPECT_EQ(arena.pickRoom(ArenaStageType::Combat), "Special_Only");

    // findRoom: by the type's list, exact names only.
    ArenaStage stage;
    stage.mType = ArenaStageType::Shop;
    stage.mRoomName = "Shop_B";
    EXPECT_EQ(arena.findRoom(stage).readText(ArenaRoomLayoutLayout::kName), std::string("Shop_B"));
    // A prefix shared by both shop names, which must match neither. A failed lookup gives an
    // invalid handle, to be tested with isValid() before reading.
    stage.mRoomName = "Shop_";
    EXPECT_FALSE(arena.findRoom(stage).isValid());
    // The valid name is restored so that the type alone makes the lookups below fail.
    stage.mRoomName = "Shop_B";
    for (ArenaStageType type : {ArenaStageType::None, ArenaStageType::Complete, ArenaStageType::Combat}) {
        stage.mType = type;
        EXPECT_FALSE(arena.findRoom(stage).isValid());
    }
}

// Follows one arena through a chain of starts; each step relies on the state left by the one
// before, so the blocks cannot be reordered.
TEST(ArenaSequence, SelectionHolderAndBadInput)
{
    ArenaFixture fixture;
    ASSERT_TRUE(fixture.ready());
    fixture.addRooms();
    ArenaRoomSetDesc set = ArenaFixture::roomSet({3, 1, 0, 0, 0, 0, 0, 0, 5, false});
    fixture.design().roomSet("Set", set);
    fixture.design().challenge(7, {"Set"}, "Rules_A");
    // Two ways to have no usable room set: a name without a record, and an empty list. Loading
    // still succeeds with the dangling name; it matters only when the challenge starts.
    fixture.design().challenge(9, {"No_Such_Set"}, "Rules_B");
    fixture.design().challenge(10, {}, "");
    ASSERT_TRUE(fixture.design().load());
    CArenaManager& arena = fixture.arena();

    // No holder: nothing selected, nothing started.
    EXPECT_EQ(CArenaManager::getSelectedChallenge(), 0u);
    arena.startFromSelection();
    EXPECT_FALSE(arena.isChallengeActive());

    // Missing challenge: nothing changes.
    for (uint32_t id : {0u, 5u}) {
        arena.startChallenge(id);
        EXPECT_FALSE(arena.isChallengeActive()) << id;
        EXPECT_EQ(arena.mRespawnLocator, 0u);
        EXPECT_TRUE(fixture.log().take().empty());
    }

    // A challenge without its room set stops after taking the id.
    for (uint32_t id : {9u, 10u}) {
        arena.startChallenge(id);
        EXPECT_EQ(arena.mActiveChallenge, id);
        // The id and the respawn locator are written before the room set is looked up, the rules
        // name after it. So the hash stays 0 even for challenge 9, which does name its rules.
        EXPECT_EQ(arena.mRespawnLocator, CArenaManager::kShopEntryLocator);
        EXPECT_EQ(arena.mRulesNameHash, 0u);
        EXPECT_TRUE(arena.mStages.empty());
    }
    // One entry for two starts: challenge 9 found nothing active, while challenge 10 found 9
    // active and cleaned up after it, even though 9 had built no stages.
    EXPECT_EQ(fixture.log().take(), std::vector<std::string>{"Arena_Cleanup_Previous_Room"});

    // With the holder: 0 does nothing; the selection starts its challenge.
    ArenaChallengeSelection::create();
    arena.startChallenge(0);
    EXPECT_EQ(arena.mActiveChallenge, 10u);
    // A new holder has no selection yet and reports 0, so this start is ignored and challenge 10
    // stays active.
    arena.startFromSelection();
    EXPECT_EQ(arena.mActiveChallenge, 10u);
    ArenaChallengeSelection::select(7);
    EXPECT_EQ(CArenaManager::getSelectedChallenge(), 7u);
    arena.startFromSelection();
    EXPECT_EQ(arena.mSelectedChallenge, 7u);
    EXPECT_EQ(arena.mActiveChallenge, 7u);
    EXPECT_EQ(arena.mRulesNameHash, hashOf("Rules_A"));
    // The failed starts left the stage list empty, so the generator can still run here and builds
    // its three stages.
    EXPECT_EQ(fixture.stageTypes().size(), 3u);

    // The holder gone: the last selection stays.
    ArenaChallengeSelection::destroy();
    EXPECT_EQ(CArenaManager::getSelectedChallenge(), 0u);
    arena.startFromSelection();
    // The arena keeps its own copy of the selected id. The static getter falls back to 0 without a
    // holder, but that 0 is not written over the copy.
    EXPECT_EQ(arena.mSelectedChallenge, 7u);
}
