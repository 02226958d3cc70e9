// The fortune upgrades: the upgrade chance, Glimmer's boss check and dice
// amount on records of their own, and the three operations (Glimmer's
// payout for the bearer's boss kill, DoOver's dice at the run start,
// RunningStart's coins for an empty purse) on the shipped definitions.
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
using Kiv::Solvane::Testing::addUpgrade;
using Kiv::Solvane::Testing::DesignImage;

namespace {

// These names serve twice: hashed to find the shipped definitions, and as the buff names of the
// records the value tests build.
constexpr const char* kGlimmer = "Buff_PermaUpgrade_Fortune_003_Glimmer";
constexpr const char* kDoOver = "Buff_PermaUpgrade_Fortune_007_DoOver";
constexpr const char* kRunningStart = "Buff_PermaUpgrade_Fortune_012_RunningStart";

// The scripted random values and the position of the next one. They are globals because the random
// source is a plain function pointer and can carry no state.
std::vector<int> gDraws;
size_t gNextDraw = 0;
// Past the end of the list it returns 0 and leaves the position alone, so gNextDraw is the number
// of scripted values used.
int nextDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }

// Replaces the script, rewinds it and installs nextDraw. Whoever calls this must set the source
// back to null afterwards, as both fixtures' destructors do.
void useDraws(std::vector<int> values)
{
    gDraws = std::move(values);
    gNextDraw = 0;
    Kiv::Base::setRandomSource(&nextDraw);
}

class FortuneValueTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    // Done in the destructor so that the source is reset even when an assertion leaves the test
    // early.
    ~FortuneValueTest() override { Kiv::Base::setRandomSource(nullptr); }
    // Pool 0 holds only the image (a key keeps its first record otherwise).
    static bool loadAlone(const DesignImage& image)
    {
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // The cases of a test reuse one key with different values. Without the clear, every case
        // after the first would still read the first record.
        if (Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr)
            pool->clear();
        return image.load();
    }
    // Builds the context from a buff on the hero, so the buff should stay uncancelled until the
    // evaluation is over.
    EvalContext contextOn(CBuff* buff)
    {
        EvalContext context;
        context.init(buff);
        return context;
    }
};

} // namespace

TEST_F(FortuneValueTest, TheUpgradeChanceGrowsByLevelAndNeverPassesOne)
{
    constexpr uint32_t kKey = 0x5eed0001u;
    struct Case {
        float v1, v2;
        int32_t level;
        float chance;
    };
    // With V2 at 0 the chance is V1 x L, otherwise V1 + V2 x (L - 1). For 0.1, 0.05 and level 3
    // that is 0.1 + 0.05 x 2 = 0.2, while 0.1 and 0 at level 2 give 0.1 x 2 = 0.2.
    const Case cases[] = {
        {0.4f, 0.0f, 3, 1.0f},   // 1.2 capped
        {0.1f, 0.0f, 2, 0.2f},   // V1 x L
        {0.1f, 0.05f, 3, 0.2f},  // V1 + V2 x (L - 1)
        {0.1f, 0.05f, 1, 0.1f},
        {0.5f, 0.0f, 0, 0.0f},   // not bought
        {0.3f, 0.4f, 3, 1.0f},   // 1.1 capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v1 << " " << c.v2 << " L" << c.level);
        DesignImage image;
        addUpgrade(image, kKey, "Buff_Test_Chance", c.v1, c.v2);
        ASSERT_TRUE(loadAlone(image));
        // The level is the number of stacks given. Level 0 means the hero does not have the buff
        // at all, while the record is still loaded.
        CBuff* upgrade = c.level > 0 ? give(mpHero, "Buff_Test_Chance", c.level) : nullptr;
        EXPECT_FLOAT_EQ(PermaUpgrade::chance(mpHero, kKey), c.chance);
        // Taken off again so that the next case starts without this one's stacks.
        if (upgrade)
            upgrade->cancel();
    }
    Kiv::Testing::LogCapture log;
    // No record was loaded under this second key, and the chance must then be 0 rather than an
    // error.
    EXPECT_EQ(PermaUpgrade::chance(mpHero, 0x5eed0002u), 0.0f) << "a missing record";
}

TEST_F(FortuneValueTest, GlimmerClampsItsLevelPicksItsCapAndDrawsOnlyWithOne)
{
    // draw is the value the random source will hand out, dice the expected amount and draws how
    // many values must have been used.
    struct Case {
        const char* what;
        float v1, v2, v3;
        int32_t level;
        int draw;
        int32_t dice;
        size_t draws;
    };
    // In each row L' equals V1 x level, and after the clamp to 3 it picks V1, V2 or V3 as the cap.
    // Level 2 with V1 = 2 gives 4, clamped to 3, so the cap is V3 = 3 and a draw of 7 pays 7 mod 4
    // = 3.
    const Case cases[] = {
        {"a first value of 0 gives nothing, without a draw", 0.0f, 5.0f, 5.0f, 3, 9, 0, 0},
        {"not bought", 1.0f, 2.0f, 3.0f, 0, 9, 0, 0},
        {"L' = 1: 0 to V1", 1.0f, 2.0f, 3.0f, 1, 5, 1, 1},
        {"L' = 2: 0 to V2", 1.0f, 2.0f, 3.0f, 2, 5, 2, 1},
        {"L' = 4 clamps to 3: 0 to V3", 2.0f, 9.0f, 3.0f, 2, 7, 3, 1},
        {"the draw modulo cap + 1", 2.0f, 9.0f, 3.0f, 2, 4, 0, 1},
        {"a cap below 0 gives 0 without a draw", 1.0f, -2.0f, 3.0f, 2, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignImage image;
        addUpgrade(image, FortuneUpgrades::kGlimmerKey, kGlimmer, c.v1, c.v2, c.v3);
        ASSERT_TRUE(loadAlone(image));
        // The context sits on a separate buff, so the "not bought" case has one too, and the level
        // has to be found through the actor and not through the context's own buff.
        CBuff* carrier = give(mpHero, "Buff_Test_Carrier", 1);
        CBuff* upgrade = c.level > 0 ? give(mpHero, kGlimmer, c.level) : nullptr;
        EvalContext context = contextOn(carrier);
        // Set right before the evaluation, so the count starts at 0 and draws made while giving
        // the buffs are left out.
        useDraws({c.draw});
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(int32_t(FortuneUpgrades::glimmerDiceAmount(context).mBits), c.dice);
        // A result of 0 can come from a draw or from no draw at all; only this count tells the two
        // apart.
        EXPECT_EQ(gNextDraw, c.draws);
        carrier->cancel();
        if (upgrade)
            upgrade->cancel();
    }
}

TEST_F(FortuneValueTest, GlimmerPaysForChapterBossesAndOnlyTheSecondOfThePair)
{
    struct Case {
        std::vector<const char*> buffs;
        bool boss;
    };
    // Mirefang and Zorva count by their persistent buff alone. Tazlo and Wendolvast count only
    // with their own FriendDead buff as well: the other one's does not help, and FriendDead
    // without the persistent buff is not enough.
    const Case cases[] = {
        {{"Buff_Boss_Mirefang_Persistent"}, true},
        {{"Buff_Boss_Zorva_Persistent"}, true},
        {{"Buff_Boss_Tazlo_Persistent"}, false},
        {{"Buff_Boss_Tazlo_Persistent", "Buff_Boss_Tazlo_FriendDead"}, true},
        {{"Buff_Boss_Wendolvast_Persistent"}, false},
        {{"Buff_Boss_Wendolvast_Persistent", "Buff_Boss_Wendolvast_FriendDead"}, true},
        {{"Buff_Boss_Tazlo_Persistent", "Buff_Boss_Wendolvast_FriendDead"}, false},
        {{"Buff_Boss_Tazlo_FriendDead"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        std::string what;
        std::vector<CBuff*> given;
        for (const char* buff : c.buffs) {
            what += std::string(buff) + " ";
            given.push_back(give(mpOther, buff, 1));
        }
        SCOPED_TRACE(what);
        EvalContext context;
        // The check looks at the context's first actor, so this is the one that carries the boss
        // buffs.
        context.mpFirstActor = mpOther;
        EXPECT_EQ(FortuneUpgrades::glimmerBossCheck(context), c.boss);
        // All cases share the same actor, so a buff left behind would turn a later false case
        // true.
        for (CBuff* buff : given)
            if (buff)
                buff->cancel();
    }
    // A context without any actor must give false instead of following a null pointer.
    EvalContext nobody;
    EXPECT_FALSE(FortuneUpgrades::glimmerBossCheck(nobody));
}

namespace {

// Runs the operations on the shipped definitions in a host world, where FortuneValueTest builds
// its own records. Both players are on team 1; the enemies the tests add are on team 2.
class FortuneTest : public ::testing::Test {
protected:
    FortuneTest()
    {
        mpHero = mWorld.addPlayer(&mpInfo);
        mpOther = mWorld.addPlayer(&mpOtherInfo);
        for (CActor* hero : {mpHero, mpOther})
            if (hero) {
                // The buff set has to exist before grant() can find a buff on the hero.
                Kiv::Gameplay::createComponent(hero, Kiv::Gameplay::CBuffSet::sTypeIndex);
                hero->mTeam = 1;
            }
        mWorld.addLevel();
    }
    ~FortuneTest() override
    {
        // The random source and the chapter plan are global, so both are put back here or the next
        // test would inherit them.
        Kiv::Base::setRandomSource(nullptr);
        GameStatics::chapterPlan().mRooms.clear();
    }

    // Adds a shipped buff and returns the live instance, found again by name hash and net id. The
    // result is null if the definition is missing or the buff did not stay on the actor, so
    // callers assert on it.
    CBuff* grant(CActor* actor, const char* name, int32_t stacks = 1)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(actor, *descriptor, stacks);
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    // Raises the death event on one buff without harming the victim, which lets the same boss be
    // "killed" several times. The record is a local passed by address, so it is valid only during
    // this call.
    static void kill(CBuff* buff, CActor* victim, CActor* killer)
    {
        Kiv::Gameplay::DeathRecord death;
        death.mpVictim = victim;
        death.mpKiller = killer;
        buff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnActorDeath, reinterpret_cast<uint64_t>(&death), true);
    }
    // Reads statistic 29 of the run for set 0 and of the lifetime otherwise. The upgrades have to
    // keep both in step.
    float dice(int32_t set) const
    {
        return set == 0 ? mpInfo->mRunStats.getValue(29, 0) : mpInfo->mLifetimeStats.getValue(29, 0);
    }
    // Replaces the plan with a single room and points the sequence index at it, so entry 0 is the
    // current room whatever the previous case left.
    void inRoom(int32_t type, int32_t modeKind)
    {
        PlannedRoom room;
        room.mRoomType = type;
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(hashFnv1a("kRogueVar_CurrentRoomSequenceIndex"), 0);
        mWorld.setModeI32(GameModeLayout::kModeKind, modeKind);
        mWorld.addMode();
    }

    Kiv::Solvane::Testing::ContentWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    CPlayerInfo* mpOtherInfo = nullptr;
};

} // namespace

TEST_F(FortuneTest, GlimmerPaysDiceForTheBearersOwnKillOfAChapterBoss)
{
    ASSERT_NE(mpInfo, nullptr);
    // The shipped record: level 2 gives L' = 2, a cap of 2.
    CBuff* glimmer = grant(mpHero, kGlimmer, 2);
    ASSERT_NE(glimmer, nullptr);
    CActor* boss = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    CActor* grunt = mWorld.addActor(0, {4.0f, 0.0f, 0.0f}, 2);
    ASSERT_TRUE(boss && grunt);
    // This buff is all that separates the boss from the grunt in the payout's check.
    ASSERT_NE(grant(boss, "Buff_Boss_Mirefang_Persistent"), nullptr);
    struct Step {
        const char* what;
        CActor* victim;
        CActor* killer;
        int draw;
        float dice;
    };
    // The dice column is a running total, so the order matters: 5 mod 3 adds 2, 3 mod 3 adds 0 and
    // 4 mod 3 adds 1, making 3. The unpaid rows draw 2, which would show if it were paid.
    const Step steps[] = {
        {"an ordinary enemy pays nothing", grunt, mpHero, 2, 0.0f},
        {"another hero's killing blow pays nothing", boss, mpOther, 2, 0.0f},
        {"the bearer's kill of the boss: draw 5 mod 3", boss, mpHero, 5, 2.0f},
        {"again: draw 3 mod 3 pays 0", boss, mpHero, 3, 2.0f},
        {"again: draw 4 mod 3", boss, mpHero, 4, 3.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        useDraws({s.draw});
        kill(glimmer, s.victim, s.killer);
        EXPECT_EQ(dice(0), s.dice);
        EXPECT_EQ(dice(1), s.dice) << "both sets";
        // The payload lasts 0.1 s: gone before the next kill.
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a("Buff_PermaUpgrade_Fortune_003_Glimmer_Payload")) : 0;
        // No time passes in this loop, so the payload is cancelled by hand; otherwise it would
        // still be there at the next kill.
        if (CBuff* payload = id ? set->findByNetId(id) : nullptr) {
            EXPECT_FLOAT_EQ(payload->getDuration(), 0.1f);
            payload->cancel();
        }
    }
}

TEST_F(FortuneTest, DoOverResetsAndRefillsTheDiceAtTheRunStart)
{
    ASSERT_NE(mpInfo, nullptr);
    // The shipped record: one die per level.
    struct Case {
        int32_t level;
        float dice;
    };
    for (const Case& c : {Case{1, 1.0f}, Case{3, 3.0f}}) {
        SCOPED_TRACE(c.level);
        // The two sets start at different values, 7 and 9, neither an expected result. Adding
        // instead of resetting would give 8 and 10 at level 1.
        mpInfo->mRunStats.setValue(29, 0, 7.0f);
        mpInfo->mLifetimeStats.setValue(29, 0, 9.0f);
        CBuff* doOver = grant(mpHero, kDoOver, c.level);
        ASSERT_NE(doOver, nullptr);
        EXPECT_EQ(dice(0), 7.0f) << "nothing before the run starts";
        doOver->raiseEvent(hashFnv1a("LevelLogic_Run_Start"), 0, true);
        EXPECT_EQ(dice(0), c.dice);
        EXPECT_EQ(dice(1), c.dice);
        doOver->cancel();
    }
}

TEST_F(FortuneTest, RunningStartPaysOnlyAnEmptyPurseInAType2RoomOfAKind1Mode)
{
    ASSERT_NE(mpInfo, nullptr);
    // Two levels at 25 coins each give the 50 expected below.
    CBuff* start = grant(mpHero, kRunningStart, 2);
    ASSERT_NE(start, nullptr);
    struct Case {
        const char* what;
        int32_t roomType, modeKind;
        float coins;
        bool pays;
    };
    // The first two rows meet all three conditions, and each later row breaks exactly one, so a
    // failure names the condition.
    const Case cases[] = {
        {"empty purse, type 2, kind 1", 2, 1, 0.0f, true},
        {"a negative purse counts as empty", 2, 1, -3.0f, true},
        {"coins already", 2, 1, 1.0f, false},
        {"another room type", 0, 1, 0.0f, false},
        {"another mode kind", 2, 5, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inRoom(c.roomType, c.modeKind);
        mpInfo->mRunStats.setValue(0, 0, c.coins);
        // Created anew for each case, so it holds only the applies this run start causes.
        Kiv::Solvane::Testing::AppliedBuffs applies;
        start->raiseEvent(hashFnv1a("LevelLogic_Run_Start"), 0, true);
        // Collects every payout and not just the first, so the comparison with a single 50 also
        // catches a coin buff applied twice.
        std::vector<int32_t> paid;
        for (const auto& apply : applies.mApplies)
            if (apply.mBuffHash == hashFnv1a("Buff_Currency_Gained_FromRunningStart"))
                paid.push_back(apply.mIntParam1);
        // The shipped record: 25 coins per level.
        EXPECT_EQ(paid, c.pays ? std::vector<int32_t>{50} : std::vector<int32_t>{});
    }
}

// The record keys hash the upgrade's name between asterisks and without the Buff_ prefix, unlike
// the buff names at the top.
TEST(FortuneRecords, TheStatedKeysNameTheShippedRecordsOfTheirUpgrades)
{
    EXPECT_EQ(FortuneUpgrades::kGlimmerKey, hashFnv1a("*PermaUpgrade_Fortune_003_Glimmer*"));
    EXPECT_EQ(FortuneUpgrades::kDoOverKey, hashFnv1a("*PermaUpgrade_Fortune_007_DoOver*"));
    EXPECT_EQ(FortuneUpgrades::kRunningStartKey, hashFnv1a("*PermaUpgrade_Fortune_012_RunningStart*"));
}
