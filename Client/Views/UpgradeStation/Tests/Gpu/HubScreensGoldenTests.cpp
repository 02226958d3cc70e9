// The lair's spending screens as the player sees them, from the layouts the
// game ships with its English texts, drawn on the device and compared with
// one golden each, byte for byte, whatever the number of rasteriser
// threads: the combat station with a selection gated by a statistic and
// its tab bar; the same station while its tutorial step is due (the
// tooltips and the tab arrow); the artifacts' first page with its badges,
// the side panel and the equip button of an owned artifact.
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/ShippedData.h"
#include "Testing/ShippedMarkupStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::DesignImage;

// The upgrade the golden selects: its second level needs 4 of statistic 6.
constexpr const char* kGated = "*PermaUpgrade_Golden_Gated*";

class StationListener : public UpgradeStationListener {
public:
    void onBack() override {}
    void buy(const UpgradeStationEntry&) override {}
    void openCurrencyInfo() override {}
    void reportActivity() override {}
};

class ArtifactsScreenListener : public ArtifactsListener {
public:
    void close() override {}
    void buy(const ArtifactInfo&) override {}
    void toggleEquip(const ArtifactInfo&) override {}
    void openCurrencyInfo() override {}
    void reportActivity() override {}
};

class HubScreensGoldenTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        C::Scheduler::create();
        C::createPostedTaskList();
        // The records first: the stage mounts the data for the layouts itself.
        ASSERT_TRUE(Kiv::Testing::loadShippedDocumentsIntoWorld(
            {"build://Definitions/Economy/PermaUpgrades.def", "build://Definitions/Economy/Artifacts.def"}));
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        // The shipped atlases and textures, for the icons and badges.
        Kiv::Testing::serveShippedPictures(*mStage.harness().textures());
        Kiv::Base::Localization::init();
        SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mpInfo = Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
        ASSERT_NE(mpInfo, nullptr);
    }
    void TearDown() override
    {
        if (mpNode)
            mpNode->removeFromParent(false);
        mpStation.reset();
        mpArtifacts.reset();
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
        C::destroyPostedTaskList();
        C::Scheduler::destroy();
    }

    // One combat upgrade of our own in group 0: level 1 for 100 dragon
    // coins, level 2 for 250 once statistic 6 reaches 4.
    void loadGatedUpgrade()
    {
        DesignImage image;
        const uint32_t at = image.record(PermaUpgradeLayout::kSize);
        image.text(at + PermaUpgradeLayout::kName, kGated);
        image.text(at + PermaUpgradeLayout::kBuffName, "Buff_PermaUpgrade_Combat_001_Health");
        image.text(at + PermaUpgradeLayout::kTitleKey, "PERMA_COMBAT_001_TITLE");
        image.text(at + PermaUpgradeLayout::kDescriptionKey, "PERMA_COMBAT_DESCRIPTION");
        image.text(at + PermaUpgradeLayout::kIconAtlas, "Icons");
        image.text(at + PermaUpgradeLayout::kIconName, "DragonCoin");
        image.f32(at + PermaUpgradeLayout::kBonus, 0.1f);
        std::vector<uint32_t> levels;
        for (const auto& [cost, currency, amount] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                 {100, 21, 0}, {250, 6, 4}, {500, 21, 0}}) {
            levels.push_back(image.record(PermanentUpgradeLevelLayout::kSize));
            image.i32(levels.back() + PurchaseLayout::kLevelCost, cost);
            image.i32(levels.back() + PermanentUpgradeLevelLayout::kCurrency, currency);
            image.i32(levels.back() + PermanentUpgradeLevelLayout::kAmount, amount);
        }
        image.list(at + PurchaseLayout::kPermaUpgradeLevels, levels);
        image.symbol(at, "PermaUpgrade", kGated);
        ASSERT_TRUE(image.load());
    }

    void setCoins(uint32_t earned, uint32_t amount)
    {
        mpInfo->mLifetimeStats.setValue(earned, 0, float(amount));
    }

    // The view scaled onto the stage, its design size filling it, after two
    // frames.
    void place(C::LayoutNode& node)
    {
        mpNode = &node;
        mStage.place(node);
    }

    void openCombatStation()
    {
        mpStation = std::make_unique<UpgradeStationVC>(&mStationListener);
        ASSERT_NE(mpStation->getView(), nullptr);
        std::vector<UpgradeStationEntry> list;
        list.emplace_back(kGated, mpHero);
        for (UpgradeStationEntry& entry : UpgradeStationMC::loadEntries(UpgradeStationMC::kCombat, mpHero))
            list.push_back(std::move(entry));
        mpStation->setActor(mpHero);
        mpStation->setKind(UpgradeStationMC::kCombat);
        mpStation->setUpgrades(list, UpgradeStationMC::spendableAmount(UpgradeStationMC::kCombat, mpHero));
        mpStation->resetSelection(false);
        mpStation->setVisibleForInput(true);
        place(*mpStation->getView());
    }

    Kiv::Testing::ShippedMarkupStage mStage;
    CPlayerInfo* mpInfo = nullptr;
    StationListener mStationListener;
    ArtifactsScreenListener mArtifactsListener;
    std::unique_ptr<ArtifactsVC> mpArtifacts;
    std::unique_ptr<UpgradeStationVC> mpStation;
    C::LayoutNode* mpNode = nullptr;
};

TEST_F(HubScreensGoldenTest, TheCombatStationShowsAGatedSelectionAndItsTabs)
{
    ASSERT_NO_FATAL_FAILURE(loadGatedUpgrade());
    // Level 1 owned: the next level waits for its statistic.
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_Combat_001_Health", 1), nullptr);
    setCoins(StatAttribute::DarkCoins, 180);
    ASSERT_NO_FATAL_FAILURE(openCombatStation());

    const UpgradeStationEntry* selected = mpStation->selectedEntry();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected->mName.c_str()), kGated);
    EXPECT_EQ(selected->mLevel, 1u);
    EXPECT_EQ(selected->mGateCurrency, 6u);
    EXPECT_GE(mpStation->tabCount(), 2) << "the combat station's groups are its tabs";
    EXPECT_FALSE(mpStation->isTutorialPurchasePending());

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/upgrade-station", true), "");
}

TEST_F(HubScreensGoldenTest, TheCombatStationsTutorialShowsItsTooltipsAndArrow)
{
    setLevelInt(GuidanceBuffs::kDragonStep, 1);
    setCoins(StatAttribute::DarkCoins, 100);
    ASSERT_NO_FATAL_FAILURE(openCombatStation());
    EXPECT_TRUE(mpStation->isTutorialPurchasePending());

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/upgrade-station-tutorial", true), "");
}

TEST_F(HubScreensGoldenTest, TheArtifactsFirstPageShowsBadgesThePanelAndTheEquipButton)
{
    // Two artifacts found, the first at level 1 with the dreamer coins of
    // its next level, the second without.
    const char* found[] = {"*PermaUpgrade_Artifact_001_ManholeCover*", "*PermaUpgrade_Artifact_003_BrokenOozeContainer*"};
    for (const char* artifact : found)
        ActionArtifactPurchased(ActorRef(mpHero), hashFnv1a(artifact)).execute(false);
    Kiv::Gameplay::ActionQueue::flush();
    setCoins(StatAttribute::LightCoins, 12);
    mpArtifacts = std::make_unique<ArtifactsVC>(&mArtifactsListener);
    ASSERT_NE(mpArtifacts->getView(), nullptr);
    mpArtifacts->setActor(mpHero);
    mpArtifacts->setArtifacts(ArtifactsMC::buildRecords(mpHero, false), PlayerInfo::lightCoinBalance(mpHero));
    mpArtifacts->setActive(true);
    uint16_t first = 0;
    for (const ArtifactInfo& record : mpArtifacts->records())
        if (std::string(record.mId.c_str()) == found[0])
            first = record.mNodeId;
    mpArtifacts->select(first);
    place(*mpArtifacts->getView());

    const ArtifactInfo* selected = mpArtifacts->selectedRecord();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected->mId.c_str()), found[0]);
    EXPECT_TRUE(selected->mbOwned);
    EXPECT_EQ(mpArtifacts->page(), 0u);

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/artifacts", true), "");
}

} // namespace
} // namespace Kiv::Solvane
