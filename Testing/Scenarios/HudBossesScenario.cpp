// The HUD's boss bars and the local hero's portrait on a host with one
// remote peer ("hud-bosses"): the boss action raises
// "gameEvent_onSetHUDBossHealth" for Morthane, who takes damage through
// attribute actions and switches its second bar's overlay on in its script
// memory; a second boss (Zorva) goes to the second bar; the close clears
// both; the full portrait follows "Praxton" through damage and a heal. The
// HUD's assignment stands in the scenario: a boss goes to the first bar
// without one, a close clears every bar. Every frame prints each bar's
// name, portrait, health value, maximum and trail, the second bar's
// visibility, value and overlay, and the portrait's "Health" with its bar.
// The replay feeds the frames to the peer, whose bars and portrait follow
// the same actors from the replicated actions (the script memory is the
// host's own).
#include "Client/App/GamePackets.h"
#include "Client/Views/HUD/HUDBossHealthBar.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::HUDBossHealthBar;
using Kiv::Solvane::HUDPortraitElement;

// Both the host run and the replay build their room from this list. The second string of each
// entry, "Morthane" or "Zorva", is the name runSteps passes to cast.find, so the two have to
// change together.
const std::vector<HudStatusRoom::Spot> kBosses = {
    {Kiv::Solvane::Archetype::kPassiveActor, {"*Morthane*", "Morthane", {0, 0, 8}, 2}, false},
    {Kiv::Solvane::Archetype::kPassiveActor, {"*Boss_Zorva*", "Zorva", {4, 0, 8}, 2}, false},
};

// Formats only slot 0 of a bar, or "none" for a null bar. A value of 310 with a maximum and trail
// of 400 reads "310.0/400.0 trail 400.0".
std::string slotText(const Kiv::UI::PlaqueBar* bar)
{
    if (!bar)
        return "none";
    const Kiv::UI::PlaqueBar::Slot& slot = bar->slot(0);
    char text[96];
    std::snprintf(text, sizeof text, "%.1f/%.1f trail %.1f", double(slot.mValue), double(slot.mMaximum),
                  double(slot.mTrail));
    return text;
}

// Holds the two boss bars and the portrait, assigns bosses from the bus events and prints
// everything in report(). The bus and the room's report callback both keep this object's address,
// so it must stay where it was built and be destroyed before the room.
struct BossView {
    BossView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        for (uint32_t index = 0; index < 2; ++index) {
            mBars[index] = std::make_unique<HUDBossHealthBar>();
            // The bars stack downwards 90 apart: index 0 sits at y 20, index 1 at y 110.
            mBars[index]->setPosition({300.0f, 20.0f + 90.0f * float(index)});
            room.harness.add(*mBars[index]);
        }
        mpPortrait = std::make_unique<HUDPortraitElement>();
        mpPortrait->setup(HUDPortraitElement::kStyleFull, 4, -1, "");
        mpPortrait->setPosition({20.0f, 20.0f});
        room.harness.add(*mpPortrait);
        HUDPortraitElement::PlayerRecord record;
        record.mpActor = room.cast.find("Praxton");
        record.mHeroKey = int32_t(hashFnv1a("*Praxton*"));
        mpPortrait->setPlayer(&record);
        Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
        // The first argument comes back as the handlers' self pointer, and it is also the key
        // unsubscribeAll uses to drop both subscriptions at once.
        bus.subscribe(this, hashFnv1a("gameEvent_onSetHUDBossHealth"), &BossView::onSet, 0, "hud-bosses",
                      "gameEvent_onSetHUDBossHealth");
        bus.subscribe(this, hashFnv1a("gameEvent_onCloseHUDBossHealth"), &BossView::onClose, 0, "hud-bosses",
                      "gameEvent_onCloseHUDBossHealth");
        room.setReport([this] { report(); });
    }
    // Callbacks go first, so neither the bus nor the room can call into a view that is being torn
    // down. The nodes are then detached while they still exist, because the unique_ptr members
    // free them only after this body ends. A node that has already lost its parent is skipped.
    ~BossView()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mRoom.setReport(nullptr);
        for (Kiv::Composite::Node* node : {static_cast<Kiv::Composite::Node*>(mBars[0].get()),
                                           static_cast<Kiv::Composite::Node*>(mBars[1].get()),
                                           static_cast<Kiv::Composite::Node*>(mpPortrait.get())})
            if (node->hasParent())
                node->removeFromParent(false);
    }
    BossView(const BossView&) = delete;
    BossView& operator=(const BossView&) = delete;

    static void onSet(void* self, CActor* boss)
    {
        auto* view = static_cast<BossView*>(self);
        // All bars are checked for this boss before any is filled, so raising the event again for
        // a boss already shown changes nothing and does not give it a second bar.
        for (auto& bar : view->mBars) {
            if (bar->hasBoss() && bar->boss() == boss)
                return;
        }
        // The first bar without a boss takes it, and the traced number is the zero-based index.
        // With both bars taken, a further boss is ignored and no line is printed.
        for (auto& bar : view->mBars) {
            if (!bar->hasBoss()) {
                view->mTrace.line("  -- boss set on bar %d", int(&bar - view->mBars.data()));
                bar->setBoss(boss);
                return;
            }
        }
    }
    static void onClose(void* self)
    {
        auto* view = static_cast<BossView*>(self);
        view->mTrace.line("  -- bars closed");
        for (auto& bar : view->mBars)
            bar->clearBoss();
    }

    // Not a pure read: it ticks each bar and refreshes the portrait before printing, so the lines
    // show the state after that update. An extra call would also be an extra update.
    void report()
    {
        mTrace.line("frame %3u", mRoom.frameNumber());
        for (uint32_t index = 0; index < 2; ++index) {
            HUDBossHealthBar& bar = *mBars[index];
            bar.tick();
            // The second bar may be null; it then prints as hidden, "none", overlay 0 at 0.00.
            const Kiv::UI::PlaqueBar* second = bar.secondBar();
            const std::string name = bar.bossName().str();
            mTrace.line("  bar %u boss %d name \"%s\" portrait %s health %s second %s %s overlay %u at %.2f", index,
                        int(bar.hasBoss()), name.c_str(), bar.portraitImage().c_str(), slotText(bar.healthBar()).c_str(),
                        second && second->isVisible() ? "shown" : "hidden", slotText(second).c_str(),
                        second ? unsigned(second->slot(0).mbIndicatorShown) : 0u,
                        second ? double(second->slot(0).mIndicatorPosition) : 0.0);
        }
        mpPortrait->refreshHealthAnimated();
        mTrace.line("  portrait \"%s\" bar %s image %s", mpPortrait->healthText().c_str(),
                    slotText(mpPortrait->healthBar()).c_str(), mpPortrait->portraitImage().c_str());
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    // The array order is the order of assignment, and the index is the bar number in the trace.
    std::array<std::unique_ptr<HUDBossHealthBar>, 2> mBars;
    std::unique_ptr<HUDPortraitElement> mpPortrait;
};

// Traces the change before executing it, so whatever the action causes appears below its label.
// The scene uses attribute 0 for health, 1 for its maximum, 3 for the second bar's value and 4 for
// that bar's maximum.
void setBase(ScenarioTrace& trace, CActor* actor, uint8_t attribute, float value, const char* what)
{
    trace.line("-- %s: attribute %u base %g", what, unsigned(attribute), double(value));
    ActionModifyAttribute(actor, ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

// Copies exactly four bytes, so value must point to a four-byte object such as the int32_t and
// float used below. If the memory or the slot is null, the label is still traced but nothing is
// written.
void writeMemory(ScenarioTrace& trace, CActor* actor, uint32_t key, const void* value, const char* what)
{
    trace.line("-- %s", what);
    BehaviorMemory* memory = getOrAddScriptMemory(actor);
    void* slot = memory ? memory->find(key, true) : nullptr;
    if (slot)
        std::memcpy(slot, value, 4);
}

// The host's script, 30 frames in all. Changes made between two frames() calls are seen together
// by the next report.
void runSteps(ScenarioTrace& trace, HudStatusRoom& room)
{
    CActor* morthane = room.cast.find("Morthane");
    CActor* zorva = room.cast.find("Zorva");
    CActor* hero = room.cast.find("Praxton");
    room.frames(trace, 1);
    for (CActor* boss : {morthane, zorva}) {
        setBase(trace, boss, 1, 400.0f, "the boss's maximum");
        setBase(trace, boss, 0, 400.0f, "the boss's health");
    }
    setBase(trace, morthane, 4, 1.0f, "Morthane's second maximum");
    setBase(trace, morthane, 3, 0.6f, "Morthane's second value");
    setBase(trace, hero, 1, 120.0f, "Praxton's maximum");
    setBase(trace, hero, 0, 120.0f, "Praxton's health");
    room.frames(trace, 1);
    trace.line("-- the boss action for Morthane");
    Kiv::Solvane::ActionHUDBossHealth(Kiv::Solvane::ActorRef(morthane)).execute(false);
    room.frames(trace, 2);
    setBase(trace, morthane, 0, 310.0f, "Morthane is hit");
    // Six frames follow the hit, so the trace shows the value and the trail over time, not just
    // the drop from 400 to 310.
    room.frames(trace, 6);
    const int32_t on = 1;
    const float at = 0.35f;
    writeMemory(trace, morthane, HUDBossHealthBar::kOverlayValue, &at, "Morthane's script sets the overlay to 0.35");
    // No frame runs between the two writes, so no report can show the switch on without its 0.35
    // position.
    writeMemory(trace, morthane, HUDBossHealthBar::kOverlaySwitch, &on, "and switches it on");
    room.frames(trace, 2);
    trace.line("-- the boss action for Zorva: the second bar");
    // Morthane still holds index 0, so Zorva lands on index 1, traced as "bar 1".
    Kiv::Solvane::ActionHUDBossHealth(Kiv::Solvane::ActorRef(zorva)).execute(false);
    room.frames(trace, 2);
    setBase(trace, zorva, 0, 250.0f, "Zorva is hit");
    setBase(trace, morthane, 4, 0.0f, "Morthane's second maximum drops to 0");
    room.frames(trace, 4);
    // A fractional health, 31% of 120, puts the portrait's own text beside the bar's one-decimal
    // 37.2.
    setBase(trace, hero, 0, 37.2f, "Praxton is hit");
    room.frames(trace, 6);
    setBase(trace, hero, 0, 90.0f, "Praxton is healed");
    room.frames(trace, 4);
    trace.line("-- the close");
    // The same action with an empty reference is the close; the last two frames show the bars
    // after clearBoss.
    Kiv::Solvane::ActionHUDBossHealth(Kiv::Solvane::ActorRef()).execute(false);
    room.frames(trace, 2);
}

} // namespace

void runHudBosses(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true, kBosses);
    hostStatusRoom(trace, room, "hud-bosses", [&] {
        // The view lives inside the callback, so it is gone before the room, which its destructor
        // still uses.
        BossView view(trace, room);
        trace.line("host world");
        runSteps(trace, room);
    });
}

// Runs no steps of its own: the changes come from the recorded frames. BossView is handed over as
// a type, so its constructor has to keep fitting what the replay template passes.
void replayHudBosses(ScenarioTrace& trace, const std::string& recorded)
{
    replayStatusRoom<BossView>(trace, recorded, kBosses);
}

} // namespace Kiv::Testing
