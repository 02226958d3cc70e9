#pragma once
// What the match keeper and the end-of-run screens read of a player's
// presence: the wall-clock second of the disconnection (0 while connected)
// and of the last activity, whether the player is in a dialogue, and the
// join and match-end times of the play clock (seconds of real frame time).
// The values belong to the player's CPlayerInfo; until that component
// carries them they are kept here, per component.
#include <cstdint>

namespace Kiv::Solvane {

class CPlayerInfo;

struct PlayerPresence {
    uint64_t mDisconnectTime = 0;
    uint64_t mLastActivityTime = 0;
    uint8_t mbInDialog = 0;
    float mJoinTime = 0.0f;
    float mMatchEndTime = 0.0f;
};

namespace PlayerPresenceStore {
// The player's values (all default for a player never written); null info
// reads the defaults.
PlayerPresence read(const CPlayerInfo* info);
// The player's values to write; created with the defaults.
PlayerPresence& edit(const CPlayerInfo* info);
// Drops every player's values.
void clear();
} // namespace PlayerPresenceStore

} // namespace Kiv::Solvane
