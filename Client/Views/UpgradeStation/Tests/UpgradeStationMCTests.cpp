// The upgrade station's model controller: the set and the coins of each
// station kind in the set's order, a name without a record left out, the
// purchase request, the analytics of a purchase the game reported (once,
// never for a refused one), the tutorial step that blocks back until the
// first purchase, and the close callback with the kind.
#include "Client/Views/UpgradeStation/Tests/StationFixture.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/ShippedData.h"

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Solvane::StationTesting;

// The purchase claims executed and the analytics purchases published.
class Recorder : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Both registrations hold this object's address, so it has to stay in place for as long as it
    // listens.
    Recorder()
    {
        Kiv::Gameplay::ActionQueue::setDispatchObserver(this);
        Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_AnalyticsPermaUpgradePurchased"),
                                             &onAnalytics);
    }
    // A recorder is a local of its test. Without this the queue and the bus would go on calling
    // into a dead object.
    ~Recorder() override
    {
        Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr);
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
    }
    // A copy would not be registered itself, yet its destructor would end the original's
    // registrations.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Sees every applied action and keeps only reward claims. The id travels as a signed argument
    // and is cast back to compare with the unsigned hash.
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* claim = dynamic_cast<const ActionClaimReward*>(&action))
            mClaims.push_back({claim->mClaimType, claim->mArgA, uint32_t(claim->mArgB), claim->mArgC});
    }
    // The bus calls a plain function, so the recorder comes back through self. The string that
    // arrives is the upgrade's name.
    static void onAnalytics(void* self, const char* name) { static_cast<Recorder*>(self)->mAnalytics.push_back(name); }

    struct Claim {
        uint8_t mType;
        int32_t mCategory;
        uint32_t mId;
        int32_t mLevel;
    };
    std::vector<Claim> mClaims;
    std::vector<std::string> mAnalytics;
};

class UpgradeStationMCTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        mpInfo = Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        // What can be spent is earned minus spent: 300 - 100 = 200 dark coins and 50 - 20 = 30
        // light coins. Different results for the two show which balance a station reads.
        mpInfo->mLifetimeStats.setValue(StatAttribute::DarkCoins, 0, 300.0f);
        mpInfo->mLifetimeStats.setValue(StatAttribute::SpentDarkCoins, 0, 100.0f);
        mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 50.0f);
        mpInfo->mLifetimeStats.setValue(StatAttribute::SpentLightCoins, 0, 20.0f);
        // The combat set lists group 1 before group 0 and has a name without a record between
        // them, so order and omission are tested together.
        load({{"Up_C1", 0}, {"Up_C2", 1}, {"Up_F1", 2}},
             {{UpgradeStationMC::kCombatSet, {"Up_C2", "Up_Missing", "Up_C1"}},
              {UpgradeStationMC::kFortuneSet, {"Up_F1"}}});
    }
    void TearDown() override
    {
        // The local player is global state, so it is cleared before the world that holds the hero
        // is taken down.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        StationFixture::TearDown();
    }
    // Keeps every kind it is called with, so a test sees both how often the station closed and
    // which one it was.
    static void onClosed(void* self, int32_t kind) { static_cast<UpgradeStationMCTest*>(self)->mClosed.push_back(kind); }

    CPlayerInfo* mpInfo = nullptr;
    std::vector<int32_t> mClosed;
};

TEST_F(UpgradeStationMCTest, EachKindListsItsSetWithItsCoins)
{
    // Has to exist before the entries are loaded, since the missing name is logged during that
    // call.
    Kiv::Testing::LogCapture log;
    const std::vector<UpgradeStationEntry> combat = UpgradeStationMC::loadEntries(UpgradeStationMC::kCombat, mpHero);
    ASSERT_EQ(combat.size(), 2u);
    EXPECT_EQ(combat[0].mName, "Up_C2") << "the set's order";
    EXPECT_EQ(combat[1].mName, "Up_C1");
    EXPECT_TRUE(log.contains("Up_Missing")) << "the name without a record is named";
    EXPECT_EQ(UpgradeStationMC::spendableAmount(UpgradeStationMC::kCombat, mpHero), 200);
    const std::vector<UpgradeStationEntry> fortune = UpgradeStationMC::loadEntries(UpgradeStationMC::kFortune, mpHero);
    ASSERT_EQ(fortune.size(), 1u);
    EXPECT_EQ(fortune[0].mName, "Up_F1");
    EXPECT_EQ(UpgradeStationMC::spendableAmount(UpgradeStationMC::kFortune, mpHero), 30);
    // 2 is neither station: it gives an empty list and no coins instead of falling back to one of
    // them.
    EXPECT_TRUE(UpgradeStationMC::loadEntries(2, mpHero).empty());
    EXPECT_EQ(UpgradeStationMC::spendableAmount(2, mpHero), 0);

    UpgradeStationMC station;
    station.setActor(mpHero);
    station.open(UpgradeStationMC::kCombat, false);
    EXPECT_EQ(station.view()->category(0).size() + station.view()->category(1).size(), 2u);
    // The tabs come in rising group order, although the set names the upgrade of group 1 first.
    EXPECT_EQ(station.view()->tabCategories(), (std::vector<int32_t>{0, 1}));
}

TEST_F(UpgradeStationMCTest, APurchaseIsAskedForAndCountedWhenTheGameReportsIt)
{
    Recorder recorder;
    UpgradeStationMC station;
    station.setActor(mpHero);
    station.open(UpgradeStationMC::kCombat, false);
    // Given before the entry is built, so the entry is at level 1 and the claim below carries 1.
    give(mpHero, "Buff_Up_C1", 1);
    const UpgradeStationEntry entry("Up_C1", mpHero);
    station.buy(entry);
    // The claim has been applied by the time buy() returns; no flush is needed in between.
    ASSERT_EQ(recorder.mClaims.size(), 1u);
    EXPECT_EQ(recorder.mClaims[0].mType, 8);
    EXPECT_EQ(recorder.mClaims[0].mCategory, 14);
    EXPECT_EQ(recorder.mClaims[0].mId, hashFnv1a("Up_C1"));
    EXPECT_EQ(recorder.mClaims[0].mLevel, 1);
    EXPECT_TRUE(recorder.mAnalytics.empty()) << "not before the game answers";

    // Another upgrade's purchase (another player's) reloads without
    // counting; the pending one counts once.
    station.onPermaUpgradePurchased(int32_t(hashFnv1a("Up_C2")));
    EXPECT_TRUE(recorder.mAnalytics.empty());
    // Reported twice on purpose: the first report uses up the pending purchase, so the second
    // finds nothing to count.
    station.onPermaUpgradePurchased(int32_t(hashFnv1a("Up_C1")));
    station.onPermaUpgradePurchased(int32_t(hashFnv1a("Up_C1")));
    EXPECT_EQ(recorder.mAnalytics, (std::vector<std::string>{"Up_C1"}));

    // A refused purchase raises no event: nothing is counted.
    recorder.mAnalytics.clear();
    // Asks again without any report following, which is all the station sees of a refusal.
    station.buy(entry);
    EXPECT_TRUE(recorder.mAnalytics.empty());
}

TEST_F(UpgradeStationMCTest, TheTutorialsPurchaseMustComeBeforeBack)
{
    // The step is set before the station opens, so it is already due when the view is filled.
    setLevelInt(GuidanceBuffs::kDragonStep, 1);
    UpgradeStationMC station;
    station.setActor(mpHero);
    station.setCloseCallback({this, nullptr, &UpgradeStationMCTest::onClosed});
    station.open(UpgradeStationMC::kCombat, false);
    EXPECT_TRUE(station.isBackBlocked());
    // True means the press was used up, so nothing behind the station reacts to it although the
    // station stays open.
    EXPECT_TRUE(station.handleBack()) << "taken, and nothing done";
    EXPECT_TRUE(station.isOpen());
    EXPECT_TRUE(mClosed.empty());

    // No buy() came before this: the report alone ends the tutorial step and unblocks back.
    station.onPermaUpgradePurchased(int32_t(hashFnv1a("Up_C1")));
    // The fallback of -1 tells a step written back to 0 from a variable that is not there.
    EXPECT_EQ(LevelVariables::getInt(GuidanceBuffs::kDragonStep, -1), 0);
    EXPECT_FALSE(station.isBackBlocked());
    EXPECT_TRUE(station.handleBack());
    EXPECT_FALSE(station.isOpen());
    EXPECT_EQ(mClosed, (std::vector<int32_t>{UpgradeStationMC::kCombat}));
    EXPECT_FALSE(station.handleBack()) << "closed: the stack handles back";
}

TEST_F(UpgradeStationMCTest, BackClosesTheCurrencyPopupFirstAndForgetsOneThatClosedItself)
{
    Kiv::UI::createPopupManager(&mHarness.root());
    {
        // The inner scope destroys the station before the popup manager, which it may still use
        // while it has a popup.
        UpgradeStationMC station;
        station.setActor(mpHero);
        station.setCloseCallback({this, nullptr, &UpgradeStationMCTest::onClosed});
        station.open(UpgradeStationMC::kCombat, false);
        station.openCurrencyInfo();
        ASSERT_TRUE(station.hasInfoPopup());
        station.openCurrencyInfo();
        EXPECT_EQ(Kiv::UI::PopupManager::get()->popupCount(), 1u) << "one at a time";
        EXPECT_TRUE(station.handleBack());
        // Dismissing takes some frames, so the harness runs on before the popup is checked.
        mHarness.step(30);
        EXPECT_TRUE(station.isOpen()) << "back closed the popup only";
        EXPECT_FALSE(station.hasInfoPopup());

        // A popup that closes itself is forgotten: back then closes the
        // station and dismisses nothing.
        station.openCurrencyInfo();
        ASSERT_TRUE(station.hasInfoPopup());
        // Goes past the station, which therefore has to notice by itself that its popup is gone.
        Kiv::UI::PopupManager::get()->dismissAll();
        mHarness.step(30);
        EXPECT_FALSE(station.hasInfoPopup());
        EXPECT_TRUE(station.handleBack());
        EXPECT_FALSE(station.isOpen());
        // One close in the whole test: the earlier back, which took only the popup, added none.
        EXPECT_EQ(mClosed, (std::vector<int32_t>{UpgradeStationMC::kCombat}));
    }
    Kiv::UI::destroyPopupManager();
}

TEST_F(UpgradeStationMCTest, WithoutTheLocalPlayerNothingIsLoaded)
{
    // Undoes what SetUp did, and the station is given no actor either, so it has no player from
    // any side.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    UpgradeStationMC station;
    station.open(UpgradeStationMC::kFortune, false);
    for (uint32_t i = 0; i < UpgradeStationVC::kCategoryCount; ++i)
        EXPECT_TRUE(station.view()->category(i).empty()) << i;
    // A report that arrives without a player must pass quietly and still load nothing, so no tabs
    // appear.
    station.onPermaUpgradePurchased(int32_t(hashFnv1a("Up_F1")));
    EXPECT_TRUE(station.view()->tabCategories().empty());
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

using ShippedStationTest = Kiv::Solvane::Testing::ValueWorld;

// The shipped stations: every listed name has its record, in its group, at
// the station's currency, with three rising prices.
TEST_F(ShippedStationTest, TheShippedSetsListEveryUpgradeInItsGroup)
{
    // Only the records are read here, so the plain value world is enough and no layout or view is
    // set up.
    ASSERT_TRUE(Kiv::Testing::loadShippedDocumentsIntoWorld({"build://Definitions/Economy/PermaUpgrades.def"}));
    // Starts after the documents are loaded, so it holds only what listing the entries logs.
    Kiv::Testing::LogCapture log;
    const struct {
        int32_t mKind;
        size_t mCount;
        std::vector<int32_t> mGroups;
        uint32_t mCurrency;
    } stations[] = {{UpgradeStationMC::kCombat, 16, {0, 1, 2, 3}, 0}, {UpgradeStationMC::kFortune, 18, {4, 5}, 1}};
    for (const auto& s : stations) {
        SCOPED_TRACE(s.mKind);
        const std::vector<UpgradeStationEntry> list = UpgradeStationMC::loadEntries(s.mKind, mpHero);
        EXPECT_EQ(list.size(), s.mCount);
        std::vector<int32_t> groups;
        for (const UpgradeStationEntry& entry : list) {
            EXPECT_EQ(entry.mCurrencyState, s.mCurrency) << entry.mName;
            EXPECT_EQ(entry.mLevelCount, 3u) << entry.mName;
            // The hero owns no upgrade here, so this is the price of the first level.
            EXPECT_GT(entry.mNextCost, 0) << entry.mName;
            EXPECT_FALSE(entry.mIconSource.empty()) << entry.mName;
            // Adds a group only when it differs from the one before: 0, 0, 1, 1, 2 becomes 0, 1,
            // 2. A group that came back later would appear twice and fail the comparison.
            if (groups.empty() || groups.back() != int32_t(entry.mGroupIndex))
                groups.push_back(int32_t(entry.mGroupIndex));
        }
        EXPECT_EQ(groups, s.mGroups) << "the groups in ascending runs";
    }
    EXPECT_FALSE(log.contains("left out"));
    // One name for each group of both stations: four for combat and two for fortune.
    EXPECT_EQ(DesignRows::listedNames(0, Kiv::Base::hashFnv1a(UpgradeStationVC::kCategoryNames)).size(), 6u);
}

} // namespace
} // namespace Kiv::Solvane
