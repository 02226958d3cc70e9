#pragma once
// The resume-run screen in its least form: a flat view keeping what the
// root gives it (online play, the player count, at least 1, and the play
// mode). Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class ResumeRunMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff6a5a3au;
    static constexpr const char* kAnalyticsName = "Resume_Run";

    ResumeRunMC() : FlatScreenMC(kColour, kAnalyticsName) {}

    void setOnline(bool online) { mbOnline = online; }
    void setPlayerCount(uint32_t players) { mPlayerCount = players > 0 ? players : 1; }
    void setPlayMode(uint32_t mode) { mPlayMode = mode; }

    bool isOnline() const { return mbOnline; }
    uint32_t playerCount() const { return mPlayerCount; }
    uint32_t playMode() const { return mPlayMode; }

private:
    uint32_t mPlayerCount = 1;
    uint32_t mPlayMode = 0;
    bool mbOnline = false;
};

} // namespace Kiv::Solvane
