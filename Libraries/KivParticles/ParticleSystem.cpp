#include "KivParticles/ParticleSystem.h"

namespace Kiv::Particles {

namespace {
ParticleSystem* gParticleSystem = nullptr;
} // namespace

void ParticleSystem::init(Rasterizer::FrameMemory* frameMemory, Rasterizer::ShaderManager* shaderManager,
                          bool shaderSetupOk)
{
    delete gParticleSystem;
    gParticleSystem = new ParticleSystem(frameMemory, shaderManager, shaderSetupOk);
}

void ParticleSystem::shutdown()
{
    delete gParticleSystem;
    gParticleSystem = nullptr;
}

ParticleSystem* ParticleSystem::get() { return gParticleSystem; }

} // namespace Kiv::Particles
