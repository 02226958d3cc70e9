#pragma once
// The arena's portal helpers: the process-wide selection of an arena
// challenge (made by the client core at start-up, dropped at shutdown) and
// the start of the sub-lair portal level logic.
#include <cstdint>

namespace Kiv::Solvane {

class ArenaChallengeSelection {
public:
    // Makes the holder with no challenge (replacing an earlier one).
    static void create();
    // Drops the holder; afterwards it is absent.
    static void destroy();
    static bool exists();
    // Stores the challenge's symbol (0 for none); nothing without a holder.
    static void select(uint32_t symbol);
    // The stored symbol; 0 without a holder.
    static uint32_t selected();
    // The selected challenge's design record in definition pool 0; null
    // without a holder, without a selection or when the pool has no such
    // record.
    static const void* current();
};

// The level logic a sub-lair portal kind starts, or null for kinds other
// than 1 (docks), 2 (city) and 3 (sewers).
const char* arenaSubLairPortalLogic(int32_t kind);

// Creates a CLevelLogic under the level's CLevel and starts the kind's
// logic in it. Nothing for other kinds or without a CLevel.
void startArenaSubLairPortal(int32_t kind);

} // namespace Kiv::Solvane
