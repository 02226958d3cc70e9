/*
 * Holds a fixed table of pool sizes by component name and applies it to a registry as capacity
 * overrides. Setting them reads the table directly, while the accessor exposes the same rows with
 * their count.
 */
#include "Client/Components/ClientComponentCapacities.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

const ClientComponentCapacity kCapacities[] = {
    {"CActorRep", 576},       {"CAnimation", 384},  {"CAnimController", 256}, {"CAnimGraph", 384},
    {"CAnimSet", 384},        {"CAudioListener", 1}, {"CCamera", 1},          {"CClientVisibility", 384},
    {"CFogOfWarRep", 384},    {"CGlare", 1024},     {"CLight", 1024},         {"CMesh", 10240},
    {"CParticleFX", 2048},    {"CPlaque", 256},     {"CShotRep", 1280},       {"CSound3D", 512},
    {"CSound2D", 128},        {"CActorRepDeathSinker", 576},
};
// Stops the build when a row is added or removed without updating this count, which the header's
// comment also states.
static_assert(std::size(kCapacities) == 18);

} // namespace

const ClientComponentCapacity* clientComponentCapacities(uint32_t& count)
{
    count = uint32_t(std::size(kCapacities));
    return kCapacities;
}

void setClientComponentCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const ClientComponentCapacity& entry : kCapacities)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(entry.mpName), entry.mCapacity);
}

} // namespace Kiv::Solvane
