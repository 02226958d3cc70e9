// The effect and sound blocks on a client: what they spawn, remember, stop
// and play.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Language.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameEntry/Input/Input.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivSound/SoundLayer.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Particles::RequestedState;

namespace {

// Runs as the scene's registration callback. Both calls are needed because the tests create
// component types by their sTypeIndex, from CAbility and CScriptMemory to CActorRep, CPlaque and
// CParticleFX.
void registerScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The name set here is the key the tests spawn by: each spawnStandard("BlockActor", ...) has to
// match it, so renaming one means renaming the others.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "BlockActor";
    return actor;
}

// The fixed draw sequence: 0, 1, 2, ... from the start of each test.
int gNextDraw = 0;
// Returns the current value and then advances, so a test that sets gNextDraw to n fixes the very
// next draw at n, and the one after that at n + 1.
int countingDraw() { return gNextDraw++; }
// A seeded generator for counts over many draws.
uint32_t gSeed = 1;
// A linear congruential step on unsigned arithmetic, where overflow wraps and is well defined. The
// result takes 15 of the upper bits, so it lies in 0 to 32767 and is never negative. The same
// gSeed gives the same run of draws.
int seededDraw()
{
    gSeed = gSeed * 1103515245u + 12345u;
    return int((gSeed >> 16) & 0x7fffu);
}

// Shared stage for the tests: a client world with one actor that carries a CActorRep and a
// CAbility. Ability blocks run through timeline() and buff blocks through onActor(), and both
// contexts lead to that same actor. Member order matters: mParticles is declared before mScene, so
// the particle system is up before the scene is built and is shut down only after the scene has
// been destroyed.
class EffectBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // tests can use mpActor, mpRep and mpAbility without checking them again.
        ASSERT_TRUE(mScene.loaded());
        setClient(true);
        mpBank = std::make_unique<Kiv::Testing::FixtureSoundBank>();
        // Lists the paths that the sound tests really play. Paths that are only picked by name,
        // such as event:/Test/Any or the VO ones, don't need an entry.
        mpBank->setLoops({"event:/Test/A", "snapshot:/Test/B", "event:/Test/Long", "event:/Test/Buff",
                          "event:/Test/Sel", "event:/Test/Param"});
        mpActor = mScene.spawnStandard("BlockActor", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        mpRep = componentAs<CActorRep>(createComponent(mpActor, CActorRep::sTypeIndex));
        mpAbility = componentAs<CAbility>(createComponent(mpActor, CAbility::sTypeIndex));
        ASSERT_TRUE(mpRep && mpAbility);
        // The counter is a global and keeps its value between tests, so it goes back to 0 before
        // the source is installed. Otherwise the draws would depend on which tests ran earlier.
        gNextDraw = 0;
        Kiv::Base::setPresentationRandomSource(&countingDraw);
    }
    // Undoes the settings that live outside the fixture: the random source, the local player that
    // the reveal test sets, and the client role. Left in place they would carry over into the next
    // test in the process.
    void TearDown() override
    {
        mpBank.reset();
        Kiv::Base::setPresentationRandomSource(nullptr);
        ActorHelpers::clearLocalPlayers();
        setClient(false);
    }
    // Returns a fresh context by value, so a test keeps one local context and passes it to update
    // and finish of the same block.
    TimelineContext timeline()
    {
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        return context;
    }
    EvalContext onActor()
    {
        EvalContext context;
        context.init(mpActor);
        return context;
    }
    // Folds three cases into None: no effect, a component of another type, and a CParticleFX
    // without an instance. A comparison with Playing then fails as an expectation and no null
    // instance is read.
    static RequestedState stateOf(Component* effect)
    {
        auto* fx = componentAs<CParticleFX>(effect);
        return fx && fx->mpInstance ? fx->mpInstance->requestedState() : RequestedState::None;
    }

    // Ties the particle system to the fixture's lifetime. The constructor also registers the one
    // effect that most particle tests play, under the same path as kPath; if the two strings
    // differ, those blocks get components without an instance.
    struct Particles {
        Particles()
        {
            Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
            // Effects that cannot be read make no instance.
            Kiv::Testing::registerFakeEffect("build://Effects/Test/Block.pfx", Kiv::Testing::standardEffectParameters());
        }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    Kiv::Testing::ActorScene mScene{{figure()}, &registerScene};
    CActor* mpActor = nullptr;
    CActorRep* mpRep = nullptr;
    CAbility* mpAbility = nullptr;
    // The events the blocks play, made by the sound data of a fixture bank.
    std::unique_ptr<Kiv::Testing::FixtureSoundBank> mpBank;
};

constexpr const char* kPath = "build://Effects/Test/Block.pfx";

// Writes only the terminator, which makes the path an empty string. The buffer size is ignored, so
// the caller must offer at least one byte.
void emptyPath(void*, char* buffer, uint32_t) { buffer[0] = 0; }
void halfPercent(void*, float* percent) { *percent = 0.5f; }
uint8_t gRed = 10;
// Sets the first byte only and leaves the other three as the caller filled them. It reads gRed at
// each call, so a test can change the colour between two updates without touching the record.
void redColour(void*, uint8_t* rgba) { rgba[0] = gRed; }
CActor* gBeamTarget = nullptr;
// Hands back whatever gBeamTarget holds, including null, which is how a test gets a beam function
// that has no target. The matrix is left untouched.
void beamTo(void*, CActor** actor, const char** joint, Kiv::Math::Matrix4*)
{
    *actor = gBeamTarget;
    *joint = nullptr;
}

float gPulse = 0.0f;
// Reads gPulse at every evaluation, so a test moves the value along by setting the global while
// the record stays the same.
ValueWord pulse(EvalContext&) { return ValueWord::ofFloat(gPulse); }

} // namespace

// ---- particle blocks -----------------------------------------------------------------

TEST_F(EffectBlocksTest, AnEmptyPathSpawnsNothingAndKeepsTheRememberedEffect)
{
    AB_PlayPfx play;
    play.mParams.setPath(kPath);
    TimelineContext ability = timeline();
    play.update(ability);
    Component* first = play.mEffect.resolve();
    ASSERT_NE(first, nullptr);
    // The callback wins over the path set before it, so this second update sees an empty path. It
    // must return without spawning and without ending or forgetting the effect that mEffect
    // already holds.
    play.mParams.mpPathCallback = &emptyPath;
    play.update(ability);
    EXPECT_EQ(play.mEffect.resolve(), first);
    EXPECT_EQ(stateOf(first), RequestedState::Playing);
}

// A second execute has to end the effect of the first one, and the kill-at-end setting decides
// how: Killed when it is true, Stopping when it is false. The raw pointer to the first effect is
// kept because mEffect refers to the second from then on.
TEST_F(EffectBlocksTest, ExecutedTwiceTheBuffEffectEndsTheFirstBeforeTheSecond)
{
    const struct {
        bool kill;
        RequestedState first;
    } cases[] = {{true, RequestedState::Killed}, {false, RequestedState::Stopping}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kill);
        BB_PlayPfx play;
        play.mParams.setPath(kPath).setKillAtEnd(c.kill);
        EvalContext context = onActor();
        play.execute(context);
        Component* first = play.mEffect.resolve();
        ASSERT_NE(first, nullptr);
        play.execute(context);
        Component* second = play.mEffect.resolve();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(stateOf(first), c.first);
        EXPECT_EQ(stateOf(second), RequestedState::Playing);
    }
}

// With an actor scale of 2, a record scale of 3 is divided to 3 / 2 = 1.5, so that the actor's own
// scale does not count twice. The absolute-scale flag and the point attach mode both skip the
// division and leave 3.
TEST_F(EffectBlocksTest, TheRecordsScaleIsCompensatedForTheActorsScaleUnlessKept)
{
    mpActor->mScale = 2.0f;
    const struct {
        const char* what;
        bool keep;
        bool pointMode;
        float expected;
    } cases[] = {{"compensated", false, false, 1.5f}, {"keep scale", true, false, 3.0f}, {"mode 5", false, true, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AB_PlayPfx play;
        play.mParams.setPath(kPath).setScale(3.0f);
        if (c.keep)
            play.mParams.setAbsoluteScale();
        // Swaps only the attach-mode bits: the mask clears the old mode and the new one is put in,
        // while the other flags keep their values.
        if (c.pointMode)
            play.mParams.mFlags = uint8_t((play.mParams.mFlags & ~kPfxAttachModeMask) | kPfxAttachPoint);
        TimelineContext ability = timeline();
        play.update(ability);
        auto* fx = componentAs<CParticleFX>(play.mEffect.resolve());
        ASSERT_NE(fx, nullptr);
        EXPECT_FLOAT_EQ(fx->mScale, c.expected);
    }
    // Covers the guard against dividing by a tiny scale: 3 / 0.0005 would give 6000. The block
    // yields 0 instead, which is not applied, so mScale stays at 1.
    mpActor->mScale = 0.0005f; // at most 0.001: the scale becomes 0
    AB_PlayPfx tiny;
    tiny.mParams.setPath(kPath).setScale(3.0f);
    TimelineContext ability = timeline();
    tiny.update(ability);
    auto* fx = componentAs<CParticleFX>(tiny.mEffect.resolve());
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->mScale, 1.0f) << "a scale of 0 leaves the effect's own";
    mpActor->mScale = 1.0f;
}

TEST_F(EffectBlocksTest, APercentFunctionSetsPercentRightAfterTheSpawn)
{
    // This effect declares Percent as its only parameter, so the value read back below can only
    // come from the percent callback.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("build://Effects/Test/Percent.pfx", {"Percent"}));
    AB_PlayPfx play;
    play.mParams.setPath("build://Effects/Test/Percent.pfx");
    play.mParams.mpPercentCallback = &halfPercent;
    TimelineContext ability = timeline();
    play.update(ability);
    auto* fx = componentAs<CParticleFX>(play.mEffect.resolve());
    ASSERT_TRUE(fx && fx->mpInstance);
    uint32_t count = 0;
    const float* value = fx->mpInstance->parameterValue("Percent", &count);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_FLOAT_EQ(*value, 0.5f);
}

TEST_F(EffectBlocksTest, APauseByIdReachesTheLevelsAndTheOwnersEffectsOfThatId)
{
    // The level component must exist before the blocks run, because an effect that is not parented
    // to the actor is hung under it. The parent checks below confirm that the two effects sharing
    // an id really sit in different places.
    Component* level = spawnComponent(CLevelRep::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    constexpr uint32_t kEffectId = 77;
    AB_PlayPfx onLevel;
    onLevel.mParams.setPath(kPath).setParentToActor(false);
    onLevel.mParams.mMessageId = kEffectId;
    AB_PlayPfx onOwner;
    onOwner.mParams.setPath(kPath);
    onOwner.mParams.mMessageId = kEffectId;
    // The control case: it has the same owner as onOwner but id 78 in place of 77, so it shows
    // that the pause selects by id and doesn't halt everything under the actor.
    AB_PlayPfx other;
    other.mParams.setPath(kPath);
    other.mParams.mMessageId = kEffectId + 1;
    TimelineContext ability = timeline();
    for (AB_PlayPfx* play : {&onLevel, &onOwner, &other})
        play->update(ability);
    ASSERT_EQ(onLevel.mEffect.resolve()->parent(), level);
    ASSERT_EQ(onOwner.mEffect.resolve()->parent(), mpRep);

    // With neither a variable nor an id to go by, the block must select nothing. Treating 0 as a
    // match for everything would pause all three running effects.
    AB_PausePfx nothing; // variable 0 and id 0
    nothing.mParams = {1.0f, 0, 0};
    nothing.update(ability);
    for (AB_PlayPfx* play : {&onLevel, &onOwner, &other})
        EXPECT_EQ(stateOf(play->mEffect.resolve()), RequestedState::Playing);

    AB_PausePfx pause;
    pause.mParams = {1.0f, 0, kEffectId};
    pause.update(ability);
    EXPECT_NE(stateOf(onLevel.mEffect.resolve()), RequestedState::Playing);
    EXPECT_NE(stateOf(onOwner.mEffect.resolve()), RequestedState::Playing);
    EXPECT_EQ(stateOf(other.mEffect.resolve()), RequestedState::Playing);
    // The end of the pause block resumes what it paused, so all three effects are playing again,
    // including the one it never touched.
    pause.finish(ability);
    for (AB_PlayPfx* play : {&onLevel, &onOwner, &other})
        EXPECT_EQ(stateOf(play->mEffect.resolve()), RequestedState::Playing);
}

TEST_F(EffectBlocksTest, TheBuffsAttachBlockDetachesTheEffectRememberedOnTheBearer)
{
    constexpr uint32_t kVariable = 0x1234;
    // The script memory has to be there before play.update, since the play block stores its effect
    // handle in it under kVariable. The buff block finds the effect only through that variable, as
    // it shares no other state with the play block.
    ASSERT_NE(createComponent(mpActor, CScriptMemory::sTypeIndex), nullptr);
    AB_PlayPfx play;
    play.mParams.setPath(kPath).setHandleVariable(kVariable);
    TimelineContext ability = timeline();
    play.update(ability);
    auto* fx = componentAs<CParticleFX>(play.mEffect.resolve());
    ASSERT_NE(fx, nullptr);
    EvalContext context = onActor();
    // The second value is the wanted attachment. With 1 the effect stays on the actor, and with 0
    // it is released, so the first call proves that finding the effect does not by itself detach
    // it.
    BB_AttachPfx keep;
    keep.mParams = {kVariable, 1};
    keep.execute(context);
    EXPECT_EQ(fx->mAttachMode, uint32_t(CParticleFX::kAttachActor));
    BB_AttachPfx release;
    release.mParams = {kVariable, 0};
    release.execute(context);
    EXPECT_EQ(fx->mAttachMode, uint32_t(CParticleFX::kAttachNone));
}

TEST_F(EffectBlocksTest, UpdateInPlaceChangesTheRunningEffectAndAFalseConditionStopsIt)
{
    CActor* target = mScene.spawnStandard("BlockActor", {5, 0, 0}, {1, 0, 0});
    ASSERT_NE(target, nullptr);
    // The effect starts without a beam function and with red 10, which gives the update below
    // something to change in each respect. Red sits in the lowest byte of mColour, hence the mask
    // with 0xff.
    BB_PlayPfx play;
    play.mParams.setPath(kPath).setRadius(1.0f).setExtraFlag(true);
    play.mParams.mpColorCallback = &redColour;
    EvalContext context = onActor();
    gRed = 10;
    play.execute(context);
    auto* fx = componentAs<CParticleFX>(play.mEffect.resolve());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->mColour & 0xffu, 10u);
    EXPECT_EQ(fx->mBeamMode, uint32_t(CParticleFX::kBeamNone));

    // Colour, radius and beam all change between two calls on the same block. The update must
    // carry them over to the running component, so the handle still resolves to the same pointer.
    gRed = 200;
    play.mParams.setRadius(4.0f);
    gBeamTarget = target;
    play.mParams.mpTargetCallback = &beamTo;
    play.update(context);
    EXPECT_EQ(play.mEffect.resolve(), fx) << "no respawn";
    EXPECT_EQ(fx->mColour & 0xffu, 200u);
    EXPECT_FLOAT_EQ(fx->mRadius, 4.0f);
    EXPECT_EQ(fx->mBeamMode, uint32_t(CParticleFX::kBeamTarget));
    EXPECT_EQ(fx->mBeamTarget.resolve(), target);

    // A beam function without a target does not end an update.
    gBeamTarget = nullptr;
    // The radius serves as the probe here: it reaches 2 only if the update carries on after the
    // beam function has returned no actor.
    play.mParams.setRadius(2.0f);
    play.update(context);
    EXPECT_FLOAT_EQ(fx->mRadius, 2.0f);

    // A constant 0 is a false condition. The update then kills the effect and empties the handle,
    // so the state is read through the fx pointer kept from before.
    play.mParams.setCondition(makeIntValue(0));
    play.update(context);
    EXPECT_EQ(stateOf(fx), RequestedState::Killed);
    EXPECT_EQ(play.mEffect.resolve(), nullptr);
    gBeamTarget = nullptr;
}

// A lasting effect refreshed in place every frame (as the spawn warnings'
// pulse is): its alpha follows the record's curve on the same effect.
// A tick effect is a fresh effect each tick; the block stops (not kills)
// the one before. With a particle system the stopped effect plays out and
// its component goes, so an area that ticks all fight long holds a slot or
// two. A process without a particle system (a headless host or a test
// world) gets components without an instance, which would never play: the
// stop removes the one before, so only the tick's own stays.
TEST_F(EffectBlocksTest, ATicksStoppedEffectGivesItsSlotBackWhenItHasPlayedOutOrCannotPlay)
{
    // mostLive is the largest number of effect components allowed at the end of a tick. Two leaves
    // room for the current effect and one that is still playing out; without a particle system
    // there is nothing to play out, so one is the limit.
    const struct {
        bool particles;
        uint32_t mostLive;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles);
        // The fixture already started the particle system, but each case sets up the state it
        // needs. The effect is registered again after init so that the case doesn't depend on what
        // init keeps.
        if (c.particles) {
            Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
            ASSERT_TRUE(Kiv::Testing::registerFakeEffect(kPath, Kiv::Testing::standardEffectParameters()));
        } else
            Kiv::Particles::ParticleSystem::shutdown();
        CActor* bearer = mScene.spawnStandard("BlockActor", {2, 0, 0}, {1, 0, 0});
        ASSERT_NE(bearer, nullptr);
        ASSERT_NE(createComponent(bearer, CActorRep::sTypeIndex), nullptr);
        BB_PlayPfx tick;
        tick.mParams.setPath(kPath).setKillAtEnd(false); // plays for the record's 1 s, then ends
        EvalContext context;
        context.init(bearer);
        // Counts the live CParticleFX components, up to 4096. The array is static to keep 4096
        // pointers off the stack; its contents are scratch and only the count is used.
        auto live = [] {
            static Component* all[4096];
            return enumerateComponents(all, 4096, CParticleFX::sTypeIndex, false);
        };
        // Effects that were there before the bearer's first tick are subtracted, so only this
        // case's own effects are counted.
        const uint32_t before = live();
        uint32_t most = 0;
        for (int i = 0; i < 40; ++i) {
            tick.execute(context);
            ASSERT_NE(tick.mEffect.resolve(), nullptr) << "tick " << i;
            // 30 frames of 0.05 s make 1.5 s, longer than the effect's 1 s, so each effect can run
            // out before the next tick. Over 40 ticks that is 60 s, long enough for a leak of one
            // component per tick to show as 40.
            for (int f = 0; f < 30; ++f) { // 1.5 s between ticks
                mScene.advance(0.05f);
                updateWorld();
                lateUpdateWorld();
            }
            most = std::max(most, live() - before);
        }
        EXPECT_LE(most, c.mostLive);
        if (!c.particles) {
            EXPECT_EQ(most, 1u) << "each tick's stop gives the one before back";
        }
        bearer->destroy(0);
        mScene.advance(0.05f);
        updateWorld();
        lateUpdateWorld();
        EXPECT_EQ(live(), before) << "the bearer takes its effects along";
    }
    // The second case shut the particle system down. It is started again here so that the
    // fixture's destructor has a running system to shut down.
    Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
}

TEST_F(EffectBlocksTest, ARepeatInPlaceCarriesTheAlphaCurveWithoutARespawn)
{
    BB_PlayPfx play;
    TypedValue32 alpha;
    // The alpha is bound to a function and not to a number, so each update evaluates pulse anew
    // and picks up the current gPulse.
    alpha.setCallback(&pulse);
    play.mParams.setPath(kPath).setKillAtEnd(true).setAlpha(alpha).setExtraFlag(true);
    EvalContext context = onActor();
    gPulse = 0.0f;
    play.apply(context);
    Component* effect = play.mEffect.resolve();
    ASSERT_NE(effect, nullptr);
    // Alpha is the top byte of mColour, cut down and not rounded: 0.25 * 255 = 63.75 gives 63, and
    // 0.5 gives 127. The expected value uses the same cast. The last step falls from 1 to 0.4, so
    // the alpha must follow downwards too.
    for (float value : {0.25f, 0.5f, 1.0f, 0.4f}) {
        gPulse = value;
        play.update(context);
        auto* fx = componentAs<CParticleFX>(play.mEffect.resolve());
        ASSERT_EQ(fx, effect) << value;
        EXPECT_EQ(fx->mColour >> 24, uint32_t(uint8_t(value * 255.0f))) << value;
    }
    // A record whose path goes empty refreshes nothing; given a path again
    // it refreshes the same effect.
    const uint32_t held = componentAs<CParticleFX>(effect)->mColour;
    play.mParams.setPath("");
    // The pulse moves while the path is empty, so a refresh that ignored the empty path would
    // change the alpha from 102 to 229 and be noticed.
    gPulse = 0.9f;
    play.update(context);
    EXPECT_EQ(componentAs<CParticleFX>(effect)->mColour, held);
    play.mParams.setPath(kPath);
    play.update(context);
    ASSERT_EQ(play.mEffect.resolve(), effect);
    EXPECT_EQ(componentAs<CParticleFX>(effect)->mColour >> 24, uint32_t(uint8_t(0.9f * 255.0f)));
    play.remove(context);
    EXPECT_EQ(stateOf(effect), RequestedState::Killed);
}

// ---- sound blocks -------------------------------------------------------------------------

TEST_F(EffectBlocksTest, TheChancePlaysAgainstADrawModulo256)
{
    // A sound plays when the draw modulo 256 is at most the chance. The 25600 draws are 100 full
    // rounds of 0 to 255, so chance 127 passes 128 values per round, which is 12800, and chance 0
    // still passes one per round, which is 100.
    const struct {
        uint8_t chance;
        int expected;
    } cases[] = {{255, 25600}, {0, 100}, {127, 12800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.chance));
        SoundParams params;
        params.mpEventPaths[0] = "event:/Test/A";
        params.mFlags = 1;
        params.mPlayChance = c.chance;
        int plays = 0;
        for (int i = 0; i < 25600; ++i) {
            // Set on every pass because a pick that succeeds goes on to draw for the name as well.
            // Left to run on, the counter would skip values and the exact totals would no longer
            // hold.
            gNextDraw = i; // the chance draw is i; the name draw comes after it
            plays += pickSoundName(params) ? 1 : 0;
        }
        EXPECT_EQ(plays, c.expected);
    }
}

TEST_F(EffectBlocksTest, NamesArePickedEvenlyAndACountAboveFiveReadsFive)
{
    SoundParams two;
    two.mpEventPaths[0] = "event:/Test/A";
    two.mpEventPaths[1] = "event:/Test/B";
    two.mFlags = 2;
    // The counting source steps in a fixed pattern, which says nothing about evenness, so the
    // seeded generator takes over for this part. With the seed fixed, the count is the same on
    // every run and the band of 450 to 550 cannot fail by chance.
    Kiv::Base::setPresentationRandomSource(&seededDraw);
    gSeed = 1;
    int a = 0;
    for (int i = 0; i < 1000; ++i)
        a += std::string(pickSoundName(two)) == "event:/Test/A" ? 1 : 0;
    EXPECT_GT(a, 450);
    EXPECT_LT(a, 550);
    Kiv::Base::setPresentationRandomSource(&countingDraw);

    SoundParams seven;
    for (uint32_t i = 0; i < SoundParams::kMaxEventPaths; ++i)
        seven.mpEventPaths[i] = "event:/Test/Any";
    // Claims seven names while the array has room for five. Every slot holds the same string, so a
    // pick that went past the array would not return it.
    seven.mFlags = 7;
    for (int i = 0; i < 70; ++i)
        EXPECT_STREQ(pickSoundName(seven), "event:/Test/Any");
}

TEST_F(EffectBlocksTest, ASoundSetPlaysTheCurrentLanguagesVariantThenEnglishElseNothing)
{
    // The language is a global setting, so it is saved here and put back on the last line. The
    // checks between are all EXPECT, which carry on after a failure; an ASSERT would return early
    // and leave French set.
    const int32_t saved = Kiv::Base::getLanguage();
    Kiv::Base::setLanguage(Kiv::Base::languageFromCodes("fr-FR"));
    // The code is asked for and not written out, so the local variant's key is exactly what the
    // lookup compares with. The name lists and variant lists all end with a null pointer.
    const char* current = Kiv::Base::languageCode(Kiv::Base::getLanguage());
    const SoundNameRecord local{"event:/VO/Local"}, english{"event:/VO/English"}, plain{"event:/VO/Plain"};
    const SoundNameRecord* localNames[] = {&local, nullptr};
    const SoundNameRecord* englishNames[] = {&english, nullptr};
    const SoundNameRecord* plainNames[] = {&plain, nullptr};
    // The German variant reuses the local names on purpose: if an unrelated language were accepted
    // as a fallback, the pick would return a path and not null.
    const SoundLanguageVariant localVariant{current, localNames}, englishVariant{"en", englishNames},
        germanVariant{"de", localNames};
    const SoundLanguageVariant* both[] = {&englishVariant, &localVariant, nullptr};
    const SoundLanguageVariant* onlyEnglish[] = {&englishVariant, nullptr};
    const SoundLanguageVariant* otherOnly[] = {&germanVariant, nullptr};
    const struct {
        const SoundLanguageVariant* const* variants;
        const char* expected;
    } cases[] = {{both, "event:/VO/Local"}, {onlyEnglish, "event:/VO/English"}, {otherOnly, nullptr}};
    SoundParams params;
    params.mpDefinitionName = "VO_Test";
    for (const auto& c : cases) {
        const SoundSetDefinition set{plainNames, c.variants};
        const char* picked = pickSoundNameFromSet(params, &set);
        if (c.expected)
            EXPECT_STREQ(picked, c.expected);
        else
            EXPECT_EQ(picked, nullptr) << "the plain list is not used beside variants";
    }
    const SoundSetDefinition plainOnly{plainNames, nullptr};
    EXPECT_STREQ(pickSoundNameFromSet(params, &plainOnly), "event:/VO/Plain");
    EXPECT_EQ(pickSoundNameFromSet(params, nullptr), nullptr) << "an undefined set";
    EXPECT_EQ(pickSoundName(params), nullptr) << "not in the definitions";
    Kiv::Base::setLanguage(saved);
}

TEST_F(EffectBlocksTest, StudioPathsPlayAsEvents)
{
    // The sound is asked for through the CActorRep but ends up as a child of the actor itself.
    // Both the event and the snapshot prefix must mark it as an event.
    for (const char* name : {"event:/Test/A", "snapshot:/Test/B"}) {
        CSound2D* sound = playSound2DOnActor(mpRep, name, false, 1.0f);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_EQ(sound->mbEvent, 1) << name;
        EXPECT_EQ(sound->parent(), mpActor);
    }
    EXPECT_EQ(playSound2D("event:/Test/A", false, 1.0f), nullptr) << "no game session";
    EXPECT_EQ(playSound2DOnActor(nullptr, "event:/Test/A", false, 1.0f), nullptr);
}

TEST_F(EffectBlocksTest, AnAbilitysSoundPlaysOnWithoutStopAtEndAndABuffsAlwaysStops)
{
    TimelineContext ability = timeline();
    // Neither block sets a stop-at-end flag, so the difference comes from the kind of block:
    // finish on the ability block leaves the sound playing, while remove on the buff block stops
    // it.
    AB_Sound2D lasting;
    lasting.mParams.setFMODEventPath("event:/Test/Long");
    lasting.update(ability);
    auto* kept = componentAs<CSound2D>(lasting.mEmitter.resolve());
    ASSERT_NE(kept, nullptr);
    lasting.finish(ability);
    EXPECT_EQ(kept->state(), CSound2D::kPlaying);

    BB_Sound2D buff;
    buff.mParams.setFMODEventPath("event:/Test/Buff");
    EvalContext context = onActor();
    buff.apply(context);
    auto* buffSound = componentAs<CSound2D>(buff.mEmitter.resolve());
    ASSERT_NE(buffSound, nullptr);
    buff.remove(context);
    EXPECT_NE(buffSound->state(), CSound2D::kPlaying);
}

TEST_F(EffectBlocksTest, ARestrictedSoundForTheSelectionPlaysNothing)
{
    BB_Sound3D sound;
    sound.mParams.setFMODEventPath("event:/Test/Sel");
    sound.mParams.mFlags = uint8_t(sound.mParams.mFlags | kSoundForSelection | kSoundRestricted);
    EvalContext context = onActor();
    // The actor is in the selection, so the selection condition is met and only the restricted
    // flag can keep the sound silent. The child search also catches a sound that was made but not
    // remembered in mEmitter.
    context.mSelection.add(mpActor);
    sound.execute(context);
    EXPECT_EQ(sound.mEmitter.resolve(), nullptr);
    EXPECT_EQ(findChild<CSound3D>(mpActor), nullptr);
    // Without the restriction the selected actor gets it.
    sound.mParams.mFlags = uint8_t(sound.mParams.mFlags & ~kSoundRestricted);
    sound.execute(context);
    EXPECT_NE(sound.mEmitter.resolve(), nullptr);
}

TEST_F(EffectBlocksTest, AFailedChanceKeepsTheEarlierSoundForTheParameters)
{
    TimelineContext ability = timeline();
    AB_Sound2D sound;
    sound.mParams.setFMODEventPath("event:/Test/Param");
    // Chance 0 passes only when the draw modulo 256 is 0. Draw 0 therefore plays and draw 1 fails,
    // which lets one record show both outcomes.
    sound.mParams.mPlayChance = 0;
    gNextDraw = 0; // the chance draw is 0: plays
    sound.update(ability);
    Component* first = sound.mEmitter.resolve();
    ASSERT_NE(first, nullptr);
    gNextDraw = 1; // fails
    sound.update(ability);
    EXPECT_EQ(sound.mEmitter.resolve(), first);
    // A null buffer with capacity 0 only asks for the count. It confirms that the failed second
    // update left no extra sound under the actor.
    uint32_t sounds = childrenOfType(mpActor, CSound2D::sTypeIndex, nullptr, 0);
    EXPECT_EQ(sounds, 1u);
}

// ---- scene, plaque and fog blocks -----------------------------------------------------

namespace {

std::vector<uint32_t> gEvents;
// A plain function has no object to store into, so the ids go to a global. The test that uses it
// clears the list before it starts.
void heard(uint64_t, Kiv::Composite::Event& event, uint64_t) { gEvents.push_back(event.mId); }

} // namespace

TEST_F(EffectBlocksTest, ACompositeEventReachesTheInGameViewUnderTheNamesId)
{
    // Input comes up before the composite system, and the two are shut down in the reverse order
    // at the end.
    Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
    Kiv::Composite::initialize(nullptr);
    gEvents.clear();
    EvalContext context = onActor();
    BB_CompositeEvent event;
    event.mParams.mpEvent = "ShowWaitingForPlayers";
    EXPECT_EQ(event.execute(context), 1) << "no view yet: nothing";
    {
        // The inner scope makes the node's destructor run before Composite::shutdown. The node is
        // detached from the root first, so the root doesn't keep a child that is about to go.
        Kiv::Composite::Node view;
        view.attachTo(Kiv::Composite::getRoot(), true);
        view.setNameHash(Kiv::Composite::hashNodeName(kInGameViewNode));
        // Works out the event id independently of the blocks: the low 24 bits of the hash over the
        // name's 21 characters, plus 128, so an id is never below 128. If the name changes, the
        // length must change with it.
        const uint32_t id =
            (Kiv::Base::hashLookup2("ShowWaitingForPlayers", 21, Kiv::Base::kLookup2TypeSeed) & 0xFFFFFFu) + 128u;
        view.addListener(id, Kiv::Composite::EventHandler::function(&heard));
        event.execute(context);
        AB_CompositeEvent element;
        element.mParams.mpEvent = "ShowWaitingForPlayers";
        TimelineContext ability = timeline();
        element.update(ability);
        // One entry comes from the buff block and one from the ability block. The event sent
        // before the view existed is not among them, so it was dropped and not queued.
        EXPECT_EQ(gEvents, (std::vector<uint32_t>{id, id}));
        view.detach(false, false);
    }
    Kiv::Composite::shutdown();
    Kiv::Input::shutdownInput();
}

TEST_F(EffectBlocksTest, HidingThePlaqueLastsForTheBuffAndTheCaptionStandsInForTheRows)
{
    auto* plaque = componentAs<CPlaque>(createComponent(mpActor, CPlaque::sTypeIndex));
    ASSERT_NE(plaque, nullptr);
    EvalContext context = onActor();
    BB_HidePlaque whole;
    whole.mParams.mParts = 255;
    whole.apply(context);
    EXPECT_EQ(plaque->mbEnabled, 0);
    whole.remove(context);
    EXPECT_EQ(plaque->mbEnabled, 1);
    // Two buffs hiding it: shown only once the later of them ends, in
    // either order.
    BB_HidePlaque other;
    other.mParams.mParts = 255;
    // The same two blocks are reused in both rounds, so each apply must be fully undone by its
    // remove. A simple on/off switch would show the plaque at the first remove.
    for (const bool firstEndsFirst : {true, false}) {
        whole.apply(context);
        other.apply(context);
        (firstEndsFirst ? whole : other).remove(context);
        EXPECT_EQ(plaque->mbEnabled, 0) << "the other still hides it";
        (firstEndsFirst ? other : whole).remove(context);
        EXPECT_EQ(plaque->mbEnabled, 1);
    }

    plaque->mWidget.mCaption.setText(Kiv::Base::WString("Guarded"), false); // a caption with a text to show
    BB_HidePlaque rows;
    // This hides just some parts, and with mSecond set the caption is shown in place of the rows.
    // The plaque as a whole is not switched off, so the checks look at the widget's flags and not
    // at mbEnabled.
    rows.mParams.mParts = 0x03;
    rows.mParams.mSecond = 1;
    // Taken before the block runs, because the end of the buff must bring back the rows flag as it
    // was, whatever that was.
    const uint8_t shown = plaque->mWidget.flags();
    rows.apply(context);
    EXPECT_FALSE(plaque->mWidget.flags() & PlaqueWidget::kFlagRowsShown);
    EXPECT_TRUE(plaque->mWidget.flags() & PlaqueWidget::kFlagCaptionShown);
    EXPECT_FALSE(plaque->mWidget.mNameLabel.isVisible());
    rows.remove(context);
    EXPECT_EQ(plaque->mWidget.flags() & PlaqueWidget::kFlagRowsShown, shown & PlaqueWidget::kFlagRowsShown);
    EXPECT_FALSE(plaque->mWidget.flags() & PlaqueWidget::kFlagCaptionShown);
    EXPECT_TRUE(plaque->mWidget.mNameLabel.isVisible());
}

TEST_F(EffectBlocksTest, TheRevealBlockRevealsForItsTeamOnlyAndItsEndDestroysTheSource)
{
    CActor* local = mScene.spawnStandard("BlockActor", {4, 0, 0}, {1, 0, 0});
    ASSERT_NE(local, nullptr);
    // Whether a reveal counts is judged against the local player's team, so a local player with a
    // known team must be set first. A reveal for team 2 or for 255, which stands for every team,
    // makes a source; one for team 3 makes none.
    local->mTeam = 2;
    ActorHelpers::setLocalPlayerActor(local, 0, 0);
    const struct {
        const char* what;
        int32_t team;
        bool reveals;
    } cases[] = {{"every team", 255, true}, {"the local team", 2, true}, {"another team", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EvalContext context = onActor();
        FogRevealBlock reveal;
        reveal.mParams.mTeam = makeIntValue(c.team);
        reveal.mParams.mRadius = 6.0f;
        reveal.apply(context);
        CFogOfWarRep* made = findChild<CFogOfWarRep>(mpActor);
        ASSERT_EQ(made != nullptr, c.reveals);
        if (!made)
            continue;
        EXPECT_FLOAT_EQ(made->visionRadius(), 6.0f);
        reveal.remove(context);
        EXPECT_TRUE(made->isPendingDestroy());
        // The remove only marks the source for destruction. Freeing it at once matters because the
        // cases share one actor: the next findChild could return this old source, and the case for
        // another team expects none.
        freeComponentNow(made);
    }
}
