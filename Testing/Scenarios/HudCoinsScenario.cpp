// The coin counters on a host with one remote peer ("hud-coins"): the HUD's
// bar (kinds 15, 0, 1 and 16) and a portrait's counter (15 and 16) follow
// the host's hero while the game's statistic actions give and spend its
// coins: a first gain from nothing, a larger gain, a spend, a second gain
// while a count runs, the dark coins and a revive token seen for the first
// time. Every frame prints each counter's target, shown amount, visibility
// and whether its element animates; the packets the peer gets (the
// statistics and every currency-seen mark) are printed in hex. The replay
// feeds the frames to the peer, whose counters follow the host's hero from
// the replicated statistics.
//
// On the host the counters' gain and lose sounds are fixture events with
// tones (660 Hz and 440 Hz, long enough to outlast the run), so the run's
// mix, whose digest the check compares, holds the gain tone from the frame a
// rising count starts to the frame no counter counts any more, and the lose
// tone over the spend. The frames also list the sound layer's calls.
#include "Client/App/GamePackets.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/Control.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::HUDCoins;
using Kiv::Solvane::PortraitCoins;
namespace Stat = Kiv::Solvane::StatAttribute;

std::string countersOf(const HUDCoins& coins)
{
    std::string line;
    for (uint32_t i = 0; i < coins.mCount; ++i) {
        const uint32_t kind = uint32_t(coins.mCurrencies[i]);
        const HUDCoins::CounterState* state = coins.counter(kind);
        if (!state)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, " [%u %d/%d%s%s%s]", kind, state->mShown, state->mTarget,
                      state->mbVisible ? " shown" : " hidden", state->mbAnimating ? " counting" : "",
                      state->mpElement && state->mpElement->hasActions() ? " acting" : "");
        line += text;
    }
    return line;
}

// The counters' sounds as the shipped layouts name them.
constexpr const char* kGainSound = "event:/UI/HUD/CoinGain";
constexpr const char* kLoseSound = "event:/UI/HUD/CoinLose";

// The sound layer's calls since the last frame, without the volume a
// playing event is held at each frame.
std::string soundCalls()
{
    std::string line;
    for (const std::string& call : Kiv::Sound::callRecord())
        if (call.rfind("setEventVolume", 0) != 0)
            line += " | sound: " + call;
    Kiv::Sound::clearCallRecord();
    return line;
}

// The HUD's two counters over the room's hero, updated every frame as the
// HUD does.
struct CoinsView {
    CoinsView(ScenarioTrace& trace, HudStatusRoom& room, bool audible = false)
        : mTrace(trace), mRoom(room), mbAudible(audible)
    {
        if (audible) {
            Kiv::Sound::setCallRecording(true);
            Kiv::Sound::clearCallRecord();
        }
        mpBar = std::make_unique<HUDCoins>();
        mpPortrait = std::make_unique<PortraitCoins>();
        mpBar->setPosition({20.0f, 20.0f});
        mpPortrait->setPosition({20.0f, 300.0f});
        room.harness.add(*mpBar);
        room.harness.add(*mpPortrait);
        CActor* hero = room.cast.find("Praxton");
        mpBar->bindPlayer(hero);
        mpPortrait->bindPlayer(hero);
        room.setReport([this] { report(); });
    }
    ~CoinsView()
    {
        mRoom.setReport(nullptr);
        if (mbAudible)
            Kiv::Sound::setCallRecording(false);
        for (HUDCoins* coins : {mpBar.get(), static_cast<HUDCoins*>(mpPortrait.get())})
            if (coins->hasParent())
                coins->removeFromParent(false);
    }
    CoinsView(const CoinsView&) = delete;
    CoinsView& operator=(const CoinsView&) = delete;

    void report()
    {
        mpBar->update();
        mpPortrait->update();
        std::string sounds;
        if (mbAudible) {
            Kiv::Sound::update(HudStatusRoom::kDelta);
            Kiv::Solvane::SolvaneCompositeAudioEngine::update(HudStatusRoom::kDelta);
            sounds = soundCalls();
        }
        mTrace.line("frame %3u bar%s | portrait%s%s", mRoom.frameNumber(), countersOf(*mpBar).c_str(),
                    countersOf(*mpPortrait).c_str(), sounds.c_str());
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    // The host's run hears the counters' sounds.
    bool mbAudible;
    std::unique_ptr<HUDCoins> mpBar;
    std::unique_ptr<PortraitCoins> mpPortrait;
};

void give(ScenarioTrace& trace, CActor* hero, uint32_t stat, float amount, const char* what)
{
    trace.line("-- %s: statistic %u %+g", what, stat, double(amount));
    Kiv::Solvane::ActionIncPlayerStatField(ActorRef(hero), stat, 2, 0, amount).execute(false);
}

void runSteps(ScenarioTrace& trace, HudStatusRoom& room)
{
    CActor* hero = room.cast.find("Praxton");
    room.frames(trace, 2);
    give(trace, hero, Stat::Coins, 12.0f, "12 coins from nothing: 1.2 s");
    room.frames(trace, 28);
    give(trace, hero, Stat::Coins, 30.0f, "30 more: 12 to 42 in 3 s");
    room.frames(trace, 64);
    trace.line("-- 20 coins spent: 42 to 22 in 2 s");
    Kiv::Solvane::ActionSpendCoins(ActorRef(hero), 20.0f).execute(false);
    room.frames(trace, 44);
    give(trace, hero, Stat::Coins, 40.0f, "40 coins, then 40 more while it counts");
    room.frames(trace, 10);
    give(trace, hero, Stat::Coins, 40.0f, "40 more");
    room.frames(trace, 104);
    give(trace, hero, Stat::DarkCoins, 5.0f, "5 dark coins, never seen before");
    room.frames(trace, 14);
    give(trace, hero, 229, 1.0f, "a revive token, never seen before");
    room.frames(trace, 6);
    give(trace, hero, 229, -1.0f, "the token used: it stays shown, seen");
    room.frames(trace, 6);
}

} // namespace

void runHudCoins(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true);
    hostStatusRoom(trace, room, "hud-coins", [&] {
        MusicEngineScope music;
        FixtureSoundBank sounds;
        sounds.setAudibleEvent(kGainSound, 30.0f, 660.0, 0.5f);
        sounds.setAudibleEvent(kLoseSound, 30.0f, 440.0, 0.5f);
        CoinsView view(trace, room, true);
        trace.line("host world");
        runSteps(trace, room);
    });
}

void replayHudCoins(ScenarioTrace& trace, const std::string& recorded)
{
    replayStatusRoom<CoinsView>(trace, recorded);
}

} // namespace Kiv::Testing
