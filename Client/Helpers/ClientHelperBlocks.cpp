/*
 * Runs ability, buff and level-logic blocks whose effects show on this machine. The music and
 * highlight blocks first check that the actor concerned is this machine's player and otherwise do
 * nothing; the counter block works for whichever actor bears the buff. Music and counter close in
 * remove what they opened earlier, using state kept on the block: a started flag for the one, a
 * weak handle for the other. The tutorial block hands its record to one sender pointer shared by
 * the whole process, which has to be set before the run.
 */
#include "Client/Helpers/ClientHelperBlocks.h"

#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Helpers/BuffCounterAttachment.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Kiv::Solvane {

namespace {

// Null until setSender is called; execute checks it before each send.
LB_TutorialAnalytics::Sender gTutorialSender = nullptr;

// The music commands the buff block sends at its end.
constexpr uint8_t kMusicPlayTrack = MusicControlParams::kOperationTrack;
constexpr uint8_t kMusicStopTrack = 4;
constexpr uint8_t kMusicPushIntensity = MusicControlParams::kOperationValue;
constexpr uint8_t kMusicPopIntensity = 6;
constexpr int8_t kStopIntensity = 6;

const char* textOr(const char* text) { return text ? text : ""; }

// FNV-1a of the name; 0 for a missing or empty one.
uint32_t nameHash(const char* name) { return name && *name ? Kiv::Base::hashFnv1a(name) : 0; }

} // namespace

void AB_ControlMusic::update(Kiv::Gameplay::TimelineContext& context) { run(context); }

uint32_t AB_ControlMusic::run(Kiv::Gameplay::TimelineContext& context)
{
    namespace G = Kiv::Gameplay;
    if (!G::ActorHelpers::hasLocalPlayerActor())
        return 0;
    G::ActorSelection targets;
    context.collectTargets(mParams.mTarget, targets);
    const uint32_t count = targets.count();
    // The command goes out once for each target that is a local player, while the result counts
    // them all: three targets with one local player send one command and return 3.
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = G::componentAs<G::CActor>(targets.actorAt(i));
        if (actor && G::ActorHelpers::isLocalPlayerActor(actor))
            AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
    }
    return count;
}

namespace {

bool isLocalPlayersBearer(Kiv::Gameplay::EvalContext& context)
{
    namespace G = Kiv::Gameplay;
    return G::ActorHelpers::hasLocalPlayerActor() && G::ActorHelpers::isLocalPlayerActor(context.getBearer());
}

} // namespace

// Shared by execute, apply and update, so a buff that fires again sends the command again; the
// flag then stays set until remove.
void BB_ControlMusic::begin(Kiv::Gameplay::EvalContext& context)
{
    if (!isLocalPlayersBearer(context))
        return;
    AnnouncementBlocks::controlMusic(mParams, context, false, nullptr);
    mbStarted = true;
}

int32_t BB_ControlMusic::execute(Kiv::Gameplay::EvalContext& context)
{
    begin(context);
    return 1;
}

void BB_ControlMusic::apply(Kiv::Gameplay::EvalContext& context) { begin(context); }

void BB_ControlMusic::update(Kiv::Gameplay::EvalContext& context) { begin(context); }

void BB_ControlMusic::remove(Kiv::Gameplay::EvalContext& context)
{
    if (!isLocalPlayersBearer(context) || !mbStarted)
        return;
    // Cleared before the closing command, so a second remove without a new start sends nothing.
    mbStarted = false;
    // Operations other than these two have no closing command; for them the end just clears the
    // flag.
    if (mParams.mOperation == kMusicPushIntensity) {
        const int8_t intensity = mParams.mByteValue.evaluateBool(context, nullptr);
        ActionControlMusic(kMusicPopIntensity, std::string(), intensity, 0.0f, 0.0f).execute(true);
    } else if (mParams.mOperation == kMusicPlayTrack) {
        ActionControlMusic(kMusicStopTrack, mParams.mTrack.evaluateStringInBuff(context, nullptr), kStopIntensity,
                           0.0f, 0.0f)
            .execute(true);
    }
}

void BB_DisplayBuffCounter::apply(Kiv::Gameplay::EvalContext& context)
{
    namespace G = Kiv::Gameplay;
    // Dropped first, so that an early return below leaves remove with nothing to destroy.
    mCounter.reset();
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    // One counter per bearer: the one there goes in the next sweep, and
    // takes its control off the plaque as it goes.
    G::Component* old[8];
    const uint32_t count = G::childrenOfType(bearer, CBuffCounterPlaque::sTypeIndex, old, uint32_t(std::size(old)));
    // The count is capped at the array's eight slots before it is used as a bound, and counters
    // already on their way out are not destroyed twice.
    for (uint32_t i = 0; i < std::min(count, uint32_t(std::size(old))); ++i)
        if (!old[i]->isPendingDestroy())
            old[i]->destroy(0);
    auto* counter = G::componentAs<CBuffCounterPlaque>(G::createComponent(bearer, CBuffCounterPlaque::sTypeIndex));
    if (!counter)
        return; // the pool is full
    mCounter.set(counter);
    const G::CBuff* owner = context.getOwnerBuff();
    const uint32_t buffId = owner ? nameHash(owner->getName()) : 0;
    // A missing or empty name hashes to 0, which leaves the choice to the flags; a real name wins
    // over both, and the first flag wins over the second.
    const uint32_t paired = nameHash(mParams.mpPairedName);
    if (paired != 0)
        counter->setUpVariable(buffId, paired);
    else if (mParams.mbFirstCounter)
        counter->setUpFirstCounter(buffId);
    else if (mParams.mbSecondCounter)
        counter->setUpSecondCounter(buffId);
    else
        counter->setUpStacks(buffId);
    // No main icon means no style is set, even with the other icon given. With the by-owner flag
    // set, a local player's bearer gets the main icon and others get the second one; with it
    // clear, the main icon is used for whoever bears the buff.
    if (mParams.mpIcon) {
        const bool own = !mParams.mbIconByOwner || G::ActorHelpers::isLocalPlayerActor(bearer);
        counter->setStyle(own ? mParams.mpIcon : mParams.mpOtherIcon);
    }
}

void BB_DisplayBuffCounter::remove(Kiv::Gameplay::EvalContext& context)
{
    namespace G = Kiv::Gameplay;
    // Resolved before the reset, which would lose the link; null means the counter has already
    // gone.
    G::Component* mine = mCounter.resolve();
    mCounter.reset();
    G::CActor* bearer = context.getBearer();
    if (!mine || !bearer)
        return;
    // Only while it is still the bearer's one counter: a later block's
    // counter that replaced it stays.
    G::Component* only = nullptr;
    if (G::childrenOfType(bearer, CBuffCounterPlaque::sTypeIndex, &only, 1) == 1 && only == mine)
        mine->destroy(0);
}

namespace {

// Only the HUD of the player who bears the buff lights up.
void highlightHudElement(Kiv::Gameplay::EvalContext& context, uint32_t elementId, bool on)
{
    const Kiv::Gameplay::CActor* bearer = context.getBearer();
    if (!bearer || !Kiv::Gameplay::ActorHelpers::isLocallyControlled(bearer))
        return;
    Kiv::Gameplay::PresentationLog::note(on ? "hud highlight on %08x" : "hud highlight off %08x", elementId);
    raiseGameEvent(kOnHighlightHUDElement, uint8_t(on ? 1 : 0), elementId, uint32_t(0));
}

} // namespace

void BB_HighlightHUDElement::apply(Kiv::Gameplay::EvalContext& context)
{
    highlightHudElement(context, mParams.mElementId, true);
}

void BB_HighlightHUDElement::remove(Kiv::Gameplay::EvalContext& context)
{
    highlightHudElement(context, mParams.mElementId, false);
}

void LB_TutorialAnalytics::setSender(Sender sender) { gTutorialSender = sender; }

uint32_t LB_TutorialAnalytics::execute(Kiv::Gameplay::LevelLogicRunContext&)
{
    // Noted whatever the mode, and before the send; null texts become empty ones because %s needs
    // a valid string.
    Kiv::Gameplay::PresentationLog::note("tutorial analytics %d %s %s %s %s", mParams.mMode,
                                         textOr(mParams.mpCategory), textOr(mParams.mpStep),
                                         textOr(mParams.mpStatus), textOr(mParams.mpVersion));
    // Mode 3 or -1, for example, is noted above but not sent, and the block still returns 1.
    if (gTutorialSender && mParams.mMode >= 0 && mParams.mMode <= 2)
        gTutorialSender(mParams);
    return 1;
}

} // namespace Kiv::Solvane
