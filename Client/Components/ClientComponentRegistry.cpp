/*
 * Sizes the pools of the engine's client component types and registers the game's own client
 * classes. During registration the registry is published through a file-level pointer, which each
 * class's argument-free routine reads back through clientRegistrationTarget. The capacity
 * overrides are applied by a separate call, which does not touch that pointer.
 */
#include "Client/Components/ClientComponentRegistry.h"

#include "Client/Components/CActorRepDeathSinker.h"
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CClientTransformation.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/CPingPlaqueAttachment.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/CRingIndicator.h"
#include "Client/Components/CHeroAnimGraphController.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

const ClientComponentCapacity kCapacities[] = {
    {"CActorRep", 576},  {"CActorRepDeathSinker", 576}, {"CAnimation", 384},  {"CAnimController", 256},
    {"CAnimGraph", 384}, {"CAnimSet", 384},             {"CAudioListener", 1}, {"CCamera", 1},
    {"CClientVisibility", 384}, {"CFogOfWarRep", 384},  {"CGlare", 1024},     {"CLight", 1024},
    {"CMesh", 10240},    {"CParticleFX", 2048},         {"CPlaque", 256},     {"CShotRep", 1280},
    {"CSound3D", 512},   {"CSound2D", 128},
};
static_assert(std::size(kCapacities) == 18);

// These rows describe the registrations but do not drive them: registerClientComponents calls the
// routines by hand, and a routine such as CReticleIndicator's passes its own name and the capacity
// 16. A change to a class's name, pool size or position therefore has to be made in both places.
const ClientComponentRow kRows[] = {
    {"CAimIndicator", 16},
    {"CActorRepDeathSinker", 576},
    {"CBuffCounterPlaque", 32},
    {"CCapturePointRep", 32},
    {"CClientPlayerController", 4},
    {"CClientTransformation", 4},
    {"CHeroAnimGraphController", 32},
    {"CInMatchAnalytics", 4},
    {"CFlexHexChoiceClient", 8},
    {"CPingPlaqueAttachment", 32},
    {"CPlatformFamilyPlaqueIcon", 32},
    {"CRingIndicator", 4},
    {"CReticleIndicator", 16},
    {"CFenActorRepDelegate", 576},
};
// Catches a changed row count only; a row out of step with the calls below still compiles.
static_assert(std::size(kRows) == 14);

// Borrowed, not owned, and set only for the length of a registration run. It has no lock, so
// registration must stay on one thread.
Kiv::Gameplay::ComponentRegistry* gpTarget = nullptr;

} // namespace

const ClientComponentCapacity* clientComponentCapacities(uint32_t& count)
{
    count = uint32_t(std::size(kCapacities));
    return kCapacities;
}

const ClientComponentRow* clientComponentRows(uint32_t& count)
{
    count = uint32_t(std::size(kRows));
    return kRows;
}

void setClientPoolCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const ClientComponentCapacity& entry : kCapacities)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(entry.mpName), entry.mCapacity);
}

Kiv::Gameplay::ComponentRegistry* clientRegistrationTarget() { return gpTarget; }

void registerClientComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    // The previous target is saved and put back at the end, so a nested run hands the outer one
    // its own registry again. For an outermost run the saved value is null, which closes
    // registration afterwards.
    Kiv::Gameplay::ComponentRegistry* const outer = gpTarget;
    gpTarget = &registry;
    // The order of these calls is significant, as it fixes the order in which the classes' phases
    // run. A new class goes where its handlers should run relative to the others.
    CAimIndicator::registerComponent();
    CActorRepDeathSinker::registerComponent();
    CBuffCounterPlaque::registerComponent();
    Kiv::Gameplay::CCapturePointRep::registerComponent();
    Kiv::Gameplay::CClientPlayerController::registerComponent();
    Kiv::Gameplay::CClientTransformation::registerComponent();
    Kiv::Gameplay::CHeroAnimGraphController::registerComponent();
    Kiv::Gameplay::CInMatchAnalytics::registerType();
    Kiv::Gameplay::CFlexHexChoiceClient::registerComponent();
    CPingPlaqueAttachment::registerComponent();
    Kiv::Gameplay::CPlatformFamilyPlaqueIcon::registerComponent();
    CRingIndicator::registerComponent();
    CReticleIndicator::registerComponent();
    Kiv::Gameplay::CFenActorRepDelegate::registerComponent();
    gpTarget = outer;
}

} // namespace Kiv::Solvane
