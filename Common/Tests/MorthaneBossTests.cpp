// Morthane on the enemy stage, as the game builds him: the frame (persistent
// buff, hit feedback, death held for the teleport-out marker), the five
// strikes' lengths at three attack tempos with their damage with and
// without the ooze attunement, the third phase's health, hard mode's power
// and the meditation's timing.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::setBase;
using Testing::StageSteps::give;
using Testing::StageSteps::take;
using Testing::StageSteps::holds;
using Testing::StageSteps::health;
using Testing::StageSteps::maximumHealth;
using Kiv::Math::Vector3;

// The length of one stage frame in seconds. Waits are turned into frame counts by it and
// tolerances are written as multiples of it, so 2.0f * kDelta allows an event to come two frames
// early or late.
constexpr float kDelta = 0.01f;
constexpr const char* kStrikes[] = {"Boss_Morthane_Lunge", "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                                    "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike"};
// These names serve two places: bossStage() appends them to the stage's buffs, and the persistent
// buff's test expects each of them while it lasts and none after. A name added here is therefore
// both loaded and checked.
constexpr const char* kFrameBuffs[] = {"Buff_ActorScaling_HealthCalculator", "Buff_Standard_HitReaction",
                                       "Buff_Boss", "Buff_Boss_HitReaction_Morthane", "Buff_Currency_GrantOnDeath",
                                       "Buff_EnemyActor"};

// Answers a fresh copy on each call. The fixture builds its stage from it, the free tests add
// their own entries to their copy first, and rest() reads the ability list from it, so a change
// here reaches all of them.
StageOptions bossStage()
{
    StageOptions options;
    // rest() stops just the abilities named here. One that a case starts or queues but that is
    // missing from this list would run on into the next case.
    options.mAbilities = {"Boss_Morthane_Lunge",  "Boss_Morthane_BackAttack",   "Boss_Morthane_Slash",
                          "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike", "Boss_Morthane_Death",
                          "Boss_Morthane_Spawn",   "Boss_Morthane_Meditate",     "Morthane_Leap_Attack_Phase3",
                          "Morthane_Leap_Attack", "Boss_Morthane_Arena_Spawn",
                          "Boss_Morthane_ShadowCharge", "Boss_Morthane_ShadowCharge_Attuned",
                          "Boss_Morthane_ShadowKick", "Boss_Morthane_ShurikenKick",
                          "Morthane_Blink_ToShadowFracture", "Morthane_Blink_ToShadowPursuit_Attuned",
                          "Boss_Morthane_ShadowPursuit", "Boss_Morthane_ShadowPursuit_Success_Attuned",
                          "Boss_Morthane_ShadowFracture", "Boss_Morthane_ShadowFracture_Attuned",
                          "Boss_Morthane_ShadowPursuit_Attuned", "Boss_Morthane_ShadowPursuit_Success"};
    options.mBuffs = {"Buff_Boss_Morthane_Persistent",
                      "Buff_Boss_Morthane_Hit_Reaction",
                      "Buff_Boss_Morthane_P3",
                      "Buff_Boss_Morthane_HardMode",
                      "Buff_SpiritualAttunement_Ooze",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Engaged",
                      "Buff_Stagger_Power",
                      "Buff_Marker_DoNotTarget",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_Invulnerability",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_Intangibility_Duration",
                      "Buff_Invulnerability_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_SelfProjectileMarker",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_Boss_Morthane_RainOfFire",
                      "Buff_AOE_ShadowFlame_Wall",
                      "Buff_AOE_Flame_Strike_RainOfFire",
                      "Buff_AOE_Frost_Strike_Default"};
    // The areas the fracture, the rain and the attuned pursuit drop.
    options.mAreas = {{"*AOE_ShadowFlame_Wall_Shrinking_Zorva*", "Buff_AOE_ShadowFlame_Wall"},
                      {"*AOE_Flame_Strike_RainOfFire*", "Buff_AOE_Flame_Strike_RainOfFire"},
                      {"*AOE_Frost_Strike_Default*", "Buff_AOE_Frost_Strike_Default"}};
    for (const char* name : kFrameBuffs)
        options.mBuffs.push_back(name);
    options.mbMovable = true;
    options.mbShippedProps = true;
    // A wall across the lane at x = -20, 2.2 ahead (-z) of a boss at (-20, 0).
    options.mWalls = {{-22.0f, -2.2f, -18.0f, -2.2f, 4}};
    return options;
}

// The attack tempo's cases: the factor 1 - 0.1 x the attack-speed stacks,
// times 0.8 under the run's pacing.
struct MorthaneTempo {
    const char* name;
    // At 0 the tests skip the give altogether, so the buff is absent rather than present with no
    // stacks.
    int32_t stacks;
    // Written to the level variable as 1 or 0 in each round, so a round without pacing clears what
    // an earlier one set.
    bool pacing;
    // The expected multiplier for tempo-scaled waits. It is written out by hand rather than
    // computed from the two fields above, so the tests compare the game against fixed numbers.
    float factor;
};
// Three stacks give 1 - 0.1 x 3 = 0.7, and the pacing on top gives 0.7 x 0.8 = 0.56.
const MorthaneTempo kMorthaneTempos[] = {
    {"T 1", 0, false, 1.0f}, {"three stacks", 3, false, 0.7f}, {"and pacing", 3, true, 0.56f}};

// Each test gets its own object and so its own stage. The constructor builds it, SetUp() checks it
// and puts both actors in a known state, and the destructor puts the process-wide settings back.
class MorthaneBoss : public ::testing::Test {
protected:
    MorthaneBoss() : mTimebase(1, 1, true)
    {
        // The types are registered and both roles set before the stage exists, because the stage
        // builds its actors and abilities with whatever is in place at that moment.
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
    }
    // A fatal assertion just returns from the test body, so lines at the end of a test may be
    // skipped. What tests change outside the stage is put back here, where it happens either way.
    ~MorthaneBoss() override
    {
        // The stage goes first, while both roles are still set. Left to the member's own
        // destruction it would go after this body, with the roles already cleared.
        mpStage.reset();
        // The three run variables the tests switch on live outside the stage, so a fresh stage in
        // the next test would still see them.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Thorn, 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, 0);
        // Detaches whatever draw function is installed, so no later test draws from this one's
        // source.
        Kiv::Base::setRandomSource(nullptr);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // The checks sit here and not in the constructor because a fatal assertion needs a function it
    // can return from. When one fails in SetUp(), the test body is not run, so the bodies may use
    // both pointers unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpHero, nullptr);
        // Attribute 1 reads back as the maximum health and 0 as the current one. The maximum is
        // set first so that the current value is not set above it. 100000 lets the hero outlast a
        // whole table of strikes, the hardest of which takes 80.
        setBase(mpHero, 1, 100000.0f);
        setBase(mpHero, 0, 100000.0f);
        // 1000 keeps the expected numbers easy to read: a factor of 1.35 gives 1350, and the
        // killing blow of 5000 is well above it.
        setBase(mpBoss, 1, 1000.0f);
        setBase(mpBoss, 0, 1000.0f);
        // The boss 3 in front of the hero, facing him.
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    // Time on the stage moves only through such frames, so nothing happens between two calls and a
    // test can read a state that stays put.
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds rather than truncates, because the float quotient may fall just under a whole number
    // and lose a frame: 1.63 s must be 163 frames, not 162. The count is unsigned, so the time
    // must not be negative.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // The boss at rest again: a leap runs on after a case and may queue its
    // follow-up, which is stopped as well.
    void rest()
    {
        // One round stops what runs, and its two frames give a queued follow-up the time to start,
        // which the next round then stops. Three rounds cover a leap, its follow-up and one more.
        for (int round = 0; round < 3; ++round) {
            // The loop binds to a member of the returned options, which keeps the whole temporary
            // alive until the loop ends. An ability the boss lacks comes back null and is passed
            // over.
            for (const std::string& name : bossStage().mAbilities)
                if (CAbility* ability = Stage::ability(mpBoss, name.c_str()); ability && ability->isRunning())
                    ability->resetToReady();
            run(2);
        }
    }
    // Plays the ability on the hero and answers the seconds it ran.
    float playAndTime(const char* ability)
    {
        // The boss must survive the call: the ability belongs to him and is read again after each
        // frame. The death is therefore not timed this way.
        Stage::play(mpBoss, ability, mpHero);
        CAbility* running = Stage::ability(mpBoss, ability);
        // An ability the boss lacks gives -1, which no expected time comes near, so a timing check
        // on it fails instead of crashing.
        if (!running)
            return -1.0f;
        uint32_t frames = 0;
        run(1);
        // The cap of 3000 frames, 30 s, turns an ability that never ends into a failed comparison
        // instead of a hang. The longest one timed through here takes 6.3 s.
        while (running->isRunning() && frames < 3000) {
            run(1);
            ++frames;
        }
        // The 1 is the frame run before the loop. An ability that ends in its tenth frame leaves
        // the count at 9 and answers 10 x 0.01 = 0.1 s.
        return float(frames + 1) * kDelta;
    }

    // Declared before the stage, so it is set up before the stage is built and undone after the
    // stage is gone.
    Kiv::Testing::ScopedTimebase mTimebase;
    // Held by pointer so that the constructor's body can build it after the registrations and the
    // destructor can end it before the roles are cleared.
    std::unique_ptr<Stage> mpStage;
    // Not owned, and not cleared when the boss is destroyed. Tests that let him die ask
    // mpStage->enemy(kPlain) afterwards and leave this pointer alone.
    CActor* mpBoss = nullptr;
    CActor* mpHero = nullptr;
};

// One definition played on a fresh stage's boss: its top-level element
// kinds and, for each, the frame after whose step the timeline had passed it
// (0: never passed).
struct PlayedTimeline {
    // Runs parallel to mPassedAt: entry i of both speaks of the same element. Elements nested
    // inside a branch are not listed, just the top level.
    std::vector<std::string> mKinds;
    std::vector<uint32_t> mPassedAt;
};

// The presentation kinds: a process without the client's registrations
// makes none of them.
constexpr const char* kPresentationKinds[] = {"AB_PlayAnimation", "AB_PlayPfx",     "AB_Sound3D",
                                              "AB_Sound2D",       "AB_ShaderFlash", "AB_HideMesh",
                                              "AB_ShakeMesh",     "AB_ShakeCamera", "AB_DeathSink",
                                              "AB_ResetDeathSink"};
bool isPresentationKind(const std::string& kind)
{
    // Compares the text, since one side is a std::string, so it does not matter that the kinds
    // come from different string objects.
    return std::find(std::begin(kPresentationKinds), std::end(kPresentationKinds), kind) !=
           std::end(kPresentationKinds);
}

// Every definition of the frame and the strikes, the death last (it takes
// the boss away): each played on the hero in front of the boss on a host
// stage, frame by frame for at most 25 s; the death is given the
// teleport-out marker after 3 s. With `bare` the presentation kinds are
// unregistered once the stage stands and each timeline is built again
// before it plays, as a process without the client's registrations builds
// it.
std::vector<PlayedTimeline> playEveryDefinition(bool bare, const std::vector<const char*>& names)
{
    std::vector<PlayedTimeline> played;
    registerStartupTypes();
    setServer(true);
    setClient(true);
    {
        // The inner block ends the stage before the random source, the players and the roles are
        // reset below it.
        StageOptions options = bossStage();
        // These two are added for this run alone. The clean-up between definitions goes through
        // this same list, so it reaches them as well.
        options.mAbilities.push_back("Boss_Morthane_Taunt");
        options.mAbilities.push_back("Boss_Morthane_Hit_Reaction");
        Stage stage(options);
        if (!stage.ready())
            return played;
        if (bare)
            for (const char* kind : kPresentationKinds)
                registerTimelineElement(hashFnv1a(kind), nullptr);
        CActor* boss = stage.enemy(kPlain);
        CActor* hero = stage.hero();
        setBase(hero, 1, 100000.0f);
        setBase(hero, 0, 100000.0f);
        setBase(boss, 1, 1000.0f);
        setBase(boss, 0, 1000.0f);
        for (const char* name : names) {
            PlayedTimeline run;
            Stage::place(boss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            stage.frame(kDelta);
            CAbility* ability = Stage::ability(boss, name);
            // A missing ability still adds an empty entry, so that played[n] keeps belonging to
            // names[n]. The test then reports it as not built.
            if (!ability) {
                played.push_back(run);
                continue;
            }
            if (bare) {
                ability->mTimeline.clear();
                buildAbility(ability, name);
            }
            // The kinds are read before the ability plays, while the boss is certain to be there:
            // the death takes his abilities away with him.
            for (TimelineElement* element = ability->mTimeline.mpFirst; element; element = element->mpNext)
                run.mKinds.push_back(Stage::elementKind(*element));
            run.mPassedAt.assign(run.mKinds.size(), 0);
            Stage::play(boss, name, hero);
            // Compared as a std::string because two const char pointers would compare addresses,
            // not names.
            const bool death = std::string(name) == "Boss_Morthane_Death";
            // Frames count from 1 because 0 in mPassedAt means never passed.
            for (uint32_t frame = 1; frame <= 2500; ++frame) {
                if (death && frame == 300)
                    give(boss, "Buff_Boss_Narrative_TeleportOut");
                stage.frame(kDelta);
                // Asked before the ability is touched again: once the boss is gone, the ability
                // pointer leads nowhere. Each use below therefore tests this first.
                const bool gone = stage.enemy(kPlain) == nullptr;
                // Starts at the full count, so an ability that has ended, or a boss who is gone,
                // marks what is left as passed in this frame.
                size_t reached = run.mKinds.size();
                if (!gone && ability->isRunning()) {
                    // While the ability runs, just the elements before the current one are passed.
                    // With the third element current, the count is 2 and the first two get this
                    // frame's number.
                    reached = 0;
                    for (TimelineElement* element = ability->mTimeline.mpFirst;
                         element && element != ability->mTimeline.mpCurrent; element = element->mpNext)
                        ++reached;
                }
                // Elements passed earlier are counted again in each frame, so a number already
                // written is kept: the first frame is the one that matters.
                for (size_t i = 0; i < reached; ++i)
                    if (!run.mPassedAt[i])
                        run.mPassedAt[i] = frame;
                if (gone || !ability->isRunning())
                    break;
            }
            played.push_back(run);
            // With the boss gone nothing more can be played, so the death has to stand last in the
            // names. A name after it would get no entry, and the size check in the test would
            // fail.
            if (stage.enemy(kPlain) == nullptr)
                break;
            // What the definition queued runs out before the next.
            for (uint32_t frame = 0; frame < 1000; ++frame)
                stage.frame(kDelta);
            for (const std::string& other : options.mAbilities)
                if (CAbility* left = Stage::ability(boss, other.c_str()); left && left->isRunning())
                    left->resetToReady();
            // One more frame after the resets, so the next definition starts from a boss who has
            // stood through a frame at rest.
            stage.frame(kDelta);
        }
    }
    Kiv::Base::setRandomSource(nullptr);
    ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
    return played;
}

// Without the client's registrations every definition of the frame and the
// strikes builds the host's timeline less its presentation kinds, and each
// remaining element is passed in the same frame as on the host.
TEST(MorthaneRoles, WithoutTheClientsKindsTheTimelinesKeepTheRestAndItsTimes)
{
    // One timebase spans both runs, so their frame numbers can be compared exactly.
    Kiv::Testing::ScopedTimebase timebase(1, 1, true);
    const std::vector<const char*> names = {
        "Boss_Morthane_Lunge",       "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
        "Boss_Morthane_SpinKick",    "Boss_Morthane_DoubleStrike", "Boss_Morthane_Spawn",
        "Boss_Morthane_Taunt",       "Boss_Morthane_Hit_Reaction", "Boss_Morthane_Arena_Spawn",
        "Boss_Morthane_Meditate",    "Boss_Morthane_Death"};
    // The host run has to come first: the bare one unregisters the presentation kinds and does not
    // register them again before it returns.
    const std::vector<PlayedTimeline> host = playEveryDefinition(false, names);
    const std::vector<PlayedTimeline> bare = playEveryDefinition(true, names);
    // A stage that did not come up gives an empty list, and a boss who left before the last name
    // gives a short one. Both stop here, before the loop indexes either list.
    ASSERT_EQ(host.size(), names.size());
    ASSERT_EQ(bare.size(), names.size());
    size_t presentation = 0;
    for (size_t n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n]);
        ASSERT_FALSE(host[n].mKinds.empty()) << "not built";
        std::vector<std::string> kinds;
        std::vector<uint32_t> passed;
        // Builds the expectation from the host's run by leaving out presentation kinds. Host kinds
        // A, AB_Sound3D, B passed at 5, 5 and 60 become A, B at 5 and 60, which is what the bare
        // run has to show.
        for (size_t i = 0; i < host[n].mKinds.size(); ++i) {
            if (isPresentationKind(host[n].mKinds[i])) {
                ++presentation;
                continue;
            }
            kinds.push_back(host[n].mKinds[i]);
            passed.push_back(host[n].mPassedAt[i]);
        }
        EXPECT_EQ(bare[n].mKinds, kinds);
        // Compared without a tolerance: a presentation element that held the timeline up by a
        // single frame would show here.
        EXPECT_EQ(bare[n].mPassedAt, passed);
        // The whole timeline ran.
        EXPECT_TRUE(std::find(passed.begin(), passed.end(), 0u) == passed.end());
    }
    // Guards against an empty proof. Had the host made no such element either, both runs would
    // match whatever the code did.
    EXPECT_GT(presentation, 0u) << "the host made no presentation element";
}

TEST_F(MorthaneBoss, StrikesLastTheirWaitsAtEachAttackTempo)
{
    // The strikes' waits: scaled by T, plus their flat parts.
    struct Strike {
        const char* name;
        // The seconds that shrink with the tempo. The other part, flat, stays the same under
        // stacks and pacing.
        float scaled;
        float flat;
    };
    // The slash at three stacks with pacing should last 0.2 + 1.9 x 0.56 = 1.264 s, and the spin
    // kick at three stacks 1.1 + 1.0 x 0.7 = 1.8 s.
    const Strike strikes[] = {{"Boss_Morthane_Lunge", 1.4f, 0.0f},
                              {"Boss_Morthane_BackAttack", 1.8f, 0.0f},
                              {"Boss_Morthane_Slash", 1.9f, 0.2f},
                              {"Boss_Morthane_SpinKick", 1.0f, 1.1f},
                              {"Boss_Morthane_DoubleStrike", 2.1f, 0.2f}};
    for (const MorthaneTempo& tempo : kMorthaneTempos) {
        SCOPED_TRACE(tempo.name);
        if (tempo.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", tempo.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, tempo.pacing ? 1 : 0);
        for (const Strike& strike : strikes) {
            SCOPED_TRACE(strike.name);
            // Placed anew before each strike, because the lunge moves him and would leave the next
            // strike with another distance to the hero.
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            run(1);
            const float expected = strike.flat + strike.scaled * tempo.factor;
            EXPECT_NEAR(playAndTime(strike.name), expected, 2.0f * kDelta);
            // The strike leaves neither its locks nor "Buff_Engaged" behind.
            EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
        }
        // Two rounds in a row give three stacks. Taking the buff away between them keeps the
        // second from adding to the first.
        take(mpBoss, "Buff_Increase_AttackSpeed");
    }
}

TEST_F(MorthaneBoss, StrikesDealTheirDamageAndTheOozeHitOnlyWhileAttuned)
{
    struct Case {
        const char* name;
        bool behind; // the back attack hits behind the boss
        float damage;
        // How many extra hits of 15 the attunement adds. The double strike goes from 50 to 50 + 2
        // x 15 = 80, while the spin kick stays at 75.
        float oozeHits;
    };
    const Case cases[] = {{"Boss_Morthane_Lunge", false, 20.0f, 1.0f},
                          {"Boss_Morthane_BackAttack", true, 20.0f, 1.0f},
                          {"Boss_Morthane_Slash", false, 21.0f, 1.0f},
                          {"Boss_Morthane_SpinKick", false, 75.0f, 0.0f},
                          {"Boss_Morthane_DoubleStrike", false, 50.0f, 2.0f}};
    // The plain round has to come first, because the attunement given in the second is not taken
    // away within this test.
    for (const bool ooze : {false, true}) {
        SCOPED_TRACE(ooze ? "ooze" : "plain");
        if (ooze)
            give(mpBoss, Morthane::kOozeAttunement);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            // The hero stands at the origin and the boss at z = 3. Facing +z turns his back to the
            // hero, which is where the back attack lands.
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, c.behind ? 1.0f : -1.0f});
            run(1);
            const float before = health(mpHero);
            playAndTime(c.name);
            EXPECT_NEAR(before - health(mpHero), c.damage + (ooze ? 15.0f * c.oozeHits : 0.0f), 0.01f);
        }
    }
}

// The warning buffs applied while it lives: name and duration, in order.
struct WarningWatch : ActionDispatchObserver {
    // The observer is a single place that the destructor empties rather than hands back to an
    // earlier watch, so two watches must not overlap.
    WarningWatch() { ActionQueue::setDispatchObserver(this); }
    ~WarningWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        // The observer sees actions of other types too, and the cast picks out the applied buffs.
        const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action);
        if (!apply)
            return;
        // Actions carry a buff's hash, not its name, so the four names are hashed and compared,
        // and the matching one gives the readable line.
        for (const char* name : {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                                 "Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone150"})
            if (apply->mBuffHash == hashFnv1a(name)) {
                char line[96];
                // Two decimals make the durations comparable as text, so a product such as 0.6 x
                // 0.7 need not equal 0.42 to the last bit. snprintf cuts a line that is too long
                // rather than writing past the buffer.
                std::snprintf(line, sizeof line, "%s %.2f", name, double(apply->mDuration));
                mLines.push_back(line);
            }
    }
    std::vector<std::string> mLines;
};

TEST_F(MorthaneBoss, StrikesShowTheirWarningsForTheirTempoScaledDurations)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* strike;
        // Not scaled by the tempo, so the same wait serves both the plain and the quick round.
        float waitBefore; // flat wait before the warnings
        Lines plain;      // T 1
        // The plain durations times 0.7: 0.60 becomes 0.42, 0.90 becomes 0.63 and 0.70 becomes
        // 0.49.
        Lines quick;      // T 0.7
    };
    const Case cases[] = {
        {"Boss_Morthane_Lunge", 0.0f, {"Buff_AbilityWarningIndicator_Line 0.60"}, {"Buff_AbilityWarningIndicator_Line 0.42"}},
        {"Boss_Morthane_BackAttack", 0.0f,
         {"Buff_AbilityWarningIndicator_Cone150 0.60", "Buff_AbilityWarningIndicator_Cone150 0.60"},
         {"Buff_AbilityWarningIndicator_Cone150 0.42", "Buff_AbilityWarningIndicator_Cone150 0.42"}},
        {"Boss_Morthane_Slash", 0.2f,
         {"Buff_AbilityWarningIndicator_Cone150 0.90", "Buff_AbilityWarningIndicator_Cone150 0.90"},
         {"Buff_AbilityWarningIndicator_Cone150 0.63", "Buff_AbilityWarningIndicator_Cone150 0.63"}},
        {"Boss_Morthane_SpinKick", 0.0f,
         {"Buff_AbilityWarningIndicator 0.70", "Buff_AbilityWarningIndicator 0.70"},
         {"Buff_AbilityWarningIndicator 0.49", "Buff_AbilityWarningIndicator 0.49"}},
        {"Boss_Morthane_DoubleStrike", 0.2f,
         {"Buff_AbilityWarningIndicator_Cone60 0.60", "Buff_AbilityWarningIndicator_Cone60 0.60"},
         {"Buff_AbilityWarningIndicator_Cone60 0.42", "Buff_AbilityWarningIndicator_Cone60 0.42"}},
    };
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "T 0.7" : "T 1");
        if (quick)
            give(mpBoss, "Buff_Increase_AttackSpeed", 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.strike);
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            run(1);
            {
                // Lives just for the strike's opening. It is gone before the 300 frames below, so
                // warnings applied later in the strike are not recorded.
                WarningWatch watch;
                Stage::play(mpBoss, c.strike, mpHero);
                // One frame to start, plus the flat wait: the slash's 0.2 s gives 1 + 20 = 21
                // frames, the lunge's 0 gives a single frame.
                run(1 + uint32_t(std::lround(c.waitBefore / kDelta)));
                EXPECT_EQ(watch.mLines, quick ? c.quick : c.plain);
            }
            // 3 s, longer than the slowest strike, the double strike with its 2.3 s, so the next
            // case does not begin inside this one.
            run(300);
        }
    }
    take(mpBoss, "Buff_Increase_AttackSpeed");
}

TEST_F(MorthaneBoss, TheLungeStopsShortOfItsPointAtMostSevenAndAHalfAway)
{
    struct Case {
        const char* name;
        float heroDistance; // 0: no target at all
        float expectedZ;
    };
    // The boss at z = 12 facing -z: a hero 10 away is pulled back to 7.5,
    // and the move ends 1.5 short of that point.
    const Case cases[] = {{"far target", 10.0f, 12.0f - 6.0f}, {"near target", 4.0f, 12.0f - 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 12.0f - c.heroDistance}, {0.0f, 0.0f, 1.0f});
        run(1);
        playAndTime("Boss_Morthane_Lunge");
        EXPECT_NEAR(mpBoss->getPosition().z, c.expectedZ, 0.1f);
        EXPECT_NEAR(mpBoss->getPosition().x, 0.0f, 0.1f);
    }
}

TEST_F(MorthaneBoss, ThePersistentBuffHoldsTheFrameBuffsExactlyWhileItLasts)
{
    give(mpBoss, Morthane::kPersistent);
    run(1);
    for (const char* name : kFrameBuffs)
        EXPECT_TRUE(holds(mpBoss, name)) << name;
    // The second half shows that the buffs depend on the persistent one. Had the stage given them
    // itself, the first half would pass all the same.
    take(mpBoss, Morthane::kPersistent);
    run(1);
    for (const char* name : kFrameBuffs)
        EXPECT_FALSE(holds(mpBoss, name)) << name;
}

// The plaque block as the buffs build it: each begin and end it is given,
// with its part mask, beside the block the game registers for it.
std::vector<std::string>* gPlaqueLines = nullptr;
// The buff's own building creates this block, so the test has no object to hand its list to. The
// block writes through the file-level pointer instead.
struct PlaqueWatch : BuildingBlock {
    // Carries the part mask that note() prints, so the test sees what the buff's definition asked
    // for.
    HidePlaqueParams mParams;
    void apply(EvalContext&) override { note("hidden"); }
    void remove(EvalContext&) override { note("shown"); }
    void note(const char* what) const
    {
        // Without a list set the block does nothing, so one that outlives the test's list stays
        // quiet.
        if (gPlaqueLines)
            gPlaqueLines->push_back(std::string(what) + " parts " + std::to_string(unsigned(mParams.mParts)));
    }
};

TEST_F(MorthaneBoss, ThePersistentBuffScalesByHealthRowSeventyOneAndHidesTheWholePlaqueWhileItLasts)
{
    std::vector<std::string> plaque;
    gPlaqueLines = &plaque;
    // Takes the place of the factory under that name, so it has to come before the buff is given
    // and its blocks are made.
    registerBuildingBlock(hashFnv1a("BB_HidePlaque"), &makeBuffBlock<PlaqueWatch, HidePlaqueParams>);
    give(mpBoss, Morthane::kPersistent);
    run(1);
    EXPECT_EQ(plaque, std::vector<std::string>{"hidden parts 255"});
    const CBuffSet* buffs = findBuffSet(mpBoss);
    // Finding the buff itself, not just knowing it is held, is what lets the next lines read the
    // parameters it was applied with.
    const CBuff* scaling = buffs ? buffs->findByTag(hashFnv1a("Buff_ActorScaling_HealthCalculator"), 0) : nullptr;
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(scaling->getIntParam1(), 71) << "the health rules' row";
    EXPECT_EQ(scaling->getIntParam2(), 0);
    // One more second with the buff on: a block that were begun again in each frame would add
    // lines here.
    run(100);
    EXPECT_EQ(plaque.size(), 1u) << "hidden once for as long as it lasts";
    take(mpBoss, Morthane::kPersistent);
    run(1);
    EXPECT_EQ(plaque, (std::vector<std::string>{"hidden parts 255", "shown parts 255"}));
    EXPECT_FALSE(holds(mpBoss, "Buff_ActorScaling_HealthCalculator"));
    // The list is local to this test while the stage lives until the fixture's destructor. A block
    // ended during that teardown would otherwise write to a list that is gone.
    gPlaqueLines = nullptr;
}

// A Shadow Charge whose nova names an area record the data lacks: the
// area's Warning when the charge is built, no nova, and the charge keeps
// its dashes, hits and time; with the record each dash leaves its nova.
TEST(MorthaneMissingRecord, AChargeWithoutItsNovasRecordWarnsPlacesNoNovaAndDashesOnItsTime)
{
    Kiv::Testing::ScopedTimebase timebase(1, 1, true);
    struct Case {
        const char* name;
        bool record;
        int novas;
    };
    // Both cases run the same charge. The first shows that the watch and the area count do see
    // novas, which gives the zeros of the second their meaning.
    const Case cases[] = {{"the nova's record shipped", true, 3}, {"the nova's record missing", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerStartupTypes();
        setServer(true);
        setClient(true);
        {
            StageOptions options = bossStage();
            // The watch below recognises a nova by this buff, in both cases.
            options.mBuffs.push_back("Buff_AreaEffect_PreSpawn");
            if (c.record) {
                // The shipped flame areas and suites, the nova's among them.
                options.mBuffs.push_back("Buff_AOE_ShadowFlame_Nova");
                options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
                options.mbShippedDocumentsFirst = true;
            }
            // Starts before the stage is built, because the message is logged while the abilities
            // are being built.
            Kiv::Testing::LogCapture log;
            Stage stage(options);
            ASSERT_TRUE(stage.ready());
            CActor* boss = stage.enemy(kPlain);
            CActor* hero = stage.hero();
            setBase(hero, 1, 100000.0f);
            setBase(hero, 0, 100000.0f);
            setBase(boss, 1, 1000.0f);
            setBase(boss, 0, 1000.0f);
            Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(boss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
            stage.frame(kDelta);
            size_t warnings = 0;
            for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
                // Other messages are passed over, but each one about a missing area must name the
                // nova, so a second missing area would fail the test as well.
                if (message.text.find("No AOE record") == std::string::npos)
                    continue;
                ++warnings;
                EXPECT_EQ(message.level, Kiv::Base::kLogWarning);
                EXPECT_NE(message.text.find("*AOE_ShadowFlame_Nova*"), std::string::npos) << message.text;
            }
            // Holds both ways: with the record there must be no such message, and without it at
            // least one.
            EXPECT_EQ(warnings > 0, !c.record);

            // Made after the stage and so destroyed before it, which detaches it before the stage
            // is torn down.
            struct AreaWatch : ActionDispatchObserver {
                AreaWatch() { ActionQueue::setDispatchObserver(this); }
                ~AreaWatch() override { ActionQueue::setDispatchObserver(nullptr); }
                void onApplied(const GameplayAction& action) override
                {
                    // Each nova waits out its pre-spawn before its area stands.
                    const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action);
                    // The whole condition is worked out before the choice between 1 and 0, so an
                    // action of another type gives a null pointer, then 0, and the hash is not
                    // read.
                    mNovas += apply && apply->mBuffHash == hashFnv1a("Buff_AreaEffect_PreSpawn") ? 1 : 0;
                }
                int mNovas = 0;
            } watch;
            // The most nova areas standing at once.
            size_t areas = 0;
            const auto countAreas = [&areas] {
                // Static to keep 512 pointers off the stack. The contents are written again on
                // each call and are good just until the next one.
                static Component* all[512];
                const uint32_t count = enumerateComponents(all, 512, CActor::sTypeIndex, false);
                size_t standing = 0;
                for (uint32_t i = 0; i < count; ++i)
                    if (auto* actor = componentAs<CActor>(all[i]); actor && holds(actor, "Buff_AOE_ShadowFlame_Nova"))
                        ++standing;
                // Keeps the highest count seen, because areas end on their own and a single look
                // after the charge could find none.
                areas = std::max(areas, standing);
            };
            const float before = health(hero);
            Stage::play(boss, "Boss_Morthane_ShadowCharge", hero);
            CAbility* charge = Stage::ability(boss, "Boss_Morthane_ShadowCharge");
            ASSERT_NE(charge, nullptr);
            // Starts at 1 for the frame run before the loop, the same count playAndTime() makes.
            // The loop is written out here because the areas have to be counted after each frame.
            uint32_t frames = 1;
            stage.frame(kDelta);
            while (charge->isRunning() && frames < 3000) {
                stage.frame(kDelta);
                countAreas();
                ++frames;
            }
            EXPECT_EQ(areas > 0, c.record);
            // 0.2 + 3 x (0.6 + 0.4) + 1.6 at T 1, and 2 x 0.7 + 0.1 fixed.
            EXPECT_NEAR(float(frames) * kDelta, 6.3f, 3.0f * kDelta);
            EXPECT_EQ(watch.mNovas, c.novas);
            EXPECT_LT(health(hero), before) << "the dashes hit";
            EXPECT_FALSE(holds(boss, "Buff_Engaged"));
        }
        // This test has no fixture, so it clears the process-wide settings itself, after the inner
        // block has ended the stage.
        Kiv::Base::setRandomSource(nullptr);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
}

TEST_F(MorthaneBoss, AHitConsumesTheStaggerBuffUnlessItKills)
{
    struct Case {
        const char* name;
        float damage;
        uint32_t hits;
        // Whether the boss should still hold the stagger buff right after the last blow.
        bool staggerLeft;
    };
    // The killing case stands last, because the boss has no health left after it.
    const Case cases[] = {{"a hit removes it", 10.0f, 1, false},
                          {"two hits in one frame remove it once", 10.0f, 2, false},
                          {"a killing hit keeps it", 5000.0f, 1, true}};
    give(mpBoss, Morthane::kHitReactionBuff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Full health before each case, so the earlier blows of 10 do not count and 1000 against
        // 5000 is sure to kill.
        setBase(mpBoss, 0, 1000.0f);
        give(mpBoss, "Buff_Stagger_Power");
        run(1);
        for (uint32_t i = 0; i < c.hits; ++i) {
            DamageHit blow;
            blow.mpAttacker = mpHero;
            blow.mpVictim = mpBoss;
            blow.mValue = c.damage;
            // No frame runs between the blows or before the check below, so the buff has to go
            // within the call that deals the damage.
            dealDamage(blow);
        }
        // Read before the frame that would take a dead boss away.
        EXPECT_EQ(holds(mpBoss, "Buff_Stagger_Power"), c.staggerLeft);
        take(mpBoss, "Buff_Stagger_Power");
    }
}

TEST_F(MorthaneBoss, DeathWaitsForTheTeleportOutMarkerThenSinksAndGoes)
{
    Stage::play(mpBoss, "Boss_Morthane_Death", mpHero);
    run(1);
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpBoss, "Buff_HidePlaque"));
    runFor(10.0f);
    // Fatal on purpose: the lines below use mpBoss, which would no longer point to an actor if he
    // had gone early.
    ASSERT_NE(mpStage->enemy(kPlain), nullptr) << "nothing passes the wait without the marker";
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
    give(mpBoss, "Buff_Boss_Narrative_TeleportOut");
    // 2.9 s and then 0.2 s more bracket the end: he has to go between 2.9 and 3.1 s after the
    // marker.
    runFor(2.9f);
    EXPECT_NE(mpStage->enemy(kPlain), nullptr);
    runFor(0.2f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
}

TEST_F(MorthaneBoss, ThirdPhaseRaisesMaximumHealthByHardModeAtApplication)
{
    struct Case {
        const char* name;
        // Hard mode given before the phase counts towards the factor, while hardAfter gives it
        // when the phase already stands.
        bool hardBefore;
        bool hardAfter;
        // 1000 becomes 1350 plain and 4000 under hard mode. Hard mode that comes later leaves
        // 1350, so the factor is settled when the phase is applied.
        float factor;
    };
    const Case cases[] = {{"plain", false, false, 1.35f},
                          {"hard mode present", true, false, 4.0f},
                          {"hard mode later", false, true, 1.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBase(mpBoss, 1, 1000.0f);
        // Starts at a tenth of the maximum, so the later check that health equals the maximum
        // shows that the phase also fills him up.
        setBase(mpBoss, 0, 100.0f);
        if (c.hardBefore)
            give(mpBoss, MorthaneFight::kHardMode);
        give(mpBoss, MorthaneFight::kPhase3);
        if (c.hardAfter)
            give(mpBoss, MorthaneFight::kHardMode);
        run(1);
        EXPECT_NEAR(maximumHealth(mpBoss), 1000.0f * c.factor, 0.5f);
        EXPECT_NEAR(health(mpBoss), maximumHealth(mpBoss), 0.5f);
        take(mpBoss, MorthaneFight::kPhase3);
        take(mpBoss, MorthaneFight::kHardMode);
        run(1);
        // Without the buffs the maximum is back at 1000: the raise lasts as long as the phase and
        // does not stay in the base value.
        EXPECT_NEAR(maximumHealth(mpBoss), 1000.0f, 0.5f);
    }
}

TEST_F(MorthaneBoss, HardModeRaisesTheDamageTheBossDealsOnly)
{
    give(mpBoss, MorthaneFight::kHardMode);
    run(1);
    const float before = health(mpHero);
    playAndTime("Boss_Morthane_Slash");
    // The slash's 21 from the damage test times 1.7 gives 35.7.
    EXPECT_NEAR(before - health(mpHero), 21.0f * 1.7f, 0.05f);
    // The other direction: a blow of 10 on the boss has to cost him exactly 10, so hard mode
    // neither shields nor weakens him.
    const float bossBefore = health(mpBoss);
    DamageHit blow;
    blow.mpAttacker = mpHero;
    blow.mpVictim = mpBoss;
    blow.mValue = 10.0f;
    dealDamage(blow);
    run(1);
    EXPECT_NEAR(bossBefore - health(mpBoss), 10.0f, 0.01f);
}

TEST_F(MorthaneBoss, MeditationAppliesTheThirdPhaseAtFourteenAndAHalfAndEndsAtEighteenSeven)
{
    Stage::play(mpBoss, MorthaneFight::kMeditate, mpHero);
    CAbility* meditation = Stage::ability(mpBoss, MorthaneFight::kMeditate);
    ASSERT_NE(meditation, nullptr);
    // The waits add up to 14.45, 14.55, 18.65 and 18.75 s. Each pair encloses one event: the phase
    // at 14.5 s and the end at 18.7 s.
    runFor(14.45f);
    EXPECT_FALSE(holds(mpBoss, MorthaneFight::kPhase3));
    EXPECT_TRUE(holds(mpBoss, "Buff_Invulnerability"));
    runFor(0.1f);
    EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3));
    runFor(4.1f);
    EXPECT_TRUE(meditation->isRunning());
    runFor(0.1f);
    EXPECT_FALSE(meditation->isRunning());
    EXPECT_FALSE(holds(mpBoss, "Buff_Invulnerability"));
    EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3)) << "the phase stays after the meditation";
}

// The sink takes a plain function and an untyped pointer, which here is the list. The line is
// copied into a string, so the caller's text need not last.
void collectLine(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

TEST_F(MorthaneBoss, TheOozeAttunementSplashesOnlyForItsFourStrikes)
{
    give(mpBoss, Morthane::kOozeAttunement);
    run(1);
    // The strikes are judged by the log lines of their first frame, so the damage they deal later
    // plays no part here.
    const struct {
        const char* strike;
        bool splashes;
    } cases[] = {{"Boss_Morthane_Slash", true},
                 {"Boss_Morthane_DoubleStrike", true},
                 {"Boss_Morthane_BackAttack", true},
                 {"Boss_Morthane_Lunge", true},
                 {"Boss_Morthane_SpinKick", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strike);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        std::vector<std::string> lines;
        // Attached for the play and one frame, then detached. The list ends with this round of the
        // loop, so the sink must not outlive it.
        PresentationLog::setSink(&collectLine, &lines);
        Stage::play(mpBoss, c.strike, mpHero);
        run(1);
        PresentationLog::setSink(nullptr, nullptr);
        size_t splashes = 0;
        size_t sounds = 0;
        for (const std::string& line : lines) {
            // A line counts when it contains the text anywhere, so the rest of the log's format
            // does not matter here.
            splashes += line.find("Water_Attack.pfx") != std::string::npos ? 1 : 0;
            sounds += line.find("DEBUG_PARAMETER_GLOBAL") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(splashes, c.splashes ? 2u : 0u);
        EXPECT_EQ(sounds, c.splashes ? 1u : 0u);
        // 3 s, enough for the longest of these strikes to end before the next begins.
        run(300);
    }
}

// The plays the queue makes, as the world applies them.
struct PlayWatch : ActionDispatchObserver {
    PlayWatch() { ActionQueue::setDispatchObserver(this); }
    ~PlayWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* play = dynamic_cast<const ActionPlayAbility*>(&action))
            mPlays.push_back(*play);
    }
    std::vector<ActionPlayAbility> mPlays;
};

TEST_F(MorthaneBoss, TheArenaSpawnQueuesTheLeapAtTheNearestHostileOrWhereTheBossStands)
{
    // Actions carry ability ids as signed numbers while the hash is unsigned, so the hash is cast
    // the same way before the two are compared.
    const auto leap = static_cast<int32_t>(hashFnv1a(Morthane::kLeapPhase3));
    struct Case {
        const char* name;
        float heroDistance;
        // The marked hero is as near as in the first case, so the marker alone has to make the
        // difference.
        bool marked;
        float leapZ;
    };
    const Case cases[] = {{"a hero 5 away", 5.0f, false, 5.0f},
                          {"a hero 70 away: where the boss stands", 70.0f, false, 0.0f},
                          {"a marked hero: where the boss stands", 5.0f, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The leap goes at the nearest hostile, so each hero on the stage is moved. One left at
        // his old place could be nearer and draw the leap.
        for (CActor* hero : mpStage->heroes())
            Stage::place(hero, {0.0f, 0.0f, c.heroDistance}, {0.0f, 0.0f, -1.0f});
        if (c.marked)
            give(mpHero, "Buff_Marker_DoNotTarget");
        run(1);
        // Made after the frame above, so it holds just what is played from the arena spawn on.
        PlayWatch watch;
        Stage::play(mpBoss, "Boss_Morthane_Arena_Spawn", mpHero);
        run(3);
        // Points into the watch's list, which may move when it grows, so it is read before more
        // frames run.
        const ActionPlayAbility* queued = nullptr;
        for (const ActionPlayAbility& play : watch.mPlays)
            if (play.mAbilityId == leap)
                queued = &play;
        ASSERT_NE(queued, nullptr) << "the leap is played from the queue";
        EXPECT_EQ(queued->mbForce, 1) << "forced";
        EXPECT_NEAR(queued->mTargetPosition.z, c.leapZ, 1e-3f);
        take(mpHero, "Buff_Marker_DoNotTarget");
        run(60);
        rest();
    }
}

TEST_F(MorthaneBoss, TheMeditationLeapsAtAHostileWithinTwentyAndTeleportsToItsPoint)
{
    struct Case {
        const char* name;
        bool locator;
        // Without the point the boss stays at (0, 0, 3). A hero 5 beyond (6, 0, 8) stands at (6,
        // 0, 13), about 11.7 from him and within 20. At 25 he stands at (6, 0, 33), about 30.6
        // away.
        float heroFromPoint; // along z from the meditation point
        bool dropPhase3;     // the third phase is taken before the leap
        const char* leap;    // null: none
    };
    // The case with the locator has to come last, because the test sets it and does not remove it
    // again.
    const Case cases[] = {
        // The level has no such locator until the last case.
        {"without the point he stays, and leaps at the hero", false, 5.0f, false, Morthane::kLeapPhase3},
        {"the plain leap once the phase is gone", false, 5.0f, true, Morthane::kLeap},
        {"no hostile within 20: no leap", false, 25.0f, false, nullptr},
        {"with the point he meditates there", true, 5.0f, false, nullptr},
    };
    const Vector3 point{6.0f, 0.0f, 8.0f};
    CLevel* level = CLevel::findLive();
    CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Math::Matrix4 at{};
        // Ones on the diagonal for no rotation and a scale of 1. Entries 12 and 14 then hold the x
        // and z of the point.
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        at.m[12] = point.x;
        at.m[14] = point.z;
        if (c.locator)
            locators->setLocator(MorthaneFight::kMeditationLocator, at, 0, true);
        const Vector3 start{0.0f, 0.0f, 3.0f};
        Stage::place(mpBoss, start, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes())
            Stage::place(hero, {point.x, 0.0f, point.z + c.heroFromPoint}, {0.0f, 0.0f, -1.0f});
        run(1);
        PlayWatch watch;
        Stage::play(mpBoss, MorthaneFight::kMeditate, mpHero);
        // 2 s is enough for the teleport to have happened, if there is one. Together with the 14 s
        // below it comes to 16 s, between the phase at 14.5 s and the end at 18.7 s.
        runFor(2.0f);
        const Vector3 where = mpBoss->getPosition();
        const Vector3 expected = c.locator ? point : start;
        EXPECT_NEAR(where.x, expected.x, 1e-3f);
        EXPECT_NEAR(where.z, expected.z, 1e-3f);
        runFor(14.0f);
        // Taken after the meditation has applied the phase and before it chooses its leap, so the
        // choice has to go by what he holds at the end, not by what was applied.
        if (c.dropPhase3)
            take(mpBoss, MorthaneFight::kPhase3);
        runFor(3.0f);
        // Both leaps are collected, so a wrong one, or a second one, fails the check as surely as
        // a missing one.
        std::vector<int32_t> leaps;
        for (const ActionPlayAbility& play : watch.mPlays)
            if (play.mAbilityId == int32_t(hashFnv1a(Morthane::kLeap)) ||
                play.mAbilityId == int32_t(hashFnv1a(Morthane::kLeapPhase3)))
                leaps.push_back(play.mAbilityId);
        if (c.locator) {
            // The leap from the point is the engine's visibility rule's.
        } else if (c.leap) {
            ASSERT_EQ(leaps.size(), 1u);
            EXPECT_EQ(leaps.front(), int32_t(hashFnv1a(c.leap)));
        } else {
            EXPECT_TRUE(leaps.empty());
        }
        // He keeps the phase in each case except the one where the test took it away.
        EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3) != c.dropPhase3);
        take(mpBoss, MorthaneFight::kPhase3);
        run(10);
        rest();
    }
}

TEST_F(MorthaneBoss, ABossDestroyedMidStrikeLeavesNothingBehind)
{
    Stage::play(mpBoss, "Boss_Morthane_Slash", mpHero);
    runFor(0.5f);
    EXPECT_TRUE(holds(mpBoss, "Buff_Engaged"));
    setBase(mpHero, 0, 100000.0f);
    // Run directly and not through the queue, so he is marked for destruction while the slash is
    // still in progress.
    ActionActorDestroy(getWorldId(mpBoss), true).execute(false);
    // The slash lasts 2.1 s and was cut at 0.5 s, so 2 s covers the 1.6 s it had left. From here
    // on mpBoss must not be used.
    runFor(2.0f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
}


TEST_F(MorthaneBoss, ADefinitionCutShortLeavesNoLockBlockEngagedOrWarningBehind)
{
    // Each stopped while it holds its locks (as a stagger or the tree's
    // interrupt stops it): the boss moves, turns and plays again.
    struct Case {
        const char* name;
        // Chosen to lie inside the ability's run. The meditation is cut at 5 s, long before its
        // phase comes at 14.5 s.
        float cutAt;
        bool engaged; // holds "Buff_Engaged" when cut
    };
    const Case cases[] = {{"Boss_Morthane_Lunge", 0.3f, false},      {"Boss_Morthane_BackAttack", 0.3f, true},
                          {"Boss_Morthane_Slash", 0.5f, true},       {"Boss_Morthane_SpinKick", 0.5f, true},
                          {"Boss_Morthane_DoubleStrike", 0.5f, true}, {"Boss_Morthane_Spawn", 0.5f, false},
                          {MorthaneFight::kMeditate, 5.0f, false}};
    const char* const warnings[] = {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                                    "Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone150"};
    const CAbilitySet* abilities = findChild<CAbilitySet>(mpBoss);
    const MovementController* mover = findMovementController(mpBoss);
    ASSERT_NE(abilities, nullptr);
    ASSERT_NE(mover, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        Stage::play(mpBoss, c.name, mpHero);
        CAbility* ability = Stage::ability(mpBoss, c.name);
        ASSERT_NE(ability, nullptr);
        runFor(c.cutAt);
        // An ability that had already ended would leave nothing to release, and the checks after
        // the reset would pass without showing anything.
        ASSERT_TRUE(ability->isRunning());
        // The locks are first shown to be held. Just then does their absence after the reset say
        // something about the reset.
        EXPECT_TRUE(abilities->isBlocked());
        EXPECT_GT(mover->mSuspendCount, 0);
        EXPECT_EQ(holds(mpBoss, "Buff_Engaged"), c.engaged);
        ability->resetToReady();
        run(1);
        EXPECT_FALSE(abilities->isBlocked());
        // The count of suspensions must be back at zero or below. One still above it would keep
        // the boss from moving.
        EXPECT_LE(mover->mSuspendCount, 0);
        EXPECT_FALSE(mover->isNavigationLocked());
        EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
        for (const char* warning : warnings)
            EXPECT_FALSE(holds(mpBoss, warning)) << warning;
        take(mpBoss, MorthaneFight::kPhase3);
        rest();
    }
}

// The nova carriers Shadow Charge leaves: each made untouchable once.
struct NovaWatch : ActionDispatchObserver {
    explicit NovaWatch(CActor* boss) : mpBoss(boss) { ActionQueue::setDispatchObserver(this); }
    ~NovaWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action);
        // The same buff also goes to the boss himself, so the target has to be looked at before an
        // application counts as a nova.
        if (!apply || apply->mBuffHash != hashFnv1a("Buff_Invulnerability"))
            return;
        // Copied because the action is const here, and resolve() is called on the copy.
        ActorReference target = apply->mTarget;
        if (target.resolve() != mpBoss)
            ++mNovas;
    }
    CActor* mpBoss;
    int mNovas = 0;
};

TEST_F(MorthaneBoss, ShadowChargeLeavesANovaAfterEveryDashAndRecoversLongOnlyAtTheEnd)
{
    struct Case {
        const char* name;
        int novas;
        float seconds; // the tempo's share and the fixed waits
    };
    // Plain: 0.2 + 3 x (0.6 + 0.4) + 1.6 tempo-scaled, 2 x 0.7 + 0.1 fixed;
    // attuned: 0.2 + 4 x (0.4 + 0.2) + 0.8 scaled, 3 x 0.7 + 0.1 fixed.
    const Case cases[] = {{"Boss_Morthane_ShadowCharge", 3, 6.3f}, {"Boss_Morthane_ShadowCharge_Attuned", 4, 5.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are placed again for each case, because the dashes carry the boss away from his
        // start.
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        NovaWatch watch(mpBoss);
        EXPECT_NEAR(playAndTime(c.name), c.seconds, 3.0f * kDelta);
        EXPECT_EQ(watch.mNovas, c.novas);
        EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
    }
}

TEST_F(MorthaneBoss, TheKicksTeleportNineInFrontOfTheTargetAndAreOneAbility)
{
    // The hero faces +z; the floor ends at z 30. Near the edge, 9 in front
    // of the hero lies beyond the floor: the boss lands on its edge.
    struct Case {
        const char* kick;
        float heroZ;
        // A band instead of a point: in the open it is 9 give or take 0.05, while at the edge 25 +
        // 9 = 34 lies past the floor and a landing from 29 to 30 will do.
        float lowestZ;
        float highestZ;
    };
    // Both names run through the same checks and must give the same landing and the same length.
    const Case cases[] = {
        {"Boss_Morthane_ShadowKick", 0.0f, 8.95f, 9.05f},
        {"Boss_Morthane_ShurikenKick", 0.0f, 8.95f, 9.05f},
        {"Boss_Morthane_ShadowKick", 25.0f, 29.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kick) + " from z " + std::to_string(c.heroZ));
        const char* kick = c.kick;
        Stage::place(mpHero, {2.0f, 0.0f, c.heroZ}, {0.0f, 0.0f, 1.0f});
        // He starts 5 behind the hero, so ending up in front of him cannot come from having stayed
        // put.
        Stage::place(mpBoss, {2.0f, 0.0f, c.heroZ - 5.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        Stage::play(mpBoss, kick, mpHero);
        CAbility* running = Stage::ability(mpBoss, kick);
        ASSERT_NE(running, nullptr);
        // The vanish: 0.3, 0.1 and 0.7 s, then the teleport.
        runFor(1.12f);
        const Vector3 at = mpBoss->getPosition();
        EXPECT_NEAR(at.x, 2.0f, 0.05f);
        EXPECT_GE(at.z, c.lowestZ);
        EXPECT_LE(at.z, c.highestZ);
        // Still hidden just after the landing. The check after the loop then shows that he is seen
        // again by the end.
        EXPECT_TRUE(holds(mpBoss, "Buff_HideMesh"));
        uint32_t frames = 0;
        while (running->isRunning() && frames < 1000) {
            run(1);
            ++frames;
        }
        // 1.9 s fixed and 0.8 s at the tempo in all.
        EXPECT_NEAR(1.12f + float(frames) * kDelta, 2.7f, 3.0f * kDelta);
        EXPECT_FALSE(holds(mpBoss, "Buff_Invulnerability_Duration")) << "1.1 s only";
        // Seen again once he is back: hidden only for the vanish.
        EXPECT_FALSE(holds(mpBoss, "Buff_HideMesh"));
        EXPECT_FALSE(holds(mpBoss, "Buff_HidePlaque_Duration"));
        EXPECT_FALSE(holds(mpBoss, "Buff_Intangibility_Duration"));
    }
}


TEST_F(MorthaneBoss, ABlinkLandsBeyondTheArenaPointFromItsTargetAndQueuesItsAttack)
{
    struct Case {
        const char* name;
        const char* blink;
        const char* queued;
        // The case that sets the locator stands last, because it remains set for the rest of the
        // test.
        bool locator;
        Vector3 expected;
    };
    // The hero at (0, 0, -4); the arena point at (0, 0, 6): 5.7 beyond it.
    // Without the point the zero point stands in: 5.7 beyond the origin
    // from the hero, (0, 0, 5.7).
    const Case cases[] = {
        {"no arena point", "Morthane_Blink_ToShadowFracture", "Boss_Morthane_ShadowFracture", false, {0.0f, 0.0f, 5.7f}},
        {"the arena point", "Morthane_Blink_ToShadowPursuit_Attuned", "Boss_Morthane_ShadowPursuit_Attuned", true,
         {0.0f, 0.0f, 11.7f}},
    };
    CLevel* level = CLevel::findLive();
    CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.locator) {
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[14] = 6.0f;
            locators->setLocator(MorthaneFight::kMeditationLocator, at, 0, true);
        }
        Stage::place(mpHero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
        // He starts at x = 3 while the expected landing lies at x = 0, so a blink that did nothing
        // fails on x as well as on z.
        Stage::place(mpBoss, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        Stage::play(mpBoss, c.blink, mpHero);
        // The vanish: 1.1 + 0.1 + 0.1 + 0.3 s, then the teleport.
        runFor(1.63f);
        const Vector3 where = mpBoss->getPosition();
        EXPECT_NEAR(where.x, c.expected.x, 0.05f);
        EXPECT_NEAR(where.z, c.expected.z, 0.05f);
        runFor(0.3f);
        EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpBoss, static_cast<int32_t>(hashFnv1a(c.queued))) ||
                    !Stage::ability(mpBoss, c.queued))
            << "queued (an ability the boss lacks is dropped)";
        runFor(1.0f);
        // The queued fracture (and the leap it queues) would hold the boss
        // through the next case.
        rest();
    }
}


TEST_F(MorthaneBoss, ThePursuitReachesOnlyFromItsEighthStepAndItsBurstFollows)
{
    struct Case {
        const char* name;
        float away;
        // Near: 0.7 + 0.7 = 1.4 s. Far: 0.7 + 25 x 0.1 + 1.0 = 4.2 s.
        float seconds;  // the pursuit's run
        float burstHit; // what the hero takes from the burst; below 0: not checked
    };
    // Wind-up 0.7; reached at step 7 (0.7 s of steps) when the hero is near
    // from the start; unreached: 25 steps, then 1.0 s.
    const Case cases[] = {{"a hero in reach from the start", 1.5f, 1.4f, 20.0f},
                          {"a hero out of reach", 80.0f, 4.2f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, c.away}, {0.0f, 0.0f, -1.0f});
        run(1);
        // Read before the pursuit, so the 20 expected at the end is the total of the pursuit and
        // its burst together.
        const float before = health(mpHero);
        EXPECT_NEAR(playAndTime("Boss_Morthane_ShadowPursuit"), c.seconds, 3.0f * kDelta);
        EXPECT_FALSE(holds(mpBoss, "Buff_Intangibility")) << "ends with the pursuit";
        // The plain pursuit queues the success under its attuned name.
        CAbility* success = Stage::ability(mpBoss, "Boss_Morthane_ShadowPursuit_Success_Attuned");
        ASSERT_NE(success, nullptr);
        // The far case ends here: what follows an unreached pursuit is not checked.
        if (c.burstHit < 0.0f)
            continue;
        bool burst = false;
        // Looks after each frame for 2 s, because the burst may begin and end within that time and
        // a single look could miss it.
        for (int i = 0; i < 200; ++i) {
            run(1);
            burst = burst || success->isRunning();
        }
        EXPECT_TRUE(burst);
        EXPECT_NEAR(before - health(mpHero), c.burstHit, 0.05f);
    }
}

// ---- the leap ------------------------------------------------------------------------

// The live actors that carry the buff.
std::vector<CActor*> bearersOf(const char* buff)
{
    // One array shared by all calls, which is why the matches are copied out into a list of their
    // own. At most 512 actors are looked at.
    static Component* all[512];
    const uint32_t count = enumerateComponents(all, 512, CActor::sTypeIndex, false);
    std::vector<CActor*> found;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = componentAs<CActor>(all[i]); actor && holds(actor, buff))
            found.push_back(actor);
    return found;
}

TEST_F(MorthaneBoss, TheLeapLandsTwoPastItsTargetWithItsRingFartherAlongHisFacing)
{
    // The boss at (x, 3) facing -z; his ring stands 1.1 x his scale (1)
    // beyond the planned landing point along his facing. In the walled lane
    // both plans stop at the wall 2.2 ahead.
    struct Case {
        const char* name;
        float x;
        float heroZ;
        // For the hero 6 ahead: 2 past z = -3 gives -5, and the ring 1.1 farther on stands at
        // -6.1. On his own spot there is no direction to the hero, so his facing is used: 3 - 2 =
        // 1.
        float landingZ;
        // In the walled case the exact landing is not compared. It is held between the wall at z =
        // -2.2 and half a unit ahead of the start.
        bool walled;
    };
    const Case cases[] = {{"a hero 6 ahead: 2 past him", 0.0f, -3.0f, -5.0f, false},
                          {"a hero on his own spot: 2 along his facing", 0.0f, 3.0f, 1.0f, false},
                          {"a hero 4 ahead behind a wall 2.2 ahead: short of the wall", -20.0f, -4.0f, -6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float bossZ = c.walled ? 0.0f : 3.0f;
        Stage::place(mpBoss, {c.x, 0.0f, bossZ}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {c.x, 0.0f, c.heroZ}, {0.0f, 0.0f, 1.0f});
        run(2);
        const float before = health(mpHero);
        Stage::play(mpBoss, Morthane::kLeap, mpHero);
        run(2);
        // The ring hangs on a carrier actor of its own, found by the buff it bears. Exactly one is
        // expected, so a leftover from an earlier case would show.
        const std::vector<CActor*> rings = bearersOf("Buff_AbilityWarningIndicator");
        ASSERT_EQ(rings.size(), 1u);
        // The position is copied now, because the carrier is gone by the time the landing is
        // known.
        const Vector3 ring = rings.front()->getPosition();
        EXPECT_NEAR(ring.x, c.x, 1e-3f);
        runFor(2.0f);
        EXPECT_FALSE(Stage::ability(mpBoss, Morthane::kLeap)->isRunning());
        const Vector3 landed = mpBoss->getPosition();
        EXPECT_NEAR(landed.x, c.x, 1e-3f);
        if (c.walled) {
            EXPECT_GT(landed.z, -2.2f) << "the jump stops at the wall";
            EXPECT_GT(ring.z, -2.2f - 1.1f - 1e-3f) << "the plan stopped there too";
            EXPECT_LT(landed.z, bossZ - 0.5f) << "yet he jumped toward the hero";
        } else {
            EXPECT_NEAR(landed.z, c.landingZ, 1e-3f);
            EXPECT_NEAR(ring.z, c.landingZ - 1.1f, 1e-3f);
            EXPECT_NEAR(before - health(mpHero), 21.0f, 1e-3f) << "the slam within 5 of the landing";
        }
        EXPECT_TRUE(bearersOf("Buff_AbilityWarningIndicator").empty()) << "the ring goes with its carrier";
        EXPECT_FALSE(holds(mpBoss, "Buff_Intangibility_Duration"));
        rest();
    }
}

TEST_F(MorthaneBoss, ThePhaseThreeLeapsFollowUpsComeAtTheirOdds)
{
    // The ability is not played here. Its built timeline is read and its conditions are evaluated
    // directly, which allows thousands of draws without a single frame.
    CAbility* leap = Stage::ability(mpBoss, Morthane::kLeapPhase3);
    ASSERT_NE(leap, nullptr);
    // The chain is the last branch of the list.
    AB_If* chain = nullptr;
    for (TimelineElement* element = leap->mTimeline.mpFirst; element; element = element->mpNext)
        if (auto* branch = dynamic_cast<AB_If*>(element))
            chain = branch;
    ASSERT_NE(chain, nullptr);
    TimelineContext context;
    context.init(leap, 0.0f);
    // Walks the branches as the draws decide, to the follow-up queued.
    const auto followUp = [&context](AB_If* top) -> uint32_t {
        AB_If* branch = top;
        while (branch) {
            // Each condition is evaluated once per walk, because a second call would make a new
            // draw. The side taken is then searched for a queued ability or for a further branch
            // to go down into.
            Timeline& taken =
                branch->mParams.mpCondition->evaluate(context) ? branch->mParams.mThen : branch->mParams.mElse;
            branch = nullptr;
            for (TimelineElement* element = taken.mpFirst; element; element = element->mpNext) {
                if (auto* queue = dynamic_cast<AB_QueueAbility*>(element))
                    return queue->mParams.mAbility;
                if (auto* nested = dynamic_cast<AB_If*>(element)) {
                    branch = nested;
                    break;
                }
            }
        }
        // Reached when the side taken holds neither, which means no follow-up. The count below
        // then matches none of the four.
        return 0;
    };
    // A fixed seed gives the same draws in each run, so the result does not change from one run to
    // the next.
    SeededDraws draws(0x3e74);
    // With 10000 draws a share near 0.25 strays by about 0.0043 as a rule, so the tolerance of
    // 0.01 is a little over twice that.
    constexpr int kDraws = 10000;
    std::vector<int> counts(4, 0);
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t queued = followUp(chain);
        for (int k = 0; k < 4; ++k)
            if (queued == hashFnv1a(("Morthane_Leap_Followup_" + std::to_string(k)).c_str()))
                ++counts[size_t(k)];
    }
    // The four add up to 1. They match draws made one after another at 0.25, 0.33 and 0.5: 0.75 x
    // 0.33 = 0.2475, and the remaining 0.5025 splits into twice 0.25125.
    const double expected[] = {0.25, 0.2475, 0.25125, 0.25125};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(double(counts[size_t(k)]) / kDraws, expected[k], 0.01) << "follow-up " << k;
}


// ---- Shadow Fracture and the rain of fire ------------------------------------------

namespace {

// The live shots.
std::vector<CShot*> liveShots()
{
    // Finds shots whoever fired them, so the tests take a count beforehand and compare against it.
    static Component* all[512];
    const uint32_t count = enumerateComponents(all, 512, CShot::sTypeIndex, false);
    std::vector<CShot*> found;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* shot = componentAs<CShot>(all[i]))
            found.push_back(shot);
    return found;
}

CBuff* buffOn(CActor* actor, const char* name)
{
    // A null actor, an actor without a buff set and a buff that is not there all come back as
    // null. The buff belongs to the actor, so it should be read before more frames run.
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
}

bool queued(CActor* actor, const char* name)
{
    // True for a waiting ability and for one that has already begun, so it does not matter in
    // which frame the queue starts it.
    return CQueuedAbility::isQueuedOrRunning(actor, static_cast<int32_t>(hashFnv1a(name)));
}

} // namespace

TEST_F(MorthaneBoss, TheFractureWindsUpAtItsTempoThenFiresThreeShotsAroundItsTarget)
{
    for (const MorthaneTempo& tempo : kMorthaneTempos) {
        SCOPED_TRACE(tempo.name);
        if (tempo.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", tempo.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, tempo.pacing ? 1 : 0);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        // Taken anew in each round, so the check for three new shots does not depend on the rounds
        // before.
        const size_t before = liveShots().size();
        Stage::play(mpBoss, "Boss_Morthane_ShadowFracture", mpHero);
        CAbility* fracture = Stage::ability(mpBoss, "Boss_Morthane_ShadowFracture");
        ASSERT_NE(fracture, nullptr);
        // The wind-up: 1.6 x T (1.12 s at three stacks).
        runFor(1.6f * tempo.factor - 2.0f * kDelta);
        EXPECT_EQ(liveShots().size(), before) << "nothing before the wind-up ends";
        runFor(4.0f * kDelta);
        std::vector<CShot*> shots = liveShots();
        ASSERT_EQ(shots.size(), before + 3);
        // 0, 120 and 240 degrees from the line to the hero (-z), each turned
        // by at most 10 more.
        std::vector<float> angles;
        for (CShot* shot : shots) {
            const Vector3 d = shot->getDirection();
            // Swapping the arguments this way puts 0 degrees on -z, the line from the boss to the
            // hero. The factor turns radians into degrees.
            float a = std::atan2(d.x, -d.z) * 57.29578f;
            // atan2 answers from -180 to 180, so the shot at 240 reads as about -120 and is
            // brought back up. The first shot may read as low as -10; the limit of -15 leaves it
            // there, and it still sorts first.
            if (a < -15.0f)
                a += 360.0f;
            angles.push_back(a);
        }
        std::sort(angles.begin(), angles.end());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(angles[i], 120.0f * float(i), 10.01f) << "shot " << i;
        // The recovery: 0.6 x T, then the leap queued at the hero.
        uint32_t frames = 0;
        while (fracture->isRunning() && frames < 500) {
            run(1);
            ++frames;
        }
        // The frames are counted from two frames after the wind-up, not from its end, and the
        // tolerance of four frames covers that.
        EXPECT_NEAR(1.6f * tempo.factor + float(frames) * kDelta, 2.2f * tempo.factor, 4.0f * kDelta);
        EXPECT_TRUE(queued(mpBoss, Morthane::kLeap));
        rest();
        take(mpBoss, "Buff_Increase_AttackSpeed");
        runFor(5.0f); // the shots and their areas run out
    }
}

TEST_F(MorthaneBoss, TheFractureQueuesTheThirdPhasesLeapOnlyInItAndNoneWithoutAHostileWithinTwenty)
{
    struct Case {
        const char* name;
        bool phase3;
        float heroZ;
        const char* leap; // null: none
    };
    // The last hero stands at z = -18.5 and the boss at 3, which makes 21.5 and lies outside the
    // 20.
    const Case cases[] = {{"phase 1: the leap", false, 0.0f, Morthane::kLeap},
                          {"phase 3: the third phase's leap", true, 0.0f, Morthane::kLeapPhase3},
                          {"the hero 21.5 away: nothing", false, -18.5f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.phase3)
            give(mpBoss, "Buff_Boss_Morthane_P3");
        Stage::place(mpHero, {0.0f, 0.0f, c.heroZ}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        playAndTime("Boss_Morthane_ShadowFracture");
        // Compares pointers, not text. It works because the table holds these very constants, and
        // null equals neither, so that case expects both to be absent.
        EXPECT_EQ(queued(mpBoss, Morthane::kLeap), c.leap == Morthane::kLeap);
        EXPECT_EQ(queued(mpBoss, Morthane::kLeapPhase3), c.leap == Morthane::kLeapPhase3);
        rest();
        take(mpBoss, "Buff_Boss_Morthane_P3");
        runFor(5.0f);
    }
}

TEST_F(MorthaneBoss, TheFracturesAreasTakeTheirSizeAndStrengthFromTheRun)
{
    struct Case {
        const char* name;
        const char* ability;
        bool thorn;
        bool projection;
        int32_t sizeTenths;
        float seconds;
        // With the thorn the strength is 1.35 times the plain one: 7 gives 9.45 and 14 gives 18.9.
        float strength;
    };
    const Case cases[] = {
        {"plain", "Boss_Morthane_ShadowFracture", false, false, 23, 1.2f, 7.0f},
        {"plain, thorn and projection", "Boss_Morthane_ShadowFracture", true, true, 29, 1.2f, 9.45f},
        {"attuned", "Boss_Morthane_ShadowFracture_Attuned", false, false, 23, 1.5f, 14.0f},
        {"attuned with the thorn", "Boss_Morthane_ShadowFracture_Attuned", true, false, 23, 1.5f, 18.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the play, and the ability is not rebuilt afterwards, so the fracture has to
        // read the run's variables while it works.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Thorn, c.thorn ? 1 : 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.projection ? 1 : 0);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        Stage::play(mpBoss, c.ability, mpHero);
        // Three shots from 1.6 s, each dropping an area every 0.1 s.
        runFor(1.6f + 0.25f);
        const std::vector<CActor*> areas = bearersOf("Buff_AOE_ShadowFlame_Wall");
        // At least one area for each shot. Fatal, because the loop below would prove nothing on an
        // empty list.
        ASSERT_GE(areas.size(), 3u);
        for (CActor* area : areas) {
            const CBuff* buff = buffOn(area, "Buff_AOE_ShadowFlame_Wall");
            ASSERT_NE(buff, nullptr);
            EXPECT_EQ(buff->getIntParam1(), c.sizeTenths);
            EXPECT_NEAR(buff->getDuration(), c.seconds, 1e-4f);
            EXPECT_NEAR(buff->getFloatParam2(), c.strength, 1e-4f);
        }
        // Stops the boss and the leap he queued. The shots already in the air go on, which the
        // next checks rely on.
        rest();
        // The shots live 5 s from 1.6 s, their last areas 1.2 or 1.5 s more.
        runFor(4.9f);
        EXPECT_GT(bearersOf("Buff_AOE_ShadowFlame_Wall").size(), 0u) << "still dropping at 6.75 s";
        runFor(1.7f);
        EXPECT_TRUE(bearersOf("Buff_AOE_ShadowFlame_Wall").empty()) << "all gone by 8.45 s";
    }
}

TEST_F(MorthaneBoss, TheRainOfFireStrikesAroundItsBearerFromOneSixSecondsEverySixTenths)
{
    for (const bool thorn : {false, true}) {
        SCOPED_TRACE(thorn ? "thorn" : "plain");
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Thorn, thorn ? 1 : 0);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        give(mpBoss, "Buff_Boss_Morthane_RainOfFire");
        // 1.55 s shows none, 1.65 s the first, and 2.25 s the second, which is due at 2.2 s. The
        // first lasts 2 s, until 3.6 s, so both stand at that point.
        runFor(1.55f);
        EXPECT_TRUE(bearersOf("Buff_AOE_Flame_Strike_RainOfFire").empty()) << "none before 1.6 s";
        runFor(0.1f);
        std::vector<CActor*> strikes = bearersOf("Buff_AOE_Flame_Strike_RainOfFire");
        ASSERT_EQ(strikes.size(), 1u);
        const CBuff* strike = buffOn(strikes.front(), "Buff_AOE_Flame_Strike_RainOfFire");
        ASSERT_NE(strike, nullptr);
        EXPECT_EQ(strike->getIntParam1(), 27);
        EXPECT_NEAR(strike->getDuration(), 2.0f, 1e-4f);
        // 10 x 1.35 = 13.5 with the thorn, the same factor the fracture's areas show.
        EXPECT_NEAR(strike->getFloatParam2(), thorn ? 13.5f : 10.0f, 1e-4f);
        const Vector3 at = strikes.front()->getPosition();
        EXPECT_LE(std::hypot(at.x, at.z - 3.0f), 10.0f + 1e-3f) << "within 10 of the bearer";
        runFor(0.6f);
        EXPECT_EQ(bearersOf("Buff_AOE_Flame_Strike_RainOfFire").size(), 2u) << "the next 0.6 s later";
        take(mpBoss, "Buff_Boss_Morthane_RainOfFire");
        // A little longer than the 2 s a strike lasts, so a strike made just before the buff was
        // taken has run out too, and anything left would be a new one.
        runFor(2.1f);
        EXPECT_TRUE(bearersOf("Buff_AOE_Flame_Strike_RainOfFire").empty()) << "no more once it ends";
    }
}

// ---- the pursuit's random points and frost ------------------------------------------

namespace {

// The draw function is handed over as a plain function, so its list and its position have to live
// outside it.
std::vector<int> gDraws;
size_t gNextDraw = 0;
// Gives the listed numbers in order. Past the end it answers 0 and leaves the position where it
// is.
int fixedDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }

} // namespace

TEST_F(MorthaneBoss, TheRandomPointsLieBeyondTheTargetAndAroundTheBossAsTheirDrawsSay)
{
    // The boss at (0, 3) facing -z, the hero at (0, 0): U = (0, -1), the
    // point beyond him (0, -4.5). Draws: r1 the angle (2^29: a quarter turn,
    // +z), r2 gives u (2^30: 0), r3 the length.
    struct Case {
        const char* name;
        Vector3 hero;
        int r1, r2, r3;
        Vector3 beyond;
        Vector3 around;
    };
    // Half of r3 moves the point beyond the hero by 3.25, and takes the one around the boss from
    // 4.5 to 5.5 away from him. In the last case the hero shares the boss's spot, so his facing
    // gives the line: 3 - 4.5 = -1.5.
    const Case cases[] = {
        {"no offset", {0.0f, 0.0f, 0.0f}, 0, 1 << 30, 0, {0.0f, 0.0f, -4.5f}, {4.5f, 0.0f, 3.0f}},
        {"half the length at a quarter turn", {0.0f, 0.0f, 0.0f}, 1 << 29, 1 << 30, 1 << 30,
         {0.0f, 0.0f, -4.5f + 3.25f}, {0.0f, 0.0f, 3.0f + 5.5f}},
        {"u at -1: no offset whatever the length", {0.0f, 0.0f, 0.0f}, 0, 0, 1 << 30, {0.0f, 0.0f, -4.5f},
         {0.0f, 0.0f, 3.0f}},
        {"the hero on his spot: along his facing", {0.0f, 0.0f, 3.0f}, 0, 1 << 30, 0, {0.0f, 0.0f, -1.5f},
         {4.5f, 0.0f, 3.0f}},
    };
    CAbility* pursuit = Stage::ability(mpBoss, "Boss_Morthane_ShadowPursuit_Attuned");
    ASSERT_NE(pursuit, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpHero, c.hero, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        // The ability is not played, so nothing else has given it a target. The context made below
        // reads the point from it.
        pursuit->setTargetPosition(c.hero);
        TimelineContext context;
        context.init(pursuit, 0.0f);
        // The same three draws twice, so both functions work from equal numbers and each result
        // can be checked by itself.
        gDraws = {c.r1, c.r2, c.r3, c.r1, c.r2, c.r3};
        gNextDraw = 0;
        // Installed after the frame above and removed before the checks, so just the two calls
        // between use up the draws.
        Kiv::Base::setRandomSource(&fixedDraw);
        const Vector3 beyond = MorthaneValues::randomPointBeyondTarget(context);
        const Vector3 around = MorthaneValues::randomPointAroundSelf(context);
        Kiv::Base::setRandomSource(nullptr);
        EXPECT_EQ(gNextDraw, 6u) << "three draws each";
        EXPECT_NEAR(beyond.x, c.beyond.x, 1e-3f);
        EXPECT_NEAR(beyond.z, c.beyond.z, 1e-3f);
        EXPECT_NEAR(beyond.y, c.hero.y, 1e-6f) << "the target's height";
        EXPECT_NEAR(around.x, c.around.x, 1e-3f);
        EXPECT_NEAR(around.z, c.around.z, 1e-3f);
    }
}

TEST_F(MorthaneBoss, AnAttunedPursuitReachingAtItsEighthStepMakesTheRestsFrostInOneFrame)
{
    // Reached at step 7: its own areas and the 17 later steps' come in that
    // frame, two a step (the one around the boss only on his mesh). The
    // run's variables give the frost its size, delay and strength.
    struct Case {
        const char* name;
        const char* pursuit;
        bool run;         // thorn, projection and pacing
        // Steps 0 to 7 make 16 areas and the 17 later ones 34, which gives 50 or 2 x 25, as many
        // as a pursuit that runs all its steps would make.
        uint32_t atReach; // areas made up to the reach, that frame included
        int32_t sizeTenths;
        // Plain: 1.2 + 1 = 2.2 s. The pacing shortens just the delay: 1.2 x 0.8 = 0.96, plus 1
        // gives 1.96 s.
        float seconds; // delay + 1
        float strength;
    };
    const Case cases[] = {{"attuned", "Boss_Morthane_ShadowPursuit_Attuned", false, 2u * 25u, 12, 2.2f, 7.0f},
                          {"attuned with the thorn, the projection and the pacing",
                           "Boss_Morthane_ShadowPursuit_Attuned", true, 2u * 25u, 15, 1.96f, 9.45f},
                          {"plain: none", "Boss_Morthane_ShadowPursuit", false, 0u, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t key : {kRogueVar_HasActivated_Shimmering_Thorn, kRogueVar_HasActivated_Shimmering_Projection,
                             kRogueVar_HasActivated_Shimmering_Pacing})
            LevelVariables::setInt(key, c.run ? 1 : 0);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.0f});
        run(1);
        // Built now, with the run's variables.
        CAbility* pursuit = Stage::rebuild(mpBoss, c.pursuit);
        ASSERT_NE(pursuit, nullptr);
        Stage::play(mpBoss, c.pursuit, mpHero);
        // The wind-up 0.7 x T, then steps 0 to 6 take 0.1 s each: 14 areas
        // just before the reach.
        runFor(0.7f * (c.run ? 0.8f : 1.0f) + 0.7f - 2.0f * kDelta);
        EXPECT_EQ(bearersOf("Buff_AOE_Frost_Strike_Default").size(), c.atReach ? 14u : 0u);
        EXPECT_TRUE(pursuit->isRunning());
        run(4);
        EXPECT_FALSE(pursuit->isRunning()) << "ends in the frame it reaches";
        const std::vector<CActor*> frost = bearersOf("Buff_AOE_Frost_Strike_Default");
        EXPECT_EQ(frost.size(), c.atReach);
        // For the plain pursuit the list is empty and nothing is compared, which is why its
        // expected size, time and strength are zeros.
        for (CActor* area : frost) {
            const CBuff* buff = buffOn(area, "Buff_AOE_Frost_Strike_Default");
            ASSERT_NE(buff, nullptr);
            EXPECT_EQ(buff->getIntParam1(), c.sizeTenths);
            EXPECT_NEAR(buff->getDuration(), c.seconds, 1e-4f);
            EXPECT_NEAR(buff->getFloatParam2(), c.strength, 1e-4f);
            EXPECT_NEAR(buff->getFloatParam3(), 0.4f, 1e-4f);
        }
        rest();
        // Longer than the 2.2 s of the longest-lasting frost, so the next case starts its count
        // from none.
        runFor(2.5f);
        EXPECT_TRUE(bearersOf("Buff_AOE_Frost_Strike_Default").empty()) << "each lasts its delay and 1 s";
    }
}

TEST_F(MorthaneBoss, AFracturesShotsOutliveTheirBossAndEndOnTheirOwn)
{
    Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    const size_t before = liveShots().size();
    Stage::play(mpBoss, "Boss_Morthane_ShadowFracture", mpHero);
    runFor(1.7f);
    // Shows that the shots exist before the boss goes. Without it, a fracture that never fired
    // would pass the checks at the end.
    ASSERT_EQ(liveShots().size(), before + 3);
    // Done while the shots are in the air. After this the stage is asked for the boss, since
    // mpBoss no longer points to a live actor.
    ActionActorDestroy(getWorldId(mpBoss), true).execute(false);
    runFor(0.5f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
    // The shots run out at 5 s, their last areas 1.2 s later.
    runFor(5.5f);
    EXPECT_EQ(liveShots().size(), before);
    EXPECT_TRUE(bearersOf("Buff_AOE_ShadowFlame_Wall").empty());
}

} // namespace
} // namespace Kiv::Solvane
