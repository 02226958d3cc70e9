/*
 * Keeps presence values in one process-wide map keyed by component address.
 */
#include "Common/Helpers/PlayerPresence.h"

#include <unordered_map>

namespace Kiv::Solvane::PlayerPresenceStore {

namespace {

std::unordered_map<const CPlayerInfo*, PlayerPresence>& table()
{
    static std::unordered_map<const CPlayerInfo*, PlayerPresence> values;
    return values;
}

} // namespace

PlayerPresence read(const CPlayerInfo* info)
{
    // Looks up without inserting, so reading an unknown player does not grow the table, unlike
    // edit.
    const auto found = table().find(info);
    return found == table().end() ? PlayerPresence() : found->second;
}

PlayerPresence& edit(const CPlayerInfo* info) { return table()[info]; }

void clear() { table().clear(); }

} // namespace Kiv::Solvane::PlayerPresenceStore
