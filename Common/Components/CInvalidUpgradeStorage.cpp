/*
 * Collects enhancement, upgrade and artifact records in a storage component under the hero,
 * created when the first record arrives. The three add methods all go through findOrCreate and
 * drop the record without notice when it returns null, as it does for a null hero.
 */
#include "Common/Components/CInvalidUpgradeStorage.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CInvalidUpgradeStorage::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CInvalidUpgradeStorage* CInvalidUpgradeStorage::findOrCreate(Kiv::Gameplay::Component* hero)
{
    if (!hero)
        return nullptr;
    // Looking for an existing child first keeps later records in the same storage instead of
    // spreading them over several.
    Kiv::Gameplay::Component* storage = Kiv::Gameplay::findChildOfType(hero, sTypeIndex);
    if (!storage)
        storage = Kiv::Gameplay::createComponent(hero, sTypeIndex);
    return Kiv::Gameplay::componentAs<CInvalidUpgradeStorage>(storage);
}

void CInvalidUpgradeStorage::addEnhancement(Kiv::Gameplay::Component* hero, const EnhancementRecord& record)
{
    if (CInvalidUpgradeStorage* storage = findOrCreate(hero))
        storage->mEnhancements.add(record);
}

void CInvalidUpgradeStorage::addUpgrade(Kiv::Gameplay::Component* hero, const UpgradeRecord& record)
{
    if (CInvalidUpgradeStorage* storage = findOrCreate(hero))
        storage->mUpgrades.add(record);
}

void CInvalidUpgradeStorage::addArtifact(Kiv::Gameplay::Component* hero, const ArtifactRecord& record)
{
    if (CInvalidUpgradeStorage* storage = findOrCreate(hero))
        storage->mArtifacts.add(record);
}

} // namespace Kiv::Solvane
