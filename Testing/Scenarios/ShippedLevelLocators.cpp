/*
 * Looks up a level's design record in a shipped document and feeds its lists to the live level:
 * locators into its locator set, navigation meshes as new components under it. Both entry points
 * go through one lookup, which keeps a pool per document for the life of the process, so they can
 * be called in either order and share one read. A level must already be live, since neither
 * creates one.
 */
#include "Testing/Scenarios/ShippedLevelLocators.h"

#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"

#include <map>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;

// Each document's records in a pool of their own, read once: the worlds
// keep their pool 0 for their own records.
const void* shippedLevelRecord(const char* url, const char* levelName)
{
    // Keyed by document alone, so levels of the same document share a pool. Entries are never
    // erased, which keeps returned record pointers usable after the call.
    static std::map<std::string, std::unique_ptr<PrivateDefinitionPool>> pools;
    std::unique_ptr<PrivateDefinitionPool>& held = pools[url];
    // The entry is filled before the load runs, so a document that failed to load is not tried
    // again in this process.
    if (!held) {
        held = std::make_unique<PrivateDefinitionPool>(256 * 1024);
        // A file system made for the read goes with it; one that was there
        // stays as it was.
        const bool hadFileSystem = Kiv::VFS::fileSystemExists();
        // A document that did not load leaves the pool empty (its Error
        // says why), and the record is not found.
        loadShippedDocument(url, held->pool);
        if (!hadFileSystem)
            unmountShippedData();
    }
    return held->pool.findByName(levelName, nullptr);
}

} // namespace

uint32_t placeShippedLocators(const char* url, const char* levelName)
{
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    // A null url must not reach the lookup, where it would become a std::string key.
    const void* record = url && levelName ? shippedLevelRecord(url, levelName) : nullptr;
    if (!locators || !record) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedLevelLocators: no shipped locators of %s in %s",
                levelName ? levelName : "-", url ? url : "-");
        return 0;
    }
    const Kiv::Solvane::DesignRecord shipped(record, Kiv::Solvane::LevelLayout::kSize);
    const uint32_t count = shipped.listCount(Kiv::Solvane::LevelLayout::kLocators);
    for (uint32_t i = 0; i < count; ++i)
        locators->addLocator(
            static_cast<const G::LocatorDefinition*>(shipped.listAt(Kiv::Solvane::LevelLayout::kLocators, i)), true);
    // This is the length of the record's list; an empty list gives 0 without an Error.
    return count;
}

uint32_t loadShippedNavMeshes(const char* url, const char* levelName)
{
    G::CLevel* level = G::CLevel::findLive();
    const void* record = url && levelName ? shippedLevelRecord(url, levelName) : nullptr;
    if (!level || !record) {
        KIV_LOG(Kiv::Base::kLogError, "ShippedLevelLocators: no shipped level %s in %s", levelName ? levelName : "-",
                url ? url : "-");
        return 0;
    }
    // Taken after the lookup, which may unmount the data again, and held until return so that it
    // spans every mesh load below.
    const ShippedDataHold data;
    const Kiv::Solvane::DesignRecord shipped(record, Kiv::Solvane::LevelLayout::kSize);
    uint32_t loaded = 0;
    for (uint32_t list = 0; list < Kiv::Solvane::LevelLayout::kNavMeshListCount; ++list) {
        // The list fields sit 8 bytes apart: list 2 is read at kNavMeshes + 16.
        const uint32_t offset = Kiv::Solvane::LevelLayout::kNavMeshes + list * 8;
        for (uint32_t i = 0; i < shipped.listCount(offset); ++i) {
            auto* mesh = G::componentAs<G::CNavMesh>(G::createComponent(level, G::CNavMesh::sTypeIndex));
            // A mesh that cannot be created or loaded is left out of the count, and the loop goes
            // on.
            if (mesh && mesh->load(*static_cast<const G::NavMeshRecord*>(shipped.listAt(offset, i))))
                ++loaded;
        }
    }
    if (loaded == 0)
        KIV_LOG(Kiv::Base::kLogError, "ShippedLevelLocators: no navigation mesh of %s loaded", levelName);
    return loaded;
}

} // namespace Kiv::Testing
