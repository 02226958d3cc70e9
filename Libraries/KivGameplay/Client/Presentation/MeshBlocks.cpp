/*
 * Timeline elements act on the owner actor and buff blocks on the bearer; both reach the mesh
 * through the actor's CActorRep child and do nothing when it is absent.
 */
#include "KivGameplay/Client/Presentation/MeshBlocks.h"

#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// The representation's show and hide refuse a show while the actor's
// CClientVisibility forbids it.
void showMesh(CActor* actor, bool visible)
{
    if (CActorRep* rep = findChild<CActorRep>(actor))
        rep->setHidden(!visible);
}

} // namespace

void AB_ShakeMesh::onRun(TimelineContext& context)
{
    // The record holds duration, amplitude, frequency; shake is handed the amplitude first, hence
    // the indices 1, 0, 2.
    if (CActorRep* rep = findChild<CActorRep>(context.getOwnerActor()))
        rep->shake(mParams.mValues[1], mParams.mValues[0], mParams.mValues[2]);
}

void AB_HideMesh::onRun(TimelineContext& context) { showMesh(context.getOwnerActor(), mParams.mFirst & 1); }

void AB_HideMesh::onEnd(TimelineContext& context)
{
    // Without the restore bit the state set by onRun outlasts the ability.
    if (mParams.mSecond & 1)
        showMesh(context.getOwnerActor(), !(mParams.mFirst & 1));
}

void BB_HideMesh::onExecute(EvalContext& context) { showMesh(context.getBearer(), mParams.mFirst & 1); }

void BB_HideMesh::onBegin(EvalContext& context) { showMesh(context.getBearer(), mParams.mFirst & 1); }

void BB_HideMesh::onEnd(EvalContext& context) { showMesh(context.getBearer(), !(mParams.mFirst & 1)); }

void BB_ConfigMesh::onExecute(EvalContext& context)
{
    CActorRep* rep = findChild<CActorRep>(context.getBearer());
    // The mesh is a child of the representation, not of the actor, so both lookups must succeed.
    CMesh* mesh = rep ? findChild<CMesh>(rep) : nullptr;
    if (!mesh)
        return;
    const uint8_t flags = mParams.mFlags;
    // The value bit counts only with its apply bit: 0x03 turns shadows on, 0x01 turns them off,
    // 0x02 alone changes nothing.
    if (flags & 0x01)
        mesh->setCastsShadows((flags & 0x02) != 0);
    if (flags & 0x04)
        mesh->setReflective((flags & 0x08) != 0);
    if (flags & 0x10)
        mesh->setExcludedFromSsao((flags & 0x20) != 0);
}

} // namespace Kiv::Gameplay
