#pragma once
// The values the pause menu binds, from what the menu knows of its place:
// the session (local or online, this device's player the leader or not),
// the game mode (tutorial or not, giving up forbidden or not), the kiosk
// mode, the services, the run code setting and the number of players. The
// run code line puts the match PIN in place of the first "[PIN]" of its
// text and applies the colour markup.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct PlayMenuPlace {
    bool mbLocalSession = true;
    bool mbMatchPublic = false;
    bool mbLeader = false;
    bool mbKiosk = false;
    bool mbShareService = false;
    bool mbGameConnect = false;
    bool mbAccessPoint = false;
    // 0 outside the tutorial, 1 in the tutorial run.
    uint32_t mTutorialKind = 0;
    bool mbGiveUpForbidden = false;
    bool mbShowRunCode = true;
    uint32_t mPlayers = 0;
};

struct PlayMenuValues {
    bool mbInviteVisible = false;
    bool mbInviteEnabled = true;
    bool mbRetailBuild = true;
    bool mbAccessPointAvailable = false;
    bool mbHasDetails = false;
    bool mbCanGiveUp = false;
    bool mbSkipTutorialVisible = false;
    bool mbSinglePlayer = true;
    bool mbMultiplayer = false;
    bool mbInMatch = false;
    bool mbPrivateMatch = true;
    bool mbShowPinLabel = false;
};

// The bound names, in the order the menu pushes them ("PinCode" last).
inline constexpr const char* kPlayMenuValueNames[] = {
    "InviteVisible", "InviteEnabled", "RetailBuild", "GCAccessPointAvailable", "HasDetails", "CanGiveUp",
    "SkipTutorialVisible", "IsSinglePlayer", "IsMultiplayer", "IsInMatch", "IsPrivateMatch", "showPinLabel"};

// The run code text's id.
inline constexpr uint32_t kRunCodeTextId = 0x2716E408u;

PlayMenuValues playMenuValues(const PlayMenuPlace& place);
// Whether the run code line is shown (also on a change of the setting).
bool playMenuShowsPin(const PlayMenuPlace& place);
// The text with its first "[PIN]" replaced by the code, the colour markup
// applied.
Kiv::Base::WString playMenuPinText(const Kiv::Base::WString& text, const std::string& runCode);

} // namespace Kiv::Solvane
