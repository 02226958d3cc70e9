// The world's text layer on a host with one remote peer ("hud-uifx"), its
// camera a component of a holder actor, placed 12 units in front of the
// heroes and looking at them: "Praxton",
// the local hero, is hit three times through the damage report (a plain
// hit, a critical one and a weak one), which the hero's representation
// delegate turns into damage-text events. The flyout action shows a coin flyout over
// Praxton and a level-up flyout over "Kettlejaw", and the ping action shows
// Kettlejaw's name over a spot for two seconds. Every 5th frame prints each
// text on the layer with its string, colour, position, scale and alpha. The
// replay feeds the frames to the peer, whose layer shows the flyouts and
// the ping from the replicated actions (the damage report names a victim the
// peer does not control).
#include "Client/App/GamePackets.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::FlyoutNode;
using Kiv::Solvane::InGameViewUIFX;
using Kiv::Solvane::PingNameLabel;

const std::vector<HudStatusRoom::Spot> kCamera = {
    {Kiv::Solvane::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Camera", {1, 0, 12}, 0}, false},
};

std::string labelLine(const char* kind, const Kiv::UI::Label& label, const Kiv::Composite::Node& placed)
{
    char text[200];
    std::snprintf(text, sizeof text, "%s \"%s\" colour %08x at %.1f %.1f scale %.3f alpha %u", kind,
                  label.getText().str().c_str(), unsigned(label.mTextNode.mColor), double(placed.mPosition.x),
                  double(placed.mPosition.y), double(label.mScale.x), unsigned(label.getAlpha()));
    return text;
}

struct UiFxView {
    UiFxView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room)
    {
        CActor* holder = room.cast.find("Camera");
        mpCamera = holder ? componentAs<CCamera3D>(createComponent(holder, CCamera3D::sTypeIndex)) : nullptr;
        // Looking down -z at the heroes from 12 units away.
        if (mpCamera) {
            mpCamera->setAspectRatio(2.0f);
            mpCamera->setPosition({1.0f, 1.0f, 12.0f});
        }
        mpLayer = std::make_unique<InGameViewUIFX>();
        room.harness.host(*mpLayer);
        mpLayer->setCamera(mpCamera);
        room.setReport([this] { report(); });
    }
    ~UiFxView()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mRoom.setReport(nullptr);
        mRoom.harness.unhost(*mpLayer);
    }
    UiFxView(const UiFxView&) = delete;
    UiFxView& operator=(const UiFxView&) = delete;

    void report()
    {
        if (mRoom.frameNumber() % 5 != 0)
            return;
        mTrace.line("frame %3u texts %u", mRoom.frameNumber(), mpLayer->inUse());
        for (Kiv::Composite::Node* child = mpLayer->mpFirstChild; child; child = child->mpNextSibling) {
            if (auto* node = dynamic_cast<FlyoutNode*>(child))
                mTrace.line("  %s node at %.1f %.1f", labelLine("text", node->mLabel, node->mLabel).c_str(),
                            double(node->mPosition.x), double(node->mPosition.y));
            else if (auto* ping = dynamic_cast<PingNameLabel*>(child))
                mTrace.line("  %s", labelLine("ping", *ping, *ping).c_str());
        }
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    CCamera3D* mpCamera = nullptr;
    std::unique_ptr<InGameViewUIFX> mpLayer;
};

void hit(ScenarioTrace& trace, CActor* victim, CActor* attacker, float amount, uint64_t flags, const char* what)
{
    trace.line("-- %s: %g with flags %llx", what, double(amount), static_cast<unsigned long long>(flags));
    DamageRecord record;
    record.mTarget = WeakHandle(victim);
    record.mSource = WeakHandle(attacker);
    record.mResult[0] = amount;
    record.mReportedResult[0] = amount;
    record.mFlags = flags;
    ActionPostReceiveDamage(record).execute(false);
}

void runSteps(ScenarioTrace& trace, HudStatusRoom& room)
{
    CActor* hero = room.cast.find("Praxton");
    CActor* peer = room.cast.find("Kettlejaw");
    room.frames(trace, 5);
    hit(trace, hero, peer, 12.5f, 0, "a plain hit");
    room.frames(trace, 5);
    hit(trace, hero, peer, 250.0f, 1ull << 8, "a critical hit");
    hit(trace, hero, peer, 30.0f, 1ull << 11, "a weak hit");
    room.frames(trace, 10);
    trace.line("-- a coin flyout of 25 over Praxton, a level-up flyout over Kettlejaw");
    ActionShowFlyoutText(ActorReference(hero), 25, 7, false).execute(false);
    ActionShowFlyoutText(ActorReference(peer), 0, 0, false).execute(false);
    room.frames(trace, 10);
    trace.line("-- Kettlejaw pings a spot for 2 s");
    Kiv::Solvane::ActionGamePing(Kiv::Solvane::ActorRef(peer), 0, 1, {3.0f, 0.0f, -2.0f}, 0, 2.0f).execute(false);
    room.frames(trace, 60);
}

} // namespace

void runHudUiFx(ScenarioTrace& trace)
{
    Kiv::Base::seedPresentationRandom(232);
    HudStatusRoom room(trace, true, kCamera);
    hostStatusRoom(trace, room, "hud-uifx", [&] {
        UiFxView view(trace, room);
        trace.line("host world");
        runSteps(trace, room);
    });
}

void replayHudUiFx(ScenarioTrace& trace, const std::string& recorded)
{
    Kiv::Base::seedPresentationRandom(232);
    replayStatusRoom<UiFxView>(trace, recorded, kCamera);
}

} // namespace Kiv::Testing
