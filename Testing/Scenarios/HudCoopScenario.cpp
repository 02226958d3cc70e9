// The co-op HUD's four hero portraits on a host with two local heroes
// ("Praxton" and "Yuska") and a remote peer ("Kettlejaw"), with a fourth
// remote hero ("Jexa"), one portrait in each corner ("hud-coop"): one hero
// dies and is revived through the game's actions, the HUD's ability commands
// reach the buttons (a slot disabled and enabled, a charge pulse, a tutorial
// highlight), coins are picked up, the game is paused and unpaused, the HUD's
// element bits leave only the dash button, and the last portrait lets its
// player go. Every frame prints each portrait's active flag, its "MainNode"
// scale, its four directions, tint, saturation, abilities flag, its three
// buttons (shown, disabled, state) and its coins. The replay feeds the frames
// to the peer, whose portraits follow the same heroes.
#include "Client/App/GamePackets.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitNT.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::AbilityButtonMC;
using Kiv::Solvane::HUDCoins;
using Kiv::Solvane::HUDPortraitNT;
namespace Stat = Kiv::Solvane::StatAttribute;

// These arrays, the corner positions in CoopView and mPortraits share one slot index, 0 to 3, so
// reordering one means reordering them all. The names are also lookup keys: cast.find takes them
// as spelled here.
constexpr const char* kHeroes[4] = {"Praxton", "Yuska", "Kettlejaw", "Jexa"};
constexpr uint32_t kHeroKeys[4] = {Kiv::Solvane::kHero_Praxton, Kiv::Solvane::kHero_Yuskavarin,
                                   Kiv::Solvane::kHero_Zevrakin, Kiv::Solvane::kHero_Jexamunde};
constexpr int32_t kCorners[4] = {HUDPortraitNT::kTopLeft, HUDPortraitNT::kTopRight, HUDPortraitNT::kBottomLeft,
                                 HUDPortraitNT::kBottomRight};

// The host run and the replay both pass this same list to their room, so a hero added or moved
// here changes on both sides together.
const std::vector<HudStatusRoom::Spot> kExtra = {
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Yuskavarin*", "Yuska", {-2, 0, 0}, 1}, true},
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Jexamunde*", "Jexa", {0, 0, 2}, 1}, true},
};

const char* directionName(uint32_t direction)
{
    using Box = Kiv::Composite::LayoutBox;
    switch (direction) {
    case Box::LEFT_TO_RIGHT: return "LR";
    case Box::RIGHT_TO_LEFT: return "RL";
    case Box::TOP_TO_BOTTOM: return "TB";
    case Box::BOTTOM_TO_TOP: return "BT";
    default: return "??";
    }
}

// Builds the line in pieces. The one text buffer is reused, so each piece has to be appended to
// line before the next snprintf overwrites it; a piece longer than the buffer is cut, not overrun.
std::string portraitLine(HUDPortraitNT& portrait)
{
    const Kiv::UI::ControllerView* view = portrait.controller().getView();
    // Either the view or its node may be absent; the scale then prints as -1.00, which tells a
    // missing node from one scaled to 0.
    const Kiv::Composite::Node* main = view ? view->existingMember(Kiv::Base::hashFnv1a("MainNode")) : nullptr;
    const uint32_t* directions = portrait.directions();
    char text[160];
    std::snprintf(text, sizeof text, "active %d scale %.2f %s %s %s %s tint %08x sat %.2f abilities %d",
                  int(portrait.isActive()), main ? double(main->mScale.x) : -1.0, directionName(directions[0]),
                  directionName(directions[1]), directionName(directions[2]), directionName(directions[3]),
                  unsigned(portrait.tint().mValue), double(portrait.saturation()), int(portrait.abilitiesVisible()));
    std::string line = text;
    // Slot 0 is left out of the trace. A slot without a button adds nothing, so the number in the
    // brackets, not the position in the line, identifies the button.
    for (uint32_t slot = 1; slot < HUDPortraitNT::kSlots; ++slot) {
        const AbilityButtonMC* button = portrait.abilityButton(slot);
        if (!button)
            continue;
        std::snprintf(text, sizeof text, " [%u%s%s state %u]", slot, button->isShown() ? " shown" : " hidden",
                      button->isDisabled() ? " disabled" : "", unsigned(button->getShownState()));
        line += text;
    }
    if (const HUDCoins* coins = portrait.coinCounter()) {
        line += coins->isVisible() ? " coins" : " coins hidden";
        // A kind with no counter state is skipped. The format is kind:shown/target, so kind 15
        // with 3 shown and a target of 15 reads "15:3/15", with "(hidden)" added when it is not
        // visible.
        for (uint32_t kind : {15u, 16u}) {
            if (const HUDCoins::CounterState* state = coins->counter(kind)) {
                std::snprintf(text, sizeof text, " %u:%d/%d%s", kind, state->mShown, state->mTarget,
                              state->mbVisible ? "" : "(hidden)");
                line += text;
            }
        }
    }
    return line;
}

struct CoopView {
    CoopView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        const Kiv::Math::Vector2 corners[4] = {{0, 0}, {760, 0}, {0, 390}, {760, 390}};
        for (uint32_t slot = 0; slot < 4; ++slot) {
            mPortraits[slot] = std::make_unique<HUDPortraitNT>();
            HUDPortraitNT& portrait = *mPortraits[slot];
            portrait.setup(int32_t(4 + slot), -1, "");
            portrait.setPlacement(kCorners[slot]);
            portrait.setPosition(corners[slot]);
            room.harness.add(portrait);
            HUDPortraitNT::PlayerRecord record;
            record.mpActor = room.cast.find(kHeroes[slot]);
            record.mHeroKey = int32_t(kHeroKeys[slot]);
            portrait.setPlayer(&record);
        }
        // Registered only after the loop, because report() goes through all four portraits and
        // would meet null pointers before they are built.
        room.setReport([this] { report(); });
    }
    // The callback goes first, since it holds this view's address. Each portrait still in a tree
    // is then detached before the unique_ptrs destroy it, so no parent keeps a pointer to a freed
    // child.
    ~CoopView()
    {
        mRoom.setReport(nullptr);
        for (auto& portrait : mPortraits)
            if (portrait->hasParent())
                portrait->removeFromParent(false);
    }
    // A copy would leave the room's callback pointing at the original view.
    CoopView(const CoopView&) = delete;
    CoopView& operator=(const CoopView&) = delete;

    void report()
    {
        mTrace.line("frame %3u", mRoom.frameNumber());
        for (uint32_t slot = 0; slot < 4; ++slot) {
            // The coins are updated before portraitLine reads the counters, so the update happens
            // once per portrait for each report.
            mPortraits[slot]->updateCoins();
            mTrace.line("  %u %s", slot, portraitLine(*mPortraits[slot]).c_str());
        }
    }

    // Both are references, and the destructor still uses the room, so the room must outlive the
    // view.
    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    std::array<std::unique_ptr<HUDPortraitNT>, 4> mPortraits;
};

// The steps build on each other's state, so their order matters. Calls made straight on the
// portraits happen only here: the replay does not run this function, and its portraits get none of
// them.
void runSteps(ScenarioTrace& trace, HudStatusRoom& room, CoopView& view)
{
    auto& portraits = view.mPortraits;
    room.frames(trace, 2);
    trace.line("-- Yuska dies");
    ActionActorDie(room.cast.find("Yuska"), ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
    room.frames(trace, 2);
    trace.line("-- Yuska is revived");
    ActionActorRevive(room.cast.find("Yuska"), 0).execute(false);
    room.frames(trace, 2);

    trace.line("-- the HUD disables Praxton's tool slot, pulses its special slot and highlights its dash");
    portraits[0]->setSlotEnabled(2, false);
    portraits[0]->animateChargeGained(1);
    // Nothing later turns this highlight off, so it stays requested through the remaining steps,
    // unlike slot 2, which is enabled again below.
    portraits[0]->setHighlight(3, true);
    room.frames(trace, 2);
    portraits[0]->setSlotEnabled(2, true);
    room.frames(trace, 1);

    trace.line("-- Praxton picks up 15 coins, Kettlejaw 8");
    Kiv::Solvane::ActionIncPlayerStatField(ActorRef(room.cast.find("Praxton")), Stat::Coins, 2, 0, 15.0f)
        .execute(false);
    Kiv::Solvane::ActionIncPlayerStatField(ActorRef(room.cast.find("Kettlejaw")), Stat::Coins, 2, 0, 8.0f)
        .execute(false);
    room.frames(trace, 34);

    trace.line("-- the game pauses");
    for (uint32_t slot = 0; slot < 4; ++slot)
        portraits[slot]->setPaused(true, slot);
    room.frames(trace, 5);
    trace.line("-- the game unpauses: the portraits come back 0.1 s apart");
    // The slot is passed along as the stagger index: at 0.1 s apart, slot 3 comes back 0.3 s after
    // slot 0.
    for (uint32_t slot = 0; slot < 4; ++slot)
        portraits[slot]->setPaused(false, slot);
    room.frames(trace, 10);

    trace.line("-- the HUD's element bits: only bit 4");
    // 0x10 is binary 00010000, so bit 4 of the first byte is the only one set among the 48.
    const uint8_t dashOnly[6] = {0x10, 0, 0, 0, 0, 0};
    for (auto& portrait : portraits)
        portrait->setElementMask(dashOnly);
    room.frames(trace, 1);
    // No frame runs between restoring the bits and releasing the player, so the last frame shows
    // both changes at once.
    const uint8_t all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (auto& portrait : portraits)
        portrait->setElementMask(all);
    trace.line("-- Jexa's portrait lets its player go");
    portraits[3]->setPlayer(nullptr);
    room.frames(trace, 1);
}

} // namespace

void runHudCoop(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true, kExtra);
    hostStatusRoom(trace, room, "hud-coop", [&] {
        // Yuska is made a local player before the view exists, because the CoopView constructor
        // binds the portraits to their heroes.
        ActorHelpers::setLocalPlayerActor(room.cast.find("Yuska"), 1, 1);
        CoopView view(trace, room);
        trace.line("host world, local heroes Praxton and Yuska");
        runSteps(trace, room, view);
    });
}

void replayHudCoop(ScenarioTrace& trace, const std::string& recorded)
{
    // The template is given CoopView as its type, so the constructor's signature is shared with
    // the replay and must suit both.
    replayStatusRoom<CoopView>(trace, recorded, kExtra);
}

} // namespace Kiv::Testing
