// The presentation components and blocks content drives on a client.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivBase/World/WorldFrame.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/FakeEffectCatalogue.h"
#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Handed to the scene as its registration function. The client components such as CActorRep come
// on top of the gameplay ones, and the tests create both kinds.
void registerPresentationScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// Describes the actor that the scene is built with; its name is the one the tests pass to
// spawnStandard.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "PresentedActor";
    return actor;
}

int gDraws = 0;
int countedDraw()
{
    ++gDraws;
    return (gDraws * 7919) % 2147483647;
}

// Each test gets a client world with one actor that carries a representation and an ability.
// Timeline blocks (AB_) are driven through timeline(), and buff blocks (BB_) through onActor();
// the tests then read the components, the log or the sound records that the blocks leave behind.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointers set here without checking them again.
        ASSERT_TRUE(mScene.loaded());
        // Presentation runs where the process is a client.
        setClient(true);
        mpBank = std::make_unique<Kiv::Testing::FixtureSoundBank>();
        mpBank->setLoops({"event:/Test/A", "event:/Test/B", "event:/Test/Flat", "event:/Test/Placed", "event:/Test/Swing", "event:/UI/Test_Open"});
        mpActor = mScene.spawnStandard("PresentedActor", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        // The casts rely on the type index passed in the same line; the two must be changed
        // together.
        mpRep = static_cast<CActorRep*>(createComponent(mpActor, CActorRep::sTypeIndex));
        mpAbility = static_cast<CAbility*>(createComponent(mpActor, CAbility::sTypeIndex));
        ASSERT_NE(mpRep, nullptr);
        ASSERT_NE(mpAbility, nullptr);
        // Reset after the actor and its components exist, so the counts in the tests start from
        // zero whatever the set-up did.
        gDraws = 0;
        Kiv::Base::setPresentationRandomSource(&countedDraw);
    }
    // The random source, the local players and the client flag are shared by the process. They are
    // put back so that the next fixture starts from the same state.
    void TearDown() override
    {
        mpBank.reset();
        Kiv::Base::setPresentationRandomSource(nullptr);
        ActorHelpers::clearLocalPlayers();
        setClient(false);
    }

    // Makes a new context on the ability with each call. Effects are tied to the blocks and
    // components, so a test can pass the same context to update and finish.
    TimelineContext timeline()
    {
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        return context;
    }
    // A context whose bearer is the spawned actor. Tests that need a context without a bearer
    // initialise one with nullptr themselves.
    EvalContext onActor()
    {
        EvalContext context;
        context.init(mpActor);
        return context;
    }

    // The particle system the client's renderer start gives the game; it
    // outlives the world.
    struct Particles {
        Particles()
        {
            Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
            // Effects that cannot be read make no instance: the ones these
            // tests play are registered.
            for (const char* path : {"build://Effects/Test/Mark.pfx", "build://Effects/Test/Swing.pfx",
                                     "build://Effects/Test.pfx"})
                Kiv::Testing::registerFakeEffect(path, Kiv::Testing::standardEffectParameters());
        }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    // Must stay below mParticles: members are built in order of declaration and destroyed in
    // reverse, so the scene and its effects go before the particle system is shut down.
    Kiv::Testing::ActorScene mScene{{figure()}, &registerPresentationScene};
    CActor* mpActor = nullptr;
    CActorRep* mpRep = nullptr;
    CAbility* mpAbility = nullptr;
    // The events the blocks play, made by the sound data of a fixture bank.
    std::unique_ptr<Kiv::Testing::FixtureSoundBank> mpBank;
};

} // namespace

// Drives the same representation through the buff form, where remove asks for the show, and then
// through the ability form, where finish does.
TEST_F(PresentationTest, AShowIsRefusedWhileTheVisibilityComponentForbidsIt)
{
    BB_HideMesh hide;
    hide.mParams.mFirst = 0;
    EvalContext context = onActor();
    hide.apply(context);
    EXPECT_TRUE(mpRep->isHidden());
    auto* visibility = static_cast<CClientVisibility*>(createComponent(mpActor, CClientVisibility::sTypeIndex));
    ASSERT_NE(visibility, nullptr);
    // The mesh is hidden at this point, so the next remove is a real request to show it and has to
    // be refused.
    visibility->mbVisible = 0;
    hide.remove(context);
    EXPECT_TRUE(mpRep->isHidden()) << "no show while not visible";
    visibility->mbVisible = 1;
    // The refused show was not saved up: it takes a new request once the component allows it.
    hide.remove(context);
    EXPECT_FALSE(mpRep->isHidden());
    // A show of a shown mesh is no change.
    hide.remove(context);
    // Of three requests to show, the first was refused and the third found the mesh shown, so one
    // is counted.
    EXPECT_EQ(mpRep->mShowCount, 1u);
    EXPECT_EQ(mpRep->mHideCount, 1u);

    // The ability form restores the opposite when its ability stops.
    AB_HideMesh element;
    element.mParams.mFirst = 0;
    // The second parameter is what makes finish undo the hide.
    element.mParams.mSecond = 1;
    TimelineContext ability = timeline();
    element.update(ability);
    EXPECT_TRUE(mpRep->isHidden());
    element.finish(ability);
    EXPECT_FALSE(mpRep->isHidden());
}

TEST_F(PresentationTest, ShakeBuildsSixteenTurningOffsetsAndZeroDurationDoesNothing)
{
    AB_ShakeMesh element;
    // The first value is the duration. At zero the element must return before it draws any random
    // number.
    element.mParams.mValues[0] = 0.0f;
    TimelineContext ability = timeline();
    element.update(ability);
    EXPECT_EQ(mpRep->mShake.mbActive, 0);
    EXPECT_EQ(gDraws, 0) << "no random draw for a shake that does not run";

    element.mParams.mValues[0] = 0.5f;
    // The second value is the amplitude, which becomes the length of each offset below.
    element.mParams.mValues[1] = 0.08f;
    element.update(ability);
    EXPECT_EQ(mpRep->mShake.mbActive, 1);
    // The number of draws is fixed at 17 for sixteen offsets. A different number would shift the
    // later draws of the presentation's sequence.
    EXPECT_EQ(gDraws, 17);
    for (uint32_t i = 0; i < RandomShake2D::kOffsetCount; ++i) {
        const auto& a = mpRep->mShake.mOffsets[i];
        // The length stays the same for each offset and only the direction changes.
        EXPECT_NEAR(std::hypot(a.x, a.y), 0.08f, 1e-5f);
        if (i == 0)
            continue;
        const auto& b = mpRep->mShake.mOffsets[i - 1];
        // The difference of two atan2 results can be negative, so full turns are added until it
        // lies at or above zero.
        float turn = std::atan2(a.y, a.x) - std::atan2(b.y, b.x);
        while (turn < 0.0f)
            turn += 2.0f * std::numbers::pi_v<float>;
        // (0.25 + u) x pi with u in [0, 1): between a quarter and one and a
        // quarter turns of pi, modulo a full turn.
        const float lower = 0.25f * std::numbers::pi_v<float> - 1e-4f;
        // A turn that is too small is moved up by a full turn and then fails the upper bound: 0.1
        // pi becomes 2.1 pi, above the limit of 1.25 pi.
        const float wrapped = turn < lower ? turn + 2.0f * std::numbers::pi_v<float> : turn;
        EXPECT_GE(wrapped, lower);
        EXPECT_LT(wrapped, 1.25f * std::numbers::pi_v<float> + 1e-4f);
    }
    // 0.6 seconds is past the duration of 0.5. After the late update the offset is back at zero,
    // so the mesh is not left out of place.
    mScene.advance(0.6f);
    lateUpdateWorld();
    EXPECT_EQ(mpRep->mShake.mbActive, 0);
    EXPECT_EQ(mpRep->mShake.mOffset.x, 0.0f);
}

// What a machine presents draws from the presentation's own sequence: the
// simulation's next draw is the same with or without it.
TEST_F(PresentationTest, PresentationDrawsLeaveTheSimulationsSequenceAlone)
{
    // The two elements share one ability context; each is updated once.
    TimelineContext ability = timeline();
    AB_ShakeMesh shake;
    shake.mParams.mValues[0] = 0.5f;
    shake.mParams.mValues[1] = 0.08f;
    AB_Sound2D sound;
    // With two names to choose from, the choice itself costs a draw, which the expected count of 2
    // includes.
    sound.mParams.mpEventPaths[0] = "event:/Test/A";
    sound.mParams.mpEventPaths[1] = "event:/Test/B";
    sound.mParams.mFlags = 2;
    sound.mParams.mPlayChance = 255;
    struct Case {
        const char* mpWhat;
        TimelineElement* mpElement;
        int mDraws; // presentation draws
    } cases[] = {{"a mesh shake", &shake, 17}, {"a sound picked from two names", &sound, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        std::srand(77);
        // The first number after the seed is noted and the same seed is set again. If the element
        // drew even once from std::rand, the comparison below would see the second number instead.
        const int expected = std::rand();
        std::srand(77);
        // Reset for each case, so the count belongs to this element alone.
        gDraws = 0;
        c.mpElement->update(ability);
        EXPECT_EQ(gDraws, c.mDraws);
        EXPECT_EQ(std::rand(), expected);
    }
    // Ends the sound the element started; the shake needs no such call here.
    sound.finish(ability);
}

TEST_F(PresentationTest, AnimationsHoldOnlyForAPositiveDuration)
{
    // The controller sits under the representation: the freeze reaches the
    // actor's whole subtree.
    auto* controller = static_cast<CAnimController*>(createComponent(mpRep, CAnimController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    AB_LockAnimations lock;
    lock.mParams = {0.0f, 0, 1};
    TimelineContext ability = timeline();
    lock.update(ability);
    // A hold without a duration leaves the controller unlocked.
    EXPECT_EQ(controller->mLockedUntil, 0.0f);
    lock.mParams.mDuration = 2.0f;
    lock.update(ability);
    // The lock is stored as a point in world time and not as time left, so it needs no counting
    // down.
    EXPECT_EQ(controller->mLockedUntil, getWorldTime() + 2.0f);
    lock.mParams = {0.0f, 0, 0};
    lock.update(ability);
    // An update without a duration also clears a hold that is still running: the value returns to
    // 0 and does not keep the earlier end time.
    EXPECT_EQ(controller->mLockedUntil, 0.0f);
}

// Follows the overrides through their life under one camera: refused for a foreign actor, made,
// replaced by a second begin, held next to another block's override, and released.
TEST_F(PresentationTest, CameraZoomAndOverrideBlocksHoldAnOverrideWhileTheyRun)
{
    auto* camera = static_cast<CCamera*>(createComponent(mpActor, CCamera::sTypeIndex));
    ASSERT_NE(camera, nullptr);
    BB_ZoomCamera zoom;
    zoom.mParams = ZoomCameraParams(12.0f);
    // The two bytes are the priority and the kind of transition, as the checks on the override
    // show.
    zoom.mParams.setBytes(5, 1);
    EvalContext context = onActor();
    zoom.apply(context);
    // Room for two, so that a duplicate override would be seen in the count.
    Component* made[2] = {};
    EXPECT_EQ(camera->findChildrenOfType(made, 2, CCameraOverride::sTypeIndex), 0u) << "not the local player's actor";

    // From here on the actor is the local player's, and the same block with the same context takes
    // effect.
    ActorHelpers::setLocalPlayerActor(mpActor, 0, 0);
    zoom.apply(context);
    CCameraOverride* zoomed = zoom.mOverride.held();
    ASSERT_NE(zoomed, nullptr);
    // The override sits under the camera and not under the actor that bears the buff.
    EXPECT_EQ(zoomed->parent(), camera);
    ASSERT_NE(zoomed->getDistance(), nullptr);
    EXPECT_EQ(*zoomed->getDistance(), 12.0f);
    EXPECT_EQ(zoomed->mPriority, 5);
    EXPECT_EQ(zoomed->mTransitionKind, 1);
    zoom.apply(context);
    EXPECT_NE(zoom.mOverride.held(), nullptr);
    EXPECT_EQ(camera->findChildrenOfType(made, 2, CCameraOverride::sTypeIndex), 1u)
        << "a second begin releases the first override: one per block";

    BB_OverrideCamera override;
    override.mParams.mFlags = 2; // follow the bearer
    // The zoom block still holds its own override here: one per block is the rule, not one per
    // camera.
    override.apply(context);
    CCameraOverride* followed = override.mOverride.held();
    ASSERT_NE(followed, nullptr);
    // The cast converts to the base part of the actor, whose address can differ from that of the
    // actor, so that both sides compare as the same pointer type.
    EXPECT_EQ(followed->mFollowedActor.target(), static_cast<WeakTarget*>(mpActor));
    EXPECT_EQ(followed->getDistance(), nullptr) << "the record's unset distance zooms nothing";
    EXPECT_EQ(followed->getFollowPosition(), nullptr);
    EXPECT_EQ(followed->getAngles(), nullptr);

    zoom.remove(context);
    EXPECT_EQ(zoom.mOverride.held(), nullptr);
    override.remove(context);
    EXPECT_EQ(override.mOverride.held(), nullptr);
    // Both overrides are out of the count directly after the removes, with no world update in
    // between.
    EXPECT_EQ(camera->findChildrenOfType(made, 2, CCameraOverride::sTypeIndex), 0u);
    // Releasing again does nothing.
    override.remove(context);
}

namespace {

std::vector<std::string> gLogged;
// Copies the line, so the caller's buffer need not outlive the call. The first parameter receives
// the pointer given to setSink, which the tests leave null.
void logLine(void*, const char* line) { gLogged.emplace_back(line); }
// Changed by a test between two calls, to see whether the colour callback is asked again.
uint8_t gAlpha = 255;
// Writes bytes 0 and 3 and leaves the two in between. Byte 0 is the lowest of the packed colour
// and byte 3 the highest, so 10 and 255 give 0xff00000a.
void alphaColour(void*, uint8_t* rgba)
{
    rgba[0] = 10;
    rgba[3] = gAlpha;
}

} // namespace

TEST_F(PresentationTest, AnEffectRefreshedInPlaceTakesItsColourAgainAndTheLogSeesEveryCall)
{
    // The sink is shared by the process. It is taken off again before the checks, so nothing is
    // added to gLogged while they read it.
    PresentationLog::setSink(&logLine, nullptr);
    gLogged.clear();
    BB_PlayPfx inPlace;
    inPlace.mParams.setPath("build://Effects/Test.pfx");
    inPlace.mParams.mpColorCallback = &alphaColour;
    // This flag makes an update change the running effect in place of spawning a new one.
    inPlace.mParams.setExtraFlag(true);
    EvalContext context = onActor();
    inPlace.apply(context);
    auto* effect = static_cast<CParticleFX*>(inPlace.mEffect.resolve());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mColour, 0xff00000au);
    // Only the callback's answer changes. The new colour below shows that the update asks it again
    // instead of keeping the first colour.
    gAlpha = 0;
    inPlace.update(context);
    EXPECT_EQ(inPlace.mEffect.resolve(), effect) << "the same effect, updated";
    EXPECT_EQ(effect->mColour, 0x0000000au);
    inPlace.remove(context);
    // The block's handle no longer leads to the effect once the buff is removed.
    EXPECT_EQ(inPlace.mEffect.resolve(), nullptr);

    // Without the option a refresh spawns the effect again.
    BB_PlayPfx respawn;
    respawn.mParams.setPath("build://Effects/Test.pfx");
    respawn.apply(context);
    // Kept just for comparing addresses; after the update it must not be read through.
    Component* first = respawn.mEffect.resolve();
    respawn.update(context);
    EXPECT_NE(respawn.mEffect.resolve(), nullptr);
    EXPECT_NE(respawn.mEffect.resolve(), first);
    respawn.remove(context);

    BB_Sound2D flat;
    flat.mParams.setFMODEventPath("event:/Test/Flat");
    flat.execute(context);
    BB_Sound3D placed;
    placed.mParams.setFMODEventPath("event:/Test/Placed");
    placed.execute(context);
    PresentationLog::setSink(nullptr, nullptr);
    flat.execute(context); // not logged

    // Three lines come from the effect updated in place (start, refresh, stop), three from the one
    // that respawns, and one from each sound. The indexes 6 and 7 below depend on this.
    ASSERT_EQ(gLogged.size(), 8u);
    // rfind with position 0 tests for a prefix, because the rest of the line names the actor and
    // changes from run to run.
    EXPECT_EQ(gLogged[0].rfind("pfx start build://Effects/Test.pfx on ", 0), 0u);
    EXPECT_NE(gLogged[0].find("colour ff00000a"), std::string::npos);
    EXPECT_EQ(gLogged[1].rfind("pfx refresh", 0), 0u);
    EXPECT_NE(gLogged[1].find("colour 0000000a"), std::string::npos);
    EXPECT_EQ(gLogged[2].rfind("pfx stop", 0), 0u);
    EXPECT_EQ(gLogged[6].rfind("sound2d event:/Test/Flat", 0), 0u);
    EXPECT_EQ(gLogged[7].rfind("sound3d event:/Test/Placed", 0), 0u);
    // Put back because the variable outlives the test and other tests may use the callback.
    gAlpha = 255;
}

TEST_F(PresentationTest, AnimationRequestsAreLoggedWithTheirKeysWhetherOrNotTheActorCanPlayThem)
{
    // Games that ship no animation data still show which animation each
    // timeline and buff asked for: the actor with a representation, and a
    // bare one that has nothing to play it with.
    CActor* bare = mScene.spawnStandard("PresentedActor", {2, 0, 0}, {1, 0, 0});
    ASSERT_NE(bare, nullptr);
    // Confirms the premise: this actor has nothing that could play an animation, so its line comes
    // from the request alone.
    ASSERT_EQ(findChild<CActorRep>(bare), nullptr);
    PresentationLog::setSink(&logLine, nullptr);
    gLogged.clear();
    AB_PlayAnimation once;
    once.mParams.init(0x7f89dc2au);
    TimelineContext ability = timeline();
    once.update(ability);
    BB_PlayAnimation looped;
    looped.mParams.init(0xc301cf93u);
    // Shows up in the log as mode 1, where the requests without it have mode 0.
    looped.mParams.setFlag0();
    EvalContext onBare;
    onBare.init(bare);
    looped.execute(onBare);
    // A request that names the animation to follow logs that key too.
    AB_PlayAnimation followed;
    followed.mParams.init(0xbc9c8463u);
    // The value holder takes a signed integer, and this key does not fit one as a positive number.
    // The cast keeps its bits, and the log prints the same eight digits again.
    followed.mParams.setSecondAnimation(makeIntValue(static_cast<int32_t>(0xe888ba1du)));
    followed.mParams.setSpeed(makeFloatValue(0.8f));
    TimelineContext second = timeline();
    followed.update(second);
    PresentationLog::setSink(nullptr, nullptr);
    once.update(ability); // not logged

    // 96 characters are enough: the longest line, with two keys and an id of 16 digits, has 71.
    char expected[3][96];
    // The id is padded to 12 digits, and the cast gives it the type that the format expects.
    std::snprintf(expected[0], sizeof expected[0], "animation 7f89dc2a on %012llx mode 0 speed 1.000",
                  static_cast<unsigned long long>(getWorldId(mpActor)));
    std::snprintf(expected[1], sizeof expected[1], "animation c301cf93 on %012llx mode 1 speed 1.000",
                  static_cast<unsigned long long>(getWorldId(bare)));
    std::snprintf(expected[2], sizeof expected[2], "animation bc9c8463 then e888ba1d on %012llx mode 0 speed 0.800",
                  static_cast<unsigned long long>(getWorldId(mpActor)));
    // Stops here if a line is missing, because the checks below index into the list.
    ASSERT_EQ(gLogged.size(), 3u);
    EXPECT_EQ(gLogged[0], expected[0]);
    EXPECT_EQ(gLogged[1], expected[1]);
    EXPECT_EQ(gLogged[2], expected[2]);
}

// Follows one effect from the record to the values its instance receives, through its stop and
// release, and then checks enemy marking and durations with two buff effects.
TEST_F(PresentationTest, AnEffectStartSpawnsAnInstanceFedTheRecordsInputs)
{
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    // This path is not among those the fixture registers, and without registration there would be
    // no instance to look at.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("build://Effects/Test/Hand.pfx",
                                                 Kiv::Testing::standardEffectParameters()));
    // Later checks compare with this number, so they hold whatever was alive before.
    const size_t before = system->liveEffects().size();
    AB_PlayPfx play;
    play.mParams.setPath("build://Effects/Test/Hand.pfx").setJoint("AttackPowersL").setFollow(true);
    play.mParams.setRadius(0.5f).setColor(0x2080ff).setAlpha(0.3f).setSortValue(3).setSize(1.5f, 2.0f).setDuration(-1.0f);
    mpActor->mTeam = 1;
    ActorHelpers::setLocalPlayerActor(mpActor, 0, 0); // the local player's own effect: not an enemy's
    TimelineContext ability = timeline();
    play.update(ability);
    ASSERT_EQ(system->liveEffects().size(), before + 1);
    // A new instance is added at the end of the list, so the last one belongs to the update just
    // made.
    Kiv::Particles::EffectInstance* instance = system->liveEffects().back();
    // Under the actor's representation (the record's default).
    auto* effect = static_cast<CParticleFX*>(findChildOfType(mpRep, CParticleFX::sTypeIndex));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mpInstance, instance);
    EXPECT_STREQ(instance->name(), "build://Effects/Test/Hand.pfx");
    EXPECT_EQ(instance->requestedState(), Kiv::Particles::RequestedState::Playing) << "started";
    EXPECT_FLOAT_EQ(instance->mEndTime, -1.0f) << "unlimited";
    EXPECT_EQ(instance->sortField(), 3u);
    EXPECT_EQ(effect->mAttachMode, uint32_t(CParticleFX::kAttachBone)) << "follows the joint";
    // The alpha is cut and not rounded: 0.3 x 255 = 76.5 becomes 76, or 0x4c, and the packed
    // colour is 0x4c2080ff.
    EXPECT_EQ(effect->colour(), (uint32_t(0.3f * 255.0f) << 24) | 0x2080ffu);
    // What the component feeds the instance each frame.
    effect->pushParameters();
    // The expected colour runs from the lowest byte up: 0xff gives 1, 0x80 gives 128 / 255 and
    // 0x20 gives 32 / 255. Alpha is 76 / 255, a little under the 0.3 that was set.
    const struct {
        const char* name;
        std::vector<float> values;
    } fed[] = {{"Radius", {0.5f}},
               {"SizeXY", {1.5f, 2.0f}},
               {"Ally_Enemy", {0.0f}},
               {"Alpha", {float(uint32_t(0.3f * 255.0f)) / 255.0f}},
               {"Color", {1.0f, 128.0f / 255.0f, 32.0f / 255.0f}},
               {"Duration", {-1.0f}}};
    for (const auto& c : fed) {
        uint32_t count = 0;
        const float* values = instance->parameterValue(c.name, &count);
        ASSERT_NE(values, nullptr) << c.name;
        // Checked before the values are read, so the loop cannot run past the end of the expected
        // list.
        ASSERT_EQ(count, c.values.size()) << c.name;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-6f) << c.name << " " << i;
    }

    // The ability's end stops it (a kill: the default); the component's end
    // releases the instance.
    play.finish(ability);
    EXPECT_EQ(instance->requestedState(), Kiv::Particles::RequestedState::Killed) << "kill at end is the default";
    // Frees the component at once instead of at a later update. Neither effect nor instance may be
    // used after this line.
    freeComponentNow(effect);
    EXPECT_EQ(system->liveEffects().size(), before);

    // An effect on another team than the local player's is marked an enemy's.
    CActor* other = mScene.spawnStandard("PresentedActor", {3, 0, 0}, {1, 0, 0});
    ASSERT_NE(other, nullptr);
    mpActor->mTeam = 1;
    other->mTeam = 2;
    // The teams are compared with the local player's. With the other actor of team 2 as the local
    // player, the effect on the actor of team 1 becomes an enemy's.
    ActorHelpers::setLocalPlayerActor(other, 0, 0);
    BB_PlayPfx buffEffect;
    buffEffect.mParams.setPath("build://Effects/Test/Mark.pfx").setDuration(2.0f);
    EvalContext context = onActor();
    buffEffect.execute(context);
    // Again one above the start, which holds because the first instance has been released.
    ASSERT_EQ(system->liveEffects().size(), before + 1);
    auto* marked = static_cast<CParticleFX*>(buffEffect.mEffect.resolve());
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked->mFxFlags & CParticleFX::kFlagEnemy, 0);
    // execute keeps the duration of the record, in contrast to apply below.
    EXPECT_FLOAT_EQ(system->liveEffects().back()->mEndTime, 2.0f);
    // The buff's begin makes the record's effect unlimited, for good.
    BB_PlayPfx lasting;
    lasting.mParams.setPath("build://Effects/Test/Mark.pfx").setDuration(2.0f).setParentToActor(false);
    lasting.apply(context);
    ASSERT_NE(lasting.mEffect.resolve(), nullptr);
    EXPECT_FLOAT_EQ(system->liveEffects().back()->mEndTime, -1.0f);
    // The record asked for no parent, yet apply sets the flag in the block's own parameters, so it
    // is still set after the call.
    EXPECT_TRUE(lasting.mParams.mFlags & kPfxParentToActor);
    EXPECT_EQ(lasting.mEffect.resolve()->parent(), mpRep);
}

// One effect is kept under a variable, and other elements then find it by that variable to release
// or pause it.
TEST_F(PresentationTest, RegisteredEffectsAreLetGoAndHeldByTheirId)
{
    constexpr uint32_t kId = 0xeeafd730;
    // Has to exist before the effect starts, because that is when the effect is stored under its
    // variable.
    ASSERT_NE(createComponent(mpActor, CScriptMemory::sTypeIndex), nullptr);
    AB_PlayPfx play;
    play.mParams.setPath("build://Effects/Test/Swing.pfx").setAttachOrigin().setFollow(true).setHandleVariable(kId);
    TimelineContext ability = timeline();
    play.update(ability);
    auto* effect = static_cast<CParticleFX*>(play.mEffect.resolve());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mAttachMode, uint32_t(CParticleFX::kAttachActor));
    // The owner's script memory remembers it under the variable (an owner
    // without one remembers nothing: the block creates no memory).
    BehaviorMemory* memory = findScriptMemory(mpActor);
    ASSERT_NE(memory, nullptr);
    // Passing false only looks the key up, so the check cannot create what it is looking for.
    EXPECT_NE(memory->find(kId, false), nullptr);

    struct AttachCase {
        uint8_t attach;
        uint32_t variable;
        uint32_t mode;
    };
    // The first three rows must leave the effect attached: one asks to attach, one names another
    // variable and one names none. Only the last, with attach 0 and the right variable, lets go.
    // It has to stay last, since the effect is not attached again.
    const AttachCase attachCases[] = {{1, kId, 1}, {0, kId + 1, 1}, {0, 0, 1}, {0, kId, 0}};
    for (const AttachCase& c : attachCases) {
        AB_AttachPfx attach;
        attach.mParams = {c.variable, c.attach};
        attach.update(ability);
        EXPECT_EQ(effect->mAttachMode, c.mode) << "attach " << int(c.attach) << " variable " << c.variable;
    }

    AB_PausePfx pause;
    // The fields are the duration, the variable that names the effect, and an id for a broadcast.
    pause.mParams = {0.15f, kId, 0};
    pause.update(ability);
    EXPECT_FLOAT_EQ(effect->mPauseTimeLeft, 0.15f);
    EXPECT_EQ(effect->mpInstance->requestedState(), Kiv::Particles::RequestedState::PausedHidden);
    // Shorter than the pause already running, which shows that the new time replaces the old one
    // and is neither added nor ignored.
    pause.mParams.mDuration = 0.05f;
    pause.update(ability);
    EXPECT_FLOAT_EQ(effect->mPauseTimeLeft, 0.05f) << "the latest pause sets the time left";
    pause.finish(ability);
    EXPECT_EQ(effect->mpInstance->requestedState(), Kiv::Particles::RequestedState::Playing) << "the end resumes";
    // Without a variable the pause is addressed by the id alone.
    pause.mParams = {0.3f, 0, 7};
    pause.update(ability); // the broadcast reaches the effects of id 7, not this one (id 0)
    EXPECT_EQ(effect->mpInstance->requestedState(), Kiv::Particles::RequestedState::Playing);
}

// Applies each preset in turn to the local player's camera and reads the values back from the
// shake it starts.
TEST_F(PresentationTest, CameraShakesPlayThePresetsOnTheLocalCamera)
{
    auto* camera = static_cast<CCamera*>(createComponent(mpActor, CCamera::sTypeIndex));
    auto* visibility = componentAs<CClientVisibility>(createComponent(mpActor, CClientVisibility::sTypeIndex));
    ASSERT_TRUE(camera && visibility);
    // The actor is made visible and the local player's before the first shake.
    CClientVisibility::setVisible(*visibility, 1);
    ActorHelpers::setLocalPlayerActor(mpActor, 0, 0);
    TimelineContext ability = timeline();
    // A preset's values are the amplitude, the haptic parameter, the
    // duration and the frequency.
    for (uint32_t tier = 0; tier < ShakePreset::kTierCount; ++tier) {
        SCOPED_TRACE(tier);
        // A new shake for each tier, so that the values of the tier before cannot pass for this
        // one's.
        camera->mRandomShake = RandomShake2D();
        AB_ShakeCamera shake;
        ShakePreset::apply(shake.mParams, tier, true);
        shake.update(ability);
        ASSERT_EQ(camera->mRandomShake.mbActive, 1);
        const Kiv::Math::Vector2 first = camera->mRandomShake.mOffsets[0];
        // The amplitude is not read back directly: it is the length of an offset, whatever
        // direction was drawn.
        EXPECT_NEAR(std::sqrt(first.x * first.x + first.y * first.y), ShakePreset::kValues[tier][0], 1e-5f);
        EXPECT_FLOAT_EQ(camera->mRandomShake.mDuration, ShakePreset::kValues[tier][2]);
        EXPECT_FLOAT_EQ(camera->mRandomShake.mFrequency, ShakePreset::kValues[tier][3]);
    }
    // Without a local player nothing shakes.
    ActorHelpers::clearLocalPlayers();
    camera->mRandomShake = RandomShake2D();
    AB_ShakeCamera other;
    ShakePreset::apply(other.mParams, 1, true);
    other.update(ability);
    EXPECT_EQ(camera->mRandomShake.mbActive, 0);
}

TEST_F(PresentationTest, SoundStartsReachTheSoundLayerWithTheirParameters)
{
    // The list of started events and the global parameters belong to the process and may hold what
    // an earlier test left. They are cleared again at the end for the same reason.
    Kiv::Sound::clearStartedEvents();
    Kiv::Sound::resetGlobalParameters();
    // A 3D sound follows its actor unless setStationary is called.
    AB_Sound3D follow;
    follow.mParams.setFMODEventPath("event:/Test/Swing");
    TimelineContext ability = timeline();
    follow.update(ability);
    BB_Sound2D parameter;
    parameter.mParams.setFMODEventPath("event:/DEBUG/DEBUG_PARAMETER_GLOBAL");
    parameter.mParams.addGlobalParameter("PARAM_PRIMARY_GLOBAL", 2.0f);
    EvalContext context = onActor();
    parameter.execute(context);
    // A reference to the live list and not a copy, so the checks must come before the clear at the
    // end.
    const std::vector<Kiv::Sound::StartedEvent>& started = Kiv::Sound::startedEvents();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].mPath, "event:/Test/Swing");
    EXPECT_TRUE(started[0].mbFollowing);
    EXPECT_TRUE(started[0].mParameters.empty());
    EXPECT_EQ(started[1].mPath, "event:/DEBUG/DEBUG_PARAMETER_GLOBAL");
    EXPECT_FALSE(started[1].mbFollowing);
    ASSERT_EQ(started[1].mParameters.size(), 1u);
    // The parameter appears in two places: in the record of the event that set it, and as the
    // global value that stays behind.
    EXPECT_FLOAT_EQ(Kiv::Sound::globalParameter("PARAM_PRIMARY_GLOBAL"), 2.0f);
    Kiv::Sound::clearStartedEvents();
    Kiv::Sound::resetGlobalParameters();
}

// The blocks' sounds are components: a 2D sound under the actor, a 3D sound
// following it or standing where it started, each loaded and played; one
// that cannot be set up leaves nothing behind, and a stop at the finish
// ends the kept sound.
TEST_F(PresentationTest, SoundBlocksMakeAndPlaySoundComponents)
{
    // Calls are recorded only while this is on. It is switched off at the end so that later tests
    // do not add to the record.
    Kiv::Sound::setCallRecording(true);
    Kiv::Sound::clearCallRecord();
    // Looks for a line that starts with the call's name; what follows the name on the line is
    // ignored.
    const auto played = [](const char* call) {
        for (const std::string& line : Kiv::Sound::callRecord())
            if (line.rfind(call, 0) == 0)
                return true;
        return false;
    };
    TimelineContext ability = timeline();

    AB_Sound3D follow;
    follow.mParams.mbStopAtFinish = 1;
    follow.mParams.setFMODEventPath("event:/Test/Swing");
    follow.mParams.mFadeRate = 0.5f;
    follow.update(ability);
    auto* sound3D = componentAs<CSound3D>(follow.mEmitter.resolve());
    ASSERT_NE(sound3D, nullptr);
    EXPECT_EQ(sound3D->parent(), mpActor);
    EXPECT_EQ(sound3D->mFollowed.resolve(), mpActor);
    EXPECT_EQ(sound3D->state(), CSound3D::kPlaying);
    // The fade rate of the record is handed to the component when it starts, ready for the fade at
    // the finish.
    EXPECT_FLOAT_EQ(sound3D->mVolumeSpeed, 0.5f);
    EXPECT_TRUE(sound3D->mFlags & CSound3D::kKeepBase);
    EXPECT_TRUE(played("playEvent3D"));
    follow.finish(ability); // stop at the finish: it fades out
    // The component is still there and fading, unlike the 2D sound below, which is destroyed by
    // its finish.
    EXPECT_EQ(sound3D->state(), CSound3D::kFading);

    // A sound that does not follow stands under the game session.
    Component* session = spawnComponent(CGameSession::sTypeIndex, nullptr);
    ASSERT_NE(session, nullptr);
    AB_Sound3D still;
    still.mParams.setFMODEventPath("event:/Test/Swing");
    still.mParams.setStationary();
    // The actor is moved away from the origin before the start, so the position checked below can
    // only come from the actor.
    mpActor->setTransformFromFacing({4.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f});
    still.update(ability);
    auto* standing = componentAs<CSound3D>(still.mEmitter.resolve());
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->parent(), session);
    EXPECT_FLOAT_EQ(standing->mPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(standing->mPosition.z, 2.0f);
    // This element has no stop at its finish, so the test ends the sound itself.
    standing->destroy(0);

    AB_Sound2D flat;
    flat.mParams.mbStopAtFinish = 1;
    flat.mParams.setFMODEventPath("event:/UI/Test_Open");
    flat.update(ability);
    auto* sound2D = componentAs<CSound2D>(flat.mEmitter.resolve());
    ASSERT_NE(sound2D, nullptr);
    EXPECT_EQ(sound2D->parent(), mpActor);
    EXPECT_EQ(sound2D->state(), CSound2D::kPlaying);
    flat.finish(ability); // stop at the finish: gone at once
    // Destruction is carried out later, which is why the component can still be asked here.
    EXPECT_TRUE(sound2D->isPendingDestroy());

    // A name that is neither an event nor a file the file system resolves.
    AB_Sound2D nowhere;
    nowhere.mParams.mpDefinitionName = "Sound_Unknown";
    nowhere.update(ability);
    EXPECT_EQ(nowhere.mEmitter.resolve(), nullptr);
    Component* left[8] = {};
    // The returned number may be larger than the array, so the loop below is held to both.
    const uint32_t now = childrenOfType(mpActor, CSound2D::sTypeIndex, left, 8);
    uint32_t alive = 0;
    // The 2D sound stopped above may still be listed while it waits for its destruction, so just
    // those not waiting are counted.
    for (uint32_t i = 0; i < now && i < 8; ++i)
        alive += left[i]->isPendingDestroy() ? 0 : 1;
    EXPECT_EQ(alive, 0u);
    Kiv::Sound::setCallRecording(false);
    Kiv::Sound::clearCallRecord();
}

TEST_F(PresentationTest, ACompositeEventGoesToTheInGameViewByName)
{
    PresentationLog::setSink(&logLine, nullptr);
    gLogged.clear();
    EvalContext context;
    // The event has no need of a bearer: it is sent from a context without an actor.
    context.init(nullptr);
    BB_CompositeEvent event;
    event.mParams.mpEvent = "ShowWaitingForPlayers";
    event.mParams.mFlag = 1;
    EXPECT_EQ(event.execute(context), 1);
    BB_CompositeEvent unnamed; // no name: nothing is sent
    // The block returns 1 here too, so the result does not tell whether anything was sent. The log
    // does, with its single line.
    EXPECT_EQ(unnamed.execute(context), 1);
    PresentationLog::setSink(nullptr, nullptr);
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_EQ(gLogged[0], "composite ingame-view ShowWaitingForPlayers flag 1");
}

// Plaque texts as the portals write them: a text on a styled label goes to
// the bearer's one text overlay (a later text replaces it), the direct text
// becomes the plaque's caption; nothing without a plaque or a bearer.
TEST_F(PresentationTest, PlaqueTextsGoOnTheOverlayOrThePlaqueItself)
{
    EvalContext context = onActor();
    // Each call uses a new block, so what is kept between two texts is kept by the actor's overlay
    // and not by the block.
    const auto write = [&](const char* text, uint32_t label, int32_t style, bool direct) {
        BB_SetPlaqueTextOverlay block;
        block.mParams.init(text, label, style);
        block.mParams.mExtra = direct ? 1 : 0;
        EXPECT_EQ(block.execute(context), 1);
    };
    // The overlay is made although there is no plaque to show it, and its widget then has no
    // parent.
    write("portal_name_hard", 11, 3, false);
    CTextOverlayPlaqueAttachment* unshown = CTextOverlayPlaqueAttachment::of(mpActor);
    ASSERT_NE(unshown, nullptr);
    EXPECT_FALSE(unshown->mWidget.hasParent()) << "without a plaque the overlay is not shown";
    unshown->destroy(0);
    // destroy takes effect with the world update. The first overlay has to be gone before the
    // writes below, which expect to find exactly one.
    mScene.advance(0.1f);
    updateWorld();

    auto* plaque = componentAs<CPlaque>(createComponent(mpActor, CPlaque::sTypeIndex));
    ASSERT_NE(plaque, nullptr);
    write("portal_name_hard", 11, 3, false);
    write("portal_subtext", 22, 0, true);
    // The same label as in the first text but with style 0, so the badge checks can tell whether
    // the earlier style 3 is kept.
    write("portal_name_shimmering", 11, 0, false);
    CTextOverlayPlaqueAttachment* overlay = CTextOverlayPlaqueAttachment::of(mpActor);
    ASSERT_NE(overlay, nullptr);
    // With no array and no room the call is used purely for its count.
    EXPECT_EQ(childrenOfType(mpActor, CTextOverlayPlaqueAttachment::sTypeIndex, nullptr, 0), 1u);
    EXPECT_EQ(plaque->attachmentCount(), 1u);
    // The plaque refers to the overlay's own widget and not to a copy, so later texts show without
    // attaching again.
    EXPECT_EQ(plaque->attachment(0), &overlay->mWidget);
    EXPECT_EQ(overlay->mWidget.mText.mStyleId, 11u) << "the label's style";
    EXPECT_EQ(overlay->mWidget.mBadge.mStyleId, 3u) << "kept where the later text gives none";
    EXPECT_FALSE(plaque->mWidget.mCaption.isVisible()) << "a missing caption text keeps it hidden";

    EvalContext nobody;
    nobody.init(nullptr);
    // With no bearer there is nowhere to put a text, and the block still returns 1.
    BB_SetPlaqueTextOverlay orphan;
    orphan.mParams.init("x", 1, 0);
    EXPECT_EQ(orphan.execute(nobody), 1);
}

// A shot's sound plays once where the shot is, following nothing.
TEST_F(PresentationTest, AShotSoundPlaysOnceAtTheShotsPosition)
{
    Kiv::Sound::clearStartedEvents();
    PresentationLog::setSink(&logLine, nullptr);
    gLogged.clear();
    // Spawned without a parent. The sound's place has to come from the shot itself.
    auto* shot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    // Elements 12 and 14 hold the x and z of the position, which return in the log line as (3 0
    // -2).
    shot->mTransform.m[12] = 3.0f;
    shot->mTransform.m[14] = -2.0f;
    ShotContext context;
    context.init(shot, 0.0f);
    SB_Sound3D sound;
    sound.mParams.setFMODEventPath("event:/UI/Test_Open");
    EXPECT_EQ(sound.execute(context), 1u);
    ShotContext empty;
    empty.init(nullptr, 0.0f);
    // Uses the same block and path as before, so the missing shot is the only difference.
    EXPECT_EQ(sound.execute(empty), 1u) << "no shot, no sound";
    PresentationLog::setSink(nullptr, nullptr);
    const std::vector<Kiv::Sound::StartedEvent>& started = Kiv::Sound::startedEvents();
    // One event for two executes: the call without a shot started nothing.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].mPath, "event:/UI/Test_Open");
    EXPECT_FALSE(started[0].mbFollowing);
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_EQ(gLogged[0], "shot sound3d event:/UI/Test_Open at (3 0 -2)");
    Kiv::Sound::clearStartedEvents();
}
