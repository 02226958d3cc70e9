#pragma once
// The game modes of the client's design data by their id (the GameModes
// record, key kRecordKey, a list of GameMode records), and whether a play
// request of a kind makes a visible match. Frame thread only.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::Solvane::GameModeLookup {

inline constexpr uint32_t kRecordKey = 0xeb664fdau;

// The first mode of the list whose id (GameModeLayout::kModeId) is the
// given one; the default record (a zeroed GameMode: id 0, no texts, no
// flags) without the list or a match. Never an empty record.
DesignRecord find(int32_t id);
// The default record find answers without a match.
DesignRecord defaultMode();

// Every play kind but 2 (a private run) makes a visible match.
bool isVisibleKind(int32_t playKind);

} // namespace Kiv::Solvane::GameModeLookup
