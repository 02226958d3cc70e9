#include "Testing/Scenarios/ChapterRecords.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/DesignWorld.h"
#include "Testing/DesignImage.h"

namespace Kiv::Testing {

namespace {

constexpr const char* kChapterMap = "ScenarioChapterMap";

} // namespace

bool loadChapterRecords(Kiv::Solvane::Testing::DesignWorld& world)
{
    using namespace Kiv::Solvane;
    world.setModeText(GameModeLayout::kChapterMap, kChapterMap);
    DesignImage image;
    image.symbol(image.record(EncounterChapterMapLayout::kSize), "EncounterChapterMap", kChapterMap);
    const uint32_t scrappy = image.record(PermaUpgradeLayout::kSize);
    image.text(scrappy + PermaUpgradeLayout::kBuffName, "Buff_PermaUpgrade_Fortune_011_ScrappyBosses");
    image.symbol(scrappy, "PermaUpgrade", "*PermaUpgrade_Fortune_011_ScrappyBosses*");
    // What the rooms spawn (the exit portals, the reward pickup, the
    // mentor): plain actors of body radius 1.
    for (const char* name : {"*GenericActor_Portal*", "*GenericRewardPickup*", "*Ostravel*"}) {
        const uint32_t actor = image.record(ActorLayout::kSize);
        image.f32(actor + ActorLayout::kBodyRadius, 1.0f);
        image.f32(actor + ActorLayout::kBodyScale, 1.0f);
        image.symbol(actor, "Actor", name);
    }
    return image.load();
}

} // namespace Kiv::Testing
