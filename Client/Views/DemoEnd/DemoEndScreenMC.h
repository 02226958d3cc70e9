#pragma once
// The demo's last screen: two buttons (back to the home hub, the store
// page) and, from the first actor death on, a countdown from 30 s that
// closes the screen (it ticks every second; it also closes once every
// player's actor is dead). While it is open the sound effects and voices
// are silent; closing restores them, and so does its destruction when the
// screen was taken away without closing. The home-hub button closes it only
// under authority; the close callback hears it on every peer. A back press
// is refused. Frame thread only.
#include "Client/Views/DemoEnd/DemoEndScreenVC.h"
#include "Client/Views/Screens/EndScreenMC.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class DemoEndScreenMC : public EndScreenMC, public DemoEndScreenVC::Listener {
public:
    static constexpr uint32_t kColour = 0xff4a4a4au;
    static constexpr int32_t kCountdownSeconds = 30;
    // The key of the store page link in the start-up settings' links.
    static constexpr const char* kStorePageKey = "store_page_url";

    DemoEndScreenMC();
    ~DemoEndScreenMC() override;

    // The opener.
    void start() { open(); }
    void open();
    void requestClose() override;
    void openStorePage() override;
    bool isBackBlocked() const { return true; }

    // The game's events and the scheduler's tick.
    void onActorDeath();
    void tick();

    DemoEndScreenVC* view() const { return mpView; }
    int32_t countdown() const { return mCountdown; }
    bool isCountdownStarted() const { return mbCountdownStarted; }

private:
    void closeScreen();
    void restoreVolumes();
    static bool everyPlayerDead();

    DemoEndScreenVC* mpView = nullptr;
    float mSavedSoundVolume = 0.0f;
    bool mbHasSavedSound = false;
    float mSavedVoiceOverVolume = 0.0f;
    bool mbHasSavedVoiceOver = false;
    int32_t mCountdown = 0;
    bool mbCountdownStarted = false;
    bool mbTicking = false;
};

} // namespace Kiv::Solvane
