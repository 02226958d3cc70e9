// An effect source as the content tool reads it for a "pfx" entry: refused
// with a reason that names its field, or compiled into effect bytes that
// the particle system takes whole, whose kernels make a table, and of which
// an instance runs three updates.
#include "FuzzSupport.h"

#include "KivParticles/EffectFormat.h"
#include "KivParticles/ParticleSystem.h"
#include "Testing/EffectWriter.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::string bytes;
    std::string error;
    std::vector<Kiv::Testing::EffectKernel> kernels;
    if (!Kiv::Testing::compileEffect(text, bytes, error, &kernels)) {
        // A refusal says "<field>: <problem>" and writes nothing.
        if (error.find(": ") == std::string::npos || error.rfind(": ", 0) == 0 || !bytes.empty() || !kernels.empty())
            __builtin_trap();
        return 0;
    }
    for (const Kiv::Testing::EffectKernel& kernel : kernels)
        if (kernel.mIdentifier == 0 || kernel.mIdentifier != Kiv::Testing::effectKernelIdentifier(kernel.mText))
            __builtin_trap();
    std::string table;
    if (!Kiv::Testing::writeKernelTable(kernels, table, error))
        __builtin_trap();
    // Whatever the compiler writes, the particle system must read whole.
    std::vector<uint8_t> effect(bytes.begin(), bytes.end());
    const uint8_t* at = effect.empty() ? nullptr : effect.data();
    const uint32_t length = uint32_t(effect.size());
    std::vector<uint32_t> hashes;
    if (!Kiv::Particles::EffectFormat::isCompleteEffect(at, length) ||
        !Kiv::Particles::readEffectParameters(at, length, true, hashes))
        __builtin_trap();
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    if (!system->registerEffectData("fuzz", at, length))
        __builtin_trap();
    Kiv::Particles::EffectInstance* instance = system->getEffect("fuzz");
    if (instance)
        instance->start();
    for (int frame = 0; frame < 3; ++frame)
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f);
    if (instance)
        instance->release();
    system->unregisterEffectData("fuzz");
    system->update(nullptr, 0.0f, 0.0f);
    return 0;
}
