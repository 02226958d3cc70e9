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
    return image.load();
}

} // namespace Kiv::Testing
