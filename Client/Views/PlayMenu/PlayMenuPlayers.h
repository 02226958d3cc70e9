#pragma once
// The pause menu's player rows: one entry per player actor, the heroes the
// rows know (skin, portrait, name text), and how a row looks: its kick
// button only for an online session's leader on another player's row, its
// report button enabled and white until the player is reported, then
// disabled and grey.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

struct PlayMenuPlayerEntry {
    std::string mPlayerId;
    uint32_t mSkinHash = 0;
    uint32_t mPlatformCode = 3;
    bool mbLeader = false;
    bool mbReported = false;
    bool mbLocal = false;
};

struct HeroSkinRow {
    const char* mpSkinName;
    const char* mpPortrait;
    uint32_t mNameTextId;
};

// The six playable heroes.
const std::vector<HeroSkinRow>& heroSkinTable();
// The row of a skin name's hash, or null.
const HeroSkinRow* findHeroSkin(uint32_t skinHash);

inline constexpr uint32_t kReportTintOpen = 0xFFFFFFFFu;
inline constexpr uint32_t kReportTintReported = 0xFF909090u;

struct PlayMenuRowLook {
    bool mbKickVisible = false;
    bool mbReportEnabled = true;
    uint32_t mReportTint = kReportTintOpen;
    bool mbPortraitVisible = false;
    // 0 for a skin the table does not know (the empty name).
    uint32_t mNameTextId = 0;
    const char* mpPortrait = nullptr;
};

PlayMenuRowLook playMenuRowLook(const PlayMenuPlayerEntry& entry, bool localSession, bool localLeader);

} // namespace Kiv::Solvane
