// The arena's seventy-five wave sets: their builds against a golden dump
// (with the shipped profiles, each wave set from seed 7), the random keys
// drawn once per entry and per stream, the boss picks (distinct, bounded
// under a constant source, the Morthane set's nine), the Morthane group and
// the health-bar callbacks, their registration by name, the shipped profile
// behind every name, and the schedules played out on a fake clock; the
// boss sets also with their members spawned on a floor and killed.
#include "Common/Actions/SessionActions.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaWaveSets.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Tests/EncounterWorld.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace ArenaEncounter;
namespace W = ArenaWaveSets;
// These two are the counters the tests follow: how many sets are planned and how many have been
// spawned. They are looked for in dumped blocks and read from a running logic through own().
constexpr uint32_t kTotal = ArenaEncounter::kScriptVar_Arena_EnemySetsTotal;
constexpr uint32_t kSpawned = ArenaEncounter::kScriptVar_Arena_EnemySetsSpawned;

// The seed is printed in the golden's heading and in each section title, so changing it alters the
// text as well as the draws.
constexpr uint32_t kSeed = 7;
// Member spawns are recognised in a dump by this buff, since its line carries the profile hash as
// one of the override words.
constexpr uint32_t kBaseScaling = hashFnv1a("Buff_ActorScaling_Base");

std::string goldenPath() { return Kiv::Testing::sourcePath("Common/Tests/ArenaWaveSets.golden"); }

// Tests look wave sets up by name because the index follows link order, which can change when a
// set is added. The text is compared, not the pointer, and an unknown name gives -1.
int32_t indexOf(const char* name)
{
    for (int32_t i = 0; i < W::waveSetCount(); ++i)
        if (std::strcmp(W::waveSetName(i), name) == 0)
            return i;
    return -1;
}

// Line breaks are dropped and a final one adds no empty entry, so the fixed offsets used by the
// tests count dump lines exactly.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The names of the profiles the wave sets can spawn, by hash.
const std::map<uint32_t, std::string>& profileNames()
{
    // The map is built by the lambda on the first call and kept for the rest of the run, so the
    // returned reference stays valid.
    static const std::map<uint32_t, std::string> names = [] {
        std::map<uint32_t, std::string> out;
        const char* symbols[] = {
            "Rats_Feral", "Rats_Rabid", "Rats_Carrier", "Miniboss_RabidRat", "SuperSoldier_Enforcer",
            "SuperSoldier_Vanguard", "SuperSoldier_Mark2", "Miniboss_Enforcer", "Miniboss_Vanguard", "Miniboss_Mark2",
            "Nibbots_Scout", "Nibbots_LightSupport", "Nibbots_HeavySupport", "Nibbots_RiotGuard", "Nibbots_Suppressor",
            "Nibbots_Slicer", "Nibbots_Pulser", "Nibbots_MegaPulser", "Nibbots_MiniMine", "Nibbots_MegaMine",
            "GrimVelks_Axe", "GrimVelks_Crossbow", "GrimVelks_Mace", "GrimVelks_Polearm", "Miniboss_GrimVelk_Axe",
            "Miniboss_GrimVelk_Crossbow", "Miniboss_GrimVelk_Mace", "Miniboss_GrimVelk_Polearm", "Thornkeep_Sword",
            "Thornkeep_SwordBreaker", "Thornkeep_Spear", "Thornkeep_Spear_Flame", "Thornkeep_Spear_Shadow",
            "Thornkeep_Shuriken", "Thornkeep_Shuriken_Flame", "Thornkeep_Daggers", "Thornkeep_Daggers_Flame",
            "Thornkeep_Daggers_Shadow", "Miniboss_GuardNinja", "Miniboss_GuardShadow", "Miniboss_GuardFlame",
            "Miniboss_NibbotSupreme", "Miniboss_AssassinNinja", "Miniboss_Ruzz"};
        // The hashed text is the symbol inside "*Profile_" and "*": Rats_Feral is stored under the
        // hash of "*Profile_Rats_Feral*".
        for (const char* symbol : symbols)
            out[hashFnv1a(("*Profile_" + std::string(symbol) + "*").c_str())] = symbol;
        return out;
    }();
    return names;
}

// A profile outside the symbol list is labelled by its hash digits. The labels are written into
// the golden file, so adding a symbol to the list changes that file's text.
std::string profileLabel(uint32_t profile)
{
    const auto found = profileNames().find(profile);
    return found != profileNames().end() ? found->second : "ArenaProfile_" + Testing::hexDigits(profile);
}

// The profile word of a Buff_ActorScaling_Base line ("... overrides f0 f1 f2
// i3 eliteness profile 0"); 0 for any other line.
uint32_t profileOf(const std::string& line)
{
    if (line.find("LB_ApplyBuff " + Testing::hex(kBaseScaling)) == std::string::npos)
        return 0;
    // The 9 is the length of the word "overrides", so reading starts just behind it. A line that
    // passes the check above is expected to contain that word.
    std::istringstream words(line.substr(line.find("overrides") + 9));
    // Seven words follow and the profile is at index 5. long long holds a hash above 0x7fffffff
    // whether it was printed signed or unsigned, and the cast at the end brings back the same 32
    // bits. Words that cannot be read stay 0, which means no profile.
    long long value[7] = {};
    for (long long& word : value)
        words >> word;
    return static_cast<uint32_t>(value[5]);
}

// The profiles of the set members and streams, in dump order (the common
// part's rats and allies left out).
std::vector<uint32_t> spawnedProfiles(const std::vector<std::string>& lines)
{
    std::vector<uint32_t> out;
    // The four-space test keeps nested blocks only, so a boss spawned directly under its node is
    // not counted among the members.
    for (const std::string& line : lines)
        if (const uint32_t profile = profileOf(line); profile != 0 && line.rfind("    ", 0) == 0)
            out.push_back(profile);
    // The common part's two rats and three allies come first.
    if (out.size() >= 5)
        out.erase(out.begin(), out.begin() + 5);
    // For Arena_Encounter_Boss_Wraiths_001 eight profiles are collected, the first five are
    // dropped, and the boss and one member per stream remain.
    return out;
}

// The dump with the common part (the same in every wave set up to the
// lightning roll) folded into one line, and each member's profile named.
std::string goldenSection(const std::string& dump)
{
    const std::vector<std::string> lines = splitLines(dump);
    // `own` becomes the index of the first line that belongs to the wave set itself. It is found
    // by going to the ally spawn node and stepping over its indented blocks; a line without
    // indentation starts the next node.
    size_t own = 0;
    const size_t allies = std::find(lines.begin(), lines.end(), "Custom " + Testing::hex(ArenaEvent_AllySpawn)) -
                          lines.begin();
    for (own = allies + 1; own < lines.size() && lines[own].rfind(" ", 0) == 0; ++own) {
    }
    // The strike hex's timer is one; the two lightning strikes add theirs.
    const auto timers = std::count_if(lines.begin(), lines.begin() + long(std::min(own, lines.size())),
                                      [](const std::string& line) { return line.rfind("Timer", 0) == 0; });
    // One timer means no lightning, three mean that the roll gave it. The folded line keeps this
    // result, because it is the part of the common nodes that differs between wave sets.
    const bool lightning = timers > 1;
    std::ostringstream out;
    out << "-- common part: " << own << " lines, lightning " << (lightning ? "yes" : "no") << "\n";
    for (size_t i = own; i < lines.size(); ++i) {
        out << lines[i];
        // The label is added for readers of the golden file; the raw line before it is unchanged.
        if (const uint32_t profile = profileOf(lines[i]))
            out << "  # " << profileLabel(profile);
        out << "\n";
    }
    return out.str();
}

// -- the builds ------------------------------------------------------------------

TEST(ArenaWaveSets, TheSeventyFiveBuildsMatchTheGoldenDump)
{
    // The golden and the range checks on names both assume 75, so a set that was not linked in
    // stops the test before a shorter golden can be written.
    ASSERT_EQ(W::waveSetCount(), 75);
    std::ostringstream out;
    out << "# Arena wave sets, in link order: per wave set the common part folded\n"
           "# into one line, then each node with its kind and event (or set) and\n"
           "# its blocks, each member's profile named after the random-key picks.\n"
           "# Built with the shipped profiles and no arena manager, each from seed " << kSeed << ".\n"
           "# Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (int32_t i = 0; i < W::waveSetCount(); ++i) {
        // Each wave set gets its own world and starts from the same seed. Its picks therefore
        // depend on its own draws, and a set added earlier in link order does not shift them.
        Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        // The index is captured by value, since buildWaveSet takes it next to the logic while
        // buildAndDump supplies the logic alone.
        const std::string dump = Testing::buildAndDump(world, [i](G::CLevelLogic* logic) { W::buildWaveSet(i, logic); });
        out << "== " << W::waveSetName(i) << " (seed " << kSeed << ")\n" << goldenSection(dump);
        for (const std::string& line : world.lines(Kiv::Base::kLogWarning))
            EXPECT_EQ(line.find("No actor scaling profile"), std::string::npos) << W::waveSetName(i) << ": " << line;
    }
    // Any value of the variable, even an empty one, turns this run into a rewrite that skips the
    // comparison.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(goldenPath()) << out.str();
        return;
    }
    std::ifstream in(goldenPath());
    std::stringstream golden;
    // A golden file that cannot be opened leaves this stream empty, so the comparison fails
    // instead of passing unnoticed.
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// Draws made while a wave set builds: the lightning roll, one per random-key
// entry and one per random-key stream, and the boss picks.
TEST(ArenaWaveSets, RandomKeysAreDrawnOncePerEntryAndOncePerStream)
{
    struct Case {
        const char* mpName;
        // The lightning roll is included, so a wave set without random keys expects 1.
        // Arena_Encounter_Boss_Wraiths_001 expects 3: the roll and one draw for each of its two
        // streams.
        int mDraws;
    };
    const Case cases[] = {
        {"Arena_Encounter_Combat_Rats_002", 1},
        // 2 + 3 entries with keys.
        {"Arena_Encounter_Combat_Early_Mixed_001", 3},
        {"Arena_Encounter_Combat_Wraiths_001", 7},
        // The wraiths named by hash draw nothing.
        {"Arena_Encounter_Combat_Wraiths_002", 1},
        // One entry, one stream of two.
        {"Arena_Encounter_Miniboss_Frogs_002", 2},
        {"Arena_Encounter_Miniboss_Wraiths_001", 4},
        {"Arena_Encounter_Miniboss_Wraiths_002", 3},
        {"Arena_Encounter_Boss_Wraiths_001", 3},
        // The pick comes on top of the lightning roll.
        {"Arena_Encounter_Boss_MorthanePlusMiniboss_City", 2},
    };
    // The counter is static so that the lambda can reach it without a capture.
    static int draws = 0;
    GameRandom::setDrawLog([](int) { ++draws; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        const int32_t index = indexOf(c.mpName);
        ASSERT_GE(index, 0);
        // The count is cleared after the world is ready and right before the build, so draws made
        // during setup are left out.
        draws = 0;
        Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); });
        EXPECT_EQ(draws, c.mDraws);
    }
    // The draw log is global and outlives the test, so it is taken out again before the next test
    // runs.
    GameRandom::setDrawLog(nullptr);
}

// Each stream holds one member spawn, so all its members share the profile
// drawn at build; two entries with one key draw on their own.
TEST(ArenaWaveSets, AStreamSharesOneProfileAndEntriesPickOnTheirOwn)
{
    Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    const int32_t wraiths = indexOf("Arena_Encounter_Boss_Wraiths_001");
    ASSERT_GE(wraiths, 0);
    const std::vector<std::string> lines = splitLines(
        Testing::buildAndDump(world, [wraiths](G::CLevelLogic* logic) { W::buildWaveSet(wraiths, logic); }));
    // The boss, then one member per stream.
    const std::vector<uint32_t> profiles = spawnedProfiles(lines);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0], W::kWraithBossProfile);
    // These are the picks of the random keys 0xb3e3fd97 and 0x6db6c714 in index order. The order
    // matters for the second half of the test, which expects exact indexes.
    const uint32_t caster[] = {0x3e97c4fe, 0x63b12044, 0x4f9671d7};
    const uint32_t close[] = {0x45b63603, 0xf6834b5d, 0xb1ad63aa};
    // Under the seeded source the test does not fix which pick comes out, only that it belongs to
    // the stream's own key.
    EXPECT_NE(std::find(std::begin(caster), std::end(caster), profiles[1]), std::end(caster));
    EXPECT_NE(std::find(std::begin(close), std::end(close), profiles[2]), std::end(close));

    // Under a source counting up, the two Caster1 entries of the first set
    // of Combat_Wraiths_001 take consecutive draws: different picks.
    static int next = 0;
    // A static is initialised once per process, so it is set back here for runs that repeat the
    // test.
    next = 0;
    // The source is replaced after the first build, because that build is meant to run on the
    // world's seed. From here each draw returns 0, 1, 2 and so on.
    Kiv::Base::setRandomSource([] { return next++; });
    const int32_t combat = indexOf("Arena_Encounter_Combat_Wraiths_001");
    const std::vector<uint32_t> picks = spawnedProfiles(splitLines(
        Testing::buildAndDump(world, [combat](G::CLevelLogic* logic) { W::buildWaveSet(combat, logic); })));
    ASSERT_EQ(picks.size(), 6u);
    // Draw 0 is the lightning roll; draws 1, 2, 3 the first set.
    EXPECT_EQ(picks[0], close[1]);
    // The pick is the draw modulo 3. Draw 1 gave index 1 above, draw 2 gives index 2, and draw 3
    // wraps to 0. A draw shared by both caster entries would give the same profile twice.
    EXPECT_EQ(picks[1], caster[2]);
    EXPECT_EQ(picks[2], caster[0]);
}

// -- the boss sets -----------------------------------------------------------------

TEST(ArenaBossWaveSets, TheBossTablesHoldTheirProfilesInOrder)
{
    // The tables are copied into vectors because std::span has no equality operator.
    const std::vector<uint32_t> docks(W::bossTable(W::BossTable::kDocks).begin(),
                                      W::bossTable(W::BossTable::kDocks).end());
    const std::vector<uint32_t> sewers(W::bossTable(W::BossTable::kSewers).begin(),
                                       W::bossTable(W::BossTable::kSewers).end());
    const std::vector<uint32_t> city(W::bossTable(W::BossTable::kCity).begin(), W::bossTable(W::BossTable::kCity).end());
    // Entries with a known symbol are hashed from it; the others are written as plain hashes.
    const auto p = [](const char* symbol) { return hashFnv1a(symbol); };
    // The order is checked as well as the content, because a boss pick is an index into the table:
    // other tests rely on entry 5 and entry 0 of this one.
    EXPECT_EQ(docks, (std::vector<uint32_t>{p("*Profile_Miniboss_Enforcer*"), p("*Profile_Miniboss_Mark2*"),
                                            p("*Profile_Miniboss_Vanguard*"), 0xcba5cf3c, 0xb0fee6d5,
                                            p("*Profile_Miniboss_NibbotSupreme*")}));
    EXPECT_EQ(sewers, (std::vector<uint32_t>{0xa94a5bdd, 0x9c7edb36, p("*Profile_Miniboss_AssassinNinja*"), 0x9c55c769,
                                             0x975a34fd, p("*Profile_Miniboss_Ruzz*"),
                                             p("*Profile_Miniboss_GrimVelk_Axe*"),
                                             p("*Profile_Miniboss_GrimVelk_Crossbow*"),
                                             p("*Profile_Miniboss_GrimVelk_Mace*"),
                                             p("*Profile_Miniboss_GrimVelk_Polearm*")}));
    EXPECT_EQ(city, (std::vector<uint32_t>{0x71c969a9, p("*Profile_Miniboss_GuardFlame*"),
                                           p("*Profile_Miniboss_GuardNinja*"), p("*Profile_Miniboss_GuardShadow*"),
                                           0xe75f0189, 0x943cd0a6, p("*Profile_Miniboss_RabidRat*"), 0xcdd2a067,
                                           0x8199e87a}));
}

TEST(ArenaBossWaveSets, ABossMixedSetNeverFightsOneProfileTwice)
{
    const char* sets[] = {"Arena_Encounter_Boss_Mixed_Docks", "Arena_Encounter_Boss_Mixed_Sewers",
                          "Arena_Encounter_Boss_Mixed_City"};
    // This array runs parallel to the names above: the entry at index s is the table from which
    // that set may draw.
    const W::BossTable tables[] = {W::BossTable::kDocks, W::BossTable::kSewers, W::BossTable::kCity};
    // One world serves the whole test and is reseeded before each build, which saves creating 180
    // worlds for three sets of sixty seeds.
    Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(sets[s]);
        const int32_t index = indexOf(sets[s]);
        ASSERT_GE(index, 0);
        const std::span<const uint32_t> table = W::bossTable(tables[s]);
        std::set<uint32_t> seen;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            world.reseed(seed);
            const std::vector<uint32_t> pair = spawnedProfiles(splitLines(
                Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); })));
            // The pair is indexed below, so a build with another number of members must stop the
            // test here.
            ASSERT_EQ(pair.size(), 2u) << seed;
            EXPECT_NE(pair[0], pair[1]) << seed;
            for (const uint32_t profile : pair) {
                EXPECT_NE(std::find(table.begin(), table.end(), profile), table.end()) << seed;
                seen.insert(profile);
            }
        }
        // One profile per table may be missed by chance in sixty builds: at least 5 of 6 are
        // needed for the docks, 9 of 10 for the sewers and 8 of 9 for the city.
        EXPECT_GE(seen.size(), table.size() - 1);
    }
}

TEST(ArenaBossWaveSets, UnderAConstantSourceTheSecondPickIsTheNextIndexAfterTheBound)
{
    static int draws = 0;
    GameRandom::setDrawLog([](int) { ++draws; });
    // A source that always answers 5 would make the second pick equal the first forever, which is
    // the case the bound on redraws exists for.
    Kiv::Base::setRandomSource([] { return 5; });
    for (const W::BossTable table : {W::BossTable::kDocks, W::BossTable::kSewers, W::BossTable::kCity}) {
        draws = 0;
        const W::BossPair pair = W::pickBossPair(W::bossTable(table));
        const int n = int(W::bossTable(table).size());
        // With six docks entries the first pick is 5 and the second wraps to 0. With ten sewers
        // entries and nine city entries the picks are 5 and 6.
        EXPECT_EQ(pair.mFirst, 5 % n);
        EXPECT_EQ(pair.mSecond, (5 % n + 1) % n);
        // One draw gives the first boss, then kMaxEqualDraws further draws repeat it before the
        // next index is taken without drawing.
        EXPECT_EQ(draws, 1 + W::kMaxEqualDraws);
    }
    // The built set under the same source: two bosses, never one twice.
    {
        Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        // The source is set again after the world is created, so that the constant one is in force
        // during the build whatever the world's own seeding did.
        Kiv::Base::setRandomSource([] { return 5; });
        Testing::MinibossRecorder recorder;
        const int32_t index = indexOf("Arena_Encounter_Boss_Mixed_Docks");
        const std::vector<uint32_t> pair = spawnedProfiles(splitLines(
            Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); })));
        ASSERT_EQ(pair.size(), 2u);
        // Index 5 and the wrapped index 0, the same pair that pickBossPair gave above, now seen in
        // the spawned members.
        EXPECT_EQ(pair[0], W::bossTable(W::BossTable::kDocks)[5]);
        EXPECT_EQ(pair[1], W::bossTable(W::BossTable::kDocks)[0]);
    }
    // Both hooks are global, so they are removed before other code draws again.
    Kiv::Base::setRandomSource(nullptr);
    GameRandom::setDrawLog(nullptr);
    // A table of one cannot give a pair: it answers without drawing.
    const uint32_t single[] = {0x1234u};
    draws = 0;
    const W::BossPair none = W::pickBossPair(single);
    // Both indexes are 0 here, so the two picks are equal. A caller that needs two different
    // bosses has to bring a table of at least two.
    EXPECT_EQ(none.mFirst, 0);
    EXPECT_EQ(none.mSecond, 0);
}

TEST(ArenaBossWaveSets, TheMorthaneSetPicksAmongAllNineCityProfiles)
{
    Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    const int32_t index = indexOf("Arena_Encounter_Boss_MorthanePlusMiniboss_City");
    ASSERT_GE(index, 0);
    std::set<uint32_t> seen;
    // The loop ends as soon as nine profiles have been seen, so 120 seeds is the limit and not the
    // usual cost.
    for (uint32_t seed = 1; seed <= 120 && seen.size() < 9; ++seed) {
        world.reseed(seed);
        const std::vector<uint32_t> pick = spawnedProfiles(splitLines(
            Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); })));
        // Morthane does not appear among these: his blocks stand directly under the node and use
        // other buffs, so what is left is the picked mini-boss.
        ASSERT_EQ(pick.size(), 1u);
        seen.insert(pick[0]);
    }
    const std::span<const uint32_t> city = W::bossTable(W::BossTable::kCity);
    // Equality works in both directions: a city profile that is not drawn fails, and so does a
    // drawn profile from outside the table.
    EXPECT_EQ(seen, std::set<uint32_t>(city.begin(), city.end()));
}

// A prefix search whose start text includes the indentation. It returns the line count when
// nothing matches, which is why callers compare the result with lines.size() before using it.
size_t findLine(const std::vector<std::string>& lines, const std::string& start, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    return lines.size();
}

TEST(ArenaBossWaveSets, TheMorthaneGroupSpawnsOnThePrimaryTriggerAndItsBarFollowsAfterOneAndAHalfSeconds)
{
    Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    const int32_t index = indexOf("Arena_Encounter_Boss_MorthanePlusMiniboss_City");
    const std::vector<std::string> lines =
        splitLines(Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); }));
    // The group is the primary trigger's node whose first block is the spawn.
    size_t group = lines.size();
    // Several nodes can listen to the primary trigger, so the loop walks through them and checks
    // the line after each. `group` keeps the line count if none of them starts with a spawn, and
    // the assertion below then fails.
    for (size_t at = findLine(lines, "Custom 0x3ba965aa"); at < lines.size();
         at = findLine(lines, "Custom 0x3ba965aa", at + 1))
        if (at + 1 < lines.size() && lines[at + 1].rfind("  LB_SpawnActor", 0) == 0)
            group = at;
    // group + 11 is the last line read, the one that opens the health bar.
    ASSERT_LT(group + 11, lines.size());
    // The line is compared up to the spawn mode; what follows on it is left to the golden dump.
    EXPECT_EQ(lines[group + 1].rfind("  LB_SpawnActor archetype 0xd2a23405 actor " + Testing::hex(W::kMorthaneActorHash) +
                                         " team 0 mode 3",
                                     0),
              0u)
        << lines[group + 1];
    EXPECT_EQ(lines[group + 2], "  LB_TrackSelectedActors 0x493228de");
    // Membership in this second set, next to the primary one, is what keeps Morthane among the
    // enemies the win has to wait for.
    EXPECT_EQ(lines[group + 3], "  LB_TrackSelectedActors 0x823e034c");
    const char* buffs[] = {"Buff_Boss", "Buff_Boss_Morthane_P3", "Buff_ActorScaling_Arena_Morthane",
                           "Buff_Boss_Morthane_HardMode"};
    // The four buffs are at group + 4 to group + 7 in this order, each with duration -1, scale 1
    // and one stack.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lines[group + 4 + i].rfind("  LB_ApplyBuff " + Testing::hex(hashFnv1a(buffs[i])) + " dur -1 scale 1 stacks 1", 0),
                  0u)
            << lines[group + 4 + i];
    // The group raises the planned total itself and then the spawned count. Both stand before the
    // delay, so the counters agree at once and do not lag by a second and a half.
    EXPECT_EQ(lines[group + 8], "  LB_ModifyInt scope 0 " + Testing::hex(kTotal) + " += 1");
    EXPECT_EQ(lines[group + 9], "  LB_ModifyInt scope 0 " + Testing::hex(kSpawned) + " += 1");
    // The trigger comes one second after the start, so this delay puts the bar at 2.5 seconds.
    EXPECT_EQ(lines[group + 10], "  LB_Delay 1.5 1.5");
    EXPECT_EQ(lines[group + 11], "  LB_SetupBossHUDHealth");
    // The bar closes on the primary set's death; the win waits for every
    // arena enemy (no completion on the primary set).
    const size_t close = findLine(lines, "AllTrackedActorsDead 0x493228de");
    ASSERT_LT(close + 1, lines.size());
    EXPECT_EQ(lines[close + 1], "  LB_CloseBossHUDHealth");
    // A second node on this set would be a completion, and Morthane's death would then win the
    // fight while his mini-boss is alive.
    EXPECT_EQ(findLine(lines, "AllTrackedActorsDead 0x493228de", close + 1), lines.size());
    const size_t death = findLine(lines, "Node");
    ASSERT_LT(death + 1, lines.size());
    // The node compares counters before anything else, so its check begins with the planned total.
    EXPECT_EQ(lines[death + 1].rfind("  LB_If (var:" + Testing::hex(kTotal), 0), 0u);
}

TEST(ArenaBossWaveSets, EachBossSetClosesItsBarOnTheSetThatHoldsItsBosses)
{
    struct Case {
        const char* mpName;
        uint32_t mBarSet;
        // True when the death of the primary set wins the encounter. The other sets go through the
        // check for living enemies.
        bool mbWonOnPrimary;
    };
    const Case cases[] = {
        {"Arena_Encounter_Boss_Wraiths_001", ArenaActorSet_Primary, true},
        {"Arena_Encounter_Boss_Mixed_Docks", ActorSet_SpawnTrigger_A, false},
        {"Arena_Encounter_Boss_Mixed_Sewers", ActorSet_SpawnTrigger_A, false},
        {"Arena_Encounter_Boss_Mixed_City", ActorSet_SpawnTrigger_A, false},
        {"Arena_Encounter_Boss_MorthanePlusMiniboss_City", ArenaActorSet_Primary, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        const int32_t index = indexOf(c.mpName);
        const std::vector<std::string> lines = splitLines(
            Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); }));
        // The expected set goes into the search text, so a bar that closes on another set is not
        // found and fails the bound below.
        const size_t close = findLine(lines, "AllTrackedActorsDead " + Testing::hex(c.mBarSet));
        ASSERT_LT(close + 1, lines.size());
        EXPECT_EQ(lines[close + 1], "  LB_CloseBossHUDHealth");
        // The bosses' members carry the boss treatment; the pair's set is
        // the one the bar watches.
        const bool pair = c.mBarSet == ActorSet_SpawnTrigger_A;
        // The four-space text matches bars opened by set members. A pair gives two. The Morthane
        // set gives one, for the mini-boss, because his own bar is indented by two spaces and does
        // not match.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "    LB_SetupBossHUDHealth"), pair ? 2 : 1);
        if (c.mbWonOnPrimary) {
            // The bar's close comes before the win on the same death.
            const size_t win = findLine(lines, "AllTrackedActorsDead 0x493228de", close + 1);
            ASSERT_LT(win + 2, lines.size());
            EXPECT_EQ(lines[win + 2], "  LB_TriggerCustomEvent 0x6d7999c5 broadcast");
        }
    }
}

TEST(ArenaBossWaveSets, ABossTableEntryWithoutAProfileIsSkippedWithOneWarning)
{
    Testing::EncounterWorld world(12, kSeed);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    // The exact count of warnings below must not include what the world logged while starting.
    world.clearLog();
    // The call below passes a count of 1 with these entries, so one warning is expected, and it
    // must name the first hash.
    const SetEntry picks[] = {{0x0badf00d, 0}, {0x71c969a9, 0}};
    const std::string dump = Testing::buildAndDump(
        world, [&](G::CLevelLogic* logic) { addBossSet(logic, ArenaEvent_SpawnTriggerPrimary, picks, 1, 0); });
    EXPECT_EQ(dump.find("LB_SpawnActor"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Custom " + Testing::hex(ArenaEvent_UpdateEnemySetCount)), std::string::npos) << dump;
    const std::vector<std::string> warnings = world.lines(Kiv::Base::kLogWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("0badf00d"), std::string::npos) << warnings[0];
}

// -- names and data ---------------------------------------------------------------

TEST(ArenaWaveSets, EveryWaveSetIsRegisteredUnderItsNameAndBuildsByName)
{
    std::set<std::string> linked;
    // The registry is a linked list whose nodes may lack a name; those are skipped, since a
    // std::string cannot be made from a null pointer.
    for (const G::DefinitionListNode* node = G::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        if (node->mpName)
            linked.insert(node->mpName);
    // This world can run a session, which EncounterWorld's builds do not need: here the wave set
    // is instantiated by its name, as the game would ask for it.
    Testing::RogueFlowWorld flow("Arena", 12, GameRole::kHost, true);
    ASSERT_TRUE(flow.ready());
    flow.world().addArena();
    for (int32_t i = 0; i < W::waveSetCount(); ++i) {
        const char* name = W::waveSetName(i);
        SCOPED_TRACE(name);
        // `linked` is a set, so the count is 1 for a registered name and 0 otherwise.
        EXPECT_EQ(linked.count(name), 1u);
        EXPECT_EQ(std::string(name).rfind("Arena_Encounter_", 0), 0u);
        G::WeakHandle handle = flow.instantiate(name);
        auto* logic = G::componentAs<G::CLevelLogic>(handle.resolve());
        ASSERT_NE(logic, nullptr);
        // A first callback shows that the definition found under the name really ran its builder
        // and added nodes.
        EXPECT_NE(logic->firstCallback(), nullptr);
        // The logic is marked and a short frame follows, so that the 75 instances are not left
        // running together.
        G::markForDestroy(logic);
        flow.frame(0.02f);
    }
    // Valid indexes are 0 to 74; the values just outside both ends must give null and not read
    // past the table.
    EXPECT_EQ(W::waveSetName(-1), nullptr);
    EXPECT_EQ(W::waveSetName(75), nullptr);
}

TEST(ArenaWaveSets, EveryProfileTheWaveSetsNameIsShipped)
{
    Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_FALSE(W::namedProfiles().empty());
    for (const uint32_t profile : W::namedProfiles()) {
        // A random key stands for its three picks, so those are looked up in place of the key
        // itself.
        if (isRandomKey(profile)) {
            for (int draw = 0; draw < 3; ++draw)
                EXPECT_NE(profileActorName(resolveRandomKey(profile, draw)), nullptr) << Testing::hex(profile);
            continue;
        }
        EXPECT_NE(profileActorName(profile), nullptr) << profileLabel(profile);
    }
    EXPECT_NE(profileActorName(W::kWraithBossProfile), nullptr);
}

// -- played out on a fake clock ------------------------------------------------------

struct HeardAt {
    uint32_t mEvent;
    float mTime;
};
// The list is shared by the free callback, the bar observer and the fixture. Entries are in the
// order they happened, which lets a test compare the order of two events as well as their times.
std::vector<HeardAt>& heardAt()
{
    static std::vector<HeardAt> heard;
    return heard;
}
// The fake clock in seconds. run() moves it before it plays a frame, so whatever happens in a
// frame is stamped with the time at that frame's end.
float gNow = 0.0f;
// A boss bar closed, among the heard events.
constexpr uint32_t kBarClosed = 0;
// The callback's data word is the event it was registered for, so one function can serve the whole
// listened list. The cast restores the unsigned hash.
uint32_t noteAt(G::LevelLogicRunContext&, int32_t event)
{
    heardAt().push_back({static_cast<uint32_t>(event), gNow});
    return 1;
}
// An event missing from this list is not recorded, and times() would return an empty list for it.
// Add an event here before writing a test about it.
constexpr uint32_t kListened[] = {ArenaEvent_SpawnTrigger_A_Start, ArenaEvent_SpawnTrigger_B_Start,
                                  ArenaEvent_SpawnTrigger_C_Start, ArenaEvent_SpawnTrigger_D_Start,
                                  ArenaEvent_SpawnTrigger_E_Start, ArenaEvent_SpawnTriggerPrimary,
                                  ArenaEvent_SpawnTrigger_A_Stop,  ArenaEvent_SpawnTrigger_B_Stop,
                                  ArenaEvent_SpawnTrigger_C_Stop,  ArenaEvent_EncounterComplete};
void buildTimedListener(G::CLevelLogic* logic)
{
    // The scratch scope is opened on the logic's own arena before the callbacks are appended and
    // closed afterwards. The two calls belong together and must enclose the appends.
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (const uint32_t event : kListened)
        Testing::appendEventCallback(logic, event, &noteAt, static_cast<int32_t>(event));
    G::ScratchArena::close(&scope);
}

class ArenaWaveSetRun : public ::testing::Test {
protected:
    // The log and the clock are global, so they are reset for each test. The listener is started
    // before a test starts its wave set, so that the first events are heard too.
    ArenaWaveSetRun() : mFlow("Arena", 12, GameRole::kHost, true)
    {
        mFlow.world().addArena();
        heardAt().clear();
        gNow = 0.0f;
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Test_WaveSetTimes"), &buildTimedListener);
        mFlow.instantiate("Test_WaveSetTimes");
    }
    // Returns null when the name gives no level logic; the tests assert on it before they go on.
    G::CLevelLogic* start(const char* name)
    {
        return G::componentAs<G::CLevelLogic>(mFlow.instantiate(name).resolve());
    }
    void run(float seconds)
    {
        // Half a millisecond is taken off so that rounding in the summed steps cannot add a frame.
        // run(0.05f) plays one frame and run(2.5f) plays fifty. Zero seconds play none.
        const float end = gNow + seconds - 0.0005f;
        while (gNow < end) {
            gNow += 0.05f;
            mFlow.frame(0.05f);
        }
    }
    // The times come in the order heard, and the size tells how often the event was raised.
    std::vector<float> times(uint32_t event) const
    {
        std::vector<float> out;
        for (const HeardAt& heard : heardAt())
            if (heard.mEvent == event)
                out.push_back(heard.mTime);
        return out;
    }
    // Reads one of the logic's own integers. A missing logic or variable gives -1, which cannot be
    // confused with a count; the bytes are copied because the table hands out an untyped pointer.
    static int32_t own(G::CLevelLogic* logic, uint32_t key)
    {
        const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
        int32_t value = -1;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }

    // This runs for each test, also for those that did not call spawnPlaces(), and before the
    // fixture's members are destroyed.
    ~ArenaWaveSetRun() override { G::NavigationManager::destroy(); }
    // A walkable floor under the level, the arena's spawn group with three
    // places on it, and Morthane's own.
    void spawnPlaces()
    {
        // A failed assertion in this helper leaves the helper, not the test that called it.
        ASSERT_NE(mFlow.sessionOnLevel(), nullptr);
        G::NavigationManager* navigation = G::NavigationManager::create();
        ASSERT_NE(navigation, nullptr);
        Kiv::Testing::NavMeshBuilder builder;
        // The floor is 60 by 60 around the origin, so the spawn places below lie well inside it.
        builder.addFloor(-30.0f, -30.0f, 30.0f, 30.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        auto* mesh = G::componentAs<G::CNavMesh>(G::spawnComponent(G::CNavMesh::sTypeIndex, G::CLevel::findLive()));
        ASSERT_NE(mesh, nullptr);
        mesh->mSlot = navigation->addNavMesh(G::NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
        // The mesh takes the default spawn mesh name, so that spawns which ask for the default
        // mesh find this floor.
        mesh->mNameHash = G::kDefaultSpawnMeshId;
        CArenaManager* arena = findArenaManager();
        ASSERT_NE(arena, nullptr);
        constexpr uint32_t kGroup = 0x5a0a0001;
        // The arena's existing spawn locators are dropped, which leaves the test's group as the
        // one place members can be sent to.
        arena->mSpawnLocators.clear();
        arena->mSpawnLocators.add(kGroup);
        G::CLocatorSet* locators = G::CLevel::findLive()->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        const auto place = [&](uint32_t name, float x, float z) {
            // An identity matrix with the position in its last row; element 13, the height, stays
            // 0 and so on the floor.
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[12] = x;
            at.m[14] = z;
            locators->setLocator(name, at, 0, true);
        };
        for (uint32_t i = 0; i < 3; ++i) {
            // The places are at x = -4, 0 and 4 with z = 6. Each has its own name and is also
            // reachable under the group's name through the alias.
            place(kGroup + 1 + i, -4.0f + 4.0f * float(i), 6.0f);
            locators->addAlias(kGroup + 1 + i, kGroup);
        }
        // Morthane's place has a name of its own outside the group, so a mini-boss spawned from
        // the group does not take it.
        place(W::ArenaLocator_MorthaneSpawn, 0.0f, 10.0f);
    }
    // The living members of a tracked set.
    static std::vector<G::CActor*> members(uint32_t set)
    {
        std::vector<G::CActor*> out;
        G::CActorSet* actors = G::findTrackedSet(set);
        // A set that nobody has been added to may not exist, and the loop then yields an empty
        // list. Dead actors are filtered by their flag, so tests must keep a pointer if they need
        // an actor after killing it.
        for (uint32_t i = 0; actors && i < actors->getCount(); ++i)
            if (G::CActor* actor = actors->get(i); actor && !(G::getWorldFlags(actor) & G::CAbility::kActorDead))
                out.push_back(actor);
        return out;
    }
    // A death as the damage pipeline reports one.
    static void kill(G::CActor* actor)
    {
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        // The flag is set before the event goes out, so a listener that looks for survivors
        // already sees this actor as dead.
        G::changeWorldFlags(actor, G::CAbility::kActorDead, true);
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr), int32_t(0),
                                         0.0f, static_cast<const void*>(&direction));
    }
    // The boss bars the logic opens (on an actor) and closes (on none).
    struct Bars : G::ActionDispatchObserver {
        struct Bar {
            // Null marks a bar being closed.
            G::CActor* mpBoss;
            float mTime;
        };
        // The observer is registered by address for the lifetime of this object, so a copy, whose
        // destructor would unregister the original, is ruled out below.
        Bars() { G::ActionQueue::setDispatchObserver(this); }
        ~Bars() override { G::ActionQueue::setDispatchObserver(nullptr); }
        Bars(const Bars&) = delete;
        Bars& operator=(const Bars&) = delete;
        void onApplied(const G::GameplayAction& action) override
        {
            // Applied actions of other types also pass through here and are ignored by the cast.
            if (const auto* bar = dynamic_cast<const ActionHUDBossHealth*>(&action)) {
                auto boss = bar->mBoss;
                mBars.push_back({boss.resolve(), gNow});
                // A close also goes into the shared event list, so that its place relative to the
                // encounter's completion can be compared.
                if (!mBars.back().mpBoss)
                    heardAt().push_back({kBarClosed, gNow});
            }
        }
        std::vector<Bar> mBars;
    };

    // When the boss's bar was first shown, -1 for never; the bars closed.
    float barShownAt(const G::CActor* boss) const
    {
        // The first match counts, so a bar that is opened again later does not change the result.
        for (const Bars::Bar& bar : mBars.mBars)
            if (bar.mpBoss == boss)
                return bar.mTime;
        return -1.0f;
    }
    int closes() const
    {
        // Entries without a boss are the closes. The count covers the time since the list was last
        // cleared.
        return int(std::count_if(mBars.mBars.begin(), mBars.mBars.end(),
                                 [](const Bars::Bar& bar) { return bar.mpBoss == nullptr; }));
    }

    // The world is declared before the observer, so the observer is destroyed first and no longer
    // listens while the world is taken down.
    Testing::RogueFlowWorld mFlow;
    Bars mBars;
};

// The first heard time, -1 for never.
float first(const std::vector<float>& times) { return times.empty() ? -1.0f : times.front(); }

TEST_F(ArenaWaveSetRun, Frogs004RaisesItsFiveSetsAtOneSixElevenSixteenAndTwentyOneSeconds)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Combat_Frogs_004");
    ASSERT_NE(logic, nullptr);
    // The total is read before any frame has run: the sets are planned when the logic starts, not
    // when they spawn.
    EXPECT_EQ(own(logic, kTotal), 5);
    run(22.0f);
    const uint32_t events[] = {ArenaEvent_SpawnTrigger_A_Start, ArenaEvent_SpawnTrigger_B_Start,
                               ArenaEvent_SpawnTrigger_C_Start, ArenaEvent_SpawnTrigger_D_Start,
                               ArenaEvent_SpawnTrigger_E_Start};
    // The first set comes after one second and the others follow at intervals of five.
    const float due[] = {1.0f, 6.0f, 11.0f, 16.0f, 21.0f};
    // The tolerance of 0.051 is one frame of 0.05 plus a little for rounding, because an event can
    // be noticed only at a frame's end.
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(times(events[i]).size(), 1u) << i;
        EXPECT_NEAR(times(events[i])[0], due[i], 0.051f) << i;
    }
    EXPECT_EQ(own(logic, kSpawned), 5);
}

TEST_F(ArenaWaveSetRun, TheMixedFamilyStartsAtTwoSecondsAndTheOthersAtOne)
{
    ASSERT_TRUE(mFlow.ready());
    struct Case {
        const char* mpName;
        uint32_t mEvent;
        float mAt;
    };
    const Case cases[] = {
        {"Arena_Encounter_Combat_Mixed_001", ArenaEvent_SpawnTrigger_A_Start, 2.0f},
        {"Arena_Encounter_Combat_Mixed_005", ArenaEvent_SpawnTrigger_A_Start, 2.0f},
        {"Arena_Encounter_Combat_Mixed_010", ArenaEvent_SpawnTrigger_A_Start, 2.0f},
        {"Arena_Encounter_Combat_Rats_001", ArenaEvent_SpawnTrigger_A_Start, 1.0f},
        {"Arena_Encounter_Miniboss_Rats_001", ArenaEvent_SpawnTriggerPrimary, 1.0f},
        {"Arena_Encounter_Combat_ThornKeep_003", ArenaEvent_SpawnTriggerPrimary, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // The cases share one world and one clock. The log is cleared and the start time noted, so
        // that each case is measured from its own beginning.
        heardAt().clear();
        const float begin = gNow;
        G::CLevelLogic* logic = start(c.mpName);
        ASSERT_NE(logic, nullptr);
        // Long enough for the latest start, at two seconds.
        run(2.5f);
        EXPECT_NEAR(first(times(c.mEvent)) - begin, c.mAt, 0.051f);
        // The wave set is removed and one frame played before the next case, so that its timers
        // cannot add events to the next log.
        G::markForDestroy(logic);
        run(0.05f);
    }
}

TEST_F(ArenaWaveSetRun, TheNibbotCombatSetsRaiseThePrimaryTriggerThatNothingOfTheirsHears)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Combat_Nibbots_001");
    ASSERT_NE(logic, nullptr);
    // Two frames past the trigger at one second.
    run(1.1f);
    EXPECT_EQ(times(ArenaEvent_SpawnTriggerPrimary).size(), 1u);
    // Only the first set counted its start.
    EXPECT_EQ(own(logic, kTotal), 3);
    // Three sets are planned but one has started. A set listening to the primary trigger would
    // have raised this to two.
    EXPECT_EQ(own(logic, kSpawned), 1);
}

TEST(ArenaWaveSets, NothingOfTheNibbotCombatSetsListensToThePrimaryTrigger)
{
    for (const char* name : {"Arena_Encounter_Combat_Nibbots_001", "Arena_Encounter_Combat_Nibbots_002",
                             "Arena_Encounter_Combat_Nibbots_003"}) {
        SCOPED_TRACE(name);
        Testing::EncounterWorld world(12, kSeed, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        const int32_t index = indexOf(name);
        const std::string dump =
            Testing::buildAndDump(world, [index](G::CLevelLogic* logic) { W::buildWaveSet(index, logic); });
        // The two searches tell listening from raising: a node that listens is dumped as "Custom"
        // and a space, a text that the block name LB_TriggerCustomEvent does not contain.
        EXPECT_EQ(dump.find("Custom " + Testing::hex(ArenaEvent_SpawnTriggerPrimary)), std::string::npos);
        EXPECT_NE(dump.find("LB_TriggerCustomEvent " + Testing::hex(ArenaEvent_SpawnTriggerPrimary)), std::string::npos);
    }
}

TEST_F(ArenaWaveSetRun, ThornKeep001CountsItsTenSwordBreakersAndNoSet)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Combat_ThornKeep_001");
    ASSERT_NE(logic, nullptr);
    // Here the total counts single members: each tick of the stream adds one to the spawned count.
    EXPECT_EQ(own(logic, kTotal), 10);
    // The trigger is at 1 s and the ticks follow every 2 s, at 3, 5, 7, 9 and 11 s. The run ends
    // at 11.1 s, just after the fifth.
    run(1.0f + 2.0f * 5 + 0.1f);
    EXPECT_EQ(own(logic, kSpawned), 5);
    // The clock reaches 21.6 s, past the tenth tick at 21 s.
    run(2.0f * 5 + 0.5f);
    EXPECT_EQ(own(logic, kSpawned), 10);
    // This takes the clock past 1 + 11 x 2 = 23 s, where the stream ends one interval after its
    // last tick.
    run(2.0f);
    // The stream's end at 11 intervals after its start.
    EXPECT_NEAR(first(times(ArenaEvent_SpawnTrigger_A_Stop)), 23.0f, 0.051f);
}

TEST_F(ArenaWaveSetRun, Nibbots004StopsBothStreamsThirtySecondsAfterTheTrigger)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Miniboss_Nibbots_004");
    ASSERT_NE(logic, nullptr);
    // Both streams are over well before 40 seconds, so the stops collected below are complete.
    run(40.0f);
    const std::vector<float> stops = times(ArenaEvent_SpawnTrigger_A_Stop);
    // The pulsers' end (6 x 5 s) comes first; the scouts' own (16 x 2 s) two
    // seconds later; nothing ever raises the second stop.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0], 31.0f, 0.051f);
    EXPECT_NEAR(stops[1], 33.0f, 0.051f);
    // Both streams end by raising the first stop event, so the earlier end also stops the other
    // stream.
    EXPECT_TRUE(times(ArenaEvent_SpawnTrigger_B_Stop).empty());
    const int32_t afterStop = own(logic, kSpawned);
    // The primary set, at most fifteen scouts and five pulsers.
    EXPECT_LE(afterStop, 1 + 15 + 5);
    // The fifteenth scout is due at 1 + 15 x 2 = 31 s, the moment the pulsers' end stops the
    // stream. Either order within that frame is accepted, which gives 20 or 21.
    EXPECT_GE(afterStop, 1 + 14 + 5);
    // Another ten seconds without a change show that the scouts really stopped and were not merely
    // late.
    run(10.0f);
    EXPECT_EQ(own(logic, kSpawned), afterStop);
}

TEST_F(ArenaWaveSetRun, Wraiths002EndsBothStreamsTogetherEighteenSecondsAfterTheTrigger)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Miniboss_Wraiths_002");
    ASSERT_NE(logic, nullptr);
    run(25.0f);
    const std::vector<float> stops = times(ArenaEvent_SpawnTrigger_A_Stop);
    // Each stream raises the same stop event once, so two entries are expected although the times
    // are equal.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0], 19.0f, 0.051f);
    EXPECT_NEAR(stops[1], 19.0f, 0.051f);
    // Neither stream was cut short: the set and two ticks of each.
    EXPECT_EQ(own(logic, kSpawned), 1 + 2 + 2);
}

TEST_F(ArenaWaveSetRun, TheMorthaneGroupCountsItselfOnTheTriggerWithoutAMembersDelay)
{
    ASSERT_TRUE(mFlow.ready());
    G::CLevelLogic* logic = start("Arena_Encounter_Boss_MorthanePlusMiniboss_City");
    ASSERT_NE(logic, nullptr);
    // The boss set alone is planned at the start.
    EXPECT_EQ(own(logic, kTotal), 1);
    // This stops one frame before the trigger, to show that nothing is counted as spawned early.
    run(0.95f);
    EXPECT_EQ(own(logic, kSpawned), 0);
    // On the trigger the boss set counts its start and the group counts
    // itself as planned and spawned in the same frame.
    run(0.1f);
    EXPECT_NEAR(first(times(ArenaEvent_SpawnTriggerPrimary)), 1.0f, 0.051f);
    // The total rises from 1 to 2 only now, and the spawned count goes from 0 to 2 in step with
    // it. Members of a set, by contrast, arrive after a random delay of up to two seconds.
    EXPECT_EQ(own(logic, kTotal), 2);
    EXPECT_EQ(own(logic, kSpawned), 2);
}

// -- the boss sets played out: spawned on a floor, killed as deaths report --------

TEST_F(ArenaWaveSetRun, MorthaneArrivesAtOneSecondAndHisBarAtTwoAndAHalf)
{
    ASSERT_TRUE(mFlow.ready());
    // The floor and the spawn places must exist before the wave set starts, since its spawns look
    // for them.
    spawnPlaces();
    ASSERT_NE(start("Arena_Encounter_Boss_MorthanePlusMiniboss_City"), nullptr);
    float arrived = -1.0f;
    // The run goes one frame at a time so that the arrival is known to within a frame. At four
    // seconds the loop gives up, and -1 fails the check below.
    while (gNow < 4.0f && arrived < 0.0f) {
        run(0.05f);
        for (G::CActor* actor : members(ArenaActorSet_Primary))
            if (actor->mDefinitionId == W::kMorthaneActorHash)
                arrived = gNow;
    }
    EXPECT_NEAR(arrived, 1.0f, 0.051f);
    run(4.0f - gNow);
    const std::vector<G::CActor*> primary = members(ArenaActorSet_Primary);
    // The primary set holds Morthane alone, so the bar looked up next is his.
    ASSERT_EQ(primary.size(), 1u);
    EXPECT_NEAR(barShownAt(primary[0]), 2.5f, 0.051f);
    // He is in the arena-wide set too; his mini-boss is not in the primary.
    const std::vector<G::CActor*> enemies = members(ArenaActorSet_Enemy);
    // The actor itself is compared, so a second Morthane in the other set would not satisfy this.
    EXPECT_EQ(std::count(enemies.begin(), enemies.end(), primary[0]), 1);
    ASSERT_EQ(members(ActorSet_SpawnTrigger_A).size(), 1u);
    EXPECT_NE(members(ActorSet_SpawnTrigger_A)[0]->mDefinitionId, W::kMorthaneActorHash);
}

TEST_F(ArenaWaveSetRun, MorthaneAloneDoesNotWinHisSetAndHisDeathClosesTheBar)
{
    ASSERT_TRUE(mFlow.ready());
    spawnPlaces();
    ASSERT_NE(start("Arena_Encounter_Boss_MorthanePlusMiniboss_City"), nullptr);
    // Past the mini-boss's latest arrival (the trigger at 1 s, then up to 2 s).
    run(3.5f);
    // The pointers are taken while both are alive, because members() leaves out the dead.
    const std::vector<G::CActor*> morthane = members(ArenaActorSet_Primary);
    const std::vector<G::CActor*> miniboss = members(ActorSet_SpawnTrigger_A);
    ASSERT_EQ(morthane.size(), 1u);
    ASSERT_EQ(miniboss.size(), 1u);
    kill(morthane[0]);
    run(0.05f);
    // One frame after his death the bar is already closed, although the encounter goes on.
    EXPECT_EQ(closes(), 1);
    // Five seconds are well beyond the two-second check that his death starts, so a win by mistake
    // would show up.
    run(5.0f);
    EXPECT_TRUE(times(ArenaEvent_EncounterComplete).empty()) << "won with the mini-boss alive";
    // The win comes with the last arena enemy, after the 2 s check.
    const float last = gNow;
    kill(miniboss[0]);
    // Half a second more than the check needs. The wider tolerance below allows for two frames,
    // one for the death and one for the check.
    run(2.5f);
    ASSERT_EQ(times(ArenaEvent_EncounterComplete).size(), 1u);
    EXPECT_NEAR(times(ArenaEvent_EncounterComplete)[0] - last, 2.0f, 0.11f);
}

TEST_F(ArenaWaveSetRun, ABossMixedBarClosesWhenThePairIsDeadAndNotBefore)
{
    ASSERT_TRUE(mFlow.ready());
    spawnPlaces();
    for (const char* name :
         {"Arena_Encounter_Boss_Mixed_Docks", "Arena_Encounter_Boss_Mixed_Sewers", "Arena_Encounter_Boss_Mixed_City"}) {
        SCOPED_TRACE(name);
        // The three sets are played in one world, so bars and events from the set before must be
        // dropped before counting.
        mBars.mBars.clear();
        heardAt().clear();
        G::CLevelLogic* logic = start(name);
        ASSERT_NE(logic, nullptr);
        // The trigger is at 1 s and a member may come up to 2 s later, so both bosses are present
        // by 3 s.
        run(3.5f);
        const std::vector<G::CActor*> pair = members(ActorSet_SpawnTrigger_A);
        ASSERT_EQ(pair.size(), 2u);
        // Two different bosses, each with its bar.
        EXPECT_NE(pair[0]->mDefinitionId, pair[1]->mDefinitionId);
        EXPECT_GE(barShownAt(pair[0]), 0.0f);
        EXPECT_GE(barShownAt(pair[1]), 0.0f);
        kill(pair[0]);
        // Long enough for the check after the first death to run and find the second boss alive.
        run(3.0f);
        EXPECT_EQ(closes(), 0) << "closed with one boss alive";
        EXPECT_TRUE(times(ArenaEvent_EncounterComplete).empty());
        kill(pair[1]);
        // The bar closes within a frame of the second death, while the win still waits for its own
        // check.
        run(0.05f);
        EXPECT_EQ(closes(), 1);
        run(2.5f);
        EXPECT_EQ(times(ArenaEvent_EncounterComplete).size(), 1u);
        // The finished logic is removed before the next name starts. The dead pair does no harm
        // there, as members() skips dead actors.
        G::markForDestroy(logic);
        run(0.05f);
    }
}

// The last enemies falling in one frame win the set once: each death's
// check, 2 s later, finds nobody alive, but the set is won only by the first.
TEST_F(ArenaWaveSetRun, TheLastTwoEnemiesFallingInOneFrameWinTheSetOnce)
{
    ASSERT_TRUE(mFlow.ready());
    spawnPlaces();
    ASSERT_NE(start("Arena_Encounter_Boss_Mixed_Sewers"), nullptr);
    run(3.5f);
    const std::vector<G::CActor*> pair = members(ActorSet_SpawnTrigger_A);
    ASSERT_EQ(pair.size(), 2u);
    kill(pair[0]);
    // No frame runs between the two deaths, so both start their check at the same time.
    kill(pair[1]);
    // One second longer than the checks, so a second completion would be recorded by now.
    run(3.0f);
    EXPECT_EQ(times(ArenaEvent_EncounterComplete).size(), 1u);
}

TEST_F(ArenaWaveSetRun, TheWraithsBossSetIsWonWithItsStreamsStillAlive)
{
    ASSERT_TRUE(mFlow.ready());
    spawnPlaces();
    ASSERT_NE(start("Arena_Encounter_Boss_Wraiths_001"), nullptr);
    // The streams' first ticks come 10 s after the trigger, each member up
    // to 2 s later; their second ticks 10 s after that.
    run(13.5f);
    // The time is now 13.5 s: the first stream members are in by 13 s and the second ticks are not
    // due before 21 s.
    const std::vector<G::CActor*> boss = members(ArenaActorSet_Primary);
    ASSERT_EQ(boss.size(), 1u);
    EXPECT_GE(barShownAt(boss[0]), 0.0f);
    // The boss is in the arena-wide set too, so he is taken off to leave the streamed members.
    const size_t streamed = members(ArenaActorSet_Enemy).size() - 1;
    ASSERT_EQ(streamed, 2u) << "one of each stream";
    // The streams have not reached their end, so the win below can only come from the boss.
    ASSERT_TRUE(times(ArenaEvent_SpawnTrigger_A_Stop).empty());
    kill(boss[0]);
    // One frame is enough here: this set is won directly on the primary set's death, without the
    // two-second check for survivors.
    run(0.05f);
    ASSERT_EQ(times(ArenaEvent_EncounterComplete).size(), 1u);
    // The bar closed first, on the same death.
    const auto closed = std::find_if(heardAt().begin(), heardAt().end(),
                                     [](const HeardAt& heard) { return heard.mEvent == kBarClosed; });
    const auto won = std::find_if(heardAt().begin(), heardAt().end(),
                                  [](const HeardAt& heard) { return heard.mEvent == ArenaEvent_EncounterComplete; });
    ASSERT_NE(closed, heardAt().end());
    // Both iterators point into the same list, so the smaller one happened first, even though the
    // two entries carry the same time.
    EXPECT_LT(closed, won);
}

} // namespace
} // namespace Kiv::Solvane
