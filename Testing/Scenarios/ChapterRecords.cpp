/*
 * Gives the world's game mode its chapter data in one of two ways: a small image of records built
 * here and loaded, whose map the mode names, or a mode found by its hashed name and copied over.
 * Both look into pool 0 first, to leave out fallback records it already has or to turn down a
 * chapter it lacks.
 */
#include "Testing/Scenarios/ChapterRecords.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/DesignImage.h"

#include <string>

namespace Kiv::Testing {

namespace {

constexpr const char* kChapterMap = "ScenarioChapterMap";

bool inPool(const char* name)
{
    // Without pools nothing counts as present, so loadFixtureRecords then builds every fallback
    // record.
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    return pools && pools->find(0, Kiv::Base::hashFnv1a(name), nullptr);
}

// The fixture map and, for a world without the shipped data, the records
// the rooms read.
bool loadFixtureRecords()
{
    using namespace Kiv::Solvane;
    DesignImage image;
    image.symbol(image.record(EncounterChapterMapLayout::kSize), "EncounterChapterMap", kChapterMap);
    if (!inPool("*PermaUpgrade_Fortune_011_ScrappyBosses*")) {
        const uint32_t scrappy = image.record(PermaUpgradeLayout::kSize);
        image.text(scrappy + PermaUpgradeLayout::kBuffName, "Buff_PermaUpgrade_Fortune_011_ScrappyBosses");
        image.symbol(scrappy, "PermaUpgrade", "*PermaUpgrade_Fortune_011_ScrappyBosses*");
    }
    for (const char* name : {"*GenericActor_Portal*", "*GenericRewardPickup*", "*Ostravel*"}) {
        if (inPool(name))
            continue;
        const uint32_t actor = image.record(ActorLayout::kSize);
        image.f32(actor + ActorLayout::kBodyRadius, 1.0f);
        image.f32(actor + ActorLayout::kBodyScale, 1.0f);
        image.symbol(actor, "Actor", name);
    }
    return image.load();
}

} // namespace

bool loadChapterRecords(Kiv::Solvane::Testing::DesignWorld& world)
{
    // The mode refers to the map by name, so the name can be set before the record is loaded; it
    // stays set when the load returns false.
    world.setModeText(Kiv::Solvane::GameModeLayout::kChapterMap, kChapterMap);
    return loadFixtureRecords();
}

bool useShippedChapter(Kiv::Solvane::Testing::DesignWorld& world, const char* prefix)
{
    namespace S = Kiv::Solvane;
    // The prefix "Sewers" looks up "*GameMode_Rogue_Sewers*"; a null prefix counts as empty text.
    const std::string name = std::string("*GameMode_Rogue_") + (prefix ? prefix : "") + "*";
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, Kiv::Base::hashFnv1a(name.c_str()), &type) : nullptr;
    const S::DesignRecord mode = S::DesignRecord::ofType(data, type, S::DesignTypes::gGameMode.value);
    if (!mode.isValid())
        return false;
    // Reached with a valid record only, so a false return leaves the world's mode as it was.
    world.copyMode(mode);
    return true;
}

} // namespace Kiv::Testing
