/*
 * Drives effect instances through a real particle system that updates on the calling thread, with
 * effects registered from JSON in a fake catalogue. Calls such as start, stop and pause change an
 * instance's requested state at once, while its run state, clock and transform follow at the
 * system's next update, so the tests alternate requests and updates and check both sides. They
 * cover the request table, serial numbers, end conditions, pausing, culling with gathered time,
 * parameters and the local transform. The system is a singleton, so a test creates its System
 * before it asks for effects.
 */
#include "KivParticles/EffectInstance.h"

#include "KivBase/Math/Frustum.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Libraries/KivParticles/Tests/EffectSources.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;
using Kiv::Particles::RequestedState;
using Kiv::Particles::RunState;

namespace {

// A running particle system updating in place, shut down at the end of
// the test.
struct System {
    // Threading is switched off before a test makes its first update, so that the results can be
    // checked as soon as update returns.
    System()
    {
        ParticleSystem::init(nullptr, nullptr, true);
        ParticleSystem::getInstance()->setThreaded(false);
    }
    ~System() { ParticleSystem::shutdown(); }
    // Looks the singleton up at each use, so the wrapper holds no pointer of its own and helpers
    // can take it by reference.
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};

using Kiv::Testing::effectSource;

// Effects whose emitters finish in known ways.
constexpr char kEndless[] = "endless";      // one emitter without a duration
constexpr char kShortLived[] = "short";     // one emitter of duration 0
constexpr char kTimed[] = "timed";          // one emitter of 0.5 s after a 0.25 s delay
constexpr char kEmpty[] = "no emitters";

// Returns void because the ASSERT macros need it. Tests that use the names above call this before
// getEffect.
void registerEffects()
{
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(kEndless, R"({"emitters": [{"duration": -1}]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(kShortLived, R"({"emitters": [{"duration": 0}]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        kTimed, R"({"emitters": [{"startDelay": 0.25, "duration": 0.5, "killOnStop": true}]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(kEmpty, R"({})"));
}

// Returns an instance that has been asked to play but not yet updated: its run state becomes
// Playing at the next update. An end time of -1 means none, 0 means when the emitters are done,
// and a positive one is compared with the elapsed time.
EffectInstance* playing(System& system, const char* name, float endTime)
{
    EffectInstance* instance = system->getEffect(name);
    instance->mEndTime = endTime;
    instance->start();
    return instance;
}

} // namespace

TEST(EffectInstance, SortValueTakesSevenBitsAndLeavesTheFlagWordAlone)
{
    // The flag word's bits 22 and 23 are never-cull and restart-pending: a
    // sort value written into them would change how the system treats the
    // instance.
    struct Case {
        uint32_t flags;
        uint32_t value;
        uint32_t sort;
    };
    // 0x85 loses its top bit and reads back as 0x05. The row with all flags set would show a bit
    // being cleared, and the last row holds exactly bits 22 and 23.
    const Case cases[] = {{0u, 0x7fu, 0x7fu}, {0u, 0x85u, 0x05u}, {0xffffffffu, 0u, 0u}, {0x00c00000u, 0x01u, 0x01u}};
    for (const Case& row : cases) {
        EffectInstance effect;
        effect.mFlags = row.flags;
        effect.setSortField(row.value);
        EXPECT_EQ(effect.sortField(), row.sort) << row.value;
        EXPECT_EQ(effect.mFlags, row.flags) << row.value;
    }
}

TEST(EffectInstance, ResetValues)
{
    EffectInstance instance;
    // All bits are set first, so that a reset which merely added its defaults to the flags would
    // fail.
    instance.mFlags = 0xffffffffu;
    instance.mEndTime = 3.0f;
    instance.reset();
    EXPECT_EQ(instance.mFlags, EffectInstance::kComposeLocal | 1u) << "culling mode 1, compose the local transform";
    EXPECT_EQ(instance.mEndTime, -1.0f);
    EXPECT_EQ(instance.mTimeScale, 1.0f);
    EXPECT_EQ(instance.mLightMask, 1u);
    // The empty box is inside out, minimum at the largest float and maximum at its negative, so
    // that taking the minimum and maximum with a first box gives that box.
    EXPECT_EQ(instance.bounds().mMinimum[1], 3.4028235e38f);
    EXPECT_EQ(instance.bounds().mMaximum[2], -3.4028235e38f);
    EXPECT_EQ(instance.mScale[0], 1.0f);
    EXPECT_EQ(instance.emitterCount(), 0u);
    EXPECT_EQ(instance.firstParameter(), nullptr);

    Kiv::Particles::EffectParameter parameter;
    parameter.mNameHash = 7;
    parameter.mValue[2] = 1.0f;
    parameter.reset();
    // 63 is the code a parameter has when none was given.
    EXPECT_EQ(parameter.code(), 63u);
    EXPECT_EQ(parameter.count(), 0u);
    EXPECT_EQ(parameter.mNameHash, 0u);
    EXPECT_EQ(parameter.mValue[2], 0.0f);
}

TEST(EffectInstance, RequestsMoveBetweenTheSixStates)
{
    using R = RequestedState;
    enum Op { Start, Stop, StopAtOnce, Kill, Restart, PauseHide, Pause, Resume };
    struct Case {
        R from;
        Op op;
        R to;
    };
    // Killed is left by a restart but not by a start. An instance that is already Stopping ignores
    // pause, resume and a second stop, even when the finish flag has been added since, and
    // stopping one that never started leaves it at None.
    const Case cases[] = {
        {R::None, Start, R::Playing},          {R::Stopping, Start, R::Playing},
        {R::Killed, Start, R::Killed},         {R::Paused, Start, R::Playing},
        {R::Playing, Stop, R::Stopping},       {R::PausedHidden, Stop, R::Stopping},
        {R::Paused, StopAtOnce, R::Killed},    {R::None, Stop, R::None},
        {R::Stopping, Stop, R::Stopping},      {R::Playing, Kill, R::Killed},
        {R::Killed, Restart, R::Playing},      {R::Playing, PauseHide, R::PausedHidden},
        {R::Playing, Pause, R::Paused},        {R::Stopping, Pause, R::Stopping},
        {R::PausedHidden, Resume, R::Playing}, {R::Paused, Resume, R::Playing},
        {R::Stopping, Resume, R::Stopping},    {R::Stopping, StopAtOnce, R::Stopping},
    };
    System system;
    registerEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " op " << int(c.op));
        // Each row takes its own instance and releases it at the end. No update runs in between,
        // so the rows test the requests alone.
        EffectInstance* effect = system->getEffect(kEndless);
        ASSERT_NE(effect, nullptr);
        // The starting state is reached through the public calls and then asserted, so a broken
        // setup is not mistaken for a broken transition.
        switch (c.from) {
        case R::None: break;
        case R::Playing: effect->start(); break;
        case R::PausedHidden: effect->start(); effect->pause(true); break;
        case R::Paused: effect->start(); effect->pause(false); break;
        case R::Stopping: effect->start(); effect->stop(); break;
        case R::Killed: effect->kill(); break;
        }
        ASSERT_EQ(effect->requestedState(), c.from);
        switch (c.op) {
        case Start: effect->start(); break;
        case Stop: effect->stop(); break;
        // The flag has to be set before the call, because stop uses it to choose between Stopping
        // and Killed.
        case StopAtOnce: effect->mFlags |= EffectInstance::kFinishOnStop; effect->stop(); break;
        case Kill: effect->kill(); break;
        case Restart: effect->restart(); break;
        case PauseHide: effect->pause(true); break;
        case Pause: effect->pause(false); break;
        case Resume: effect->resume(); break;
        }
        EXPECT_EQ(effect->requestedState(), c.to);
        effect->release();
    }
}

TEST(EffectInstance, PlayRestartAndResumeTakeSerials)
{
    System system;
    registerEffects();
    EffectInstance* effect = system->getEffect(kEndless); // serial 0
    EXPECT_EQ(effect->serial(), 0u);
    effect->start();
    EXPECT_EQ(effect->serial(), 1u);
    // Killing takes no serial: the start after it gets 2, directly after the 1 of the first start.
    effect->kill();
    // The kill is a request until this update, which turns the run state to Finished.
    system->update(nullptr, 0.1f, 0.1f);
    EXPECT_EQ(effect->runState(), RunState::Finished);
    effect->start(); // finished stays finished, but a serial is taken
    EXPECT_EQ(effect->requestedState(), RequestedState::Killed);
    EXPECT_EQ(effect->serial(), 2u);
    effect->restart();
    EXPECT_EQ(effect->requestedState(), RequestedState::Playing);
    EXPECT_EQ(effect->serial(), 3u);
    system->update(nullptr, 0.1f, 0.1f);
    EXPECT_EQ(effect->runState(), RunState::Playing);
    effect->resume(); // playing: only the serial moves
    EXPECT_EQ(effect->requestedState(), RequestedState::Playing);
    EXPECT_EQ(effect->serial(), 4u);
    // With the serial's bits all set, the next increment overflows its field. The carry must be
    // dropped, or it could alter neighbouring flags. Of those, culling mode 1 is still there,
    // while kComposeLocal went when an update composed the constant transform.
    effect->mFlags |= EffectInstance::kSerialMask; // serial 0xFFFF wraps to 0
    effect->resume();
    EXPECT_EQ(effect->serial(), 0u);
    EXPECT_EQ(effect->mFlags & ~EffectInstance::kSerialMask, EffectInstance::kInstantiated | 1u)
        << "the other flags are untouched";
}

TEST(EffectInstance, EndTimesAndEmittersEndAPlayingInstance)
{
    struct Case {
        const char* what;
        const char* effect;
        float endTime;
        int updates; // of 0.25 s
        RunState after;
        bool finishOnStop;
    };
    // The end is tested against the time elapsed before the step. With steps of 0.25 the fifth
    // update starts at 1.0, which is not past an end of 1, and runs; the sixth starts at 1.25 and
    // finishes. In the same way the timed emitter, done at 0.25 + 0.5 = 0.75, ends its instance in
    // the fourth update and not in the third.
    const Case cases[] = {
        {"no end time never ends", kShortLived, -1.0f, 12, RunState::Playing, false},
        {"end 0, an emitter of duration 0: after its first update", kShortLived, 0.0f, 1, RunState::Playing, false},
        {"... and ends at the second", kShortLived, 0.0f, 2, RunState::Finished, false},
        {"end 0, a negative duration counts as finished too", kEndless, 0.0f, 2, RunState::Finished, false},
        {"end 0, no emitters: at once", kEmpty, 0.0f, 1, RunState::Finished, false},
        {"end 0, timed emitter still running", kTimed, 0.0f, 3, RunState::Playing, false},
        {"end 0, timed emitter done (0.5 s after its delay)", kTimed, 0.0f, 4, RunState::Finished, false},
        {"end 1: elapsed 1.0 is not past it", kEndless, 1.0f, 5, RunState::Playing, false},
        {"end 1: elapsed 1.25 is", kEndless, 1.0f, 6, RunState::Finished, false},
        {"finish on stop ends at once", kEndless, 1.0f, 6, RunState::Finished, true},
    };
    System system;
    registerEffects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectInstance* effect = playing(system, c.effect, c.endTime);
        if (c.finishOnStop)
            effect->mFlags |= EffectInstance::kFinishOnStop;
        for (int i = 0; i < c.updates; ++i)
            system->update(nullptr, 0.25f, 0.25f);
        EXPECT_EQ(effect->runState(), c.after);
        // The request is left at Playing, so the run state is what tells that an instance has
        // ended by itself.
        EXPECT_EQ(effect->requestedState(), RequestedState::Playing) << "an instance that ends keeps its request";
        effect->release();
    }

    // Stop: 4 until no particle is left (none here), so 5 at the update;
    // with finish on stop straight to 5.
    EffectInstance* stopped = playing(system, kEndless, -1.0f);
    system->update(nullptr, 0.25f, 0.25f);
    stopped->stop();
    system->update(nullptr, 0.25f, 0.25f);
    EXPECT_EQ(stopped->runState(), RunState::Finished);
    EXPECT_FLOAT_EQ(stopped->time(), 0.5f) << "the stopping step still ran";

    // setLifetime counts from the elapsed time.
    EffectInstance* timed = playing(system, kEndless, -1.0f);
    // The clock is moved first, because at time 0 a lifetime and an absolute end time would look
    // the same: here 0.5 + 0.25 gives 0.75.
    system->update(nullptr, 0.5f, 0.5f);
    timed->setLifetime(0.25f);
    EXPECT_FLOAT_EQ(timed->mEndTime, 0.75f);

    // Time scale and the unscaled-delta flag pick the step.
    EffectInstance* scaled = playing(system, kEndless, -1.0f);
    EffectInstance* unscaled = playing(system, kEndless, -1.0f);
    scaled->mTimeScale = 2.0f;
    unscaled->mFlags |= EffectInstance::kUnscaledDelta;
    system->update(nullptr, 0.0f, 0.0f);
    // The two deltas differ on purpose. The scaled instance takes the first, 0.25 x 2 = 0.5, and
    // the unscaled one takes the second, 1.0.
    system->update(nullptr, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(scaled->time(), 0.5f);
    EXPECT_FLOAT_EQ(scaled->lastStep(), 0.5f);
    EXPECT_FLOAT_EQ(unscaled->time(), 1.0f);
}

TEST(EffectInstance, PauseHoldsTheClockAndResumeContinues)
{
    System system;
    registerEffects();
    EffectInstance* frozen = playing(system, kEndless, -1.0f);
    EffectInstance* paused = playing(system, kEndless, -1.0f);
    system->update(nullptr, 0.25f, 0.25f);
    frozen->pause(true);
    paused->pause(false);
    // The pause requests take effect in this update: the frozen clock stays at 0.25 while the
    // other goes on to 0.5.
    system->update(nullptr, 0.25f, 0.25f);
    EXPECT_EQ(frozen->runState(), RunState::Frozen);
    EXPECT_FLOAT_EQ(frozen->time(), 0.25f) << "frozen: nothing is updated";
    EXPECT_EQ(paused->runState(), RunState::EmissionPaused);
    EXPECT_FLOAT_EQ(paused->time(), 0.5f) << "emission paused: the particles go on";
    EXPECT_TRUE(paused->isActive());
    EXPECT_FALSE(frozen->isActive());
    paused->resume();
    frozen->resume();
    // The frozen instance continues from 0.25 and reaches 0.5. The step it missed is not made up,
    // unlike the time a culled instance gathers.
    system->update(nullptr, 0.25f, 0.25f);
    EXPECT_EQ(paused->runState(), RunState::Playing);
    EXPECT_FLOAT_EQ(frozen->time(), 0.5f);
}

namespace {

// Looks from the origin along negative Z, so a box around z = -10 is in view and one around z = 10
// is behind the camera.
Kiv::Math::Frustum cameraFrustum()
{
    Kiv::Math::Frustum frustum;
    frustum.setPerspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f, 100.0f, 1.0f, 60.0f);
    return frustum;
}

} // namespace

TEST(EffectInstance, CulledInstancesGatherTimeAndCatchUp)
{
    System system;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("mode1", R"({"culling": 1, "emitters": [{}]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("mode2", R"({"culling": 2, "emitters": [{}]})"));
    const Kiv::Math::Frustum camera = cameraFrustum();
    const Kiv::Particles::EffectBounds behind{{-1, -1, 9}, {1, 1, 11}};
    const Kiv::Particles::EffectBounds inFront{{-1, -1, -11}, {1, 1, -9}};
    EffectInstance* often = playing(system, "mode1", -1.0f);
    EffectInstance* once = playing(system, "mode2", -1.0f);
    // A step of zero gets both instances going with their clocks still at 0; the bounds are placed
    // by hand after it.
    system->update(nullptr, 0.0f, 0.0f);
    often->mBounds = behind;
    once->mBounds = behind;
    // 0.125 and its multiples are exact in binary, so the comparison of clocks in the loop sees
    // real steps and no rounding.
    const float step = 0.125f;
    float lastOften = 0.0f;
    float longestGap = 0.0f;
    for (int frame = 0; frame < 16; ++frame) { // 2 s culled
        system->update(&camera, step, step);
        // A mode 1 clock stands still while time is pending and then jumps, so the size of a jump
        // is the time gathered since the last real update.
        if (often->time() != lastOften) {
            longestGap = std::max(longestGap, often->time() - lastOften);
            lastOften = often->time();
        }
    }
    EXPECT_LE(longestGap, 0.5f + 2 * step) << "mode 1 is updated at least every 0.5 s of pending time";
    EXPECT_GT(longestGap, step) << "and gathers time in between";
    EXPECT_FLOAT_EQ(once->time(), step) << "mode 2 waits: only its first step ran";
    // The first of the 16 frames still ran and found the instance culled; the other 15 were
    // gathered, 15 x 0.125 = 1.875 s.
    EXPECT_FLOAT_EQ(once->getPendingTime(), 15 * step);
    // Visible again: the culled flag clears at this update, the next one
    // makes one step of everything gathered.
    once->mBounds = inFront;
    system->update(&camera, step, step);
    EXPECT_FALSE(once->isCulled());
    system->update(&camera, step, step);
    // One step before culling, 15 gathered, one more gathered in the update that cleared the flag
    // and the present one: 18 x 0.125 = 2.25 s.
    EXPECT_FLOAT_EQ(once->time(), 18 * step);
    EXPECT_FLOAT_EQ(once->lastStep(), step) << "the last step leaves out the pending time";

    // A restart while culled still empties the emitters and resets the clock.
    once->mBounds = behind;
    // One update with the box behind the camera is enough to mark the instance culled again, which
    // the restart below depends on.
    system->update(&camera, step, step);
    ASSERT_TRUE(once->isCulled());
    Kiv::Particles::Emitter* emitter = once->firstEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->mbWaitingForStart, 0u);
    // A value is planted in the emitter so that its reset can be seen; the flag checked above
    // shows that the emitter had already started.
    emitter->mDistanceAlong = 5.0f;
    once->restart();
    // The restart is carried out in this update although the instance stays culled. It also drops
    // the pending flag, so that the next update does not restart it again.
    system->update(&camera, step, step);
    EXPECT_TRUE(once->isCulled());
    EXPECT_EQ(emitter->mbWaitingForStart, 1u);
    EXPECT_EQ(emitter->mDistanceAlong, 0.0f);
    EXPECT_EQ(once->time(), 0.0f);
    EXPECT_EQ(once->mFlags & EffectInstance::kRestartPending, 0u);
}

TEST(EffectInstance, ParametersComeFromTheFileAndAreWrittenByIndex)
{
    System system;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("beam", R"({"parameters": [
        {"name": "Radius", "value": 2}, {"name": "Color", "value": [1, 0.5, 0.25], "code": 9},
        {"name": "beam_target", "value": [0, 1, 0]}]})"));
    EffectInstance* effect = system->getEffect("beam");
    EXPECT_EQ(effect->findParameter("Color"), 1) << "the index in the file's order";
    EXPECT_EQ(effect->findParameter("beam_target"), 2);
    EXPECT_EQ(effect->findParameter("Alpha"), -1) << "neither the file nor a material declares it";
    EXPECT_EQ(effect->findParameter(nullptr), -1);
    EXPECT_EQ(effect->parameterCount(), 3u) << "a failed lookup makes nothing";

    // Filled with 9 beforehand, so the fourth element shows whether more than the three requested
    // components were written.
    float out[4] = {9, 9, 9, 9};
    effect->getParameter(1, out, 3);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(out[3], 9.0f) << "only n components are copied";

    // n = 2 zeroes components 3 and 4 and keeps the code.
    const float values[5] = {7, 8, 9, 10, 11};
    effect->setParameterValue(1, values, 2);
    // The list keeps the file's order, so the one after the first is index 1, Color.
    Kiv::Particles::EffectParameter* color = effect->nextParameter(effect->firstParameter());
    EXPECT_EQ(color->mValue[0], 7.0f);
    EXPECT_EQ(color->mValue[1], 8.0f);
    EXPECT_EQ(color->mValue[2], 0.0f);
    EXPECT_EQ(color->mValue[3], 0.0f);
    EXPECT_EQ(color->count(), 2u);
    EXPECT_EQ(color->code(), 9u);
    // Index -1, an index past the list, n = 0 and n = 5 do nothing.
    struct Case {
        int32_t index;
        uint32_t n;
    };
    // Valid indices are 0 to 2 and valid counts 1 to 4, so the rows sit just outside each end.
    const Case ignored[] = {{-1, 1}, {3, 1}, {0, 0}, {0, 5}};
    for (const Case& c : ignored) {
        // The value offered is 9 while Radius holds 2, so a write that got through to parameter 0
        // would show at once.
        effect->setParameterValue(c.index, values + 2, c.n);
        float radius = 0;
        effect->getParameter(0, &radius, 1);
        EXPECT_EQ(radius, 2.0f) << c.index << " " << c.n;
        float unchanged[4] = {1, 1, 1, 1};
        effect->getParameter(c.index, unchanged, c.n);
        // Reading is checked for the indices that name no parameter; index 0 exists and was read
        // above.
        if (c.index != 0) {
            EXPECT_EQ(unchanged[0], 1.0f) << "get ignores it too";
        }
    }
    uint32_t count = 0;
    // The lookup by name gives a pointer to the components and their count together, without an
    // index.
    const float* beam = effect->parameterValue("beam_target", &count);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(beam[1], 1.0f);
}

TEST(EffectInstance, TheParameterBlockTakesThirtyTwoParametersAndSkipsHighCodes)
{
    System system;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("slots", effectSource("ParameterSlots.fx.json")));
    EffectInstance* effect = system->getEffect("slots");
    // The 33rd parameter is the first one beyond the block's 32 slots, so the test means nothing
    // unless the effect really has that many.
    ASSERT_EQ(effect->parameterCount(), 33u);
    ASSERT_NE(effect->mPositionKernel, nullptr) << "the kernels are in the table";
    effect->start();
    system->update(nullptr, 0.1f, 0.1f);
    // Position = slot 31 (p31 = 31); scale = slot 0 + 1, and p0 has code 40:
    // not in the block, so 1. p32 has no slot (the address sanitizer sees a
    // write past the block).
    EXPECT_EQ(effect->localTransform()[12], 31.0f);
    EXPECT_EQ(effect->localTransform()[13], 0.0f);
    EXPECT_EQ(effect->localTransform()[0], 1.0f);
    EXPECT_NE(effect->mFlags & EffectInstance::kComposeLocal, 0u) << "kernels keep the transform composing";
}

TEST(EffectInstance, LocalTransformsFromConstantsAndKernels)
{
    System system;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(
        "constant", R"({"position": [1, 2, 3], "rotation": [90, 0, 0], "scale": [2, 3, 4]})"));
    ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource("animated", effectSource("LoaderTransforms.fx.json")));
    EffectInstance* constant = playing(system, "constant", -1.0f);
    EffectInstance* animated = playing(system, "animated", -1.0f);
    // Loaded: the constant's matrix at once; with all three kernels the
    // identity (the constants are not used).
    const float rotatedX[16] = {2, 0, 0, 0, 0, 0, 3, 0, 0, -4, 0, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(constant->localTransform()[i], rotatedX[i], 1e-6f) << i;
        // Indices divisible by 5 are the diagonal of a 4 x 4 matrix. The identity involves no
        // trigonometry and is compared exactly, whereas the turned matrix above needs a tolerance.
        EXPECT_EQ(animated->localTransform()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    system->update(nullptr, 0.0f, 0.0f);
    system->update(nullptr, 0.5f, 0.5f);
    // Kernels see the time before the step, so the previous update still composed at 0 and this
    // second half second is needed to reach 0.5, where x is 6.
    system->update(nullptr, 0.5f, 0.5f);
    EXPECT_EQ(constant->mFlags & EffectInstance::kComposeLocal, 0u) << "composed once";
    EXPECT_NE(animated->mFlags & EffectInstance::kComposeLocal, 0u);
    // At elapsed 0.5 before the step: position (1 + 10 x 0.5, 2, 3),
    // rotation 90 about Y, scale 5: rows (0, 0, -5), (0, 5, 0), (5, 0, 0).
    const float turnedY[16] = {0, 0, -5, 0, 0, 5, 0, 0, 5, 0, 0, 0, 6, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(animated->localTransform()[i], turnedY[i], 1e-5f) << i;
}
