/*
 * Swaps an actor between two representations when its form changes. The form-changing message
 * reaches onMessage, which calls swap; swap moves particle effects to the spare, trades the two
 * pointers and re-anchors the plaque. Between swaps, update copies the actor's transform onto the
 * spare, so it is already in place when shown. setRepresentations has to supply a spare first,
 * since swap does nothing without one.
 */
#include "Client/Components/CClientTransformation.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CTransformation.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cstdarg>
#include <vector>

namespace Kiv::Gameplay {

uint32_t CClientTransformation::sTypeIndex = kNoTypeIndex;

CClientTransformation::~CClientTransformation()
{
    // Only the spare is freed here, because it hangs in no tree that could free it; the current
    // one is left to the actor's tree.
    if (mpSpare)
        freeComponentNow(mpSpare);
    mpSpare = nullptr;
}

void CClientTransformation::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CClientTransformation>(*registry, "CClientTransformation", 4);
    registry->setHandler(6, &CClientTransformation::update, false);
    registry->addMessageHandler(Kiv::Solvane::CTransformation::kMsgFormChanging, &CClientTransformation::onMessage);
}

void CClientTransformation::setRepresentations(CActorRep* current, CActorRep* spare)
{
    mpCurrent = current;
    mpSpare = spare;
}

// The flag says which look is current, so the answer is a comparison. Normal actor, wantNormal
// true: false != true gives mpCurrent. Transformed actor, wantNormal true: true != true fails and
// gives mpSpare. A missing actor counts as not transformed.
CActorRep* CClientTransformation::representationFor(bool wantNormal) const
{
    Component* actor = componentAs<CActor>(parent());
    const bool transformed =
        actor && (getWorldFlags(actor) & Kiv::Solvane::CTransformation::kFlagTransformed) != 0;
    return (transformed != wantNormal) ? mpCurrent : mpSpare;
}

void CClientTransformation::update(Component* component)
{
    auto* self = static_cast<CClientTransformation*>(component);
    const CActor* actor = componentAs<CActor>(self->parent());
    if (self->mpSpare && actor)
        self->mpSpare->setTransform(actor->mTransform.m);
}

void CClientTransformation::onMessage(Component* component, uint32_t key, ...)
{
    if (key != Kiv::Solvane::CTransformation::kMsgFormChanging)
        return;
    va_list arguments;
    va_start(arguments, key);
    const int32_t state = va_arg(arguments, int32_t);
    va_end(arguments);
    static_cast<CClientTransformation*>(component)->swap(state != 0);
}

void CClientTransformation::swap(bool transformed)
{
    if (!mpSpare)
        return;
    CActor* actor = componentAs<CActor>(parent());
    if (!actor)
        return;
    // Sent while the old representation is still attached, so its subtree hears it too.
    sendToSubtree(actor, false, kMsgBeforeSwap);
    // The running effects go with the look.
    if (mpCurrent) {
        std::vector<Component*> effects(kMaxCarriedEffects);
        // The effects are gathered before any is moved, because addChild changes the child lists
        // being walked. The count is then clamped so the loop stays inside the buffer.
        const uint32_t found = childrenOfType(mpCurrent, CParticleFX::sTypeIndex, effects.data(), kMaxCarriedEffects);
        const uint32_t moved = found < kMaxCarriedEffects ? found : kMaxCarriedEffects;
        for (uint32_t i = 0; i < moved; ++i)
            addChild(mpSpare, effects[i]);
        mpCurrent->setVisible(false, true);
        detachFromParent(mpCurrent);
    }
    mpSpare->setVisible(true, true);
    addChild(actor, mpSpare);
    CActorRep* const shown = mpSpare;
    // With no current representation this leaves the spare null, and the next swap returns at its
    // first check.
    mpSpare = mpCurrent;
    mpCurrent = shown;
    sendToSubtree(actor, false, kMsgAfterSwap);
    if (CPlaque* plaque = CPlaque::of(actor))
        plaque->setAnchorLocator(transformed ? kTransformedPlaqueLocator : Kiv::Base::hashFnv1a("Plaque"));
}

} // namespace Kiv::Gameplay
