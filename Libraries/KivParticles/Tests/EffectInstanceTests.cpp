#include "KivParticles/EffectInstance.h"

#include <gtest/gtest.h>

#include <cmath>

using Kiv::Particles::EffectInstance;
using Kiv::Particles::EffectState;

TEST(EffectInstance, SortFieldTakesSevenBitsAndKeepsTheRest)
{
    EffectInstance effect;
    effect.mFlags = 0xffffffffu;
    effect.setSortField(0x85);
    EXPECT_EQ(effect.sortField(), 0x05u);
    EXPECT_EQ(effect.mFlags, (0xffffffffu & ~EffectInstance::kSortMask) | (0x05u << 22));
    effect.mFlags = 0;
    effect.setSortField(0x7f);
    EXPECT_EQ(effect.mFlags, 0x1fc00000u);
}

TEST(EffectInstance, DurationEndsTheEffectByStopOrKill)
{
    struct Case {
        float duration;
        float speed;
        bool killAtEnd;
        float step;
        EffectState after;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, 0.5f, EffectState::Playing}, {1.0f, 1.0f, false, 1.0f, EffectState::Stopping},
        {1.0f, 1.0f, true, 1.0f, EffectState::Dead},     {1.0f, 2.0f, true, 0.5f, EffectState::Dead},
        {0.0f, 1.0f, true, 100.0f, EffectState::Playing}, {-1.0f, 1.0f, true, 100.0f, EffectState::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.speed << " " << c.killAtEnd << " " << c.step);
        EffectInstance effect;
        effect.mDuration = c.duration;
        effect.mSpeed = c.speed;
        effect.mbKillAtEnd = c.killAtEnd;
        effect.advance(c.step);
        EXPECT_EQ(effect.state(), c.after);
    }

    EffectInstance effect;
    effect.stop();
    EXPECT_EQ(effect.state(), EffectState::Stopping);
    effect.kill();
    effect.stop(); // a dead effect stays dead
    EXPECT_EQ(effect.state(), EffectState::Dead);
}

TEST(EffectInstance, SpawnedInstancesLiveUntilReleased)
{
    Kiv::Particles::releaseAllEffects();
    EffectInstance* first = Kiv::Particles::spawnEffect("build://Effects/A.pfx");
    EffectInstance* second = Kiv::Particles::spawnEffect(nullptr);
    ASSERT_EQ(Kiv::Particles::liveEffects().size(), 2u);
    EXPECT_EQ(first->mPath, "build://Effects/A.pfx");
    EXPECT_EQ(second->mPath, "");
    EXPECT_FLOAT_EQ(first->mDuration, -1.0f) << "unlimited until told";
    EXPECT_EQ(first->state(), EffectState::Playing);
    Kiv::Particles::releaseEffect(first);
    ASSERT_EQ(Kiv::Particles::liveEffects().size(), 1u);
    EXPECT_EQ(Kiv::Particles::liveEffects()[0], second);
    Kiv::Particles::releaseEffect(first); // no longer live: ignored
    Kiv::Particles::releaseEffect(nullptr);
    EXPECT_EQ(Kiv::Particles::liveEffects().size(), 1u);
    Kiv::Particles::releaseAllEffects();
    EXPECT_TRUE(Kiv::Particles::liveEffects().empty());
}

TEST(EffectInstance, AlphaIsTheColoursFourthByteHeldToTheUnitRange)
{
    struct Case {
        float alpha;
        uint32_t byte;
    };
    const Case cases[] = {{1.0f, 255}, {0.3f, 76}, {0.0f, 0}, {-2.0f, 0}, {7.0f, 255}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        Kiv::Particles::EffectInputs inputs;
        inputs.mColor = 0x11223344u;
        inputs.setAlpha(c.alpha);
        EXPECT_EQ(inputs.mColor, (c.byte << 24) | 0x223344u) << c.alpha;
        EXPECT_FLOAT_EQ(inputs.alpha(), float(c.byte) / 255.0f);
    }
}
