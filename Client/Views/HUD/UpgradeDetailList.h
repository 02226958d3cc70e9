#pragma once
// Fills the upgrade station's detail list with an upgrade's details: per
// detail a localised title and a description whose tokens are filled in
// for the actor. A list left empty is hidden and leaves the focus stack.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class UpgradeStationRewardsList;

// One detail line: the keys of its title and description (looked up by
// their FNV-1a hash) and the description's null-terminated token values.
struct UpgradeDetailEntry {
    const char* mpTitleKey = nullptr;
    const char* mpDescriptionKey = nullptr;
    const void* const* mpTokenValues = nullptr;
};

// An upgrade: its name and its null-terminated detail entries.
struct UpgradeDetailRecord {
    const char* mpName = nullptr;
    const UpgradeDetailEntry* const* mpDetails = nullptr;
};

// Empties the list and adds (title, description, "", "") per entry, in
// order.
void fillUpgradeDetailList(UpgradeStationRewardsList& list, const Kiv::Gameplay::CActor* actor,
                           const UpgradeDetailRecord& upgrade);

} // namespace Kiv::Solvane
