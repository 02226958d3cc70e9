// The host's player device for test runs: "autoplay on" in an event script
// puts local player 0 in the hands of the player the shipped-run scenarios
// use (PlayerDevice), which sends only what a player's device sends, so it
// plays a --connect client as well as a local run. What it chooses goes to
// the host's trace as "autoplay: ..." lines. Linked into the executable as
// objects, it installs itself before main() runs.
#include "KivGameEntry/Platforms/Linux/AutoPlayDriver.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "Testing/Scenarios/DeviceTrace.h"
#include "Testing/Scenarios/PlayerDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Kiv::Testing {

namespace {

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
    }

    void refresh() override
    {
        if (mpDevice)
            mpDevice->frame();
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
    std::unique_ptr<PlayerDevice> mpDevice;
    std::map<const void*, std::string> mNames;
    uint32_t mNextNumber = 1;
};

HostPlayerDevice gHostPlayerDevice;

} // namespace

} // namespace Kiv::Testing
