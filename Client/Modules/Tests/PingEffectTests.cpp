// The pings' ground effects as the game ships them: every kind that names an
// effect finds its source among the game's data, and the effect shows a ring
// on the ground with a column rising from its middle, in the kind's colour.
#include "Common/Actions/PingKinds.h"
#include "KivBase/Math/Random.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Particles::EffectInstance;
using Kiv::Particles::Emitter;
using Kiv::Particles::ParticleSystem;

// State of fixedDraw. The test sets it back to 1 before it starts any effect, so the particles get
// the same draws on each run.
uint32_t gSeed = 1;
int fixedDraw()
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From a seed of 1 the
    // new state is 1103527590 and the draw is 551763795. The shift drops the lowest bit, which
    // merely alternates in such a generator, and leaves 31 bits, so the int is never negative.
    gSeed = gSeed * 1103515245u + 12345u;
    return int((gSeed >> 1) & 0x7fffffffu);
}

// "build://Effects/X/X.pfx" is built from "Data/Effects/X/X.fx.json".
std::string effectSource(const char* path)
{
    std::string name = path;
    const std::string scheme = "build://";
    // The length test comes before the suffix test, so size() - 4 cannot wrap below zero on a
    // short path.
    if (name.rfind(scheme, 0) != 0 || name.size() < scheme.size() + 4 || name.compare(name.size() - 4, 4, ".pfx") != 0)
        return {};
    name = "Data/" + name.substr(scheme.size(), name.size() - scheme.size() - 4) + ".fx.json";
    // A file that cannot be opened gives an empty string, which the test reports as a missing
    // source.
    std::ifstream in(Kiv::Testing::sourcePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PingEffects, EachKindsEffectIsShippedAsARingAndARisingColumnInItsColour)
{
    struct Case {
        uint8_t kind;
        int brightest; // the colour channel that leads: 0 red, 1 green
        bool orange;   // green well above blue
    };
    const Case cases[] = {{1, 0, false}, {3, 0, true}, {4, 1, false}};
    gSeed = 1;
    Kiv::Base::setRandomSource(&fixedDraw);
    ParticleSystem::init(nullptr, nullptr, true);
    // The test steps the effect and reads the store itself, so no other thread may be working on
    // the particles meanwhile.
    ParticleSystem::getInstance()->setThreaded(false);
    auto& store = ParticleSystem::getInstance()->store();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const PingKindInfo& info = pingKindInfo(c.kind);
        ASSERT_NE(info.mpEffect, nullptr);
        const std::string source = effectSource(info.mpEffect);
        ASSERT_FALSE(source.empty()) << info.mpEffect << " has no effect source in Data/";
        // One name per case keeps the registrations apart. The uint8_t is promoted to int, so kind
        // 3 gives "ping3" and not a control character.
        const std::string name = "ping" + std::to_string(c.kind);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffectSource(name.c_str(), source));
        EffectInstance* effect = ParticleSystem::getInstance()->getEffect(name.c_str());
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->emitterCount(), 2u);
        effect->start();
        for (int frame = 0; frame < 30; ++frame) // half a second
            effect->update(store, float(frame) / 60.0f, 1.0f / 60.0f);

        // The source must list the ring before the column, since the emitters are told apart by
        // order alone.
        const Emitter* ring = effect->firstEmitter();
        const Emitter* column = effect->nextEmitter(ring);
        ASSERT_GT(ring->mParticleCount, 10u);
        for (uint32_t i = 0; i < ring->mParticleCount; ++i) {
            // The emitter holds indices, and the positions and colours lie in the shared store
            // under the same index.
            const float* p = store.mPosition[ring->mParticles[i]];
            EXPECT_NEAR(std::hypot(p[0], p[2]), 0.9f, 1e-3f) << "on the ring";
            EXPECT_NEAR(p[1], 0.05f, 1e-3f) << "just above the ground";
            const float* colour = store.mColour[ring->mParticles[i]];
            EXPECT_GT(colour[c.brightest], 0.1f);
            // 1 - brightest is the other of red and green, so brightest may only be 0 or 1. Kind 4
            // has 1 and compares green with red. Blue is compared on its own below, and ties pass.
            EXPECT_GE(colour[c.brightest], colour[1 - c.brightest]);
            EXPECT_GE(colour[c.brightest], colour[2]);
            if (c.orange) {
                EXPECT_GT(colour[1], 2.0f * colour[2]);
            }
        }
        ASSERT_GT(column->mParticleCount, 3u);
        float highest = 0.0f;
        for (uint32_t i = 0; i < column->mParticleCount; ++i) {
            const float* p = store.mPosition[column->mParticles[i]];
            EXPECT_LT(std::hypot(p[0], p[2]), 0.2f) << "the column stands in the ring's middle";
            highest = std::max(highest, p[1]);
        }
        // One particle above 1 is enough, as new ones may still be near the ground after half a
        // second.
        EXPECT_GT(highest, 1.0f) << "the column rises";
        effect->release();
    }
    ParticleSystem::shutdown();
    Kiv::Base::setRandomSource(nullptr);
}

} // namespace
} // namespace Kiv::Solvane
