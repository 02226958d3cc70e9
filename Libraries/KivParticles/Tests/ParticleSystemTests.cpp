#include "KivParticles/ParticleSystem.h"

#include <gtest/gtest.h>

using Kiv::Particles::ParticleSystem;

TEST(ParticleSystem, LivesFromInitToShutdown)
{
    // The records themselves belong to the renderer; only their addresses matter here.
    int frameStorage = 0;
    int shaderStorage = 0;
    auto* frameMemory = reinterpret_cast<Kiv::Rasterizer::FrameMemory*>(&frameStorage);
    auto* shaderManager = reinterpret_cast<Kiv::Rasterizer::ShaderManager*>(&shaderStorage);
    EXPECT_EQ(ParticleSystem::get(), nullptr);

    ParticleSystem::init(frameMemory, shaderManager, false);
    ASSERT_NE(ParticleSystem::get(), nullptr);
    EXPECT_EQ(ParticleSystem::get()->frameMemory(), frameMemory);
    EXPECT_EQ(ParticleSystem::get()->shaderManager(), shaderManager);
    EXPECT_FALSE(ParticleSystem::get()->shaderSetupOk());

    ParticleSystem::init(frameMemory, nullptr, true); // replaces the first
    EXPECT_EQ(ParticleSystem::get()->shaderManager(), nullptr);
    EXPECT_TRUE(ParticleSystem::get()->shaderSetupOk());

    ParticleSystem::shutdown();
    EXPECT_EQ(ParticleSystem::get(), nullptr);
    ParticleSystem::shutdown(); // nothing left to destroy
}
