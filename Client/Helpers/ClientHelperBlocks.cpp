#include "Client/Helpers/ClientHelperBlocks.h"

#include "Client/Helpers/BuffCounterAttachment.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <iterator>

namespace Kiv::Solvane {

namespace {

LB_TutorialAnalytics::Sender gTutorialSender = nullptr;

const char* textOr(const char* text) { return text ? text : ""; }

// FNV-1a of the name; 0 for a missing or empty one.
uint32_t nameHash(const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0; }

} // namespace

void AB_ControlMusic::update(Kiv::Gameplay::TimelineContext& context)
{
    AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
}

int32_t BB_ControlMusic::execute(Kiv::Gameplay::EvalContext& context)
{
    AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
    return 1;
}

void BB_DisplayBuffCounter::apply(Kiv::Gameplay::EvalContext& context)
{
    namespace G = Kiv::Gameplay;
    mCounter.reset();
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    // One counter per bearer: the one there goes in the next sweep, and
    // takes its control off the plaque as it goes.
    G::Component* old[8];
    const uint32_t count =
        G::childrenOfType(bearer, G::CBuffCounterPlaque::sTypeIndex, old, uint32_t(std::size(old)));
    for (uint32_t i = 0; i < std::min(count, uint32_t(std::size(old))); ++i)
        if (!old[i]->isPendingDestroy())
            old[i]->destroy(0);
    auto* counter = G::componentAs<G::CBuffCounterPlaque>(G::createComponent(bearer, G::CBuffCounterPlaque::sTypeIndex));
    if (!counter)
        return; // the pool is full
    mCounter.set(counter);
    const G::CBuff* owner = context.getOwnerBuff();
    const uint32_t buffId = owner ? nameHash(owner->getName()) : 0;
    const uint32_t paired = nameHash(mParams.mpPairedName);
    Kiv::Client::watchBuff(*counter, buffId, paired, paired == 0 && mParams.mbFirstCounter,
                           paired == 0 && !mParams.mbFirstCounter && mParams.mbSecondCounter);
    if (mParams.mpIcon) {
        const bool own = !mParams.mbIconByOwner || G::ActorHelpers::isLocalPlayerActor(bearer);
        Kiv::Client::setBuffCounterIcon(*counter, own ? mParams.mpIcon : mParams.mpOtherIcon);
    }
}

void BB_DisplayBuffCounter::remove(Kiv::Gameplay::EvalContext& context)
{
    namespace G = Kiv::Gameplay;
    G::Component* mine = mCounter.resolve();
    mCounter.reset();
    G::CActor* bearer = context.getBearer();
    if (!mine || !bearer)
        return;
    // Only while it is still the bearer's one counter: a later block's
    // counter that replaced it stays.
    G::Component* only = nullptr;
    if (G::childrenOfType(bearer, G::CBuffCounterPlaque::sTypeIndex, &only, 1) == 1 && only == mine)
        mine->destroy(0);
}

void BB_HighlightHUDElement::apply(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("hud highlight on %08x", mParams.mElementId);
}

void BB_HighlightHUDElement::remove(Kiv::Gameplay::EvalContext&)
{
    Kiv::Gameplay::PresentationLog::note("hud highlight off %08x", mParams.mElementId);
}

void LB_TutorialAnalytics::setSender(Sender sender) { gTutorialSender = sender; }

uint32_t LB_TutorialAnalytics::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    Kiv::Gameplay::PresentationLog::note("tutorial analytics %d %s %s %s %s", mParams.mMode,
                                         textOr(mParams.mpCategory), textOr(mParams.mpStep),
                                         textOr(mParams.mpStatus), textOr(mParams.mpVersion));
    if (gTutorialSender)
        gTutorialSender(mParams);
    return 1;
}

} // namespace Kiv::Solvane
