// Mirefang's growl and enrage on the enemy stage, as the game builds them:
// the growl's three wave events by mode and when they come, a hard mode
// gained mid-growl changing only the later roars, and the enrage's buffs
// and its one automatic-waves event, hard mode before the waves variant;
// the wave launchers' and ambush warnings' line, shot and end by lead time
// and lane, and the dive preview and markers removing their bearers.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Behaviors/BlockFactoryOf.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEventRecorder.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/BossRoomSpawns.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::take;
using Testing::StageSteps::holds;

// The step of each frame, so a tolerance of 2.0f * kDelta means two frames, or 0.02 s. Times in
// this file are frame counts multiplied by this step, not clock readings.
constexpr float kDelta = 0.01f;

// Called twice by the fixture's constructor: once to build the stage, and once more to walk
// mAbilities and rebuild each one on the boss. An ability added here is therefore rebuilt as well,
// with no second list to keep.
StageOptions bossStage()
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Growl", "Mirefang_Enrage", "Mirefang_DiveIntoWater", "Mirefang_DiveOutOfWater"};
    options.mBuffs = {Mirefang::kHardMode,           "Buff_Boss_Mirefang_Variant_Waves",
                      "Buff_Boss_Mirefang_Enrage",   "Buff_Boss_Mirefang_EnrageModifiers",
                      "Buff_HideMesh",               "Buff_Wave_Common",
                      "Buff_Wave_Hard",              "Buff_AmbushWarning_Common",
                      "Buff_AmbushWarning_Hard",     "Buff_DivePreview",
                      "Buff_MirefangMarker_DiveIn",  "Buff_MirefangMarker_DiveOut",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_Invulnerability_Duration",
                      "Buff_Intangibility_Duration",
                      "Buff_Invulnerability",
                      "Buff_Intangibility"};
    options.mEnemiesPerTier = 2; // launchers and markers to spare: their buffs remove them
    options.mbMovable = true;
    return options;
}

// Applies one buff through a directly executed action rather than waiting for a frame.
// `firstFloat` carries the lead time for the waves and the ambush warnings, and the boss goes in
// as `instigator` there; the other callers leave both at their defaults.
void give(CActor* actor, const char* buff, float firstFloat = 0.0f, CActor* instigator = nullptr)
{
    ActionApplyBuff(ActorReference(instigator), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1,
                    firstFloat, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Answers null for a null actor, an actor without a buff set, or a buff not held. hasBuff fills in
// the net id that findByNetId then needs, so the two calls must stay in this order. The pointer is
// for reading at once, before further frames can end the buff.
const CBuff* buffOn(CActor* actor, const char* buff)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    uint64_t id = 0;
    return set && set->hasBuff(hashFnv1a(buff), &id) ? set->findByNetId(id) : nullptr;
}

// The shots the buffs fire, with the frame they fire in: a recording form
// of "BB_ShootProjectile".
struct Fired {
    // The hash of the shot's name, compared with hashFnv1a of the expected name.
    uint32_t mShot;
    uint32_t mFrame;
};
// The block factory creates the recording blocks, so they have no handle on the fixture and write
// to this one static list instead. It outlives each test, which is why a test clears it before
// giving the buff it watches.
std::vector<Fired>& fired()
{
    static std::vector<Fired> list;
    return list;
}
class RecordingShoot : public BB_ShootProjectile {
public:
    // Notes the shot, then lets the real block run, so the projectile still flies and the buff
    // goes on as usual. The shot's name hash is copied byte by byte out of the parameter's
    // payload. The entry is made before the base call and so does not depend on its result.
    int32_t execute(EvalContext& context) override
    {
        uint32_t shot = 0;
        std::memcpy(&shot, mParams.mShot.payload(), sizeof shot);
        fired().push_back({shot, Testing::levelEventFrame()});
        return BB_ShootProjectile::execute(context);
    }
};

// Drives the stage frame by frame and keeps the shared level-event frame counter in step with it.
// Events and shots are stamped with that counter, and a test turns a stamp into seconds by
// subtracting the count at its own start.
class MirefangRoars : public ::testing::Test {
protected:
    // The types and both roles are set before the stage is built. The abilities are rebuilt last,
    // so those the tests play were built with the recorder already in place. A missing boss is
    // only skipped here, because gtest's fatal assertions cannot be used in a constructor; SetUp
    // makes that check.
    MirefangRoars() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
        mpRecorder = std::make_unique<Testing::ScopedLevelEventRecorder>();
        if (CActor* boss = mpStage->enemy(kPlain))
            for (const std::string& ability : bossStage().mAbilities)
                Stage::rebuild(boss, ability.c_str());
    }
    ~MirefangRoars() override
    {
        // Left to the members' own destruction, the recorder would go first, as it is declared
        // after the stage. The explicit resets take the stage down while the recorder still
        // exists, and the roles are switched off only when both are gone.
        mpStage.reset();
        mpRecorder.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // A fatal failure here keeps the test body from running, so the tests use mpBoss without
    // checking it again. The two frames at the end let the stage run before anything is played.
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        ASSERT_NE(mpBoss, nullptr);
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mpStage->frame(kDelta);
            // Counted after the frame, so whatever reads the counter during a frame sees the
            // number of frames finished before it. A shot fired in the first frame after a start
            // therefore counts as 0.00 s, while `play` calls the end of that same frame 0.01 s.
            // The tests' tolerances of two or three frames cover the difference.
            ++Testing::levelEventFrame();
        }
    }
    // Plays the ability and answers the seconds it ran; each frame first
    // runs `during` with the seconds so far.
    float play(const char* ability, const std::function<void(float)>& during = {})
    {
        // Emptying the list makes `heard` answer for the latest play only, and mStart gives it the
        // zero point. Both must happen before the ability starts, or an event raised at once would
        // be lost or mistimed.
        Testing::raisedLevelEvents().clear();
        mStart = Testing::levelEventFrame();
        Stage::play(mpBoss, ability, mpStage->hero());
        CAbility* running = Stage::ability(mpBoss, ability);
        if (!running)
            return -1.0f;
        uint32_t frames = 0;
        run(1);
        // The limit of 2000 frames is 20 s, far above the longest ability here at 6.1 s. One that
        // never ends gives about 20.01 s and fails the caller's time check instead of hanging the
        // test. `during` is called between frames and not after the frame in which the ability
        // stops.
        while (running->isRunning() && frames < 2000) {
            if (during)
                during(float(frames + 1) * kDelta);
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    // The events raised, with their seconds from the play.
    std::vector<std::pair<uint32_t, float>> heard() const
    {
        std::vector<std::pair<uint32_t, float>> out;
        // The counter runs on from play to play, so only the difference from mStart is meaningful.
        for (const Testing::RaisedLevelEvent& raised : Testing::raisedLevelEvents())
            out.emplace_back(raised.mEvent, float(raised.mFrame - mStart) * kDelta);
        return out;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<Testing::ScopedLevelEventRecorder> mpRecorder;
    CActor* mpBoss = nullptr;
    // The frame count at which the latest play began.
    uint32_t mStart = 0;
};

TEST_F(MirefangRoars, TheGrowlCallsItsModesWavesThreeTimesTwoSecondsApart)
{
    struct Case {
        const char* mpName;
        bool mbHard;
        uint32_t mEvent;
    };
    const Case cases[] = {{"common", false, Mirefang::kGrowlWavesCommon},
                          {"hard mode", true, Mirefang::kGrowlWavesHard}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mbHard)
            give(mpBoss, Mirefang::kHardMode);
        // Hidden beforehand so that the check after the growl proves the ability itself takes the
        // buff away.
        give(mpBoss, "Buff_HideMesh");
        run(1);
        EXPECT_NEAR(play("Mirefang_Growl"), 6.1f, 3.0f * kDelta);
        EXPECT_FALSE(holds(mpBoss, "Buff_HideMesh")) << "seen again";
        const auto events = heard();
        ASSERT_EQ(events.size(), 3u);
        // Roars at 0.6, 2.6 and 4.6 s leave 1.5 s before the ability ends at 6.1 s.
        const float times[] = {0.6f, 2.6f, 4.6f};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(events[i].first, c.mEvent);
            EXPECT_NEAR(events[i].second, times[i], 2.0f * kDelta);
        }
        take(mpBoss, Mirefang::kHardMode);
        run(1);
    }
}

TEST_F(MirefangRoars, HardModeGainedMidGrowlChangesOnlyTheLaterRoars)
{
    // The buff arrives just after 1.0 s, between the roar at 0.6 s and the one at 2.6 s. One
    // common event followed by two hard ones shows that the mode is read at each roar and not once
    // at the start. The `holds` check gives the buff a single time.
    play("Mirefang_Growl", [&](float seconds) {
        if (seconds > 1.0f && !holds(mpBoss, Mirefang::kHardMode))
            give(mpBoss, Mirefang::kHardMode);
    });
    const auto events = heard();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].first, Mirefang::kGrowlWavesCommon);
    EXPECT_EQ(events[1].first, Mirefang::kGrowlWavesHard);
    EXPECT_EQ(events[2].first, Mirefang::kGrowlWavesHard);
    take(mpBoss, Mirefang::kHardMode);
}

TEST_F(MirefangRoars, TheEnrageKeepsItsBuffsAndStartsExactlyOneKindOfAutomaticWaves)
{
    struct Case {
        const char* mpName;
        bool mbHard;
        bool mbWaves;
        uint32_t mAutoWaves;
    };
    const Case cases[] = {{"plain", false, false, Mirefang::kAutoWavesCommon},
                          {"waves variant", false, true, Mirefang::kAutoWavesDanceDanceEvolution},
                          {"hard mode", true, false, Mirefang::kAutoWavesHard},
                          {"hard mode wins over the waves variant", true, true, Mirefang::kAutoWavesHard}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mbHard)
            give(mpBoss, Mirefang::kHardMode);
        if (c.mbWaves)
            give(mpBoss, "Buff_Boss_Mirefang_Variant_Waves");
        run(1);
        bool enragedAtOnce = false;
        bool modifiersBefore = true; // the modifiers not yet there before 1.2 s
        // The expected course is the enrage buff in the first frames, the modifiers and kEnraged
        // at 1.2 s, the automatic waves at 2.6 s and the end at 4.3 s.
        const float seconds = play("Mirefang_Enrage", [&](float at) {
            if (at < 0.05f)
                enragedAtOnce = holds(mpBoss, "Buff_Boss_Mirefang_Enrage");
            // Looks only until 1.15 s, a few frames short of the 1.2 s mark, so rounding cannot
            // trip it. Once false the flag stays false. Together with the later check that the
            // modifiers are held, it shows they came during the ability and not early.
            if (at < 1.15f && holds(mpBoss, "Buff_Boss_Mirefang_EnrageModifiers"))
                modifiersBefore = false;
        });
        EXPECT_NEAR(seconds, 4.3f, 3.0f * kDelta);
        EXPECT_TRUE(enragedAtOnce);
        EXPECT_TRUE(modifiersBefore);
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_Mirefang_Enrage")) << "kept after the ability";
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_Mirefang_EnrageModifiers"));
        const auto events = heard();
        // Exactly two, so a second kind of automatic waves would fail here even if the right one
        // came first.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].first, Mirefang::kEnraged);
        EXPECT_NEAR(events[0].second, 1.2f, 2.0f * kDelta);
        EXPECT_EQ(events[1].first, c.mAutoWaves);
        EXPECT_NEAR(events[1].second, 2.6f, 2.0f * kDelta);
        // The enrage buffs outlast the ability. Left on, they would make the next case see the
        // boss enraged and modified before its own play had done anything.
        for (const char* buff : {Mirefang::kHardMode, "Buff_Boss_Mirefang_Variant_Waves", "Buff_Boss_Mirefang_Enrage",
                                 "Buff_Boss_Mirefang_EnrageModifiers"})
            take(mpBoss, buff);
        run(1);
    }
}

// ---- the wave launchers, warnings and markers ---------------------------------------

TEST_F(MirefangRoars, EachWaveOrWarningShowsItsLineFiresAtItsLeadTimeAndRemovesItsBearer)
{
    // mLead is handed to the buff as its first float, and mGone counts from the same moment. A
    // wave's bearer goes 3.4 s after the lead time (0.8 gives 4.2, 0.6 gives 4.0, 0.0 gives 3.4),
    // the ambush warning's 2.0 s after it (1.7 gives 3.7). The length follows the direction: 32
    // for east-west, 28 for north-south.
    struct Case {
        const char* mpBuff;
        float mLead;
        int32_t mEastWest; // the variable of its kind
        float mLength;
        float mWidth;
        const char* mpShot; // null: none
        float mGone;
    };
    const Case cases[] = {
        {"Buff_Wave_Common", 0.8f, 1, 32.0f, 2.0f, Mirefang::kWaveShotEastWest, 4.2f},
        {"Buff_Wave_Hard", 0.6f, 0, 28.0f, 2.0f, Mirefang::kWaveShotNorthSouth, 4.0f},
        {"Buff_AmbushWarning_Hard", 1.7f, 0, 28.0f, 2.5f, nullptr, 3.7f},
        {"Buff_Wave_Common", 0.0f, 0, 28.0f, 2.0f, Mirefang::kWaveShotNorthSouth, 3.4f},
    };
    // Must precede the buffs given below, since a wave built earlier would hold the plain block
    // and leave the list empty. The plain block is registered again at the end so that later tests
    // do not record.
    registerBuildingBlock(BB_ShootProjectile::kHash, &BlockFactoryOf::buffOf<RecordingShoot>);
    const Tier tiers[] = {kNonElite, kElite1, kElite2, kNonElite};
    uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpBuff) + " " + std::to_string(c.mLead));
        // Each case uses up its launcher. The fourth returns to kNonElite, whose first enemy went
        // with the first case, and so takes the second one, at index 1.
        CActor* launcher = mpStage->enemy(tiers[n], n == 3 ? 1 : 0);
        ++n;
        ASSERT_NE(launcher, nullptr);
        const bool wave = c.mpShot != nullptr;
        LevelVariables::setInt(wave ? kScriptVar_MirefangWaveIsEastWest : kScriptVar_MirefangAmbushIsEastWest,
                               c.mEastWest);
        // The other kind's variable says the opposite: each reads its own.
        LevelVariables::setInt(wave ? kScriptVar_MirefangAmbushIsEastWest : kScriptVar_MirefangWaveIsEastWest,
                               1 - c.mEastWest);
        fired().clear();
        const uint32_t start = Testing::levelEventFrame();
        give(launcher, c.mpBuff, c.mLead, mpBoss);
        // A later change of the variable leaves this buff as it was built.
        LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, 1 - c.mEastWest);
        // No frame has run since the buff was given, so the line has to be there as soon as `give`
        // returns.
        const CBuff* line = buffOn(launcher, "Buff_AbilityWarningIndicator_Line");
        ASSERT_NE(line, nullptr);
        // A wave's line covers the lead time and 1.4 s more, an ambush's the lead time alone, and
        // both stop 0.1 s early. A lead of 0.8 gives a span of 2.2 and a line of 2.1 s; the
        // ambush's 1.7 gives 1.6 s.
        const float span = wave ? c.mLead + 1.4f : c.mLead;
        EXPECT_NEAR(line->getDuration(), span - 0.1f, 1e-4f);
        EXPECT_NEAR(line->getFloatParam1(), c.mLength, 1e-4f);
        EXPECT_NEAR(line->getFloatParam2(), 0.65f, 1e-4f);
        EXPECT_NEAR(line->getFloatParam3(), c.mWidth, 1e-4f);
        EXPECT_EQ(line->getIntParam1(), 20);
        float goneAt = -1.0f;
        for (uint32_t frame = 0; frame < 600 && goneAt < 0.0f; ++frame) {
            run(1);
            // Asks the stage again each frame instead of using `launcher`, which may point to a
            // removed actor by then. `n` has already moved on, hence n - 1 and 4 where the first
            // lookup had n and 3. If the bearer never goes, goneAt stays at -1 and the time check
            // fails.
            if (!mpStage->enemy(tiers[n - 1], n == 4 ? 1 : 0))
                goneAt = float(Testing::levelEventFrame() - start) * kDelta;
        }
        EXPECT_NEAR(goneAt, c.mGone, 2.0f * kDelta);
        if (wave) {
            ASSERT_EQ(fired().size(), 1u);
            EXPECT_EQ(fired()[0].mShot, hashFnv1a(c.mpShot));
            EXPECT_NEAR(float(fired()[0].mFrame - start) * kDelta, c.mLead, 2.0f * kDelta);
        } else {
            EXPECT_TRUE(fired().empty());
        }
    }
    registerBuildingBlock(BB_ShootProjectile::kHash, &BlockFactoryOf::buffOf<BB_ShootProjectile>);
    LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, 0);
    LevelVariables::setInt(kScriptVar_MirefangAmbushIsEastWest, 0);
}

TEST_F(MirefangRoars, AWaveRemovedBeforeItsLeadTimeFiresNothingAndKeepsItsBearer)
{
    registerBuildingBlock(BB_ShootProjectile::kHash, &BlockFactoryOf::buffOf<RecordingShoot>);
    fired().clear();
    CActor* launcher = mpStage->enemy(kNonElite);
    ASSERT_NE(launcher, nullptr);
    give(launcher, "Buff_Wave_Common", 0.8f, mpBoss);
    // 40 frames are 0.4 s, half of the 0.8 s lead. The 500 after the removal bring the total to
    // 5.4 s, well past the 4.2 s at which the full buff would have removed its bearer, so a late
    // shot or removal would still be seen.
    run(40);
    take(launcher, "Buff_Wave_Common");
    run(500);
    EXPECT_TRUE(fired().empty());
    EXPECT_NE(mpStage->enemy(kNonElite), nullptr);
    registerBuildingBlock(BB_ShootProjectile::kHash, &BlockFactoryOf::buffOf<BB_ShootProjectile>);
}

TEST_F(MirefangRoars, TheDivePreviewAndTheMarkersRemoveTheirBearersOnTime)
{
    struct Case {
        const char* mpBuff;
        Tier mTier;
        float mGone;
    };
    const Case cases[] = {{"Buff_DivePreview", kNonElite, 4.5f},
                          {"Buff_MirefangMarker_DiveIn", kElite1, 5.0f},
                          {"Buff_MirefangMarker_DiveOut", kElite2, 5.0f}};
    // Each case has a tier of its own, because the bearer is gone afterwards. The limit of 700
    // frames, 7 s, leaves room beyond the longest expected 5.0 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpBuff);
        CActor* bearer = mpStage->enemy(c.mTier);
        ASSERT_NE(bearer, nullptr);
        const uint32_t start = Testing::levelEventFrame();
        give(bearer, c.mpBuff);
        float goneAt = -1.0f;
        for (uint32_t frame = 0; frame < 700 && goneAt < 0.0f; ++frame) {
            run(1);
            if (!mpStage->enemy(c.mTier))
                goneAt = float(Testing::levelEventFrame() - start) * kDelta;
        }
        EXPECT_NEAR(goneAt, c.mGone, 2.0f * kDelta);
    }
}

// ---- the dives -------------------------------------------------------------------------

TEST_F(MirefangRoars, TheDiveGoesToTheOneWaterEdgeAndTheSurfacingLandsNearestWhereItCameUp)
{
    // One water's edge; two landings, the nearer to the edge at (6, 5).
    Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_Edge"), 10.0f, 5.0f, Mirefang::kWaterEdges);
    Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_LandingNear"), 6.0f, 5.0f, Mirefang::kLandings);
    Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_LandingFar"), -6.0f, -5.0f, Mirefang::kLandings);
    // Close to the far landing at (-6, -5) and away from the edge, so ending at (10, 5) can only
    // come from the dive's own move.
    Stage::place(mpBoss, {-5.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}); // on no landing in particular
    run(1);
    EXPECT_NEAR(play("Mirefang_DiveIntoWater"), 1.1f, 3.0f * kDelta);
    EXPECT_NEAR(mpBoss->getPosition().x, 10.0f, 0.05f);
    EXPECT_NEAR(mpBoss->getPosition().z, 5.0f, 0.05f);
    for (const char* buff : {"Buff_HideMesh", "Buff_Invulnerability_Duration", "Buff_Intangibility_Duration"})
        EXPECT_TRUE(holds(mpBoss, buff)) << buff;

    // Out again, from the far side: at the edge, then onto the nearest landing.
    Stage::place(mpBoss, {-20.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    // Given by hand to show that surfacing clears the untimed protection yet leaves the timed one
    // from the first dive. From (-20, -20) the far landing is about 20.5 away and the near one
    // about 36.1, so landing at (6, 5) proves the choice is measured from the edge and not from
    // where he stood.
    give(mpBoss, "Buff_Invulnerability");
    run(1);
    EXPECT_NEAR(play("Mirefang_DiveOutOfWater"), 1.0f, 3.0f * kDelta);
    EXPECT_NEAR(mpBoss->getPosition().x, 6.0f, 0.05f);
    EXPECT_NEAR(mpBoss->getPosition().z, 5.0f, 0.05f);
    EXPECT_FALSE(holds(mpBoss, "Buff_HideMesh"));
    EXPECT_FALSE(holds(mpBoss, "Buff_Invulnerability"));
    EXPECT_TRUE(holds(mpBoss, "Buff_Invulnerability_Duration")) << "the timed protection runs on";
}

// A room without the dives' locator groups: one Warning for each group the
// dive needs and lacks, and the boss moved nowhere. The dive into the water
// ends at once with nothing applied; the surfacing brings him back where he
// is, seen and without the untimed protection.
TEST_F(MirefangRoars, ADiveInARoomWithoutItsGroupsWarnsAndLeavesTheBossWhereHeIs)
{
    struct Case {
        const char* mpName;
        const char* mpDive;
        bool mbEdges;
        std::vector<const char*> mMissing;
    };
    // The order matters: the edge placed for the last case is not taken away within the loop, and
    // the first two cases need a room without one.
    const Case cases[] = {
        {"into the water, no edges", "Mirefang_DiveIntoWater", false, {Mirefang::kWaterEdges}},
        {"out of the water, no groups", "Mirefang_DiveOutOfWater", false, {Mirefang::kWaterEdges, Mirefang::kLandings}},
        {"out of the water, no landings", "Mirefang_DiveOutOfWater", true, {Mirefang::kLandings}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mbEdges)
            Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_Edge"), 10.0f, 5.0f, Mirefang::kWaterEdges);
        // Compares the text, as two equal literals need not share an address.
        const bool surfacing = std::strcmp(c.mpDive, "Mirefang_DiveOutOfWater") == 0;
        Stage::place(mpBoss, {-5.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
        // Surfacing has to remove these three. For the dive into the water they are not given, so
        // the same checks below show that it applied nothing.
        if (surfacing) {
            give(mpBoss, "Buff_HideMesh");
            give(mpBoss, "Buff_Invulnerability");
            give(mpBoss, "Buff_Intangibility");
        }
        run(1);
        // Opened after the set-up frame, so that only messages from the dive onwards are counted.
        Kiv::Testing::LogCapture log;
        // An ability that stops in its first frame answers 0.01 s.
        EXPECT_LE(play(c.mpDive), 3.0f * kDelta) << "the dive ends at once";
        EXPECT_NEAR(mpBoss->getPosition().x, -5.0f, 1e-3f);
        EXPECT_NEAR(mpBoss->getPosition().z, -5.0f, 1e-3f);
        for (const char* buff : {"Buff_HideMesh", "Buff_Invulnerability_Duration", "Buff_Intangibility_Duration",
                                 "Buff_Invulnerability", "Buff_Intangibility"})
            EXPECT_FALSE(holds(mpBoss, buff)) << buff;
        // Counts warnings of whatever text, so an extra one from elsewhere fails the case too; the
        // loop below then ties each missing group to its own message.
        size_t warnings = 0;
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            warnings += message.level == Kiv::Base::kLogWarning ? 1 : 0;
        EXPECT_EQ(warnings, c.mMissing.size());
        for (const char* group : c.mMissing)
            EXPECT_TRUE(log.contains(std::string(c.mpDive) + ": the room has no \"" + group + "\" locators"))
                << group;
    }
}

} // namespace
} // namespace Kiv::Solvane
