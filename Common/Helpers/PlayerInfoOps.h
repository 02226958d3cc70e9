#pragma once
// The small player-info operations the player-info actions share: creating
// the component on demand, names and identity, the info fields and the
// statistic increments, plus the two builders through which game code
// changes a statistic on every machine. Frame thread only.
#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class CPlayerInfo;

namespace PlayerInfo {

// "gameEvent_onPlayerStatAdded" (a fixed key): (uint32_t attribute,
// uint32_t mode, uint32_t context key, double delta) after every statistic
// increment, whether or not it changed a set.
inline constexpr uint32_t kOnPlayerStatAdded = 0x5145ad62u;

// The actor's first CPlayerInfo child; one is created and attached when it
// has none. Null without an actor or when the pool is full.
CPlayerInfo* getOrCreate(Kiv::Gameplay::CActor* actor);

// The full name, and the display name: the text before its first '#'.
void setName(CPlayerInfo& info, const Kiv::Base::WString& name);
// The identity record; the join time is now less joinOffset, and after the
// match has ended joinOffset is also the match-end time.
void setInfo(CPlayerInfo& info, const Kiv::Base::WString& name, const char* peerId, const char* secondId,
             uint64_t disconnectTime, int32_t platformFamily, const char* platformUserId, float joinOffset);
uint32_t platformFamily(const CPlayerInfo& info);

// The hero's station level, kept as a keyed integer of info field 3 (its
// player info is looked up, not created); 0 without one.
inline constexpr uint32_t kStationLevelKey = 0x5f1a9c37u;
int32_t stationLevel(Kiv::Gameplay::CActor* hero);

// Fields 0 to 2 are floats; field 3 holds up to eight keyed integers (key 0
// free), the integer part of the value stored. Fields above 3 hold nothing:
// writes change nothing and reads give 0.
void setInfoField(CPlayerInfo& info, uint32_t field, uint32_t key, float value);
void addToInfoField(CPlayerInfo& info, uint32_t field, uint32_t key, float delta);
float infoField(const CPlayerInfo& info, uint32_t field, uint32_t key);

// Set 0 the run's, set 1 the lifetime's, set 2 both; other sets change nothing.
void setStatField(CPlayerInfo& info, uint32_t stat, uint32_t set, uint32_t key, float value);
// Mode 0 the run set, 1 the lifetime set, 2 both (run first); attribute 354
// and other modes change nothing. Always raises kOnPlayerStatAdded.
void addToStat(CPlayerInfo& info, uint32_t stat, uint32_t mode, uint32_t key, float delta);

// Builds and executes the replicated statistic actions on the player's
// actor (applied here, sent to the peers).
void executeAddStat(Kiv::Gameplay::CActor* actor, uint32_t stat, uint32_t mode, uint32_t key, float delta);
void executeSetStat(Kiv::Gameplay::CActor* actor, uint32_t stat, uint32_t set, uint32_t key, float value);

} // namespace PlayerInfo

} // namespace Kiv::Solvane
