#include "Testing/Scenarios/ShippedLevelLocators.h"

#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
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
    static std::map<std::string, std::unique_ptr<PrivateDefinitionPool>> pools;
    std::unique_ptr<PrivateDefinitionPool>& held = pools[url];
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
    return count;
}

} // namespace Kiv::Testing
