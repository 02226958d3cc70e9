// The representation delegate on a host with one remote peer ("rep-delegate"):
// "Praxton", the host's hero, and "Kettlejaw", the peer's, join two teams,
// become ready and spawn, trade three hits (0.5 on Praxton,
// 12 and 0.5 by Praxton on Kettlejaw), Praxton walks into a brush and out,
// transforms and changes back, Kettlejaw's script shows a meter for a while
// and Kettlejaw dies, all through the replicated actions. Every 5th frame
// prints each hero's plaque (kind, style, outer and inner alpha, height
// offset, meter), model visibility and "u_flash_value"; each damage-text
// event is printed as it comes. The replay feeds the frames to the peer,
// where Kettlejaw is the locally controlled hero.
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Views/HUD/DamageTextRecord.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Components/CTransformation.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// Each lookup and each printed block walks this list, so its order is the order of the lines
// within a frame.
const char* const kHeroes[] = {"Praxton", "Kettlejaw"};

// The plaque half and the representation half are found separately, so one can be missing while
// the other still prints. A null actor is accepted and gives "no plaque | no representation",
// which lets report() pass on the result of a failed lookup unchecked.
std::string plaqueLine(CActor* actor)
{
    char text[240];
    CPlaque* plaque = actor ? CPlaque::of(actor) : nullptr;
    CActorRep* rep = actor ? CActorRep::of(actor) : nullptr;
    std::string line;
    if (!plaque) {
        line = "no plaque";
    } else {
        // The meter is read from slot 0 of row 1. A plaque without that row prints "meter hidden
        // 0.00", the same text as a hidden meter standing at zero.
        const Kiv::UI::PlaqueBar* meterRow = plaque->mWidget.row(1);
        const bool meterShown = meterRow && meterRow->slot(0).mbIndicatorShown;
        std::snprintf(text, sizeof text, "kind %u style %08x outer %u inner %u offset %d meter %s %.2f",
                      unsigned(plaque->mWidget.getState()), unsigned(plaque->mWidget.mStyleId),
                      unsigned(plaque->mWidget.mOuter.getAlpha()), unsigned(plaque->mWidget.mInner.getAlpha()),
                      int(plaque->mWidget.mVerticalOffset), meterShown ? "shown" : "hidden",
                      double(meterRow ? meterRow->slot(0).mIndicatorPosition : 0.0f));
        line = text;
    }
    if (rep) {
        const CClientVisibility* visibility = findChild<CClientVisibility>(actor);
        // A hero without a visibility component prints "always", which keeps that case apart from
        // a component that currently answers yes.
        std::snprintf(text, sizeof text, " | model %s flash %.3f | seen %s", rep->isHidden() ? "hidden" : "shown",
                      double(rep->mFlashValue),
                      !visibility ? "always" : CClientVisibility::isVisible(*visibility) ? "yes" : "no");
        line += text;
    } else {
        line += " | no representation";
    }
    return line;
}

// Hooks itself up as the room's report callback and as a listener on the event bus, and takes both
// hooks away again when it goes. Both hold its address, so it must not be copied or moved. The
// replay hands this same type to replayStatusRoom, so host and client lines come from the same
// code and can be compared.
struct DelegateView {
    DelegateView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        // The heroes can change form, and see each other (this room has no
        // player controller to take the visibility packets).
        for (const char* name : kHeroes) {
            CActor* hero = room.cast.find(name);
            if (!hero)
                continue;
            // Added just when it is missing, so a hero that already has the component keeps the
            // one it has. It has to be there before runSteps reaches its first ActionTransform.
            if (!findChild<Kiv::Solvane::CTransformation>(hero))
                createComponent(hero, Kiv::Solvane::CTransformation::sTypeIndex);
            if (auto* visibility = findChild<CClientVisibility>(hero))
                CClientVisibility::setVisible(*visibility, 1);
        }
        // The object's address is the key of the subscription: it comes back to the handler as
        // self, and the destructor passes it to unsubscribeAll.
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kEventOnShowDamageText, &DelegateView::onDamageText, 0,
                                           "rep-delegate", "gameEvent_onShowDamageText");
        room.setReport([this] { report(); });
    }
    ~DelegateView()
    {
        // In the host run the room is declared outside the callback that holds the view, so it
        // lives longer. A hook left behind would call into a destroyed view on the next frame or
        // damage event.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mRoom.setReport(nullptr);
    }
    DelegateView(const DelegateView&) = delete;
    DelegateView& operator=(const DelegateView&) = delete;

    // The bus calls a plain function, so the view arrives as self. The victim is named by
    // comparing its address with the cast, and an actor outside the cast prints as "someone". A
    // missing record prints as amount -1.00 with flags 0.
    static void onDamageText(void* self, CActor* actor, const DamageRecord* record)
    {
        auto* view = static_cast<DelegateView*>(self);
        const char* name = "someone";
        for (const char* hero : kHeroes)
            if (view->mRoom.cast.find(hero) == actor)
                name = hero;
        view->mTrace.line("  damage text on %s: %.2f flags %llx", name, double(record ? record->amount() : -1.0f),
                          static_cast<unsigned long long>(record ? record->mFlags : 0));
    }

    // The fades advance on every call, the lines come on every fifth frame. The early return must
    // therefore stay below the update loop; above it the fades would run at a fifth of their
    // speed.
    void report()
    {
        // The plaques stand in no layer of this room: their fades run as the
        // in-game view's plaque layer would run them, once a frame.
        for (const char* name : kHeroes)
            if (CPlaque* plaque = CPlaque::of(mRoom.cast.find(name)))
                plaque->mWidget.update(HudStatusRoom::kDelta);
        // The pauses in runSteps are 5, 10 or 15 frames long, so each step is followed by at least
        // one printed frame.
        if (mRoom.frameNumber() % 5 != 0)
            return;
        mTrace.line("frame %3u", mRoom.frameNumber());
        for (const char* name : kHeroes)
            mTrace.line("  %-9s %s", name, plaqueLine(mRoom.cast.find(name)).c_str());
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
};

// Starts from a finished record: the amount is written in as the result and
// ActionPostReceiveDamage runs on it directly, with no damage calculation before it. The flash is
// read straight after the action, before any frame can change it; a victim without a
// representation prints -1.000.
void hit(ScenarioTrace& trace, CActor* victim, CActor* attacker, float amount, const char* what)
{
    trace.line("-- %s: %g", what, double(amount));
    DamageRecord record;
    record.mTarget = WeakHandle(victim);
    record.mSource = WeakHandle(attacker);
    record.mInstigator = WeakHandle(attacker);
    // Both lanes, as the damage pipeline leaves them; the wire carries lane B.
    record.mResult[0] = amount;
    record.mResult[1] = amount;
    record.mReportedResult[0] = amount;
    ActionPostReceiveDamage(record).execute(false);
    const CActorRep* rep = CActorRep::of(victim);
    trace.line("  the victim's flash %.3f", double(rep ? rep->mFlashValue : -1.0f));
}

// Writes the two script variables straight into the actor's memory, creating that memory if need
// be. The scenario uses 1 to show the meter and 2 to hide it, so the switch is not a plain
// boolean.
void setMeter(CActor* actor, int32_t on, float fill)
{
    BehaviorMemory* memory = actor ? getOrAddScriptMemory(actor) : nullptr;
    if (!memory)
        return;
    // find gives untyped storage, so the cast must agree with the variable: the switch is a 32-bit
    // integer, the fill a float. Each pointer is checked by itself, and one missing variable does
    // not stop the other from being written.
    if (auto* value = static_cast<int32_t*>(memory->find(CFenActorRepDelegate::kVarMeterSwitch, true)))
        *value = on;
    if (auto* value = static_cast<float*>(memory->find(CFenActorRepDelegate::kVarMeterFill, true)))
        *value = fill;
}

// Runs on the host alone; the replay gets the outcome of these steps from the recorded frames.
// Each step traces its heading first and then lets frames pass, so the damage-text and frame lines
// below a heading belong to that step.
void runSteps(ScenarioTrace& trace, HudStatusRoom& room)
{
    CActor* hero = room.cast.find("Praxton");
    CActor* peer = room.cast.find("Kettlejaw");
    if (!hero || !peer) {
        trace.line("the heroes are missing");
        return;
    }
    room.frames(trace, 5);
    trace.line("-- Praxton joins team 1, Kettlejaw team 2");
    ActionSetTeam(ActorReference(hero), 1).execute(false);
    ActionSetTeam(ActorReference(peer), 2).execute(false);
    room.frames(trace, 5);
    trace.line("-- both heroes are ready");
    for (CActor* actor : {hero, peer})
        ActionHeroReady(ActorReference(actor)).execute(false);
    room.frames(trace, 5);
    trace.line("-- both heroes spawn");
    // Each hero spawns at its own current position and facing, so the spawn does not move it.
    for (CActor* actor : {hero, peer})
        ActionActorSpawn(ActorReference(actor), actor->getPosition(), actor->getForward(),
                         ActionActorSpawn::kSpawnFlagNotify)
            .execute(false);
    room.frames(trace, 10);
    hit(trace, hero, peer, 0.5f, "Kettlejaw hits Praxton");
    room.frames(trace, 5);
    // Kettlejaw takes 12 and, five frames later, 0.5, so the flash values of a heavy and a light
    // hit can be compared on the same actor.
    hit(trace, peer, hero, 12.0f, "Praxton hits Kettlejaw");
    room.frames(trace, 5);
    hit(trace, peer, hero, 0.5f, "Praxton grazes Kettlejaw");
    room.frames(trace, 10);
    trace.line("-- Praxton walks into a brush");
    ActionEnterVisibilityVolume(ActorReference(hero)).execute(false);
    room.frames(trace, 10);
    trace.line("-- Praxton transforms");
    Kiv::Solvane::ActionTransform(Kiv::Solvane::ActorRef(hero)).execute(false);
    room.frames(trace, 10);
    trace.line("-- Praxton leaves the brush and changes back");
    ActionLeaveVisibilityVolume(ActorReference(hero)).execute(false);
    // This is the same action as the first transform: running it a second time is what changes the
    // hero back. The two calls belong together, and dropping one would leave Praxton transformed
    // for the rest of the run.
    Kiv::Solvane::ActionTransform(Kiv::Solvane::ActorRef(hero)).execute(false);
    room.frames(trace, 10);
    trace.line("-- Kettlejaw's script shows a meter at 0.4, then 0.75, then hides it");
    setMeter(peer, 1, 0.4f);
    room.frames(trace, 5);
    // The switch stays at 1 while the fill moves from 0.4 to 0.75. The hiding call below keeps
    // 0.75 and changes just the switch, so each call alters one value.
    setMeter(peer, 1, 0.75f);
    room.frames(trace, 5);
    setMeter(peer, 2, 0.75f);
    room.frames(trace, 5);
    trace.line("-- Kettlejaw dies");
    ActionActorDie(ActorReference(peer), ActorReference(hero), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
    // Fifteen frames contain three multiples of five, so the death is followed by three printed
    // reports.
    room.frames(trace, 15);
}

} // namespace

void runRepDelegate(ScenarioTrace& trace)
{
    // Seeded before the room is built, so that draws made during its setup are covered too. The
    // replay must use the same number, or its presentation draws would differ from the host's.
    Kiv::Base::seedPresentationRandom(247);
    HudStatusRoom room(trace, true);
    hostStatusRoom(trace, room, "rep-delegate", [&] {
        // The view is local to the callback, so it is unhooked from the room and the event bus
        // before control returns to hostStatusRoom.
        DelegateView view(trace, room);
        trace.line("host world");
        runSteps(trace, room);
    });
}

void replayRepDelegate(ScenarioTrace& trace, const std::string& recorded)
{
    Kiv::Base::seedPresentationRandom(247);
    replayStatusRoom<DelegateView>(trace, recorded);
}

} // namespace Kiv::Testing
