// The host's player device for test runs: "autoplay on" in an event script
// puts local player 0 in the hands of the player the shipped-run scenarios
// use (PlayerDevice), which sends only what a player's device sends, so it
// plays a --connect client as well as a local run. What it chooses goes to
// the host's trace as "autoplay: ..." lines.
//
// With a trace open, every process (a dedicated server too) also watches
// the run: "run: in MODE" when a chapter's mode is made, "run: over in
// MODE" when the session is back in the home lair after one (the device,
// if it plays, is put down then), and ten seconds of refreshes later the
// run's end state ("run: state ..." and "run: save ..."), which the worlds
// of one online run share. Linked into the executable as objects, it
// installs itself before main() runs.
#include "Common/Actions/MatchActions.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Platforms/Linux/AutoPlayDriver.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "Testing/Scenarios/DeviceTrace.h"
#include "Testing/Scenarios/PlayerDevice.h"
#include "Testing/Scenarios/RunState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

// The refreshes between the run's end and its state (ten seconds at 60 a
// second): the heroes are home and the last changes have reached every
// peer.
constexpr int kSettleRefreshes = 600;

// The chapters' modes, and the home lairs a run comes back to. The chapter
// loader is none: a start that it takes to the lair ran no chapter.
constexpr const char* kRunModes[] = {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_Rooftops*",
                                     "*GameMode_Rogue_Streets*", "*GameMode_Rogue_Junkyard*",
                                     "*GameMode_Rogue_Docks*"};
constexpr const char* kLairModes[] = {"*GameMode_HomeLair_0*", "*GameMode_HomeLair_1*", "*GameMode_HomeLair_2*",
                                      "*GameMode_HomeLair_3*", "*GameMode_HomeLair_4*", "*GameMode_HomeLair_5*",
                                      "*GameMode_HomeLair_6*", "*GameMode_HomeLair_7*", "*GameMode_HomeLair_8*"};

template <size_t N>
const char* modeOf(const char* const (&names)[N], uint32_t definitionId)
{
    for (const char* name : names)
        if (Kiv::Base::hashFnv1a(name) == definitionId)
            return name;
    return nullptr;
}

class HostPlayerDevice final : public Kiv::GameEntry::AutoPlayDriver, public DeviceTrace {
public:
    HostPlayerDevice() { Kiv::GameEntry::setAutoPlayDriver(this); }
    ~HostPlayerDevice() override
    {
        if (Kiv::GameEntry::autoPlayDriver() == this)
            Kiv::GameEntry::setAutoPlayDriver(nullptr);
    }

    void setPlaying(bool on) override
    {
        if (!on) {
            mpDevice.reset();
            return;
        }
        if (mpDevice)
            return;
        // The habits of the shipped chapter runs' player.
        PlayerDevice::Habits habits;
        habits.mbHealsWhenHurt = true;
        habits.mbDodgesWarnings = true;
        habits.mbPressesEveryButton = true;
        habits.mbTakesRoomRewards = true;
        habits.mbFollowsTheGuide = true;
        mpDevice = std::make_unique<PlayerDevice>(*this, habits);
        if (mbOver)
            mpDevice->rest();
    }

    void refresh() override
    {
        if (!mbWatching && !mbStopped && Kiv::GameEntry::isHostTraceOpen()) {
            mbWatching = true;
            Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::ActionGameModeCreate::kOnLevelCreated,
                                               &onLevelCreated, 0, "HostPlayerDevice", "gameEvent_onLevelCreated");
        }
        if (mpDevice)
            mpDevice->frame();
        if (mSettleLeft > 0 && --mSettleLeft == 0) {
            for (const std::string& line : runStateLines(Kiv::Gameplay::CGameSession::findLive()))
                Kiv::GameEntry::hostTrace("run: state %s", line.c_str());
            Kiv::GameEntry::hostTrace("run: save %s", saveDigestText().c_str());
        }
    }

    void stop() override
    {
        mpDevice.reset();
        if (mbWatching)
            Kiv::Base::gGameEventBus.unsubscribeAll(this);
        mbWatching = false;
        mbStopped = true;
    }

    const std::string& nameOf(const void* object) override
    {
        auto found = mNames.find(object);
        if (found == mNames.end())
            found = mNames.emplace(object, "actor" + std::to_string(mNextNumber++)).first;
        return found->second;
    }

protected:
    void write(std::string line) override
    {
        // The device indents its lines for a scenario's trace.
        const size_t start = line.find_first_not_of(' ');
        Kiv::GameEntry::hostTrace("autoplay: %s", start == std::string::npos ? "" : line.c_str() + start);
    }

private:
    static void onLevelCreated(void* self, const uint32_t* definitionId)
    {
        auto& device = *static_cast<HostPlayerDevice*>(self);
        if (!definitionId)
            return;
        if (const char* mode = modeOf(kRunModes, *definitionId)) {
            device.mbInRun = true;
            Kiv::GameEntry::hostTrace("run: in %s", mode);
            return;
        }
        const char* lair = modeOf(kLairModes, *definitionId);
        if (!lair || !device.mbInRun || device.mbOver)
            return;
        device.mbOver = true;
        device.mSettleLeft = kSettleRefreshes;
        Kiv::GameEntry::hostTrace("run: over in %s", lair);
        // The player puts the pad down.
        if (device.mpDevice)
            device.mpDevice->rest();
    }

    std::unique_ptr<PlayerDevice> mpDevice;
    std::map<const void*, std::string> mNames;
    uint32_t mNextNumber = 1;
    bool mbWatching = false;
    bool mbStopped = false;
    bool mbInRun = false;
    bool mbOver = false;
    int mSettleLeft = 0;
};

HostPlayerDevice gHostPlayerDevice;

} // namespace

} // namespace Kiv::Testing
