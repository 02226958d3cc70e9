/*
 * Builds achievement manifests in memory, so that scoring tests can state them as plain lists of
 * conditions. The pool object swaps the process-wide definition pools and their operations for its
 * own while it lives, and loadManifest serialises the given achievements into a design image and
 * loads that. Tests check ready() first, and may call loadManifest again for another manifest.
 * Because the swapped state is global, overlapping pool objects must end in reverse order of their
 * creation.
 */
#pragma once
// An achievement manifest of the test's own in definition pool 0: the data
// layer's pools over memory of the fixture, the game's design types
// registered; the previous pools come back at the end.
#include "Client/Models/AchievementProgress.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/DesignImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// Tests fill this by position, as in {11, 0, {}, 1, 1.0f, 4}, so reordering the fields silently
// changes their meaning.
struct Condition {
    uint32_t mAttribute = 11;
    uint32_t mKey = 0;
    std::vector<uint32_t> mKeys;
    int32_t mWeight = 1;
    float mTarget = 1.0f;
    uint32_t mComparison = 4;
};

struct Achievement {
    std::string mName;
    // The tests score set 1 against the lifetime statistics and set 0 against those of the run.
    uint32_t mSet = 1;
    std::vector<Condition> mConditions;
};

// A condition that another achievement is completed.
inline Condition dependsOn(const char* name)
{
    // The key is the hash of the other achievement's name, so the name must match its mName
    // exactly, without the identifier prefix that reports carry.
    return {AchievementProgress::kNoAttribute, Kiv::Base::hashFnv1a(name), {}, 1, 1.0f, 4};
}

class ManifestPool {
public:
    ManifestPool()
    {
        DesignTypes::registerAll();
        // Both globals are read before either is replaced, as the destructor puts these values
        // back.
        mpSavedOps = Kiv::Gameplay::getDefinitionPoolOps();
        mpSavedPools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
        // Sized once and never again: the pools keep working in this memory, and a reallocation
        // would leave them pointing at freed bytes.
        mMemory.resize(1 << 20);
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory.data(), uint32_t(mMemory.size()));
        mbReady = mpPools->add(1 << 19) == 0;
        Kiv::Gameplay::setDefinitionPools(mpPools.get());
    }
    ~ManifestPool()
    {
        // The global pointer is moved off these pools before they are destroyed, so it never
        // dangles.
        Kiv::Gameplay::setDefinitionPools(mpSavedPools);
        mpPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(mpSavedOps);
    }
    // A copy would restore the globals a second time.
    ManifestPool(const ManifestPool&) = delete;
    ManifestPool& operator=(const ManifestPool&) = delete;

    bool ready() const { return mbReady; }

    // Empties the pool and loads the manifest of the achievements.
    bool loadManifest(const std::vector<Achievement>& achievements)
    {
        namespace CL = AchievementConditionLayout;
        Kiv::Gameplay::resetDefinitionPool(0);
        Kiv::Testing::DesignImage image;
        std::vector<uint32_t> entries;
        for (const Achievement& achievement : achievements) {
            std::vector<uint32_t> conditions;
            for (const Condition& condition : achievement.mConditions) {
                // Records are made from the inside out, since a list needs the offsets of its
                // finished entries: keys, conditions, achievements, then the manifest.
                const uint32_t at = image.record(CL::kSize);
                image.i32(at + CL::kKey, int32_t(condition.mKey));
                image.i32(at + CL::kAttribute, int32_t(condition.mAttribute));
                image.i32(at + CL::kWeight, condition.mWeight);
                image.f32(at + CL::kTarget, condition.mTarget);
                image.i32(at + CL::kComparison, int32_t(condition.mComparison));
                // Without keys the list field stays unwritten and mKey alone counts.
                if (!condition.mKeys.empty()) {
                    std::vector<uint32_t> keys;
                    for (uint32_t key : condition.mKeys) {
                        keys.push_back(image.record(HashEntryLayout::kSize));
                        image.i32(keys.back(), int32_t(key));
                    }
                    image.list(at + CL::kKeys, keys);
                }
                conditions.push_back(at);
            }
            const uint32_t at = image.record(AchievementLayout::kSize);
            image.text(at + AchievementLayout::kName, achievement.mName);
            image.i32(at + AchievementLayout::kAttributeSet, int32_t(achievement.mSet));
            image.list(at + AchievementLayout::kConditions, conditions);
            entries.push_back(at);
        }
        const uint32_t manifest = image.record(AchievementManifestLayout::kSize);
        image.list(manifest + AchievementManifestLayout::kAchievements, entries);
        image.keyed(manifest, "AchievementManifest", kAchievementManifestSymbol);
        return image.load() && AchievementProgress::findManifest().isValid();
    }

private:
    bool mbReady = false;
    std::vector<uint8_t> mMemory;
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    const Kiv::Gameplay::DefinitionPoolOps* mpSavedOps = nullptr;
    Kiv::Gameplay::DefinitionPools* mpSavedPools = nullptr;
};

} // namespace Kiv::Solvane::Testing
