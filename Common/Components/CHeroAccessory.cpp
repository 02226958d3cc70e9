/*
 * Binds an accessory's actor to its hero: the update handler destroys the actor once the hero's
 * handle fails to resolve, and a message handler stores the colour.
 */
#include "Common/Components/CHeroAccessory.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CHeroAccessory::sTypeIndex = kNoTypeIndex;

void CHeroAccessory::update(Component* component)
{
    auto* self = componentAs<CHeroAccessory>(component);
    // Whoever spawns the accessory must set mHero before the first update, or its actor is
    // destroyed.
    if (!self || self->mHero.resolve())
        return;
    self->mHero.reset();
    // Destruction is deferred, so update can run again before the actor is gone; the test prevents
    // a second request.
    if (CActor* actor = findActor(self->parent()); actor && !actor->isPendingDestroy())
        actor->destroy(0);
}

void CHeroAccessory::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* self = componentAs<CHeroAccessory>(component);
    if (!self || messageHash != kMsgSetUniformColor)
        return;
    va_list args;
    va_start(args, messageHash);
    // Floats passed through an ellipsis arrive as double, so they must be read as double.
    for (float& channel : self->mColour)
        channel = static_cast<float>(va_arg(args, double));
    va_end(args);
}

void registerHeroAccessory(ComponentRegistry& registry)
{
    registry.setHandler(4, &CHeroAccessory::update, false);
    registry.addMessageHandler(CHeroAccessory::kMsgSetUniformColor, &CHeroAccessory::onMessage);
}

} // namespace Kiv::Solvane
