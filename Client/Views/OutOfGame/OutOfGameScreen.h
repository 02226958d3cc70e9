#pragma once
// The screen kinds the out-of-game root opens on request, and the argument
// records the requesters build (read only during the request).
#include <cstdint>

namespace Kiv::Solvane {

// Kinds are plain unsigned values (OutOfGameScreen::News); any other value
// is not a screen.
struct OutOfGameScreen {
    enum : uint32_t {
        MainMenu = 0,
        SaveSlots = 1,
        ResumeRun = 2,
        ResumeRunOnline = 3,
        SelectCharacter = 4,
        SelectCharacterOnline = 5,
        Multiplayer = 6,
        SaveConflict = 7,
        News = 8,
        ControllerMenu = 10,
        ArtBook = 11,
        Back = 12,
    };
};

// Play modes the requesters pass on: matched online, hosting, joining by
// PIN, and play on this device.
inline constexpr uint32_t kPlayModeMatched = 1;
inline constexpr uint32_t kPlayModeHost = 2;
inline constexpr uint32_t kPlayModeJoinPin = 3;
inline constexpr uint32_t kPlayModeLocal = 4;

struct ResumeRunRequest {
    uint32_t mPlayerCount = 1;
    uint32_t mPlayMode = 0;
};

struct ResumeRunOnlineRequest {
    uint32_t mPlayMode = 0;
};

struct SelectCharacterRequest {
    uint32_t mPlayerCount = 1;
    uint32_t mPlayMode = 0;
    uint8_t mFlag = 0;
};

struct SelectCharacterOnlineRequest {
    uint32_t mPlayMode = 0;
    uint8_t mFlag = 0;
};

} // namespace Kiv::Solvane
