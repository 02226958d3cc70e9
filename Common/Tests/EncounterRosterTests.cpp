// The encounter roster over compiled encounter records: room types, weighted
// candidates, rank picks, grades, the eliteness and grade factors, and the
// stale and missing data it must survive.
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <set>

// The record specs are written naming only the fields that differ.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

using Testing::EncounterSource;
using Testing::EncounterWorld;

uint32_t id(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Profiles of the three rank rules, one of rule 0 with two eliteness steps,
// and entries over them.
std::string rosterSource(const std::vector<std::string>& enemies, int32_t minGrade = -1, int32_t maxGrade = -1)
{
    // All the entries are written each time, but only those named in enemies reach the map's main
    // list, so each test picks its subject by name.
    EncounterSource source;
    // Rules 1 to 3 differ in which ranks a profile may fill; see RankRulesPickAsTheyAdmit.
    source.profile({.name = "ProfCommon", .rule = 1});
    source.profile({.name = "ProfVeteran", .rule = 2});
    source.profile({.name = "ProfChampion", .rule = 3});
    Testing::ProfileSpec any{.name = "ProfAny", .rule = 0};
    // Each factor is a different whole number, so a value read back tells both the step and the
    // position it came from, and compares exactly as a float.
    any.eliteness = {{.buff = "Buff_EliteA", .scoreFactor = 1.5f, .factors = {2, 3, 4, 5}},
                     {.buff = "Buff_EliteB", .scoreFactor = 2.5f, .factors = {6, 7, 8, 9}}};
    any.grades = {{.buff = "Buff_GradeA", .factors = {1.1f, 1.2f, 1.3f}}};
    source.profile(any);
    source.entry({.name = "EntryRules", .profiles = {"ProfCommon", "ProfVeteran", "ProfChampion"}});
    source.entry({.name = "EntryExpand", .weight = 3, .expand = true, .profiles = {"ProfAny"}});
    source.entry({.name = "EntryGrades", .minGrade = minGrade, .maxGrade = maxGrade, .profiles = {"ProfAny"}});
    source.entry({.name = "EntryNoProfiles"});
    // The missing name comes first, so the test also shows that the profiles after it are still
    // loaded.
    source.entry({.name = "EntryMissing", .profiles = {"ProfNowhere", "ProfAny"}});
    source.entry({.name = "EntryZero", .weight = 0, .profiles = {"ProfAny"}});
    Testing::MapSpec map;
    map.enemies = enemies;
    // Has to be the map name that the world reads, or the chapter map would not be found.
    source.map(EncounterWorld::kMapName, map);
    return source.text();
}

// The counts separate two stages: an entry can be copied into the source list and still give no
// candidate.
struct RosterCase {
    const char* name;
    std::vector<std::string> enemies;
    int32_t roomType;
    size_t sources;    // slot 0's source entries after the room
    size_t candidates; // slot 0's candidates
    bool selected;
};

TEST(EncounterRoster, RoomTypesAndCandidates)
{
    // EntryExpand, with weight 3, gives one source entry but three candidates. EntryZero, with
    // weight 0, stays in the source and gives none.
    const RosterCase cases[] = {
        {"type 2 clears every slot", {"EntryExpand"}, 2, 0, 0, false},
        {"type 0 clears too", {"EntryExpand"}, 0, 0, 0, false},
        {"weight 3 with expand gives three candidates", {"EntryExpand"}, 3, 1, 3, true},
        {"weight below 1 is left out", {"EntryZero", "EntryRules"}, 3, 2, 1, true},
        {"nothing to pick selects nothing", {"EntryZero"}, 3, 1, 0, false},
    };
    for (const RosterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting for a type 3 room appends to the source list, so these counts hold only if the
        // roster starts each case empty.
        EncounterWorld world;
        ASSERT_TRUE(world.ready());
        // load returns its error text, and an empty string means success.
        ASSERT_EQ(world.load(rosterSource(c.enemies)), "");
        world.room(c.roomType, 0);
        EncounterRoster& roster = EncounterRoster::instance();
        roster.selectForRoom(ChapterHelpers::encounterChapterMap());
        EXPECT_EQ(roster.slot(0).mSource.size(), c.sources);
        EXPECT_EQ(roster.slot(0).mCandidates.size(), c.candidates);
        EXPECT_EQ(roster.slot(0).selected() != nullptr, c.selected);
        // The slots from 1 up are for the adds of mini-boss rooms and stay unselected here.
        for (uint32_t slot = 1; slot < EncounterRoster::kSlotCount; ++slot)
            EXPECT_EQ(roster.slot(slot).selected(), nullptr);
    }
}

// Counts how the source and candidate lists grow when no clearing room comes between two
// selections.
TEST(EncounterRoster, TypeThreeRoomsAppendTheMainListAgainAndUsedCandidatesGo)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(rosterSource({"EntryExpand"})), "");
    EncounterRoster& roster = EncounterRoster::instance();
    const EncounterChapterMap map = ChapterHelpers::encounterChapterMap();
    roster.selectForRoom(map);
    // The second call adds the same entry again and rebuilds the candidates from both: 2 entries
    // with weight 3 make 6.
    roster.selectForRoom(map);
    EXPECT_EQ(roster.slot(0).mSource.size(), 2u);
    EXPECT_EQ(roster.slot(0).mCandidates.size(), 6u);
    world.room(2, 0);
    roster.selectForRoom(map);
    EXPECT_TRUE(roster.slot(0).mSource.empty());
    world.room(3, 0);
    roster.selectForRoom(map);
    // Back to 3 and not 9, since the type 2 room emptied the lists.
    ASSERT_EQ(roster.slot(0).mCandidates.size(), 3u);
    // The generator's second type uses one up.
    roster.replaceSelection(0);
    // Three candidates become two. Both are the same entry, so the new selection still has ProfAny
    // as its one profile.
    EXPECT_EQ(roster.slot(0).mCandidates.size(), 2u);
    EXPECT_NE(roster.slot(0).selected(), nullptr);
    ASSERT_EQ(roster.slot(0).mProfileIds.size(), 1u);
    EXPECT_EQ(roster.slot(0).mProfileIds[0], id("ProfAny"));
}

// Gathers the picks of 40 seeds. Comparing whole sets checks two things: no pick outside the rule
// occurs, and each admitted profile turns up at least once.
TEST(EncounterRoster, RankRulesPickAsTheyAdmit)
{
    std::set<uint32_t> veterans;
    std::set<uint32_t> champions;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // A new world for each seed, so each pick starts from an unused roster and its own random
        // sequence.
        EncounterWorld world(1, seed);
        ASSERT_EQ(world.load(rosterSource({"EntryRules"})), "");
        EncounterRoster& roster = EncounterRoster::instance();
        roster.selectForRoom(ChapterHelpers::encounterChapterMap());
        const RankProfiles picks = roster.pickRankProfiles(0);
        ASSERT_TRUE(picks.mbValid[0] && picks.mbValid[1] && picks.mbValid[2]);
        // Only the profile of rule 1 may fill the lowest rank, so this pick is the same for each
        // seed.
        EXPECT_EQ(picks.mIds[0], id("ProfCommon"));
        veterans.insert(picks.mIds[1]);
        champions.insert(picks.mIds[2]);
    }
    // A veteran of rule 1 or 2; a champion of any rule (one of rule 1 or 2
    // becomes the veteran pick).
    EXPECT_EQ(veterans, (std::set<uint32_t>{id("ProfCommon"), id("ProfVeteran")}));
    EXPECT_EQ(champions, (std::set<uint32_t>{id("ProfCommon"), id("ProfVeteran"), id("ProfChampion")}));
}

// The grade starts from the kind given to the world and is then held within the bounds of the
// entry.
TEST(EncounterRoster, SuggestedGradeByKindAndEntryBounds)
{
    struct Case {
        int32_t kind, minimum, maximum, grade;
    };
    // Kind 3 gives 3: a minimum of 5 raises it to 5 and a maximum of 2 lowers it to 2. Kind 5
    // gives 4, which a maximum of 3 lowers to 3. With both bounds 0 the result is 1 and not 0.
    const Case cases[] = {{3, 5, -1, 5}, {3, -1, 2, 2}, {3, -1, -1, 3}, {1, -1, -1, 1},
                          {2, -1, -1, 2}, {5, -1, -1, 4}, {4, 0, 0, 1}, {5, 2, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " min " << c.minimum << " max " << c.maximum);
        EncounterWorld world(c.kind);
        ASSERT_EQ(world.load(rosterSource({"EntryGrades"}, c.minimum, c.maximum)), "");
        EncounterRoster& roster = EncounterRoster::instance();
        roster.selectForRoom(ChapterHelpers::encounterChapterMap());
        // Loading and selecting may log too, so the log is emptied to leave only the lines of the
        // pick.
        world.clearLog();
        EXPECT_EQ(roster.pickRankProfiles(0).mGrade, c.grade);
        const std::string line = "Enemy suggested grade is " + std::to_string(c.grade) + "\n";
        // One call logs the same grade three times, and the comparison is exact: any further info
        // line would fail it.
        EXPECT_EQ(world.lines(Kiv::Base::kLogInfo), (std::vector<std::string>{line, line, line}));
    }
}

TEST(EncounterRoster, ElitenessAndGradeFactorsClampToTheLastStep)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(rosterSource({"EntryExpand"})), "");
    EncounterRoster& roster = EncounterRoster::instance();
    roster.selectForRoom(ChapterHelpers::encounterChapterMap());
    // The resolved record of the first profile; at() throws if the selection gave none.
    const DesignRecord profile = roster.slot(0).mProfiles.at(0).record();
    // ProfAny has two eliteness steps, so 5 is held to the second one, whose factors are 6, 7, 8
    // and 9.
    const EncounterFactors4 fifth = EncounterRoster::elitenessFactors(profile, 5);
    EXPECT_EQ(fifth.mValues[0], 6.0f);
    EXPECT_EQ(fifth.mValues[3], 9.0f);
    // Steps count from 1: step 1 reads the first element, with the factor 2.
    EXPECT_EQ(EncounterRoster::elitenessFactors(profile, 1).mValues[0], 2.0f);
    // There is one grade step, so 4 is held to it, and its third factor is 1.3.
    EXPECT_EQ(EncounterRoster::gradeFactors(profile, 4).mValues[2], 1.3f);
    // An empty record gives neutral factors of 1, so multiplying by them changes nothing.
    const EncounterFactors4 none = EncounterRoster::elitenessFactors(DesignRecord(), 2);
    EXPECT_EQ(none.mValues[0], 1.0f);
    EXPECT_EQ(EncounterRoster::gradeFactors(DesignRecord(), 2).mValues[1], 1.0f);
}

TEST(EncounterRoster, MissingProfilesAndStaleSelectionsReadAsNothing)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(rosterSource({"EntryMissing"})), "");
    EncounterRoster& roster = EncounterRoster::instance();
    roster.selectForRoom(ChapterHelpers::encounterChapterMap());
    // The reference the store lacks is skipped, with a warning naming it.
    ASSERT_EQ(roster.slot(0).mProfileIds, (std::vector<uint32_t>{id("ProfAny")}));
    // Exactly one warning: the profile that was found adds none.
    const std::vector<std::string> warnings = world.lines(Kiv::Base::kLogWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("0x" + Testing::hexDigits(id("ProfNowhere"))), std::string::npos);

    // A stale index after the candidates went reads as no selection.
    roster.slot(0).mCandidates.clear();
    EXPECT_EQ(roster.slot(0).selected(), nullptr);
    // Rebuilding is allowed and the source still holds its entry, but without a valid selection
    // there is nothing to replace.
    EXPECT_FALSE(roster.repickSlot(0, true));
}

// The second argument of repickSlot says whether a used-up candidate list may be built again from
// the source.
TEST(EncounterRoster, RepickRemovesRebuildsOrGivesUp)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(rosterSource({"EntryRules"})), "");
    EncounterRoster& roster = EncounterRoster::instance();
    roster.selectForRoom(ChapterHelpers::encounterChapterMap());
    ASSERT_EQ(roster.slot(0).mCandidates.size(), 1u);
    EXPECT_FALSE(roster.repickSlot(0, false)); // one candidate, no rebuild
    // A refused repick keeps the old selection.
    EXPECT_NE(roster.slot(0).selected(), nullptr);
    EXPECT_TRUE(roster.repickSlot(0, true)); // rebuilt from the source
    // The rebuilt list is complete again: the one entry of weight 1 gives one candidate.
    EXPECT_EQ(roster.slot(0).mCandidates.size(), 1u);

    // A rebuild that yields nothing leaves the slot unselected.
    roster.slot(0).mSource.clear();
    EXPECT_FALSE(roster.repickSlot(0, true));
    EXPECT_EQ(roster.slot(0).selected(), nullptr);
    // A further call on the unselected slot has to fail in the same way.
    EXPECT_FALSE(roster.repickSlot(0, true));
}

TEST(EncounterRoster, EntryWithoutProfilesGivesNoRankProfile)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(rosterSource({"EntryNoProfiles"})), "");
    EncounterRoster& roster = EncounterRoster::instance();
    roster.selectForRoom(ChapterHelpers::encounterChapterMap());
    // An entry without profiles can still be selected; its lack shows only when ranks are picked.
    ASSERT_NE(roster.slot(0).selected(), nullptr);
    const RankProfiles picks = roster.pickRankProfiles(0);
    EXPECT_FALSE(picks.mbValid[0] || picks.mbValid[1] || picks.mbValid[2]);
    // A single warning covers all three ranks.
    EXPECT_EQ(world.lines(Kiv::Base::kLogWarning).size(), 1u);
}

// Follows one chapter through three mini-boss rooms: a match by room, a fallback to the other
// record, and an empty list.
TEST(EncounterRoster, MinibossRoomsSelectOnceAndFillTheAddsSlots)
{
    EncounterSource source;
    source.profile({.name = "ProfAny"});
    source.entry({.name = "EntryMain", .profiles = {"ProfAny"}});
    source.entry({.name = "EntryAdd", .profiles = {"ProfAny"}});
    // The middle adds list is empty on purpose, so that slot 2 should stay unselected between two
    // filled ones.
    source.boss({.name = "BossA", .weight = 1, .roomId = 7, .miniboss = 3, .logic = "Miniboss_Test",
                 .adds = {{"EntryAdd"}, {}, {"EntryAdd"}}});
    // Five times the weight of BossA but another room id: if weight decided before the room, this
    // one would usually win.
    source.boss({.name = "BossOther", .weight = 5, .roomId = 8, .miniboss = 3, .logic = "Miniboss_Other"});
    Testing::MapSpec map;
    map.enemies = {"EntryMain"};
    map.minibosses = {"BossA", "BossOther"};
    source.map(EncounterWorld::kMapName, map);

    EncounterWorld world;
    ASSERT_EQ(world.load(source.text()), "");
    EncounterRoster& roster = EncounterRoster::instance();
    const EncounterChapterMap chapter = ChapterHelpers::encounterChapterMap();
    // Fills the list of mini-bosses still open in this chapter. Each selection takes one out, so
    // this is called once and not before each room.
    roster.loadChapter(chapter);
    ASSERT_EQ(roster.chapterMinibosses().size(), 2u);
    // Room type 5 with room id 7 and mini-boss 3, which match the RoomId and Miniboss fields of
    // BossA.
    world.room(5, 0, 7, 3);
    roster.selectForRoom(chapter);
    ASSERT_NE(roster.selectedMiniboss(), nullptr);
    EXPECT_STREQ(roster.selectedMiniboss()->record().readText(BossEncounterLayout::kLogicName), "Miniboss_Test");
    EXPECT_EQ(roster.chapterMinibosses().size(), 1u); // not chosen again this chapter
    // Adds lists 0, 1 and 2 feed slots 1, 2 and 3, so the empty list 1 leaves slot 2 without a
    // selection.
    EXPECT_NE(roster.slot(1).selected(), nullptr);
    EXPECT_EQ(roster.slot(2).selected(), nullptr);
    EXPECT_NE(roster.slot(3).selected(), nullptr);

    // The next room: no record names room 7 any more, so every record of
    // the mini-boss is considered; then the list is used up.
    roster.selectForRoom(chapter);
    ASSERT_NE(roster.selectedMiniboss(), nullptr);
    EXPECT_STREQ(roster.selectedMiniboss()->record().readText(BossEncounterLayout::kLogicName), "Miniboss_Other");
    // Both records are used up, so the selection becomes null and the adds slots are cleared with
    // it instead of keeping those of an earlier room.
    roster.selectForRoom(chapter);
    EXPECT_EQ(roster.selectedMiniboss(), nullptr);
    EXPECT_EQ(roster.slot(1).selected(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
