#pragma once
// The enhancements, upgrades and artifacts of a hero's saved progression
// that could not be applied because their definitions are gone. They are
// kept in order of arrival and written back into the records by every
// capture of the hero, so nothing saved is lost across save and load.
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>

namespace Kiv::Gameplay {
class Component;
}

namespace Kiv::Solvane {

class CInvalidUpgradeStorage : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The hero's storage, created under it when missing; null without a hero
    // or when the pool is full.
    static CInvalidUpgradeStorage* findOrCreate(Kiv::Gameplay::Component* hero);
    // Each appends a copy of the record to the hero's storage.
    static void addEnhancement(Kiv::Gameplay::Component* hero, const EnhancementRecord& record);
    static void addUpgrade(Kiv::Gameplay::Component* hero, const UpgradeRecord& record);
    static void addArtifact(Kiv::Gameplay::Component* hero, const ArtifactRecord& record);

    Kiv::Base::Array<EnhancementRecord> mEnhancements;
    Kiv::Base::Array<UpgradeRecord> mUpgrades;
    Kiv::Base::Array<ArtifactRecord> mArtifacts;
};

} // namespace Kiv::Solvane
