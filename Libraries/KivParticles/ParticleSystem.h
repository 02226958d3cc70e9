#pragma once
// The particle system as the presentation start-up sees it: created over the
// frame memory and the shader manager, destroyed at shutdown. So far it only
// keeps what it was created with; effects arrive with the particle renderer.

namespace Kiv::Rasterizer {
struct FrameArenas;
using FrameMemory = FrameArenas;
class ResourceList;
using ShaderManager = ResourceList;
} // namespace Kiv::Rasterizer

namespace Kiv::Particles {

class ParticleSystem {
public:
    // Creates the process's particle system (a second init replaces the
    // first). shaderSetupOk is the presentation start-up callback's answer.
    static void init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                     bool shaderSetupOk);
    // Destroys it; nothing happens when none exists.
    static void shutdown();
    // The current particle system, or null outside init..shutdown.
    static ParticleSystem* get();

    Rasterizer::FrameMemory* frameMemory() const { return mpFrameMemory; }
    Rasterizer::ShaderManager* shaderManager() const { return mpShaderManager; }
    bool shaderSetupOk() const { return mbShaderSetupOk; }

private:
    ParticleSystem(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                   bool shaderSetupOk)
        : mpFrameMemory(frameMemory), mpShaderManager(shaderManager), mbShaderSetupOk(shaderSetupOk)
    {
    }

    Rasterizer::FrameMemory* mpFrameMemory;
    Rasterizer::ShaderManager* mpShaderManager;
    bool mbShaderSetupOk;
};

} // namespace Kiv::Particles
