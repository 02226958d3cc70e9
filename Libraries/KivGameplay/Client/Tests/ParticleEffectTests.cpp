// The particle effect component: what it feeds its instance, how it plays,
// which messages reach it, and how it is placed.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using Kiv::Particles::RequestedState;

namespace {

// Creates effect components under a test actor, drives them through setters, messages and frames,
// and reads the outcome back from the component's fields and from its instance's requested state,
// parameters and transform. The fixture brings up the particle system, a scene with one actor
// definition and three fake effects that differ in the parameters they declare. Tests of playback
// and lifetime run whole world frames, while placement tests call updatePlacement directly to
// choose the time step themselves. The camera data and the locator and look-at sources are static
// on the component, so a test that sets one puts it back to null before it ends.
void registerEffectScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The scene's single actor definition. Its name has to match the one the tests pass to
// spawnStandard.
Kiv::Testing::TestActor figure()
{
    Kiv::Testing::TestActor actor;
    actor.name = "EffectActor";
    return actor;
}

// These names are arrays with one address each, which lets a test compare a case's effect pointer
// with kNoRadius directly instead of comparing the text.
constexpr char kStandard[] = "standard";
constexpr char kNoRadius[] = "no radius";
constexpr char kBeam[] = "beam";
// Seconds per frame; the pause test counts frames against it, so 19 frames are 1.9 s.
constexpr float kFrame = 0.1f;

class ParticleEffectTest : public ::testing::Test {
protected:
    // A fatal assertion in here keeps the test body from running, so the tests can use mpActor and
    // the three effects without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        setClient(true);
        mpActor = mScene.spawnStandard("EffectActor", {0, 0, 0}, {1, 0, 0});
        ASSERT_NE(mpActor, nullptr);
        std::vector<std::string> standard = Kiv::Testing::standardEffectParameters();
        ASSERT_TRUE(Kiv::Testing::registerFakeEffect(kStandard, standard));
        ASSERT_TRUE(Kiv::Testing::registerFakeEffect(kNoRadius, {"Color", "Alpha"}));
        // The beam effect is the standard list with one more name at its end, so beam_target comes
        // after the standard parameters there.
        standard.push_back("beam_target");
        ASSERT_TRUE(Kiv::Testing::registerFakeEffect(kBeam, standard));
    }
    void TearDown() override { setClient(false); }

    // A started effect of the named effect under the actor.
    CParticleFX* effect(const char* name = kStandard, CActor* parent = nullptr)
    {
        auto* fx = componentAs<CParticleFX>(createComponent(parent ? parent : mpActor, CParticleFX::sTypeIndex));
        if (fx) {
            // The effect is set before the start because setEffect creates the instance, and start
            // does nothing without one.
            fx->setEffect(name, 0);
            fx->start();
        }
        return fx;
    }

    // One world frame: the update phases and the late phase (6).
    void frame()
    {
        // The clock moves first so that both update phases below work with the new frame's time
        // step.
        mScene.advance(kFrame);
        updateWorld();
        lateUpdateWorld();
    }

    // Members are built in declaration order and destroyed in reverse, so the particle system is
    // up before the scene exists and goes down after it. Moving this below mScene would break
    // both.
    struct Particles {
        Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    Kiv::Testing::ActorScene mScene{{figure()}, &registerEffectScene};
    CActor* mpActor = nullptr;
};

// Matrices are stored by rows with the translation in the fourth, so elements 12 to 14 are the
// position.
Vector3 positionOf(const CParticleFX& fx) { return {fx.mTransform.m[12], fx.mTransform.m[13], fx.mTransform.m[14]}; }

// The length of one axis row without its fourth element, which is the scale along that axis: 1
// when the scale has been removed.
float rowLength(const Matrix4& m, int row)
{
    return std::sqrt(m.m[row * 4] * m.m[row * 4] + m.m[row * 4 + 1] * m.m[row * 4 + 1] +
                     m.m[row * 4 + 2] * m.m[row * 4 + 2]);
}

// Copies the values, so the result stays usable after the instance is changed or freed. A null
// result from the instance becomes an empty vector, which the tests read as never written. The
// component must have an instance.
std::vector<float> valuesOf(const CParticleFX& fx, const char* name)
{
    uint32_t count = 0;
    const float* values = fx.mpInstance->parameterValue(name, &count);
    return values ? std::vector<float>(values, values + count) : std::vector<float>{};
}

} // namespace

TEST_F(ParticleEffectTest, CreationValuesAndRegistration)
{
    CParticleFX* fx = componentAs<CParticleFX>(createComponent(mpActor, CParticleFX::sTypeIndex));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GeometryItem::mFlags, 7u << 22 | 1u << 29) << "layer 7, kind 1";
    EXPECT_EQ(fx->mpEngine, Kiv::Particles::ParticleSystem::getInstance()->getGeometryEngine());
    EXPECT_EQ(fx->mSceneFlags, 514u);
    // Slots are packed five bits apiece, so all ones read as 31, the value for no slot. Bit 30 is
    // the one clear bit.
    EXPECT_EQ(fx->mParameterSlots, 0xbfffffffu) << "every slot 31, remove scale on, no heading";
    EXPECT_EQ(fx->mColour, 0xffffffffu);
    EXPECT_EQ(fx->mBeamTargetBone, 0xffffffffu);
    EXPECT_EQ(fx->mpInstance, nullptr);
    if (getVolumeHandlePool()) {
        EXPECT_NE(fx->mSceneEntry, CParticleFX::kNoEntry) << "slot 0 adds the scene entry";
    }
    fx->setEffect(kStandard, 1); // bit 0: no instance
    EXPECT_EQ(fx->mpInstance, nullptr);
    fx->setEffect(kStandard, 0);
    ASSERT_NE(fx->mpInstance, nullptr);
    // Setting the effect must have replaced every 31 with a real slot. The numbers match the enum
    // as long as the standard parameter list keeps the same order.
    for (uint32_t parameter = 0; parameter < CParticleFX::kParameterCount; ++parameter)
        EXPECT_EQ(fx->slotOf(CParticleFX::Parameter(parameter)), parameter) << "in the order looked up";

    // The camera frustum reaches the particle update while one is given.
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    Kiv::Math::Frustum frustum;
    frustum.setPerspective({0, 10, -10}, {0, 0, 0}, {0, 1, 0}, 1.0f, 100.0f, 1.5f, 60.0f);
    CParticleFX::setUpdateCameraData(&frustum);
    frustum.mFar = 5.0f; // a copy was taken
    ASSERT_NE(CParticleFX::updateCameraData(), nullptr);
    EXPECT_FLOAT_EQ(CParticleFX::updateCameraData()->mFar, 100.0f);
    // The system reports on its last update, so a frame has to run between changing the camera
    // data and asking about it.
    frame();
    EXPECT_TRUE(system->lastUpdateHadFrustum());
    CParticleFX::setUpdateCameraData(nullptr);
    frame();
    EXPECT_FALSE(system->lastUpdateHadFrustum());
}

TEST_F(ParticleEffectTest, TheComponentFeedsItsFieldsToTheEffectsParameters)
{
    struct Case {
        const char* what;
        const char* effect;
        uint32_t colour;
        bool enemy;
        const char* parameter;
        std::vector<float> expected; // empty: never written
    };
    // The colour holds red in its lowest byte and alpha in its highest. 0x800000ff therefore gives
    // red 255 / 255 = 1, green and blue 0, and alpha 128 / 255, about 0.502, written to a
    // parameter of its own.
    const Case cases[] = {
        {"no Radius: slot 31, never written", kNoRadius, 0xffffffffu, false, "Radius", {}},
        {"red, half alpha: Color", kStandard, 0x800000ffu, false, "Color", {1.0f, 0.0f, 0.0f}},
        {"red, half alpha: Alpha", kStandard, 0x800000ffu, false, "Alpha", {128.0f / 255.0f}},
        {"an enemy's", kStandard, 0xffffffffu, true, "Ally_Enemy", {1.0f}},
        {"an ally's", kStandard, 0xffffffffu, false, "Ally_Enemy", {0.0f}},
        {"radius", kStandard, 0xffffffffu, false, "Radius", {2.5f}},
        {"size", kStandard, 0xffffffffu, false, "SizeXY", {3.0f, 4.0f}},
        {"duration", kStandard, 0xffffffffu, false, "Duration", {6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParticleFX* fx = effect(c.effect);
        ASSERT_NE(fx, nullptr);
        // All setters run in every case, though one parameter is checked, so a value written to
        // the wrong slot would show up. They come after the start, and the frame below carries
        // them to the instance.
        fx->setColor(c.colour);
        fx->setEnemy(c.enemy);
        fx->setRadius(2.5f);
        fx->setSize(3.0f, 4.0f);
        fx->setDuration(6.0f);
        frame();
        const std::vector<float> values = valuesOf(*fx, c.parameter);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-6f) << i;
        // Compares addresses, which works because the case table stores the kNoRadius array
        // itself.
        if (c.effect == kNoRadius) {
            EXPECT_EQ(fx->slotOf(CParticleFX::kRadius), CParticleFX::kNoSlot);
        }
        freeComponentNow(fx);
    }
}

TEST_F(ParticleEffectTest, PlaybackPausesForGameTimeAndStopsByFlags)
{
    // A timed pause resumes by itself once its time has passed.
    CParticleFX* timed = effect();
    frame();
    // The first argument chooses a hidden pause over a visible one, and the second is the time in
    // seconds after which it ends.
    timed->pause(true, 2.0f);
    EXPECT_EQ(timed->mpInstance->requestedState(), RequestedState::PausedHidden);
    for (int i = 0; i < 19; ++i)
        frame();
    EXPECT_EQ(timed->mpInstance->requestedState(), RequestedState::PausedHidden) << "1.9 s";
    // Twenty steps of 0.1f need not add up to exactly 2.0, so a 21st frame takes the clock clearly
    // past the pause time.
    frame();
    frame();
    EXPECT_EQ(timed->mpInstance->requestedState(), RequestedState::Playing) << "2.1 s";
    EXPECT_TRUE(timed->isPlaying());
    // A pause without a time stays.
    timed->pause(false, -1.0f);
    // Four seconds pass, twice the earlier pause, to show that a negative time sets no limit.
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(timed->mpInstance->requestedState(), RequestedState::Paused);

    // The owner's stop message by the effect's flags.
    struct StopCase {
        uint8_t flags;
        RequestedState after;
    };
    // The surviving flag wins: with both flags set the effect keeps playing, and kill-on-stop
    // counts only when the other is clear. With neither, the effect is asked to stop and may fade
    // out.
    const StopCase stops[] = {{0, RequestedState::Stopping},
                              {CParticleFX::kFlagSurvivesStop, RequestedState::Playing},
                              {CParticleFX::kFlagSurvivesStop | CParticleFX::kFlagKillOnStop, RequestedState::Playing},
                              {CParticleFX::kFlagKillOnStop, RequestedState::Killed}};
    for (const StopCase& c : stops) {
        CParticleFX* fx = effect();
        // Assigns the whole flag byte, so nothing set at creation can influence the case.
        fx->mFxFlags = c.flags;
        sendMessage(fx, CParticleFX::kMsgStop);
        EXPECT_EQ(fx->mpInstance->requestedState(), c.after) << int(c.flags);
        freeComponentNow(fx);
    }
    // A kill-on-stop effect's own stop goes straight to the end.
    CParticleFX* atOnce = effect();
    atOnce->setKillOnStop(true);
    // This is a direct call and not the owner's message, and kill-on-stop has to turn both into a
    // kill.
    atOnce->stop();
    EXPECT_EQ(atOnce->mpInstance->requestedState(), RequestedState::Killed);
}

TEST_F(ParticleEffectTest, IdMessagesReachOnlyTheirIdAndIdZeroTheEffectsWithout)
{
    CParticleFX* none = effect();
    CParticleFX* seven = effect();
    CParticleFX* nine = effect();
    seven->setEffectId(7);
    nine->setEffectId(9);
    // The message goes to all children of the actor, and each effect compares the id with its own.
    // All three effects share this parent, so two of them must ignore it.
    sendToChildren(mpActor, CParticleFX::kMsgKillId, uint32_t(7));
    EXPECT_EQ(seven->mpInstance->requestedState(), RequestedState::Killed);
    EXPECT_EQ(nine->mpInstance->requestedState(), RequestedState::Playing);
    EXPECT_EQ(none->mpInstance->requestedState(), RequestedState::Playing);
    // Zero is an id like the others here: it matches effects whose id was never set, and does not
    // mean all of them.
    sendToChildren(mpActor, CParticleFX::kMsgStopId, uint32_t(0));
    EXPECT_EQ(none->mpInstance->requestedState(), RequestedState::Stopping);
    EXPECT_EQ(nine->mpInstance->requestedState(), RequestedState::Playing);

    // Each id message on the effect of id 9.
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    const float radius[1] = {8.0f};
    // Attached first so that the transform message has an attachment to clear. A follower left
    // attached would overwrite the sent matrix at its next placement.
    nine->attachToActor(mpActor, true);
    // Pausing by message gives the visible kind, Paused and not PausedHidden.
    sendMessage(nine, CParticleFX::kMsgPauseId, uint32_t(9));
    EXPECT_EQ(nine->mpInstance->requestedState(), RequestedState::Paused);
    sendMessage(nine, CParticleFX::kMsgResumeId, uint32_t(9));
    EXPECT_EQ(nine->mpInstance->requestedState(), RequestedState::Playing);
    // No frame has run since this effect started, so a lifetime of 3 puts the end time at 3.
    sendMessage(nine, CParticleFX::kMsgLifetimeId, uint32_t(9), 3.0);
    EXPECT_FLOAT_EQ(nine->mpInstance->mEndTime, 3.0f);
    sendMessage(nine, CParticleFX::kMsgTransformId, uint32_t(9), matrix);
    EXPECT_EQ(nine->mAttachMode, uint32_t(CParticleFX::kAttachNone));
    EXPECT_FLOAT_EQ(nine->mTransform.m[13], 5.0f);
    // The instance has the new transform at once, without waiting for a late update.
    EXPECT_FLOAT_EQ(nine->mpInstance->mTransform[14], 6.0f);
    // The arguments after the id are the parameter's name, the number of floats and a pointer to
    // them.
    sendMessage(nine, CParticleFX::kMsgParameterId, uint32_t(9), "Radius", uint32_t(1), radius);
    EXPECT_EQ(valuesOf(*nine, "Radius"), std::vector<float>{8.0f});
    // Attached again because the transform message cleared the mode; otherwise the detach below
    // would have nothing to change.
    nine->attachToActor(mpActor, true);
    sendMessage(nine, CParticleFX::kMsgDetachId, uint32_t(9));
    EXPECT_EQ(nine->mAttachMode, uint32_t(CParticleFX::kAttachNone));
    sendMessage(nine, CParticleFX::kMsgKillId, uint32_t(9));
    // No frame runs between kill and restart, so the instance has not finished yet and can still
    // be brought back to playing.
    sendMessage(nine, CParticleFX::kMsgRestartId, uint32_t(9));
    EXPECT_EQ(nine->mpInstance->requestedState(), RequestedState::Playing);
    // This message carries no id, only the state: 0 sets the enemy flag and 1 clears it.
    sendMessage(nine, CParticleFX::kMsgTintState, 0);
    EXPECT_NE(nine->mFxFlags & CParticleFX::kFlagEnemy, 0) << "not friendly: an enemy's";
    sendMessage(nine, CParticleFX::kMsgTintState, 1);
    EXPECT_EQ(nine->mFxFlags & CParticleFX::kFlagEnemy, 0);
}

TEST_F(ParticleEffectTest, AFinishedInstanceEndsItsComponentAndAStoppedOneWithoutAnInstanceGoes)
{
    CParticleFX* fx = effect();
    // The component destroys itself during a frame, after which fx dangles; the handle can still
    // be asked.
    WeakHandle handle(fx);
    fx->kill();
    frame(); // the particle update finishes the instance
    EXPECT_NE(handle.resolve(), nullptr);
    frame(); // the next late update destroys the component
    frame();
    EXPECT_EQ(handle.resolve(), nullptr);

    // Without an instance the operations and messages do nothing.
    CParticleFX* empty = componentAs<CParticleFX>(createComponent(mpActor, CParticleFX::sTypeIndex));
    WeakHandle emptyHandle(empty);
    // A null name leaves the component without an instance, so everything below has to cope with
    // mpInstance being null.
    empty->setEffect(nullptr, 0);
    empty->start();
    empty->pause(true, 1.0f);
    empty->setDuration(4.0f);
    sendMessage(empty, CParticleFX::kMsgStop);
    // Id 0 matches this effect, which never got an id, so the message does reach it and must still
    // leave it alone.
    sendMessage(empty, CParticleFX::kMsgKillId, uint32_t(0));
    EXPECT_FALSE(empty->isPlaying());
    // The pause must not record its time either, or a countdown would run with nothing to resume.
    EXPECT_FLOAT_EQ(empty->mPauseTimeLeft, 0.0f);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(emptyHandle.resolve(), empty) << "the messages leave it";

    // Stopped or killed by its owner, it goes: it will never play, and one
    // a level holds would otherwise stay as long as the level.
    for (const bool kill : {false, true}) {
        CParticleFX* stopped = componentAs<CParticleFX>(createComponent(mpActor, CParticleFX::sTypeIndex));
        ASSERT_NE(stopped, nullptr);
        WeakHandle stoppedHandle(stopped);
        stopped->setEffect(nullptr, 0);
        if (kill)
            stopped->kill();
        else
            stopped->stop();
        // One frame is enough here. With an instance it takes longer, because the particle update
        // has to finish that first.
        frame();
        EXPECT_EQ(stoppedHandle.resolve(), nullptr) << (kill ? "killed" : "stopped");
    }
}

TEST_F(ParticleEffectTest, PlacementFollowsScalesOrbitsAndTurns)
{
    const float pi = std::numbers::pi_v<float>;
    // The blocks below share this actor and move it as they go. Its x runs 5, 7, 9, 11, and its z
    // goes from 3 to -4 and back, so reordering the blocks changes the expected numbers.
    CActor* other = mScene.spawnStandard("EffectActor", {5, 0, 3}, {1, 0, 0});
    ASSERT_NE(other, nullptr);

    // Following an actor that goes away: the last placement stays, the
    // handle is cleared.
    {
        CParticleFX* fx = effect();
        fx->attachToActor(other, true);
        other->mTransform.m[12] = 7.0f;
        fx->updatePlacement(kFrame);
        EXPECT_FLOAT_EQ(positionOf(*fx).x, 7.0f);
        // Nothing updates the placement between attaching and freeing, so the expected (-2, 1)
        // shows that attaching places the effect immediately.
        CActor* doomed = mScene.spawnStandard("EffectActor", {-2, 0, 1}, {1, 0, 0});
        fx->attachToActor(doomed, true);
        freeComponentNow(doomed);
        fx->updatePlacement(kFrame);
        EXPECT_FLOAT_EQ(positionOf(*fx).x, -2.0f);
        EXPECT_FLOAT_EQ(positionOf(*fx).z, 1.0f);
        EXPECT_EQ(fx->mAttachTarget.target(), nullptr);
        freeComponentNow(fx);
    }

    // Scale: removed by default; after setScale (2.0) the actor's own scale
    // times 2.
    struct ScaleCase {
        float setScale; // 0: not called
        float expected;
    };
    // The actor is scaled by 3. Not calling setScale, or passing 1 or a value next to zero, leaves
    // the scale removed and rows of length 1. Passing 2 keeps the actor's scale and multiplies it:
    // 3 * 2 = 6.
    const ScaleCase scales[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 6.0f}, {1.0e-8f, 1.0f}};
    for (const ScaleCase& c : scales) {
        CParticleFX* fx = effect();
        Matrix4 scaled = mpActor->mTransform;
        // Twelve elements are the three axis rows; the translation after them stays as it was.
        for (int i = 0; i < 12; ++i)
            scaled.m[i] *= 3.0f;
        Matrix4 saved = mpActor->mTransform;
        mpActor->mTransform = scaled;
        // The scale has to be set before attaching, since an attachment that does not follow is
        // placed once, inside the call.
        if (c.setScale != 0.0f)
            fx->setScale(c.setScale);
        fx->attachToActor(mpActor, false);
        // The actor can be restored straight away because the effect does not follow it and has
        // already been placed.
        mpActor->mTransform = saved;
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(rowLength(fx->mTransform, row), c.expected, 1e-5f) << c.setScale << " row " << row;
        EXPECT_EQ(std::memcmp(fx->mpInstance->mTransform, fx->mTransform.m, sizeof fx->mTransform.m), 0)
            << "the instance gets the same placement";
        freeComponentNow(fx);
    }

    // Beams: a locator the target lacks ends at the target's position; a
    // fixed point is written once.
    {
        auto* locators = componentAs<CLocatorSet>(createComponent(other, CLocatorSet::sTypeIndex));
        ASSERT_NE(locators, nullptr);
        Matrix4 hand{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}};
        locators->setLocator(0x1234, hand, 0, false);
        CParticleFX* fx = effect(kBeam);
        // The set holds 0x1234 but not 0x9999, so the beam falls back to the actor's own position,
        // (7, 0, 3).
        fx->setBeamTargetLocator(other, 0x9999);
        std::vector<float> end = valuesOf(*fx, "beam_target");
        EXPECT_EQ(end, (std::vector<float>{7.0f, 0.0f, 3.0f}));
        fx->setBeamTargetLocator(other, 0x1234);
        end = valuesOf(*fx, "beam_target");
        ASSERT_EQ(end.size(), 3u);
        // The actor stands at height 0 and the locator two units above it, so the end is at 0 + 2.
        EXPECT_FLOAT_EQ(end[1], 2.0f) << "the locator's height";
        fx->setBeamTarget(other);
        other->mTransform.m[14] = -4.0f;
        fx->updatePlacement(kFrame);
        EXPECT_EQ(valuesOf(*fx, "beam_target"), (std::vector<float>{7.0f, 0.0f, -4.0f})) << "followed every frame";
        fx->setBeamTargetPoint({1.0f, 2.0f, 3.0f});
        EXPECT_EQ(valuesOf(*fx, "beam_target"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
        // Moves the old target, which the fixed point must ignore, and also restores z = 3 for the
        // orbit's centre below.
        other->mTransform.m[14] = 3.0f;
        fx->updatePlacement(kFrame);
        EXPECT_EQ(valuesOf(*fx, "beam_target"), (std::vector<float>{1.0f, 2.0f, 3.0f})) << "a point stays";
        freeComponentNow(fx);
    }

    // An orbit of radius 2 and speed pi around a followed actor: distance 2,
    // half a turn apart after one second.
    {
        CParticleFX* fx = effect();
        fx->attachToActor(other, true);
        fx->setOrbit({0.0f, 1.0f, 0.0f}, 2.0f, pi, 0.0f);
        // A time step of 0 places the effect at the orbit's starting angle without turning it,
        // which gives the first point to compare with.
        fx->updatePlacement(0.0f);
        const Vector3 first = positionOf(*fx);
        fx->updatePlacement(1.0f);
        const Vector3 second = positionOf(*fx);
        const Vector3 centre{7.0f, 0.0f, 3.0f};
        for (const Vector3& p : {first, second})
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y, p.z - centre.z), 2.0f, 1e-5f);
        // Two points opposite each other average to the centre, so their sum is twice it: 14 in x
        // and 6 in z.
        EXPECT_NEAR(first.x + second.x, 2.0f * centre.x, 1e-4f) << "opposite sides";
        EXPECT_NEAR(first.z + second.z, 2.0f * centre.z, 1e-4f);
        // The orbit about a tilted axis stays at its distance too.
        fx->setOrbit({1.0f, 0.0f, 0.0f}, 2.0f, pi, 0.0f);
        fx->updatePlacement(0.5f);
        const Vector3 tilted = positionOf(*fx);
        EXPECT_NEAR(std::hypot(tilted.x - centre.x, tilted.y - centre.y, tilted.z - centre.z), 2.0f, 1e-5f);
        freeComponentNow(fx);
    }

    // Without an attachment the orbit works on the previous frame's result.
    {
        CParticleFX* fx = effect();
        // With speed 0 the offset stays at one unit along +X. There is no target to start from, so
        // each update adds it to the last position: 1, 2, 3.
        fx->setOrbit({0.0f, 1.0f, 0.0f}, 1.0f, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
            fx->updatePlacement(kFrame);
        EXPECT_FLOAT_EQ(positionOf(*fx).x, 3.0f);
        // Turning the orbit off keeps the position it had reached and does not go back to the
        // start.
        fx->setOrbit({0.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 0.0f);
        fx->updatePlacement(kFrame);
        EXPECT_FLOAT_EQ(positionOf(*fx).x, 3.0f) << "radius and speed 0: off";
        freeComponentNow(fx);
    }

    // A heading of 0 on a followed actor: fixed rows, the position still follows.
    {
        CParticleFX* fx = effect();
        fx->attachToActor(other, true);
        fx->setYaw(0.0f);
        other->mTransform.m[12] = 9.0f;
        fx->updatePlacement(kFrame);
        // The third row is the facing, so a heading of 0 looks along +X with Y up. These rows
        // replace the actor's rotation, while x = 9 still comes from the actor.
        const float rows[12] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(fx->mTransform.m[i], rows[i], 1e-6f) << i;
        EXPECT_FLOAT_EQ(positionOf(*fx).x, 9.0f);
        // Attaching to a point replaces the actor as target, so its later move to 11 has no
        // effect.
        fx->attachToPoint({1.0f, 1.0f, 1.0f});
        other->mTransform.m[12] = 11.0f;
        fx->updatePlacement(kFrame);
        EXPECT_FLOAT_EQ(positionOf(*fx).x, 1.0f) << "a point is placed once";
        freeComponentNow(fx);
    }
}

namespace {

// The one locator the fake source hands out. The source is a plain function with no context
// argument, so tests pass their data through this global and must fill it before attaching.
ActorLocator gLocator;
const ActorLocator* oneLocator(const CActorRep*, uint32_t id) { return id == gLocator.mId ? &gLocator : nullptr; }
// Reports the same point for any component, so a match shows that the effect's position came from
// this source.
bool lookAt(Component*, Vector3& out)
{
    out = {4.0f, 0.0f, -4.0f};
    return true;
}

} // namespace

// A beam's far end goes to the parameter of the effect it has now: after a
// change of effect (where "beam_target" sits elsewhere, or nowhere) the end
// is written to the new instance's own parameter.
TEST_F(ParticleEffectTest, ABeamEndFollowsAChangeOfEffect)
{
    // Here beam_target is the first parameter, while in the beam effect it follows the standard
    // ones. A slot kept from the previous effect would be wrong.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("beam only", {"beam_target"}));
    CParticleFX* fx = effect(kBeam);
    ASSERT_NE(fx, nullptr);
    fx->setBeamTargetPoint({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(valuesOf(*fx, "beam_target"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    struct Case {
        const char* effect;
        bool hasBeam;
    };
    // Starting from the beam effect, the order moves the parameter to the front, takes it away,
    // brings it back at the end and moves it to the front again.
    const Case cases[] = {{"beam only", true}, {kStandard, false}, {kBeam, true}, {"beam only", true}};
    float x = 4.0f;
    for (const Case& c : cases) {
        fx->setEffect(c.effect, 0);
        ASSERT_NE(fx->mpInstance, nullptr) << c.effect;
        fx->setBeamTargetPoint({x, 0.0f, -x});
        // For an effect without the parameter, setting the end must write nothing, and the lookup
        // comes back empty.
        EXPECT_EQ(valuesOf(*fx, "beam_target"),
                  c.hasBeam ? (std::vector<float>{x, 0.0f, -x}) : std::vector<float>{})
            << c.effect;
        // The point changes with each case, so a value left over from an earlier one cannot pass.
        x += 1.0f;
    }
    freeComponentNow(fx);
}

TEST_F(ParticleEffectTest, BonesFallBackToTheActorAndLocatorsOffsetTheirBone)
{
    // The representation exists but has no animation, so there is no bone to find and the actor's
    // transform stands in.
    auto* rep = createComponent(mpActor, CActorRep::sTypeIndex);
    ASSERT_NE(rep, nullptr);
    // Moves the actor off the origin, so that falling back to it differs from not being placed at
    // all.
    mpActor->mTransform.m[12] = 1.0f;
    CParticleFX* fx = effect();
    fx->attachToBone(mpActor, "Hand_R", true);
    EXPECT_FLOAT_EQ(positionOf(*fx).x, 1.0f) << "no animation: the actor's transform";
    EXPECT_EQ(fx->mAttachMode, uint32_t(CParticleFX::kAttachBone));

    // The actor faces +X (third row). A facing-relative offset is turned by
    // the signed angle from the facing to the offset's own direction (so +Z
    // lands on +X, and an offset along the facing stays); one within 0.02
    // adds nothing; a fixed one adds as given.
    const uint32_t hash = Kiv::Rasterizer::AnimSkeleton::hashBoneName("Muzzle");
    struct Case {
        uint8_t facing;
        Vector3 offset;
        Vector3 expected;
    };
    // The actor stands at x = 1. The fixed offset is added unturned. The facing-relative (0, 0.5,
    // 2) has its 2 along Z turned onto +X, giving x = 1 + 2 = 3 and z = 0 with the height kept.
    // The offset (1, 0, 0) already lies along the facing and gives x = 2.
    const Case cases[] = {
        {0, {0.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 2.0f}},
        {1, {0.0f, 0.0f, 0.01f}, {1.0f, 0.0f, 0.0f}},
        {1, {0.0f, 0.5f, 2.0f}, {3.0f, 0.5f, 0.0f}},
        {1, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
    };
    CParticleFX::setLocatorSource(&oneLocator);
    for (const Case& c : cases) {
        // The id is the hash of the bone's name, which is how attachToBone finds the locator. It
        // is filled in first because the call below reads it while placing the effect.
        gLocator = {hash, 0, c.offset, c.facing, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
        fx->attachToBone(mpActor, "Muzzle", false);
        const Vector3 at = positionOf(*fx);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << int(c.facing) << " " << c.offset.z;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f);
    }
    // The locator's local transform goes before the bone (here the actor's
    // own transform): its offset along the local Z lands on the facing (+X),
    // a quarter turn about Y takes the effect's Z axis to the actor's X axis,
    // and the scale is removed from the placement.
    gLocator = {hash, 0, {0, 0, 0}, 0, {0.0f, 0.0f, 1.0f}, {0.0f, 90.0f, 0.0f}, {2, 2, 2}};
    fx->attachToBone(mpActor, "Muzzle", false);
    // The actor's x of 1 plus the local offset of 1. The locator's scale of 2 does not stretch
    // that offset, or this would be 3.
    EXPECT_NEAR(positionOf(*fx).x, 2.0f, 1e-5f);
    EXPECT_NEAR(positionOf(*fx).z, 0.0f, 1e-5f);
    // Elements 8 to 10 are the effect's Z row and 0 to 2 the actor's X row.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fx->mTransform.m[8 + i], mpActor->mTransform.m[i], 1e-5f) << i;
    EXPECT_NEAR(rowLength(fx->mTransform, 0), 1.0f, 1e-5f);
    // The source is static and would otherwise stay in force for tests that run later.
    CParticleFX::setLocatorSource(nullptr);

    // A view's camera focus.
    EffectView view;
    view.mCamera.set(mpActor);
    // The source has to be in place before attaching, because the position is checked right after
    // the call with no frame between.
    CParticleFX::setLookAtSource(&lookAt);
    fx->attachToView(&view, true);
    EXPECT_FLOAT_EQ(positionOf(*fx).z, -4.0f);
    CParticleFX::setLookAtSource(nullptr);
}
