#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::ParticleSystem;
using Kiv::Particles::RequestedState;
using Kiv::Particles::RunState;

namespace {

// A running particle system, shut down at the end of the test.
struct System {
    System() { ParticleSystem::init(nullptr, nullptr, true); }
    ~System() { ParticleSystem::shutdown(); }
    ParticleSystem& operator*() const { return *ParticleSystem::getInstance(); }
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};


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
    const Case cases[] = {{0u, 0x7fu, 0x7fu}, {0u, 0x85u, 0x05u}, {0xffffffffu, 0u, 0u}, {0x00c00000u, 0x01u, 0x01u}};
    for (const Case& row : cases) {
        EffectInstance effect;
        effect.mFlags = row.flags;
        effect.setSortField(row.value);
        EXPECT_EQ(effect.sortField(), row.sort) << row.value;
        EXPECT_EQ(effect.mFlags, row.flags) << row.value;
    }
}

TEST(EffectInstance, RequestsMoveBetweenTheFiveStates)
{
    using R = RequestedState;
    enum Op { Start, Stop, StopAtOnce, Kill, Restart, PauseHide, Pause, Resume };
    struct Case {
        R from;
        Op op;
        R to;
    };
    const Case cases[] = {
        {R::None, Start, R::Playing},          {R::Stopping, Start, R::Playing},
        {R::Killed, Start, R::Killed},         {R::Paused, Start, R::Playing},
        {R::Playing, Stop, R::Stopping},       {R::PausedHidden, Stop, R::Stopping},
        {R::Paused, StopAtOnce, R::Killed},    {R::None, Stop, R::None},
        {R::Stopping, Stop, R::Stopping},      {R::Playing, Kill, R::Killed},
        {R::Killed, Restart, R::Playing},      {R::Playing, PauseHide, R::PausedHidden},
        {R::Playing, Pause, R::Paused},        {R::Stopping, Pause, R::Stopping},
        {R::PausedHidden, Resume, R::Playing}, {R::Paused, Resume, R::Playing},
        {R::Stopping, Resume, R::Stopping},
    };
    System system;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " op " << int(c.op));
        EffectInstance* effect = system->getEffect("e");
        ASSERT_NE(effect, nullptr);
        // Reach the starting state through the operations themselves.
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
        case StopAtOnce: effect->mbStopImmediately = true; effect->stop(); break;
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

TEST(EffectInstance, UpdatesFinishAtTheEndTimeOrAfterAStop)
{
    struct Case {
        const char* what;
        float endTime;
        float timeScale;
        float delta;
        int updates;
        bool stopFirst;
        RunState after;
        float time;
    };
    const Case cases[] = {
        {"no end", -1.0f, 1.0f, 10.0f, 3, false, RunState::Playing, 30.0f},
        {"before its end", 1.0f, 1.0f, 0.25f, 3, false, RunState::Playing, 0.75f},
        {"at its end", 1.0f, 1.0f, 0.25f, 4, false, RunState::Finished, 1.0f},
        {"twice as fast", 1.0f, 2.0f, 0.25f, 2, false, RunState::Finished, 1.0f},
        {"stopped", -1.0f, 1.0f, 0.25f, 1, true, RunState::Finished, 0.0f},
    };
    System system;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectInstance* effect = system->getEffect("e");
        ASSERT_NE(effect, nullptr);
        effect->mEndTime = c.endTime;
        effect->mTimeScale = c.timeScale;
        effect->start();
        if (c.stopFirst)
            effect->stop();
        for (int i = 0; i < c.updates; ++i)
            system->update(nullptr, c.delta, c.delta);
        EXPECT_EQ(effect->runState(), c.after);
        EXPECT_FLOAT_EQ(effect->time(), c.time);
        effect->release();
    }

    // A paused instance holds its clock; a started one that is not paused
    // keeps playing; one never started stays idle.
    EffectInstance* paused = system->getEffect("e");
    EffectInstance* idle = system->getEffect("e");
    paused->start();
    system->update(nullptr, 0.5f, 0.5f);
    paused->pause(true);
    system->update(nullptr, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(paused->time(), 0.5f);
    EXPECT_EQ(paused->runState(), RunState::Playing);
    EXPECT_EQ(idle->runState(), RunState::Idle);
    // A lifetime counts from the start time; a restart puts the clock back.
    paused->resume();
    paused->setLifetime(0.75f);
    system->update(nullptr, 0.5f, 0.5f);
    EXPECT_EQ(paused->runState(), RunState::Finished);
    paused->restart();
    EXPECT_FLOAT_EQ(paused->time(), 0.0f);
    system->update(nullptr, 0.5f, 0.5f);
    EXPECT_EQ(paused->runState(), RunState::Playing);
}

TEST(EffectInstance, BoundsAreAUnitBoxAtTheTranslation)
{
    System system;
    EffectInstance* effect = system->getEffect("e");
    effect->mTransform[12] = 3.0f;
    effect->mTransform[13] = -1.0f;
    effect->mTransform[14] = 10.0f;
    system->update(nullptr, 0.1f, 0.1f);
    const float minimum[3] = {2.5f, -1.5f, 9.5f}, maximum[3] = {3.5f, -0.5f, 10.5f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(effect->bounds().mMinimum[axis], minimum[axis]);
        EXPECT_FLOAT_EQ(effect->bounds().mMaximum[axis], maximum[axis]);
    }
}

TEST(EffectInstance, ParametersComeFromTheRegisteredList)
{
    System system;
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("beam", {"Radius", "Color", "beam_target"}));
    EffectInstance* effect = system->getEffect("beam");
    EffectInstance* unknown = system->getEffect("not registered");
    EXPECT_EQ(effect->findParameter("Color"), 0) << "slots are made in the order asked";
    EXPECT_EQ(effect->findParameter("beam_target"), 1);
    EXPECT_EQ(effect->findParameter("Color"), 0) << "found again";
    EXPECT_EQ(effect->findParameter("Alpha"), -1);
    EXPECT_EQ(effect->findParameter(nullptr), -1);
    EXPECT_EQ(unknown->findParameter("Color"), -1) << "an effect not registered has none";

    const float values[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    effect->setParameterValue(1, values, 3);
    effect->setParameterValue(0, values, 5); // held to four components
    effect->setParameterValue(-1, values, 1);
    effect->setParameterValue(7, values, 1);
    uint32_t count = 0;
    const float* beam = effect->parameterValue("beam_target", &count);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(beam, values, 3 * sizeof(float)), 0);
    ASSERT_NE(effect->parameterValue("Color", &count), nullptr);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(effect->parameterValue("Radius"), nullptr) << "never written";

    // Unregistering leaves the slots made and finds no new ones.
    system->unregisterEffectData("beam");
    EXPECT_EQ(effect->findParameter("Color"), 0);
    EXPECT_EQ(effect->findParameter("Radius"), -1);
    EXPECT_EQ(system->getEffect("beam")->findParameter("Radius"), -1);
}

TEST(EffectInstance, AlphaIsTheColoursFourthByteHeldToTheUnitRange)
{
    struct Case {
        float alpha;
        uint32_t byte;
    };
    const Case cases[] = {{1.0f, 255}, {0.3f, 76}, {0.0f, 0}, {-2.0f, 0}, {7.0f, 255}, {std::nanf(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Particles::colourWithAlpha(0x11223344u, c.alpha), (c.byte << 24) | 0x223344u) << c.alpha;
}
