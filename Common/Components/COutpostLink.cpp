/*
 * Spreads a team change from one member actor to the rest of its outpost. The message handler
 * unpacks the team and hands it to the link, which walks the outpost's capture points and runs a
 * set-team action on those with another team.
 */
#include "Common/Components/COutpostLink.h"

#include "Common/Components/COutpost.h"
#include "Common/Components/GameComponentHooks.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t COutpostLink::sTypeIndex = kNoTypeIndex;

void COutpostLink::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* self = componentAs<COutpostLink>(component);
    if (!self || messageHash != kMsgTeamSet)
        return;
    va_list args;
    va_start(args, messageHash);
    const uint32_t team = va_arg(args, uint32_t);
    va_end(args);
    self->propagateTeam(static_cast<uint8_t>(team));
}

void COutpostLink::propagateTeam(uint8_t team)
{
    if (!mpOutpost)
        return;
    // By index: the nested set-team passes run inside this loop.
    for (size_t i = 0; i < mpOutpost->mCapturePoints.size(); ++i) {
        // A handle that yields no actor is emptied but keeps its slot, so the indexes of passes
        // still running further out stay valid.
        WeakHandle& member = mpOutpost->mCapturePoints[i];
        CActor* actor = componentAs<CActor>(member.resolve());
        if (!actor) {
            member.reset();
            continue;
        }
        if ((actor->getTeam() & 0xff) != team)
            ActionSetTeam(actor, team).execute(false);
    }
}

void registerOutpostLink(ComponentRegistry& registry)
{
    registry.addMessageHandler(COutpostLink::kMsgTeamSet, &COutpostLink::onMessage);
}

} // namespace Kiv::Solvane
