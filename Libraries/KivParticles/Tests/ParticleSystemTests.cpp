#include "KivParticles/ParticleSystem.h"

#include "KivBase/Math/Frustum.h"
#include "Testing/EffectWriter.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kiv::Particles::ParticleSystem;

TEST(ParticleSystem, LivesFromInitToShutdown)
{
    // The records themselves belong to the renderer; only their addresses matter here.
    int frameStorage = 0;
    int shaderStorage = 0;
    auto* frameMemory = reinterpret_cast<Kiv::Rasterizer::FrameMemory*>(&frameStorage);
    auto* shaderManager = reinterpret_cast<Kiv::Rasterizer::ShaderManager*>(&shaderStorage);
    EXPECT_EQ(ParticleSystem::getInstance(), nullptr);

    ParticleSystem::init(frameMemory, shaderManager, false);
    ASSERT_NE(ParticleSystem::getInstance(), nullptr);
    EXPECT_EQ(ParticleSystem::getInstance()->frameMemory(), frameMemory);
    EXPECT_EQ(ParticleSystem::getInstance()->shaderManager(), shaderManager);
    EXPECT_FALSE(ParticleSystem::getInstance()->shaderSetupOk());

    ParticleSystem::init(frameMemory, nullptr, true); // replaces the first
    EXPECT_EQ(ParticleSystem::getInstance()->shaderManager(), nullptr);
    EXPECT_TRUE(ParticleSystem::getInstance()->shaderSetupOk());

    ParticleSystem::shutdown();
    EXPECT_EQ(ParticleSystem::getInstance(), nullptr);
    ParticleSystem::shutdown(); // nothing left to destroy
}

namespace {

struct RunningSystem {
    RunningSystem() { ParticleSystem::init(nullptr, nullptr, true); }
    ~RunningSystem() { ParticleSystem::shutdown(); }
    ParticleSystem* operator->() const { return ParticleSystem::getInstance(); }
};

} // namespace

TEST(ParticleSystem, EffectDataIsRegisteredOncePerNameAndOnlyAsAWholeEffect)
{
    RunningSystem system;
    const std::vector<uint8_t> good = Kiv::Testing::writeEffectParameters({"Color", "Alpha"});
    const std::vector<uint8_t> header(good.begin(), good.begin() + 63);    // its parameters cut off
    const std::vector<uint8_t> short1(good.begin(), good.end() - 1);       // one byte short
    const std::vector<uint8_t> none;
    const std::string longName(64, 'x'); // names are known by their hash: any length
    const std::vector<uint8_t> longNamed = Kiv::Testing::writeEffectParameters({longName});
    struct Case {
        const char* name;
        const std::vector<uint8_t>* data;
        bool accepted;
    };
    const Case cases[] = {
        {"a", &good, true},     {"a", &good, false} /* already present */, {nullptr, &good, false},
        {"b", &header, false},  {"c", &short1, false},                     {"d", &none, false},
        {"e", &longNamed, true},
    };
    Kiv::Testing::LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(system->registerEffectData(c.name, c.data->data(), uint32_t(c.data->size())), c.accepted)
            << (c.name ? c.name : "(null)");
    EXPECT_EQ(log.count(), 5u) << "one Warning per refusal";
    EXPECT_FALSE(system->registerEffectData("no data", nullptr, 63));
    ASSERT_NE(system->findEffectData("a"), nullptr);
    EXPECT_EQ(system->findEffectData("a")->mParameterHashes,
              (std::vector<uint32_t>{Kiv::Particles::parameterHash("Color"), Kiv::Particles::parameterHash("Alpha")}));
    EXPECT_EQ(system->findEffectData("a")->mBytes, good) << "the system keeps its own copy";
    EXPECT_EQ(system->findEffectData("b"), nullptr);
    system->clearEffectData();
    EXPECT_EQ(system->findEffectData("a"), nullptr);
    EXPECT_TRUE(system->registerEffectData("a", good.data(), uint32_t(good.size()))) << "free again after a clear";
}

TEST(ParticleSystem, AnEmittersParametersCountOnlyWhenTheQualityFlagKeepsTheEmitter)
{
    const char* source = R"({"parameters": [{"name": "Color"}],
        "emitters": [{"condition": 1, "parameters": [{"name": "High"}], "lateParameters": [{"name": "Color"}]},
                     {"condition": 2, "parameters": [{"name": "Low"}]},
                     {"condition": 7, "lateParameters": [{"name": "Any"}]}]})";
    const std::vector<uint8_t> bytes = Kiv::Testing::compileEffectBytes(source);
    using Kiv::Particles::parameterHash;
    struct Case {
        bool quality;
        std::vector<uint32_t> hashes;
    };
    const Case cases[] = {
        {true, {parameterHash("Color"), parameterHash("High"), parameterHash("Any")}},
        {false, {parameterHash("Color"), parameterHash("Low"), parameterHash("Any")}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> hashes;
        ASSERT_TRUE(Kiv::Particles::readEffectParameters(bytes.data(), uint32_t(bytes.size()), c.quality, hashes));
        EXPECT_EQ(hashes, c.hashes) << c.quality;
    }
}

TEST(ParticleSystem, InstancesComeFromThePoolAndGoBackAtTheUpdateAfterTheirRelease)
{
    RunningSystem system;
    EXPECT_EQ(system->getEffect(nullptr), nullptr);
    std::vector<Kiv::Particles::EffectInstance*> taken;
    for (uint32_t i = 0; i < ParticleSystem::kPoolCapacity; ++i)
        taken.push_back(system->getEffect("e"));
    ASSERT_NE(taken.back(), nullptr);
    EXPECT_EQ(system->freeCount(), 0u);
    {
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(system->getEffect("e"), nullptr);
        EXPECT_EQ(system->getEffect("e"), nullptr);
        EXPECT_EQ(log.count(), 1u) << "one Warning per exhaustion";
    }
    ParticleSystem::releaseEffect(taken[5]);
    EXPECT_EQ(system->liveEffects().size(), ParticleSystem::kPoolCapacity - 1) << "released: no longer live";
    EXPECT_EQ(system->freeCount(), 0u) << "back in the pool only at the next update";
    system->update(nullptr, 0.0f, 0.0f);
    EXPECT_EQ(system->freeCount(), 1u);
    EXPECT_EQ(system->getEffect("again"), taken[5]);
    EXPECT_EQ(system->liveEffects().back()->name(), "again");
    EXPECT_EQ(system->liveEffects().front(), taken[0]) << "in the order taken";

    // The frustum is passed on; an instance that is not the system's is left alone.
    Kiv::Math::Frustum frustum;
    frustum.init();
    system->update(&frustum, 0.0f, 0.0f);
    EXPECT_TRUE(system->lastUpdateHadFrustum());
    Kiv::Particles::EffectInstance stranger;
    ParticleSystem::releaseEffect(&stranger);
    EXPECT_FALSE(stranger.isReleased());
}

TEST(ParticleSystem, ItsGeometryEngineDrawsNothingYet)
{
    RunningSystem system;
    ASSERT_NE(system->getGeometryEngine(), nullptr);
    EXPECT_STREQ(system->getGeometryEngine()->getName(), "ParticleGeometryEngine");
    system->getGeometryEngine()->buildDraw(nullptr, nullptr, nullptr, nullptr, nullptr);
}
