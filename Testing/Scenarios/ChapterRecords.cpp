#include "Testing/Scenarios/ChapterRecords.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/DesignImage.h"

#include <cstring>
#include <string>

namespace Kiv::Testing {

namespace {

constexpr const char* kChapterMap = "ScenarioChapterMap";

bool inPool(const char* name)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    return pools && pools->find(0, Kiv::Base::hashFnv1a(name), nullptr);
}

// The records the shipped data lacks, and the fixture map when asked for.
bool loadFixtureRecords(bool fixtureMap)
{
    using namespace Kiv::Solvane;
    DesignImage image;
    bool any = false;
    if (fixtureMap) {
        image.symbol(image.record(EncounterChapterMapLayout::kSize), "EncounterChapterMap", kChapterMap);
        any = true;
    }
    if (!inPool("*PermaUpgrade_Fortune_011_ScrappyBosses*")) {
        const uint32_t scrappy = image.record(PermaUpgradeLayout::kSize);
        image.text(scrappy + PermaUpgradeLayout::kBuffName, "Buff_PermaUpgrade_Fortune_011_ScrappyBosses");
        image.symbol(scrappy, "PermaUpgrade", "*PermaUpgrade_Fortune_011_ScrappyBosses*");
        any = true;
    }
    for (const char* name : {"*GenericActor_Portal*", "*GenericRewardPickup*", "*Ostravel*"}) {
        if (inPool(name))
            continue;
        const uint32_t actor = image.record(ActorLayout::kSize);
        image.f32(actor + ActorLayout::kBodyRadius, 1.0f);
        image.f32(actor + ActorLayout::kBodyScale, 1.0f);
        image.symbol(actor, "Actor", name);
        any = true;
    }
    return !any || image.load();
}

// A pointer field of the record, as the mode record holds it.
const char* pointerField(const Kiv::Solvane::DesignRecord& record, uint32_t offset)
{
    const char* pointer = nullptr;
    if (record.isValid() && offset + sizeof pointer <= record.size())
        std::memcpy(&pointer, record.data() + offset, sizeof pointer);
    return pointer;
}

} // namespace

bool loadChapterRecords(Kiv::Solvane::Testing::DesignWorld& world)
{
    world.setModeText(Kiv::Solvane::GameModeLayout::kChapterMap, kChapterMap);
    return loadFixtureRecords(true);
}

bool useShippedChapter(Kiv::Solvane::Testing::DesignWorld& world, const char* prefix)
{
    namespace S = Kiv::Solvane;
    const std::string name = std::string("*GameMode_Rogue_") + (prefix ? prefix : "") + "*";
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, Kiv::Base::hashFnv1a(name.c_str()), &type) : nullptr;
    const S::DesignRecord mode = S::DesignRecord::ofType(data, type, S::DesignTypes::gGameMode.value);
    if (!mode.isValid())
        return false;
    // The texts and lists stay in the pool for the world's life.
    for (uint32_t offset : {S::GameModeLayout::kChapterMap, S::GameModeLayout::kScriptedRooms,
                            S::GameModeLayout::kRoomIdsA, S::GameModeLayout::kRoomIdsB, S::GameModeLayout::kRoomIdsC})
        world.setModeText(offset, pointerField(mode, offset));
    return loadFixtureRecords(false);
}

} // namespace Kiv::Testing
