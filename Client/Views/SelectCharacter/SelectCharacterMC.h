#pragma once
// The character selection screen, in the form the flows need: shown in a
// popup it is told so, and its close then dismisses every popup. Its calls
// are recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class SelectCharacterMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff7a4a8au;

    SelectCharacterMC();
    ~SelectCharacterMC() override = default;

    void setShownInPopup(bool shown) { mbShownInPopup = shown; }
    bool isShownInPopup() const { return mbShownInPopup; }
    // What the root gives it: the local player count, the play mode, the
    // flag and online play (never with two or more local players).
    void setPlayerCount(uint32_t players);
    void setPlayMode(uint32_t mode) { mPlayMode = mode; }
    void setFlag(uint8_t flag) { mFlag = flag; }
    void setOnline(bool online) { mbOnline = online && mPlayerCount < 2; }
    uint32_t playerCount() const { return mPlayerCount; }
    uint32_t playMode() const { return mPlayMode; }
    uint8_t flag() const { return mFlag; }
    bool isOnline() const { return mbOnline; }

    // Closes the screen: shown in a popup, every popup is dismissed.
    void close();
    uint32_t closeCalls() const { return mCloseCalls; }

private:
    uint32_t mCloseCalls = 0;
    uint32_t mPlayerCount = 1;
    uint32_t mPlayMode = 0;
    uint8_t mFlag = 0;
    bool mbShownInPopup = false;
    bool mbOnline = false;
};

} // namespace Kiv::Solvane
