// Reliable allies: whether allies come and which grade, from scripted draws
// and the players' statistics; the nodes each grade builds; and the line
// logged when a spawn brought no ally.
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"
#include "KivBase/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <deque>
#include <limits>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace ReliableAllies;
using Testing::holds;

// Draws given as fractions; an empty script draws 0. Counts what was used.
struct ScriptedDraws {
    // The queue and the count are static because the random source is installed as a plain
    // function pointer, which carries no object. Two scripts alive at once would therefore share
    // one queue, and the later constructor would wipe the earlier script.
    static std::deque<int>& queue()
    {
        static std::deque<int> q;
        return q;
    }
    static int& used()
    {
        static int n = 0;
        return n;
    }
    // Counts the draw before looking at the queue, so draws past the end of the script show up in
    // used() as well. Such a draw yields 0, the lowest value, which passes a chance test instead
    // of failing it.
    static int next()
    {
        ++used();
        if (queue().empty())
            return 0;
        const int value = queue().front();
        queue().pop_front();
        return value;
    }
    explicit ScriptedDraws(std::initializer_list<double> fractions)
    {
        queue().clear();
        used() = 0;
        // A fraction is scaled by 2^31, so 0.5 becomes 1073741824. Fractions must stay below 1.0,
        // since 1.0 itself would give 2147483648, one more than an int holds.
        for (double f : fractions)
            queue().push_back(static_cast<int>(f * 2147483648.0));
        Kiv::Base::setRandomSource(&next);
    }
    ~ScriptedDraws() { Kiv::Base::setRandomSource(nullptr); }
};

// The lifetime statistics of the profile, put back afterwards.
struct Statistics {
    // The copy in the initializer list is taken before the body writes anything, so the destructor
    // brings back the values from before the test. An empty list is useful too: it takes the copy
    // and changes nothing.
    Statistics(std::initializer_list<std::pair<uint32_t, float>> values)
        : mSaved(GameStateRecord::instance()->mLifetime)
    {
        for (const auto& [id, value] : values)
            GameStateRecord::instance()->mLifetime.mStats.setValue(id, 0, value);
    }
    // Puts the whole record back, which also undoes values a test wrote to the record directly
    // after construction.
    ~Statistics() { GameStateRecord::instance()->mLifetime = mSaved; }
    MetaRecord mSaved;
};

// Pairs of statistic id and value. Without 189 at 3 the standard variant sends nobody; 137 at 5
// opens grade C, and 138 at 3 opens D on top of it, though not in kind 1.
constexpr std::pair<uint32_t, float> kUnlocked{189, 3.0f};
constexpr std::pair<uint32_t, float> kSmall{137, 5.0f};
constexpr std::pair<uint32_t, float> kLarge{138, 3.0f};

TEST(ReliableAllies, WhetherAlliesComeAndWhichGrade)
{
    // One decision with its inputs. A grade of 0 means no allies, and drawsUsed pins how far the
    // decision went: 1 when it stops around the chance, 3 when x settles the grade, 4 when r2 has
    // to choose between A and B.
    struct Case {
        const char* what;
        Variant variant;
        std::vector<std::pair<uint32_t, float>> stats;
        float bonus;
        int32_t kind;
        bool mice;
        std::initializer_list<double> draws; // chance, ally set, x, r2
        char grade;
        int drawsUsed;
    };
    // The first flag marks the debug variant, which skips the chance and the unlock, so its
    // scripts are one draw shorter. The second marks the mini-boss, and the number is the base
    // delay in seconds.
    const Variant standard{false, false, 5.0f};
    const Variant miniboss{false, true, 5.0f};
    const Variant debug{true, false, 1.0f};
    const Case cases[] = {
        {"chance 0.1 without a bonus: a draw of 0.15 fails", standard, {kUnlocked}, 0.0f, 1, false, {0.15}, 0, 1},
        {"chance 0.2 with a bonus: it passes", standard, {kUnlocked}, 0.5f, 1, false, {0.15, 0.5, 0.5, 0.5}, 'B', 4},
        {"not unlocked", standard, {}, 0.0f, 1, false, {0.05}, 0, 1},
        {"without 137 at 5: x below R, r2 0.2 gives A", standard, {kUnlocked}, 0.0f, 1, false, {0.05, 0.5, 0.999, 0.2}, 'A', 4},
        {"without 137 at 5: r2 0.25 gives B", standard, {kUnlocked}, 0.0f, 1, false, {0.05, 0.5, 0.999, 0.25}, 'B', 4},
        {"137 only: x up to 0.95 gives C, never D", standard, {kUnlocked, kSmall}, 0.0f, 1, false, {0.05, 0.5, 0.999}, 'C', 3},
        {"137 and 138 in kind 1: still never D", standard, {kUnlocked, kSmall, kLarge}, 0.0f, 1, false, {0.05, 0.5, 0.999}, 'C', 3},
        {"137 and 138: x of 0.97 gives D", standard, {kUnlocked, kSmall, kLarge}, 0.0f, 2, false, {0.05, 0.5, 0.97}, 'D', 3},
        {"137 and 138: x of 0.9 gives C", standard, {kUnlocked, kSmall, kLarge}, 0.0f, 2, false, {0.05, 0.5, 0.9}, 'C', 3},
        {"a mice room draws nothing for the mini-boss", miniboss, {kUnlocked}, 0.0f, 1, true, {0.0}, 0, 0},
        {"a mice room does not stop the standard", standard, {kUnlocked}, 0.0f, 1, true, {0.05, 0.5, 0.5, 0.9}, 'B', 4},
        {"debug: no unlock, no chance", debug, {}, 0.0f, 1, false, {0.5, 0.5, 0.9}, 'B', 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::EncounterWorld world(c.kind);
        // The list constructor cannot take the case's vector, so an empty Statistics takes the
        // snapshot and the loop below writes the values. They are undone at the end of the pass,
        // before the next case starts.
        Statistics stats{};
        for (const auto& [id, value] : c.stats)
            GameStateRecord::instance()->mLifetime.mStats.setValue(id, 0, value);
        LevelVariables::setFloat(kRogueVar_ReliableAlliesBonus, c.bonus);
        if (c.mice)
            LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Mice, 1);
        // Installed last, right before the decision, so that the count checked below covers the
        // draws of decide() and none from setting up the world.
        ScriptedDraws draws(c.draws);
        const Decision decision = decide(c.variant);
        EXPECT_EQ(decision.mGrade, c.grade);
        EXPECT_EQ(ScriptedDraws::used(), c.drawsUsed);
        EXPECT_EQ(decision.mLevel, 0); // no tuning record
        if (c.grade) {
            // 1 << 30 is the raw value of a draw of 0.5. Each script that ends in a grade has 0.5
            // in the place of the ally set, so one expected name serves them all; a new case must
            // keep that 0.5.
            EXPECT_EQ(decision.mAllySet, EncounterHelpers::uniqueSetName(1 << 30, 10000.0f, "uniqueAlliesHash"));
        }
    }
}

// The tuning is an upgrade record known by its id; its bonus field is the
// per-level bonus the level divides by (the room transitions scale the
// upgrade's stacks by the same value).
TEST(ReliableAllies, TheTuningRecordsBonusGivesTheLevel)
{
    Testing::EncounterWorld world;
    std::ostringstream source;
    // Value2 is filled with a different number so that reading the wrong field would give 9
    // instead of 0.25.
    source << "object PermaUpgrade ReliableTuning\n"
           << "Bonus 0.25\n"
           << "Value2 9\nend\n";
    ASSERT_EQ(world.load(source.str()), "");
    EXPECT_FLOAT_EQ(perLevelBonus(), 0.0f); // not under the tuning's id yet
    G::DefinitionPool* pool = G::getDefinitionPools()->pool(0);
    const Kiv::RTTI::TypeInfo* type = nullptr;
    void* record = pool->findByName("ReliableTuning", &type);
    ASSERT_NE(record, nullptr);
    // Enters the record already loaded under a second key, the tuning's id. The type found
    // together with the record is passed along, and kNoIndex would mean that the entry was
    // refused.
    ASSERT_NE(pool->registerSymbolHash(kReliableAlliesTuning, record, type), G::DefinitionPool::kNoIndex);
    EXPECT_FLOAT_EQ(perLevelBonus(), 0.25f);
    // 0.6 / 0.25 is 2.4, and the fraction is dropped, hence level 2 below.
    LevelVariables::setFloat(kRogueVar_ReliableAlliesBonus, 0.6f);
    ScriptedDraws draws({0.5, 0.5, 0.9});
    EXPECT_EQ(decide(Variant{true, false, 1.0f}).mLevel, 2); // the debug variant always sends
}

TEST(ReliableAllies, UpgradeLevelAndOdds)
{
    struct Case {
        float bonus;
        float perLevel;
        int32_t level;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Whole levels are counted downwards: 0.5 / 0.25 is 2 and 0.6 / 0.25 is 2 as well. A per-level
    // bonus of zero or less, a negative bonus, NaN and infinity give level 0, so no division by
    // zero or non-finite value reaches the integer.
    for (const Case c : {Case{0.5f, 0.25f, 2}, Case{0.6f, 0.25f, 2}, Case{0.0f, 0.25f, 0}, Case{0.5f, 0.0f, 0},
                         Case{0.5f, -1.0f, 0}, Case{-0.5f, 0.25f, 0}, Case{nan, 0.25f, 0}, Case{inf, 0.25f, 0}})
        EXPECT_EQ(upgradeLevel(c.bonus, c.perLevel), c.level) << c.bonus << " / " << c.perLevel;

    const Decision zero = odds(0, true, false);
    EXPECT_FLOAT_EQ(zero.mR, 0.65f);
    EXPECT_FLOAT_EQ(zero.mS, 0.95f);
    EXPECT_EQ(zero.mB, 0.0f);
    // R and S are the upper bounds of x for the grades below C and for C, and B is the share left
    // for D. Two levels lower R from 0.65 to 0.55 and S from 0.95 to 0.87, so D grows to 1 - 0.87
    // = 0.13.
    const Decision two = odds(2, true, true);
    EXPECT_FLOAT_EQ(two.mR, 0.55f);
    EXPECT_FLOAT_EQ(two.mS, 0.87f);
    EXPECT_FLOAT_EQ(two.mB, 0.13f);
    EXPECT_FLOAT_EQ(two.mS + two.mB, 1.0f);
}

TEST(ReliableAllies, NodesOfTheGrades)
{
    struct Case {
        const char* what;
        Variant variant;
        std::initializer_list<double> draws;
        std::vector<std::string> present;
    };
    const std::string payload = Testing::hex(Kiv::Base::hashFnv1a("Buff_ReliableAllies_Payload"));
    const Case cases[] = {
        {"no allies", {false, false, 5.0f}, {0.9},
         {"Custom 0x6e3796ec\n  LB_Callback resetOverrides\n  LB_DestroyThisLevelLogic\n"}},
        {"grade B of the debug variant", {true, false, 1.0f}, {0.5, 0.5, 0.9},
         {"Custom 0x6e3796ec\n  LB_Delay 3 6\n  LB_ClearSelection\n  LB_SelectActorsFromFilter other\n"
          "  LB_IncPlayerStat 213 += 1\n  LB_IncPlayerStat 137 += 1\n  LB_ClearSelection\n  LB_If (chance 0.5)\n",
          "  LB_BehaviorList\n    LB_ModifyInt scope 3 0xb456804c := 1\n",
          "LB_If (selection > 0)\n   then\n    LB_ApplyBuff " + payload,
          "   else\n    LB_Trace level 3 \"[RELIABLE ALLIES] Failed to spawn allies - B\"\n",
          "Timer start 0x00000000 every 2..2 limit -1", "Custom 0x1929843c\n", "Custom 0x4b8ac497\n  LB_DestroyThisLevelLogic\n"}},
        {"grade A: the thanks after base + 3.5 s and the timer", {true, false, 1.0f}, {0.5, 0.5, 0.1},
         {"Custom 0x6e3796ec\n  LB_Delay 4.5 4.5\n", "Timer start 0x00000000 every 3.5..4.5 limit -1 delay 1\n"
                                                     "  LB_BehaviorList\n    LB_ModifyFloat scope 3 0x5ca64143 := 10\n",
          "\"[RELIABLE ALLIES] Failed to spawn allies - A\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::EncounterWorld world;
        // 189 is set even for the case without allies, so there it is the draw of 0.9 against a
        // chance of 0.1 that sends nobody, not the lock.
        Statistics stats{kUnlocked};
        Testing::MinibossRecorder recorder;
        ScriptedDraws draws(c.draws);
        // The grade is drawn while the nodes are being built, so the script has to be in place
        // before this call. With a base of 1.0 s, grade A waits 1.0 + 3.5 = 4.5 s.
        const std::string dump = Testing::buildAndDump(
            world, [&c](G::CLevelLogic* logic) { EncounterHelpers::buildRandomAllies(logic, c.variant); });
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
    }
}

TEST(ReliableAllies, ASpawnWithoutAlliesLogsTheFailureLine)
{
    Testing::MinibossRunWorld run;
    run.addTracked(EncounterHelperIds::kTrackedPlayersSet);
    G::WeakHandle allies;
    {
        // The script is needed just for the start, where the grade is fixed. The block ends it
        // before the frames run, so later draws do not come from it.
        ScriptedDraws draws({0.5, 0.5, 0.9}); // grade B
        allies = run.start(Kiv::Base::hashFnv1a("EncounterBuilder_RandomAllies_QuellsynStandard_Debug"));
    }
    ASSERT_NE(allies.resolve(), nullptr);
    run.raiseOnAll(0x6e3796ec);
    run.frames(70); // past base 1.0 + 5.0 s
    bool logged = false;
    for (const std::string& line : run.mWorld.lines(Kiv::Base::kLogWarning))
        logged = logged || holds(line, "[RELIABLE ALLIES] Failed to spawn allies - B");
    EXPECT_TRUE(logged);
    EXPECT_NE(allies.resolve(), nullptr); // it stays until the encounter ends
    // The weak handle shows the life of the logic: it still resolves after the failure line, and
    // is empty one frame after this event.
    run.raiseOnAll(EncounterIds::encounterSpawner_AllEnemiesDefeated);
    run.frames(1);
    EXPECT_EQ(allies.resolve(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
