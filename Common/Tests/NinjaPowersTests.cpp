// The ninja powers on the enemy stage, with the shipped rows: the star fans
// of Shuriken Attacks and Shuriken Dash, the star damage bonus, the
// guard-break mark from every attacker but not for 0x800 damage, First
// Strike's dash payload, adrenaline's kill stacks and their end at an
// unguarded hit, the storm's volleys and the smoke bomb's dodge, dash,
// protections and landing, Quick Feet's dash charges by level and
// Shuriken Engineer's ability mark on stars.
#include "Common/Behaviors/Powers/Powers_Ninja.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The tests put ninja powers on a small stage of heroes and enemies, then compare damage, buff
// stacks, dash charges, throws and positions with numbers read from the loaded rows. An options
// function picks the buffs, abilities and documents, and a fixture builds its stage from them; the
// later options start from the plain ninja ones. The usual path is to give a buff, run frames so
// it settles, act, run again and measure. Because an expected value comes from the row itself, a
// retuned row moves both sides together, while the word index must stay the one the power reads.
constexpr uint64_t kStar = 0x20000;

// The base setup that the Quick Feet, storm and smoke bomb stages copy and extend, so a change
// here reaches their tests too.
StageOptions ninjaStage()
{
    StageOptions options;
    // Two heroes, since the guard-break test needs a second attacker and the smoke bomb test needs
    // one hero near the landing and one far from it.
    options.mHeroes = 2;
    // The payload and mark buffs stand beside the buffs that lead to them, because the tests count
    // their stacks by name.
    options.mBuffs = {"Buff_Ninja_006_FirstStrike",
                      "Buff_Ninja_006_FirstStrike_Payload",
                      "Buff_Ninja_007_ShurikenBreaker",
                      "Buff_Ninja_007_ShurikenBreaker_Guardbreaker",
                      "Buff_Ninja_008_ThrowingMastery",
                      "Buff_Ninja_011_Adrenaline",
                      "Buff_Ninja_011_Adrenaline_Payload",
                      "Buff_PowerCountTracker_Ninja",
                      "Buff_Effect_Primary",
                      "Buff_Effect_Dash"};
    options.mShippedDocuments = {"build://Definitions/Powers/Ninja.def", "build://Definitions/Abilities/Tools.def"};
    return options;
}

class NinjaStage : public StageTest {
protected:
    NinjaStage() : StageTest(ninjaStage()) {}
    // The hit's damage on the enemy from the attacker.
    float dealt(CActor* attacker, CActor* enemy, uint64_t flags, float amount)
    {
        // Measured as a fall in health, not read from the record, so it includes whatever the
        // powers of both sides did to the amount. Health is read before the hit and again one
        // frame later; anything else that changed the target's health in that frame would be
        // counted too.
        const float before = health(enemy);
        DamageRecord record;
        record.mSource.set(attacker);
        record.mTarget.set(enemy);
        record.mFlags = flags;
        // Both amounts are equal, so the base of the hit is the same whichever of the two is used.
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        dispatchDamage(record);
        run(1);
        return before - health(enemy);
    }
};

TEST(NinjaFans, TheAttackAndDashFansStandAtTheirOffsets)
{
    const float s = 12.0f;
    // With s at 12 the four angles are 0.1, 24, 12 and -12. The arrays are compared exactly and in
    // order, so reordering the fan fails here even when the same angles are present.
    EXPECT_EQ(NinjaPowers::attacksFanAngles(s), (std::array<float, 4>{0.1f, 2.0f * s, s, -s}));
    struct Case {
        int32_t level;
        size_t base;
        std::array<float, 3> baseAngles;
        std::array<float, 3> extras;
    };
    // With s at 12, level 3 has the base -12, 0.1, 12 and the extras -36, 24, -24; level 2 has -6,
    // 6 and -30, 18, -18; level 1 has 0.1 and -24, 12, -12. Level 0 must give the same fan as
    // level 1. The zeros that fill up a short base are padding and are not compared.
    const Case cases[] = {{3, 3, {-s, 0.1f, s}, {-3.0f * s, 2.0f * s, -2.0f * s}},
                          {2, 2, {-0.5f * s, 0.5f * s, 0.0f}, {-2.5f * s, 1.5f * s, -1.5f * s}},
                          {1, 1, {0.1f, 0.0f, 0.0f}, {-2.0f * s, s, -s}},
                          {0, 1, {0.1f, 0.0f, 0.0f}, {-2.0f * s, s, -s}}};
    for (const Case& c : cases) {
        const NinjaPowers::DashFan fan = NinjaPowers::dashFan(c.level, s);
        EXPECT_EQ(fan.mBaseCount, c.base) << c.level;
        // Stops at the base count, as the slots after it carry no promised value.
        for (size_t i = 0; i < c.base; ++i)
            EXPECT_FLOAT_EQ(fan.mBase[i], c.baseAngles[i]) << c.level << " " << i;
        EXPECT_EQ(fan.mExtras, c.extras) << c.level;
    }
}

TEST_F(NinjaStage, ThrowingMasteryRaisesStarHitsOnly)
{
    givePower("Buff_Ninja_008_ThrowingMastery", 1);
    const float bonus = word("*Buff_Ninja_008_ThrowingMastery*", 17);
    // A bonus of zero would let the star hit pass with no power at work, so the word has to be
    // positive first.
    ASSERT_GT(bonus, 0.0f);
    // A bonus word of 0.1, for example, turns the 100 into 110 for the star flag, while the same
    // hit with flag 0x1 stays at 100.
    EXPECT_NEAR(dealt(mpHero, mEnemies[0], kStar, 100.0f), 100.0f * (1.0f + bonus), 0.05f);
    EXPECT_NEAR(dealt(mpHero, mEnemies[0], 0x1, 100.0f), 100.0f, 0.05f);
}

TEST_F(NinjaStage, TheGuardBreakMarkCountsEveryAttackerButNot0x800)
{
    givePower("Buff_Ninja_007_ShurikenBreaker", 1);
    const float bonus = word("*Buff_Ninja_007_ShurikenBreaker*", 17);
    CActor* enemy = mEnemies[0];
    // The order of the hits matters: this one must come before the star hit, as it shows the plain
    // 100 that the later hits are measured against.
    EXPECT_NEAR(dealt(mpHero, enemy, 0x1, 100.0f), 100.0f, 0.05f) << "no mark before a star hit";
    // The small star hit is there to set the mark; its own damage is not checked.
    dealt(mpHero, enemy, kStar, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), 1);
    EXPECT_NEAR(dealt(mpHero, enemy, 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.05f);
    // The second hero was given no power here, so the raised damage shows that the bonus hangs on
    // the marked enemy and not on the attacker.
    EXPECT_NEAR(dealt(mpStage->hero(1), enemy, 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.05f) << "another hero";
    EXPECT_NEAR(dealt(mpHero, enemy, 0x800, 100.0f), 100.0f, 0.05f);
    // Word 12 is the time the mark lasts; the extra 0.1 s carries the clock past its end, so the
    // check does not fall on the last frame.
    runFor(word("*Buff_Ninja_007_ShurikenBreaker*", 12) + 0.1f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), 0);
}

TEST_F(NinjaStage, FirstStrikeGivesItsBonusForItsTimeAfterADash)
{
    givePower("Buff_Ninja_006_FirstStrike", 2);
    // The power is given at level 2, and its bonus is then word 18.
    const float bonus = word("*Buff_Ninja_006_FirstStrike*", 18);
    // The dash is signalled by its event alone, with no dash ability played. The frame run after
    // it lets the payload arrive before the stacks are counted.
    ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a("OnDashStart"), 0, 0, 0, 0).execute(false);
    run(1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Ninja_006_FirstStrike_Payload"), 1);
    EXPECT_NEAR(dealt(mpHero, mEnemies[0], 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.05f);
    runFor(word("*Buff_Ninja_006_FirstStrike*", 12) + 0.1f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Ninja_006_FirstStrike_Payload"), 0);
    EXPECT_NEAR(dealt(mpHero, mEnemies[0], 0x1, 100.0f), 100.0f, 0.05f);
}

TEST_F(NinjaStage, AdrenalineStacksAKillEachAndAnUnguardedHitEndsItAll)
{
    givePower("Buff_Ninja_011_Adrenaline", 1);
    const float perStack = word("*Buff_Ninja_011_Adrenaline*", 17);
    // Three separate enemies die so that each kill can add one stack, and the fourth stays alive
    // to take the measured hits. Their attribute 0 is cut to 5 first, so a hit of 50 is sure to
    // kill.
    for (size_t i = 0; i < 3; ++i) {
        setBase(mEnemies[i], 0, 5.0f);
        run(1);
        dealt(mpHero, mEnemies[i], 0x1, 50.0f);
        // A few more frames for the kill to be handled before the next one or the count.
        run(5);
    }
    EXPECT_EQ(stacksOn(mpHero, "Buff_Ninja_011_Adrenaline_Payload"), 3);
    // The stacks add up and do not compound: at 0.05 a stack, three give 100 * 1.15 = 115.
    EXPECT_NEAR(dealt(mpHero, mEnemies[3], 0x1, 100.0f), 100.0f * (1.0f + 3.0f * perStack), 0.05f);
    EXPECT_NEAR(dealt(mpHero, mEnemies[3], 0x800, 100.0f), 100.0f, 0.05f) << "0x800 gains nothing";
    // One point of damage is enough: what ends the stacks is being hit, not how hard, and all
    // three go together rather than one by one.
    dealt(mEnemies[3], mpHero, 0x1, 1.0f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Ninja_011_Adrenaline_Payload"), 0);
}

// A float word of a shipped row set for one test, in the loaded image the
// powers read; the old value comes back at the end.
class ScopedWord {
public:
    // Writes straight into the row's bytes, so while the object lives each reader of that row sees
    // the new value, not just the test that made it.
    ScopedWord(const char* record, uint32_t index, float value)
    {
        const DesignRecord row = DesignRows::powerStats(0, hashFnv1a(record));
        // With no valid row, or an index in the integer entries, nothing is written and the slot
        // stays null. A float stored over an integer entry would be read back as a meaningless
        // number.
        if (!row.isValid() || index >= PowerStatsLayout::kFirstIntEntry)
            return;
        mpSlot = reinterpret_cast<float*>(const_cast<uint8_t*>(row.data()) + PowerStatsLayout::entryOffset(index));
        mOld = *mpSlot;
        *mpSlot = value;
    }
    // Runs on an early return from a failed assertion as well, so the changed word does not leak
    // into later tests.
    ~ScopedWord()
    {
        if (mpSlot)
            *mpSlot = mOld;
    }
    // To be asserted after construction; otherwise a missing row would let the test go on with the
    // shipped value.
    bool isSet() const { return mpSlot != nullptr; }

private:
    float* mpSlot = nullptr;
    float mOld = 0.0f;
};

TEST_F(NinjaStage, ShurikenEngineerAtChanceOneMarksEveryStarAsAnAbility)
{
    struct Case {
        float chance;
        uint64_t hitFlags;
        bool marked;
    };
    // Chances of 1 and 0 take the luck out of the roll, so the outcome is fixed for each hit. The
    // middle case shows that even a sure chance leaves a hit without the star flag unmarked.
    const Case cases[] = {{1.0f, kStar, true}, {1.0f, 0x1, false}, {0.0f, kStar, false}};
    givePower("Buff_Ninja_015_ShurikenEngineer", 1);
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the shipped word is back before the next case saves
        // and replaces it.
        const ScopedWord chance("*Buff_Ninja_015_ShurikenEngineer*", 17, c.chance);
        ASSERT_TRUE(chance.isSet());
        // Twenty hits per case, as a single one could agree with the expected mark by luck if the
        // chance were not followed.
        for (int i = 0; i < 20; ++i) {
            DamageRecord record;
            record.mSource.set(mpHero);
            record.mTarget.set(mEnemies[0]);
            record.mFlags = c.hitFlags;
            record.mBaseAmount[0] = record.mBaseAmount[1] = 1.0f;
            ASSERT_NE(dispatchDamage(record), nullptr);
            // The mark is read from the same record that was dispatched, since the power sets bit
            // 0x8 in its flags during the dispatch.
            EXPECT_EQ((record.mFlags & 0x8) != 0, c.marked) << c.chance << " " << c.hitFlags << " " << i;
            run(1);
        }
    }
}

// Quick Feet on a fighter holding a dash ability (many charges).
StageOptions quickFeetStage()
{
    StageOptions options = ninjaStage();
    options.mBuffs.push_back("Buff_Ninja_005_QuickFeet");
    options.mKeyedAbilities = {{"Ability_Ninja_001_SmokeBomb", "dash"}};
    options.mShippedDocuments.push_back("build://Definitions/Powers/PowerValues.def");
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The abilities are keyed, so the dash is looked up by the key "dash" while the ability behind it
// is the smoke bomb.
class QuickFeet : public StageTest {
protected:
    QuickFeet() : StageTest(quickFeetStage()) {}
    // Gives -1 when the actor has no ability set or no dash in it, which the test's check for a
    // positive base then catches.
    float dashCharges(CActor* actor)
    {
        CAbilitySet* set = findChild<CAbilitySet>(actor);
        CAbility* dash = set ? set->findAbility(hashFnv1a("dash")) : nullptr;
        return dash ? dash->getMaxCharges() : -1.0f;
    }
    // The actor is both source and target, and the stacks add to those already held: three calls
    // with 1 reach level 3.
    void give(CActor* actor, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(actor), ActorReference(actor), hashFnv1a("Buff_Ninja_005_QuickFeet"), 0, 0, 0,
                        0, -1.0f, stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
};

TEST_F(QuickFeet, EachLevelReplacesTheChargesOfTheLevelBelow)
{
    CActor* dasher = mEnemies[0];
    // Taken before the first stack, as the later levels are compared with this number and not with
    // the level before.
    const float base = dashCharges(dasher);
    ASSERT_GT(base, 0.0f);
    const char* record = "*Buff_Ninja_005_QuickFeet*";
    // Level 2 alone: the level-2 charges, never the level-1 ones on top.
    CActor* straight = mEnemies[1];
    // Both stacks arrive in one go, so level 1 is never held by itself. The third enemy gets no
    // stacks and serves as the baseline.
    give(straight, 2);
    EXPECT_FLOAT_EQ(dashCharges(straight), dashCharges(mEnemies[2]) + float(intWord(record, 22)));
    for (int32_t level = 1; level <= 3; ++level) {
        give(dasher, 1);
        ASSERT_EQ(stacksOn(dasher, "Buff_Ninja_005_QuickFeet"), level);
        // Words 21, 22 and 23 belong to levels 1, 2 and 3. If they held 1, 2 and 3, level 3 would
        // give base + 3, not base + 6.
        EXPECT_FLOAT_EQ(dashCharges(dasher), base + float(intWord(record, 20 + level))) << level;
    }
}

// The storm, held by an enemy against the two heroes.
StageOptions stormStage()
{
    StageOptions options = ninjaStage();
    options.mAbilities = {"Ability_Ninja_002_ShurikenStorm"};
    options.mbMovable = true;
    for (const char* name : {"BuffMarker_Ability_Ninja_002_ShurikenStorm",
                             "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload", "Buff_Ninja_009_QuickHands",
                             "Buff_Marker_DoNotTarget", "Buff_PlayingExclusiveAbility"})
        options.mBuffs.push_back(name);
    return options;
}

class ShurikenStorm : public StageTest {
protected:
    ShurikenStorm() : StageTest(stormStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal assertion in the base setup only leaves that function, so without this return
        // the code would go on to use enemies that may not be there.
        if (HasFatalFailure())
            return;
        mpThrower = mEnemies[0];
        // The thrower stands alone at the origin facing +z; the other enemies and the heroes are
        // sent to opposite corners, more than 50 units away.
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes())
            Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Ninja_002_ShurikenStorm"), nullptr);
        run(2);
    }
    void giveThrower(const char* buff, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower), hashFnv1a(buff), 0, 0, 0, 0, -1.0f,
                        stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(ShurikenStorm, LevelTwoWithQuickHandsThreeThrowsWordTwentyTwoAndThreeStarsAFifthApart)
{
    giveThrower("BuffMarker_Ability_Ninja_002_ShurikenStorm", 2);
    giveThrower("Buff_Ninja_009_QuickHands", 3);
    // Built again with the marker's rows in.
    ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Ninja_002_ShurikenStorm"), nullptr);
    // The volley is the level 2 word plus one star for each of the three Quick Hands stacks; a
    // word of 5 makes 8 stars.
    const int32_t stars = intWord("*Ability_Ninja_002_ShurikenStorm*", 22) + 3;
    ASSERT_GT(stars, 3);
    // Keeps the base class's record of shots and adds the world time of each, so the spacing can
    // be checked. It is created before the ability plays, so the first star is caught.
    struct Timed : FireWatch {
        void onApplied(const GameplayAction& action) override
        {
            FireWatch::onApplied(action);
            if (dynamic_cast<const ActionFireProjectile*>(&action))
                mTimes.push_back(getWorldTime());
        }
        std::vector<float> mTimes;
    } fired;
    Stage::play(mpThrower, "Ability_Ninja_002_ShurikenStorm", nullptr);
    runFor(0.3f);
    // The payload's stacks are the stars still to be thrown. This check falls after the first
    // throw and before the second, 0.2 s later, so exactly one is gone.
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload"), stars - 1)
        << "the first star at once";
    // After the first star the rest need 0.2 s each, one interval less than is run here, which
    // leaves room for a star too many to show up in the count.
    runFor(0.2f * float(stars));
    ASSERT_EQ(fired.mShots.size(), size_t(stars));
    for (size_t i = 1; i < fired.mTimes.size(); ++i)
        EXPECT_NEAR(fired.mTimes[i] - fired.mTimes[i - 1], 0.2f, 0.011f) << i;
    for (const FireWatch::Shot& shot : fired.mShots)
        EXPECT_EQ(shot.mDefinition, hashFnv1a("Shot_Shuriken_Ability"));
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload"), 0);
}

TEST_F(ShurikenStorm, AOneStarVolleyThrowsOnceAndEndsAtOnce)
{
    FireWatch fired;
    // The payload is put on directly, without playing the ability, so the volley length is exactly
    // one.
    ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower),
                    hashFnv1a("BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload"), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
    run(1);
    EXPECT_EQ(fired.mShots.size(), 1u);
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload"), 0);
    // Longer than two of the 0.2 s gaps, so a volley that had not ended would have thrown again by
    // now.
    runFor(0.5f);
    EXPECT_EQ(fired.mShots.size(), 1u);
}

// The smoke bomb, held by an enemy against the two heroes: the dodge
// listener is Ninja Abilities, whose payload starts at a dodge.
StageOptions smokeStage()
{
    StageOptions options = ninjaStage();
    options.mAbilities = {"Ability_Ninja_001_SmokeBomb"};
    options.mbMovable = true;
    for (const char* name :
         {"BuffMarker_Ability_Ninja_001_SmokeBomb", "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance",
          "Buff_Ninja_004_NinjaAbilities", "Buff_Ninja_004_NinjaAbilities_Payload", "Buff_HideMesh",
          "Buff_HidePlaque", "Buff_Intangibility", "Buff_PlayerFacing_DisablePrimary",
          "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool"})
        options.mBuffs.push_back(name);
    options.mShippedDocuments.push_back("build://Definitions/Powers/PowerValues.def");
    options.mShippedDocuments.push_back("build://Definitions/Buffs.def");
    options.mbShippedDocumentsFirst = true;
    return options;
}

constexpr const char* kSmokeRecord = "*Ability_Ninja_001_SmokeBomb*";
// The buffs that must be on the thrower during the bomb and gone after its timeline; the test
// walks this one list for both checks.
constexpr const char* kProtections[] = {"Buff_HideMesh",
                                        "Buff_HidePlaque",
                                        "Buff_Intangibility",
                                        "Buff_PlayerFacing_DisablePrimary",
                                        "Buff_PlayerFacing_DisableSpecial",
                                        "Buff_PlayerFacing_DisableDash",
                                        "Buff_PlayerFacing_DisableTool"};

class SmokeBomb : public StageTest {
protected:
    SmokeBomb() : StageTest(smokeStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(word(kSmokeRecord, 4), 0.0f) << "the shipped smoke bomb row";
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        // One hero at the landing point, one at the start: only the first is
        // within word 5 of the landing.
        const float distance = word(kSmokeRecord, 4);
        // Keeps the two heroes on different sides of the landing's reach. With a dash of 8 and a
        // reach of 3, the first is 0.5 from the landing and the second about 9.
        ASSERT_GT(distance, word(kSmokeRecord, 5) + 1.0f);
        Stage::place(mpStage->hero(0), {0.0f, 0.0f, distance + 0.5f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpStage->hero(1), {-1.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
        // Health far above the damage of the landings, so no hero dies during the three cases and
        // the fall in health shows the full amount.
        for (CActor* hero : mpStage->heroes()) {
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
        }
        run(2);
    }
    void giveThrower(const char* buff, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower), hashFnv1a(buff), 0, 0, 0, 0, -1.0f,
                        stacks, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(SmokeBomb, TheDodgeComesOnceBeforeTheDashAndTheLandingHurtsAroundItByLevelWithNoStarBonus)
{
    giveThrower("Buff_Ninja_004_NinjaAbilities", 1);
    // A star-hit bonus (0x20000) that the landing's 0x8 must not wake.
    giveThrower("Buff_Ninja_008_ThrowingMastery", 3);
    struct Case {
        int32_t level;
        uint32_t damageWord;
    };
    // Level 0 (no marker) takes the level-1 word.
    const Case cases[] = {{0, 9}, {1, 9}, {3, 11}};
    int32_t held = 0;
    for (const Case& c : cases) {
        // Marker stacks add up, so only the difference is given: nothing for level 0, then 1, then
        // 2 more to reach 3.
        if (c.level > held) {
            giveThrower("BuffMarker_Ability_Ninja_001_SmokeBomb", c.level - held);
            held = c.level;
        }
        // Built again after the marker changes, so the ability is made with the level of this
        // case.
        ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Ninja_001_SmokeBomb"), nullptr);
        // The bomb before this one left the thrower a dash length ahead, and the landing must fall
        // beside the first hero again.
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
        // The payload of the last bomb is still on at the end of a case. Left there, it would make
        // the count of one below say nothing about the new dodge.
        ActionCancelBuff(ActorReference(mpThrower), hashFnv1a("Buff_Ninja_004_NinjaAbilities_Payload")).execute(false);
        run(1);
        CActor* landing = mpStage->hero(0);
        CActor* start = mpStage->hero(1);
        const float before[2] = {health(landing), health(start)};
        Stage::play(mpThrower, "Ability_Ninja_001_SmokeBomb", nullptr);
        // The dodge at 0.1 s, as the 0.2 s dash sets out.
        runFor(0.12f);
        EXPECT_EQ(stacksOn(mpThrower, "Buff_Ninja_004_NinjaAbilities_Payload"), 1) << "the dodge, before the dash";
        // At 0.12 s a dash begun at 0.1 s has run a tenth of its 0.2 s, so at an even pace the
        // thrower is well short of a quarter of the way.
        EXPECT_LT(mpThrower->getPosition().z, 0.25f * word(kSmokeRecord, 4)) << c.level;
        EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance"), 1);
        for (const char* shield : kProtections)
            EXPECT_EQ(stacksOn(mpThrower, shield), 1) << shield;
        // Far past the end of the dash, so the landing has struck and the protections have had
        // time to lift.
        runFor(1.0f);
        EXPECT_NEAR(mpThrower->getPosition().z, word(kSmokeRecord, 4), 0.3f) << "the dash, word 4 ahead";
        EXPECT_NEAR(before[0] - health(landing), word(kSmokeRecord, c.damageWord), 0.05f) << c.level;
        EXPECT_FLOAT_EQ(health(start), before[1]) << "the start is beyond word 5 of the landing";
        for (const char* shield : kProtections)
            EXPECT_EQ(stacksOn(mpThrower, shield), 0) << shield << " after the timeline";
        EXPECT_EQ(stacksOn(mpThrower, "Buff_Ninja_004_NinjaAbilities_Payload"), 1) << "one dodge per bomb";
    }
}

TEST_F(SmokeBomb, TheDodgeBonusLastsWordTwelveBeyondTheAbility)
{
    giveThrower("BuffMarker_Ability_Ninja_001_SmokeBomb", 1);
    ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Ninja_001_SmokeBomb"), nullptr);
    Stage::play(mpThrower, "Ability_Ninja_001_SmokeBomb", nullptr);
    runFor(0.2f);
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance"), 1);
    // Brings the clock to 0.1 s before word 12, counted from the start of play, and the next step
    // to 0.2 s after it. With a word of 3 the checks fall at 0.2, 2.9 and 3.2 s.
    runFor(word(kSmokeRecord, 12) - 0.3f);
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance"), 1);
    runFor(0.3f);
    EXPECT_EQ(stacksOn(mpThrower, "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance"), 0);
}

} // namespace
} // namespace Kiv::Solvane
