/*
 * Sets up a ring mesh entirely in the constructor: it creates the mesh child, binds the fixed ring
 * asset and moves it to its render layer. Registration takes effect only while a client
 * registration target is set.
 */
#include "Client/Components/CRingIndicator.h"

#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CRingIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CRingIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CRingIndicator>(*registry, "CRingIndicator", 4);
}

CRingIndicator::CRingIndicator()
{
    auto* drawn = Kiv::Gameplay::componentAs<Kiv::Gameplay::CMesh>(
        Kiv::Gameplay::createComponent(this, Kiv::Gameplay::CMesh::sTypeIndex));
    // Without a mesh child the component still exists, just with nothing to draw, so callers of
    // mesh() must expect null.
    if (!drawn)
        return;
    drawn->setMesh(kMeshName);
    setMeshRenderLayer(*drawn, kRenderLayer);
}

Kiv::Gameplay::CMesh* CRingIndicator::mesh() const { return Kiv::Gameplay::findChild<Kiv::Gameplay::CMesh>(this); }

} // namespace Kiv::Solvane
