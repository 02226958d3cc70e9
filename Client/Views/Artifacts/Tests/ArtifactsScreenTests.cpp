// The artifacts screen over design-data artifacts and a player: the records
// by owned level (an owned one at least level 1, the price and gate of the
// next level, none past the last), the purchase asked for and counted when
// the game reports it, the equip toggle (unequip sends 0 and hides the mark
// until the next equip), the tutorial step completed by a choice, the
// view's pages, paging at the grid's edges, price states and badges, an
// artifact held by its table symbol, the back press, the trace of the
// screen's steps, the page frame's currency widget and close button, and the
// pad's focus engine over the shipped layouts.
#include "Client/App/HostHooks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Artifacts/ArtifactsWidget.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/RewardSelectorLayout.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivGameEntry/Input/Input.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::DesignImage;

struct Level {
    int32_t mCost;
    int32_t mGateKind;
    int32_t mGateValue;
};

// What the screen sent and published.
class Recorder : public Kiv::Gameplay::ActionDispatchObserver {
public:
    Recorder()
    {
        Kiv::Gameplay::ActionQueue::setDispatchObserver(this);
        Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a("clientevent_AnalyticsArtifactPurchased"), &onBought);
        Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a("clientevent_AnalyticsArtifactEquipped"), &onEquipped);
    }
    ~Recorder() override
    {
        Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr);
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* claim = dynamic_cast<const ActionClaimReward*>(&action))
            mLines.push_back("claim " + std::to_string(claim->mClaimType) + " " + std::to_string(claim->mArgA) + " " +
                             std::to_string(uint32_t(claim->mArgB)) + " " + std::to_string(claim->mArgC));
        if (const auto* choose = dynamic_cast<const ActionChooseArtifact*>(&action))
            mLines.push_back("choose " + std::to_string(choose->mArtifact));
    }
    static void onBought(void* self, uint32_t id) { static_cast<Recorder*>(self)->mLines.push_back("bought " + std::to_string(id)); }
    static void onEquipped(void* self, uint32_t id)
    {
        static_cast<Recorder*>(self)->mLines.push_back("equipped " + std::to_string(id));
    }
    std::vector<std::string> mLines;
};

class ArtifactsScreenTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    void SetUp() override
    {
        ValueWorld::SetUp();
        C::LayoutPool::create();
        mpInfo = Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 12.0f);
    }
    void TearDown() override
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        C::LayoutPool::destroy();
    }
    // Artifacts "Art_<i>" with the levels, in list order.
    void load(uint32_t count, const std::vector<Level>& levels)
    {
        std::vector<std::pair<std::string, std::string>> artifacts;
        for (uint32_t i = 0; i < count; ++i)
            artifacts.emplace_back("Art_" + std::to_string(i), "Buff_Art_" + std::to_string(i));
        load(artifacts, levels);
    }
    // The artifacts {name, buff name} with the levels, in list order.
    void load(const std::vector<std::pair<std::string, std::string>>& artifacts, const std::vector<Level>& levels)
    {
        DesignImage image;
        std::vector<uint32_t> records;
        for (const auto& [name, buff] : artifacts) {
            const uint32_t at = image.record(PermaUpgradeLayout::kSize);
            image.text(at + PermaUpgradeLayout::kName, name);
            image.text(at + PermaUpgradeLayout::kBuffName, buff);
            std::vector<uint32_t> entries;
            for (const Level& level : levels) {
                entries.push_back(image.record(PermanentUpgradeLevelLayout::kSize));
                image.i32(entries.back() + PurchaseLayout::kLevelCost, level.mCost);
                image.i32(entries.back() + PermanentUpgradeLevelLayout::kCurrency, level.mGateKind);
                image.i32(entries.back() + PermanentUpgradeLevelLayout::kAmount, level.mGateValue);
            }
            image.list(at + PurchaseLayout::kPermaUpgradeLevels, entries);
            image.symbol(at, "PermaUpgrade", name);
            records.push_back(at);
        }
        // The list travels as a record of the listed type: room for one after it.
        image.keyed(image.array(records), "PermaUpgrade", ArtifactsMC::kArtifactList);
        image.record(PermaUpgradeLayout::kSize);
        ASSERT_TRUE(image.load());
    }
    // Owns Art_<i> at the stored level.
    void own(uint32_t i, uint8_t level) { ownId(hashFnv1a(("Art_" + std::to_string(i)).c_str()), level); }
    // Holds the artifact id at the stored level.
    void ownId(uint32_t id, uint8_t level)
    {
        uint32_t at = 0;
        while (at < mpInfo->mArtifactIds.count() && mpInfo->mArtifactIds[at] < id)
            ++at;
        mpInfo->mArtifactIds.insertAt(at, id);
        mpInfo->mArtifactCounts.insertAt(at, level);
    }
    static uint16_t nodeOf(uint32_t i)
    {
        const std::string name = "Art_" + std::to_string(i);
        return uint16_t(Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x1234u));
    }
    static void onClosed(void* self, void*) { ++static_cast<ArtifactsScreenTest*>(self)->mCloses; }

    CPlayerInfo* mpInfo = nullptr;
    int mCloses = 0;
};

TEST_F(ArtifactsScreenTest, RecordsFollowTheOwnedLevel)
{
    // Level 2 is gated by 3 of stat 6.
    load(4, {{5, 21, 0}, {10, 6, 3}, {20, 21, 0}});
    own(1, 0); // stored at level 0
    own(2, 1);
    own(3, 3);
    const std::vector<ArtifactInfo> records = ArtifactsMC::buildRecords(mpHero, false);
    ASSERT_EQ(records.size(), 4u);
    const struct {
        bool mbOwned;
        int32_t mLevel;
        int32_t mPrice;
        bool mbGate;
        int32_t mGateKind;
    } rows[] = {
        {false, 0, 5, false, 21}, // not owned: the first price
        {true, 1, 5, false, 21},  // owned at 0 shows 1, with the price of its stored level
        {true, 1, 10, true, 6},   // the next level's gate
        {true, 3, -1, false, 21}, // the last level
    };
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const ArtifactInfo& r = records[i];
        EXPECT_EQ(r.mId, "Art_" + std::to_string(i)) << "the list's order";
        EXPECT_EQ(r.mbOwned, rows[i].mbOwned);
        EXPECT_EQ(r.mbNotOwned, !rows[i].mbOwned);
        EXPECT_EQ(r.mLevel, rows[i].mLevel);
        EXPECT_EQ(r.mPrice, rows[i].mPrice);
        EXPECT_EQ(r.mbGateActive, rows[i].mbGate);
        EXPECT_EQ(r.mGateKind, rows[i].mGateKind);
        EXPECT_EQ(r.mMaxLevel, 3);
        EXPECT_EQ(r.mNodeId, nodeOf(uint32_t(i)));
        EXPECT_TRUE(r.mbValid);
    }
    EXPECT_TRUE(ArtifactsMC::buildRecords(nullptr, false).empty()) << "no player, no records";
}

TEST_F(ArtifactsScreenTest, PurchasesAndEquipsGoToTheGame)
{
    load(2, {{5, 21, 0}, {10, 21, 0}});
    own(0, 1);
    Recorder recorder;
    ArtifactsMC screen;
    screen.setActor(mpHero);
    screen.open(false);
    ASSERT_EQ(screen.view()->records().size(), 2u);
    const ArtifactInfo owned = screen.view()->records()[0];
    const std::string id = std::to_string(hashFnv1a("Art_0"));
    screen.buy(owned);
    EXPECT_EQ(recorder.mLines, (std::vector<std::string>{"claim 15 15 " + id + " 1"})) << "not counted before the game";
    screen.onArtifactPurchased(hashFnv1a("Art_1"));
    screen.onArtifactPurchased(hashFnv1a("Art_0"));
    screen.onArtifactPurchased(hashFnv1a("Art_0"));
    EXPECT_EQ(std::count(recorder.mLines.begin(), recorder.mLines.end(), "bought " + id), 1);

    recorder.mLines.clear();
    screen.toggleEquip(screen.view()->records()[1]);
    EXPECT_TRUE(recorder.mLines.empty()) << "an artifact not owned is not equipped";
    screen.toggleEquip(owned);
    EXPECT_EQ(recorder.mLines, (std::vector<std::string>{"equipped " + id, "choose " + id}));
    ArtifactInfo equipped = owned;
    equipped.mbEquipped = true;
    recorder.mLines.clear();
    screen.toggleEquip(equipped);
    EXPECT_EQ(recorder.mLines, (std::vector<std::string>{"choose 0"})) << "unequip: no equip analytics";
    EXPECT_TRUE(screen.pendingWasEquipped());
}

TEST_F(ArtifactsScreenTest, AChoiceCompletesTheTutorialStep)
{
    load(1, {{5, 21, 0}});
    own(0, 1);
    setLevelInt(GuidanceBuffs::kArtifactStep, 1);
    ArtifactsMC screen;
    screen.setActor(mpHero);
    screen.setCloseCallback(Kiv::Composite::Callable::fromFunction(&ArtifactsScreenTest::onClosed, this));
    screen.open(false);
    EXPECT_TRUE(screen.isBackBlocked());
    screen.onArtifactChosen(hashFnv1a("Art_0"));
    EXPECT_EQ(LevelVariables::getInt(GuidanceBuffs::kArtifactStep, -1), 0);
    EXPECT_FALSE(screen.isBackBlocked());
    screen.onArtifactChosen(0);
    screen.close();
    EXPECT_EQ(mCloses, 1);
}

TEST_F(ArtifactsScreenTest, TheViewPagesAtTheGridsEdges)
{
    load(10, {{5, 21, 0}, {10, 21, 0}, {20, 21, 0}});
    ArtifactsMC screen;
    screen.setActor(mpHero);
    screen.open(false);
    ArtifactsVC& view = *screen.view();
    EXPECT_EQ(view.pageCount(), 2u);
    view.select(nodeOf(5));
    ASSERT_EQ(view.selectedIndex(), 5);
    view.onFocusEdge(3);
    EXPECT_EQ(view.page(), 1u);
    EXPECT_EQ(view.selectedIndex(), 9) << "page 1 has only slot 0: the row moves up";
    view.onFocusEdge(3);
    EXPECT_EQ(view.page(), 1u) << "no page after the last";
    view.onFocusEdge(2);
    EXPECT_EQ(view.page(), 0u);
    EXPECT_EQ(view.selectedIndex(), 2) << "the row's right column";
    view.onFocusEdge(2);
    EXPECT_EQ(view.page(), 0u);
    view.select(nodeOf(9));
    EXPECT_EQ(view.selectedIndex(), 2) << "a card of another page is not selected";
}

// The game's focus engine reports its steps on the input map: the view
// hears them and pages at the grid's edge columns.
TEST_F(ArtifactsScreenTest, TheFocusEnginesStepsOnTheInputMapPage)
{
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    load(10, {{5, 21, 0}, {10, 21, 0}, {20, 21, 0}});
    {
        ArtifactsMC screen;
        screen.setActor(mpHero);
        screen.open(false);
        ArtifactsVC& view = *screen.view();
        view.select(nodeOf(5));
        int32_t right = 3;
        map->mOnTabScroll.raise(&right);
        EXPECT_EQ(view.page(), 1u);
        int32_t left = 2;
        map->mOnTabScroll.raise(&left);
        EXPECT_EQ(view.page(), 0u);
        EXPECT_EQ(view.selectedIndex(), 2);
        screen.close();
    }
    int32_t right = 3;
    map->mOnTabScroll.raise(&right);
    InputMap::destroy();
}

TEST_F(ArtifactsScreenTest, PriceStatesAndBadgesFollowTheCoinsAndTheMarks)
{
    load(1, {{5, 21, 0}, {20, 21, 0}, {40, 21, 0}});
    ArtifactsVC view;
    view.setActor(mpHero);
    view.setArtifacts({}, 12);
    ArtifactInfo r;
    r.mMaxLevel = 3;
    const struct {
        int32_t mLevel;
        int32_t mPrice;
        bool mbPrevious;
        int32_t mState;
        bool mbBadge;
    } rows[] = {
        {0, 5, false, ArtifactsVC::kNoPrice, false},       // not owned
        {1, 5, false, ArtifactsVC::kAffordable, true},     //
        {2, 20, false, ArtifactsVC::kNotAffordable, true}, // no gate: the badge stays
        {3, -1, false, ArtifactsVC::kNoPrice, false},      // the last level
        {1, 5, true, ArtifactsVC::kAffordable, false},     // equipped before
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mLevel);
        r.mLevel = row.mLevel;
        r.mPrice = row.mPrice;
        r.mbPreviouslyEquipped = row.mbPrevious;
        EXPECT_EQ(view.priceState(r), row.mState);
        EXPECT_EQ(view.showsBadge(r), row.mbBadge);
    }
    r.mLevel = 1;
    r.mPrice = 5;
    r.mbPreviouslyEquipped = false;
    EXPECT_TRUE(view.purchaseEnabled(r));
    // A gate on the player's stat of kind 1 (the dreamer coins, 12 here):
    // met at 12, not at 13; badges follow the same test.
    r.mbGateActive = true;
    r.mGateKind = 1;
    for (const auto& [value, met] : std::vector<std::pair<int32_t, bool>>{{12, true}, {13, false}}) {
        SCOPED_TRACE(value);
        r.mGateValue = value;
        EXPECT_EQ(view.purchaseEnabled(r), met);
        EXPECT_EQ(view.showsBadge(r), met);
    }
    r.mbGateActive = false;
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpOther, 0, 0);
    EXPECT_FALSE(view.purchaseEnabled(r)) << "not the first local player";
}

// An artifact whose id in the player's data is the artifact table's symbol,
// not the hash of its record's name (the Thorn Keep Medallion): the screen
// finds it owned at its level, and asks for and counts it by that id.
TEST_F(ArtifactsScreenTest, AnArtifactHeldByItsTableSymbolShowsOwned)
{
    const std::string name = "*PermaUpgrade_Artifact_002_ThornKeepMedallion*";
    ASSERT_NE(hashFnv1a(name.c_str()), ArtifactSymbols::kThornKeepMedallion);
    load({{name, "Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion"}, {"Art_1", "Buff_Art_1"}},
         {{5, 21, 0}, {10, 21, 0}, {20, 21, 0}});
    ownId(ArtifactSymbols::kThornKeepMedallion, 2);
    own(1, 1);
    const std::vector<ArtifactInfo> records = ArtifactsMC::buildRecords(mpHero, false);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].mbOwned);
    EXPECT_FALSE(records[0].mbNotOwned);
    EXPECT_EQ(records[0].mLevel, 2);
    EXPECT_EQ(records[0].mPrice, 20) << "the price of its third level";
    EXPECT_EQ(ArtifactsMC::artifactId(records[0]), ArtifactSymbols::kThornKeepMedallion);
    EXPECT_TRUE(records[1].mbOwned) << "one the table does not know goes by its name";
    EXPECT_EQ(ArtifactsMC::artifactId(records[1]), hashFnv1a("Art_1"));

    Recorder recorder;
    ArtifactsMC screen;
    screen.setActor(mpHero);
    screen.open(false);
    const std::string id = std::to_string(ArtifactSymbols::kThornKeepMedallion);
    screen.buy(screen.view()->records()[0]);
    screen.onArtifactPurchased(ArtifactSymbols::kThornKeepMedallion);
    screen.toggleEquip(screen.view()->records()[0]);
    EXPECT_EQ(recorder.mLines, (std::vector<std::string>{"claim 15 15 " + id + " 2", "bought " + id, "equipped " + id,
                                                          "choose " + id}));
}

// The back press the stack hands to the open screen closes it through the
// view's back action: the seen marks, the pause left, the close callback.
// During the tutorial's step the press is taken and the screen stays; a
// screen not open leaves the press to the stack.
TEST_F(ArtifactsScreenTest, TheBackPressClosesTheOpenScreen)
{
    load(1, {{5, 21, 0}});
    own(0, 1);
    const struct {
        const char* mName;
        bool mbOpen;
        int32_t mTutorialStep;
        bool mbTaken;
        int mCloses;
    } rows[] = {
        {"open", true, 0, true, 1},
        {"tutorial step", true, 1, true, 0},
        {"not open", false, 0, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mName);
        setLevelInt(GuidanceBuffs::kArtifactStep, row.mTutorialStep);
        mCloses = 0;
        ArtifactsMC screen;
        screen.setActor(mpHero);
        screen.setCloseCallback(Kiv::Composite::Callable::fromFunction(&ArtifactsScreenTest::onClosed, this));
        if (row.mbOpen)
            screen.open(true);
        EXPECT_EQ(screen.handleBack(), row.mbTaken);
        EXPECT_EQ(mCloses, row.mCloses);
        EXPECT_EQ(MenuPause::isActive(), row.mbOpen && row.mCloses == 0);
        EXPECT_EQ(screen.view()->isActive(), row.mbOpen && row.mCloses == 0);
        if (row.mbOpen && row.mCloses == 0)
            MenuPause::leave();
    }
    // The view's own back action reaches the listener only while active.
    ArtifactsMC screen;
    screen.setCloseCallback(Kiv::Composite::Callable::fromFunction(&ArtifactsScreenTest::onClosed, this));
    mCloses = 0;
    screen.view()->onBackAction();
    EXPECT_EQ(mCloses, 0);
}

std::vector<std::string> gTrace;
void recordTrace(const char* line) { gTrace.emplace_back(line); }

// The screen writes its steps to the host's trace: the list with the coins
// and the selection at each build, a changed selection, the card's state
// played for a purchase, a level-up, an equip and an unequip, and the
// game's answer to a choice.
TEST_F(ArtifactsScreenTest, TheScreenTracesItsSteps)
{
    load(2, {{5, 21, 0}, {10, 21, 0}, {20, 21, 0}});
    own(0, 1);
    mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 40.0f);
    gTrace.clear();
    HostHooks hooks;
    hooks.mpTrace = &recordTrace;
    setHostHooks(hooks);
    {
        ArtifactsMC screen;
        screen.setActor(mpHero);
        screen.open(false);
        ArtifactsVC& view = *screen.view();
        view.select(nodeOf(1));
        view.select(nodeOf(1));
        view.select(nodeOf(0));
        view.buySelected();
        // The game's answer: Art_0 at level 2.
        mpInfo->mArtifactCounts[0] = 2;
        screen.onArtifactPurchased(hashFnv1a("Art_0"));
        view.equipSelected();
        screen.onArtifactChosen(hashFnv1a("Art_0"));
        screen.close();
    }
    setHostHooks(HostHooks());
    EXPECT_EQ(gTrace, (std::vector<std::string>{
                          "artifacts amount 40, 2 artifacts, selected Art_0 level 1 cost 10",
                          "artifacts selected Art_1 level 0 cost 5",
                          "artifacts selected Art_0 level 1 cost 10",
                          "artifacts amount 40, 2 artifacts, selected Art_0 level 2 cost 20",
                          "artifacts level up Art_0 level 2",
                          "artifacts equip Art_0 level 2",
                          "artifacts amount 40, 2 artifacts, selected Art_0 level 2 cost 20",
                          "artifacts chosen Art_0 equipped no",
                      }))
        << "the equipped mark is the game's (no artifact buff borne here)";
}

// The screen's layouts compiled into a file system of memory: each test
// puts its documents with putLayout, then finishLayouts starts the markup's
// services.
class ArtifactsMarkupTest : public ArtifactsScreenTest {
protected:
    void SetUp() override
    {
        ArtifactsScreenTest::SetUp();
        UI::registerUIMLCoreTypes();
        registerGameMarkupTypes();
        BasicPage::registerMarkup();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        ArtifactsScreenTest::TearDown();
    }
    void putLayout(const char* url, const std::string& source, const char* what)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(source, bytes, error)) << what << ": " << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    static void finishLayouts()
    {
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        Kiv::Base::Localization::init();
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

// The screen inside the spending pages' frame: the frame's currency slot
// holds the view's currency widget, which shows the dreamer coins and the
// selection's gate stat; the frame's close button closes the screen; during
// the tutorial's step the frame's back button is hidden.
class ArtifactsPageTest : public ArtifactsMarkupTest {
protected:
    void SetUp() override
    {
        ArtifactsMarkupTest::SetUp();
        for (const auto& [url, source] : std::vector<std::pair<const char*, const char*>>{
                 {BasicPage::kLayoutPath,
                  "<ContentPage><StackLayout Mode=\"STACK_ALL\"><LayoutNode Name=\"Content\"/>"
                  "<LayoutNode Name=\"ContentSlot0_nXq5Tg\"/><LayoutNode Name=\"ContentSlot1_aJtKhQ\"/>"
                  "<LayoutNode Name=\"ContentSlot2_mfvdlu\"/><PushButton Name=\"BackButton\"/>"
                  "<LayoutNode Name=\"HealthBar\"/></StackLayout></ContentPage>"},
                 {ArtifactsVC::kLayoutPath, "<BasicPage><StackLayout Mode=\"STACK_ALL\"/></BasicPage>"}})
            ASSERT_NO_FATAL_FAILURE(putLayout(url, source, url));
        finishLayouts();
    }
    static BasicPage* frame(ArtifactsVC& view) { return dynamic_cast<BasicPage*>(BasicPageElement::pageOf(view)); }
    static std::vector<uint32_t> currencies(ArtifactsVC& view)
    {
        std::vector<uint32_t> shown;
        for (const auto& [kind, entry] : view.currencyWidget()->entries())
            if (entry.mbVisible)
                shown.push_back(kind);
        return shown;
    }
};

TEST_F(ArtifactsPageTest, TheCurrencyWidgetShowsTheCoinsAndTheSelectionsGate)
{
    // The gate of the next level: level 2 needs 3 of stat 6, level 3 needs
    // 50 dreamer coins (kind 1).
    load(3, {{5, 21, 0}, {10, 6, 3}, {20, 1, 50}, {40, 21, 0}});
    own(1, 1);
    own(2, 2);
    ArtifactsMC screen;
    screen.setActor(mpHero);
    screen.open(false);
    ArtifactsVC& view = *screen.view();
    ASSERT_NE(frame(view), nullptr);
    ASSERT_NE(view.currencyWidget(), nullptr);
    EXPECT_EQ(frame(view)->slotContent(ArtifactsVC::kCurrencySlot), view.currencyWidget()->getView());
    EXPECT_FALSE(view.currencyWidget()->getView()->hasFlag(C::kNodeOwnedByParent)) << "the view owns its widget";
    EXPECT_EQ(view.currencyWidget()->playerSlot(), 0u) << "the actor's local slot";

    const struct {
        uint32_t mArtifact;
        std::vector<uint32_t> mShown;
        int32_t mLastGateKind;
    } rows[] = {
        {1, {1, 6}, 6}, // gated by stat 6: the coins and the stat
        {2, {1}, 1},    // gated by the coins themselves: stat 6 hidden
        {0, {1}, 0},    // no gate: the coins stay
        {1, {1, 6}, 6},
        {0, {1}, 0},    // stat 6 hidden again
    };
    EXPECT_EQ(currencies(view), (std::vector<uint32_t>{1})) << "the first selection has no gate";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mArtifact);
        view.select(nodeOf(row.mArtifact));
        EXPECT_EQ(currencies(view), row.mShown);
        EXPECT_EQ(view.lastGateKind(), row.mLastGateKind);
    }
    screen.close();
}

TEST_F(ArtifactsPageTest, ThePagesCloseButtonClosesAndTheTutorialHidesItsBack)
{
    load(1, {{5, 21, 0}});
    own(0, 1);
    for (const int32_t step : {0, 1}) {
        SCOPED_TRACE(step);
        setLevelInt(GuidanceBuffs::kArtifactStep, step);
        mCloses = 0;
        ArtifactsMC screen;
        screen.setActor(mpHero);
        screen.setCloseCallback(Kiv::Composite::Callable::fromFunction(&ArtifactsScreenTest::onClosed, this));
        screen.open(true);
        BasicPage* page = frame(*screen.view());
        ASSERT_NE(page, nullptr);
        C::LayoutNode* back = page->getView()->existingMember(hashFnv1a("BackButton"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->hasFlag(C::kNodeVisible), step == 0);
        C::Event event(C::eventIdFromName("OnCloseClicked"), page->getView());
        page->getView()->sendEvent(event, false);
        EXPECT_EQ(page->closeClicks(), 1u);
        EXPECT_EQ(mCloses, 1) << "the close goes through the screen's own close";
        EXPECT_FALSE(MenuPause::isActive());
    }
}

// The screen over its shipped layouts: the cards' buttons, the console bar
// and the view's focus engine.
class ShippedArtifactsLayoutTest : public ArtifactsMarkupTest {
protected:
    void SetUp() override
    {
        ArtifactsMarkupTest::SetUp();
        for (const auto& [source, url] : std::vector<std::pair<const char*, const char*>>{
                 {"Data/UI/Layouts/Artifacts/Artifacts.xaml", ArtifactsVC::kLayoutPath},
                 {"Data/UI/Layouts/Core/BasicPage.xaml", BasicPage::kLayoutPath},
                 {"Data/UI/Layouts/Artifacts/ArtifactsWidget.xaml", ArtifactsWidget::kLayoutPath},
                 {"Data/UI/Layouts/Core/ConsoleBar.xaml", ConsoleBarElement::kLayoutPath}}) {
            std::ifstream file(Kiv::Testing::sourcePath(source));
            std::stringstream text;
            text << file.rdbuf();
            ASSERT_NO_FATAL_FAILURE(putLayout(url, text.str(), source));
        }
        finishLayouts();
    }
    // The screen on the harness, for the fixture's hero.
    void hostFor(ArtifactsMC& screen)
    {
        mHarness.host(*screen.view()->getView());
        mHarness.step(1);
        screen.setActor(mpHero);
    }
    // The button of card n, which takes the focus.
    C::LayoutNode* cardButton(ArtifactsVC& view, int n) const
    {
        const std::string name = "ArtifactNode_" + std::to_string(n);
        auto* card = dynamic_cast<UI::ControllerView*>(view.getView()->existingMember(hashFnv1a(name.c_str())));
        return card ? card->existingMember(0x3b4717cfu) : nullptr;
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
};

// With a pad the screen's own engine leads: open puts it on the stack with
// the highlight on the selected card, the engine's moves select the card
// under the highlight (a mouse hover does not), its confirmation (a click of
// input kind 4) selects the card without moving the highlight, the side
// panel's buttons answer taps but take no focus, and closing takes the
// engine out of the stack.
TEST_F(ShippedArtifactsLayoutTest, ThePadsEngineMovesSelectsAndConfirms)
{
    load(3, {{5, 21, 0}, {10, 21, 0}, {20, 21, 0}});
    own(0, 1);
    own(2, 1);
    Recorder recorder;
    ArtifactsMC screen;
    hostFor(screen);
    screen.open(false);
    ArtifactsVC& view = *screen.view();
    C::FocusEngine* engine = view.getView()->getFocusEngine();
    ASSERT_NE(engine, nullptr) << "the layout gives the screen an engine";
    EXPECT_TRUE(C::isTopFocusEngine(engine));
    for (int n = 0; n < 3; ++n)
        ASSERT_NE(cardButton(view, n), nullptr) << n;
    EXPECT_EQ(C::getHoverNode(), cardButton(view, 0)) << "the open highlights the selection";
    mHarness.step(1);
    EXPECT_EQ(uint16_t(cardButton(view, 2)->getNameHash()), nodeOf(2)) << "the button carries the artifact's tag";

    // The buttons' dispatches run as actions, at the next update.
    C::setHoverNode(cardButton(view, 1), C::kPointerMouse);
    mHarness.step(1);
    EXPECT_EQ(view.selectedIndex(), 0) << "a mouse hover does not select";
    C::setHoverNode(cardButton(view, 2), C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_EQ(view.selectedIndex(), 2) << "an engine move selects";
    C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, C::kPointerFocusClick);
    cardButton(view, 2)->sendEvent(click, true);
    mHarness.step(1);
    EXPECT_EQ(view.selectedIndex(), 2);
    EXPECT_EQ(C::getHoverNode(), cardButton(view, 2));

    // The side panel's buttons take no focus (the pad levels and equips
    // through the console bar's prompts, whose A would also confirm a
    // focused button); a tap on the buy button levels the selection, on the
    // equip button equips it.
    const std::string id = std::to_string(hashFnv1a("Art_2"));
    recorder.mLines.clear();
    for (const char* name : {"BuyButton", "EquipButton"}) {
        C::LayoutNode* button = view.getView()->existingMember(hashFnv1a(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->hasByteFlag(C::kNodeAcceptsFocus)) << name;
        C::ValueEvent tap(Kiv::UI::EVENT_COMMAND_CLICK, C::kPointerTouch);
        button->sendEvent(tap, true);
        mHarness.step(1);
    }
    EXPECT_EQ(recorder.mLines, (std::vector<std::string>{"claim 15 15 " + id + " 1", "equipped " + id, "choose " + id}));
    EXPECT_EQ(view.selectedIndex(), 2) << "the taps keep the selection";

    screen.close();
    EXPECT_FALSE(C::isTopFocusEngine(engine));
    mHarness.unhost(*view.getView());
}

// The console bar's prompts answer their pad buttons: Y (the top prompt)
// levels the selection and A (the OK prompt) equips it. On an artifact not
// owned yet Y sends nothing, and nor does it while the top prompt is
// disabled (too few coins for the next level).
TEST_F(ShippedArtifactsLayoutTest, ThePadsButtonsAnswerTheConsoleBarsPrompts)
{
    Kiv::Platform::resetGameControllers();
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS);
    ASSERT_TRUE(mHarness.connectPad(1));
    load(2, {{5, 21, 0}, {10, 21, 0}});
    own(0, 1);
    Recorder recorder;
    ArtifactsMC screen;
    hostFor(screen);
    screen.open(false);
    ArtifactsVC& view = *screen.view();
    mHarness.step(2);
    auto press = [&](const char* element) {
        ASSERT_TRUE(mHarness.pad(1, element, true));
        mHarness.step(1);
        ASSERT_TRUE(mHarness.pad(1, element, false));
        mHarness.step(2);
    };
    const std::string owned = std::to_string(hashFnv1a("Art_0"));
    struct Row {
        int mSelected;
        float mCoins;
        const char* mElement;
        std::vector<std::string> mSent;
    } const rows[] = {
        {1, 12.0f, "buttonY", {}},
        {0, 8.0f, "buttonY", {}},
        {0, 12.0f, "buttonY", {"claim 15 15 " + owned + " 1"}},
        {0, 12.0f, "buttonA", {"equipped " + owned, "choose " + owned}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mElement) + " on " + std::to_string(row.mSelected) + " with " +
                     std::to_string(int(row.mCoins)) + " coins");
        mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, row.mCoins);
        screen.refresh();
        view.select(nodeOf(row.mSelected));
        mHarness.step(1);
        recorder.mLines.clear();
        press(row.mElement);
        EXPECT_EQ(recorder.mLines, row.mSent);
    }
    screen.close();
    mHarness.unhost(*view.getView());
    Kiv::Input::shutdownInput();
    Kiv::Platform::resetGameControllers();
}

// The side panel's gate over the shipped layout: the gate label shows the
// needed value in the gate text and takes the met or not-met style, the
// price label the affordable or not-affordable style; the currency widget
// shows the gate's stat.
TEST_F(ShippedArtifactsLayoutTest, TheGateShowsItsValueAndWhetherItIsMetAndAPadHidesTheCardsEquip)
{
    const std::string table = Kiv::Testing::stringsRecord("GateValueText", "Needs [VAR0]");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    // Level 2 needs 3 of stat 6.
    load(1, {{5, 21, 0}, {10, 6, 3}, {20, 21, 0}});
    own(0, 1);
    mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, 40.0f);
    ArtifactsMC screen;
    hostFor(screen);
    const struct {
        float mStat;
        float mCoins;
        const char* mGateStyle;
        const char* mPriceStyle;
    } rows[] = {
        {3, 40, "GatePrice", "PanelPrice"},
        {2, 40, "GatePriceNotAffordable", "PanelPrice"},
        {3, 9, "GatePrice", "PanelPriceNotAffordable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mGateStyle + std::string(" ") + row.mPriceStyle);
        mpInfo->mLifetimeStats.setValue(StatAttribute::YuskavarinTalismans, 0, row.mStat); // stat kind 6
        mpInfo->mLifetimeStats.setValue(StatAttribute::LightCoins, 0, row.mCoins);
        screen.refresh();
        mHarness.step(1);
        ArtifactsVC& view = *screen.view();
        auto* gate = dynamic_cast<UI::Label*>(view.getView()->existingMember(0x5d0b1d53u));
        auto* price = dynamic_cast<UI::Control*>(view.getView()->existingMember(0xf7e0b428u));
        ASSERT_NE(gate, nullptr);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(std::string(gate->getText().str().c_str()), "Needs 3");
        EXPECT_EQ(gate->mStyleId, hashFnv1a(row.mGateStyle));
        EXPECT_EQ(price->mStyleId, hashFnv1a(row.mPriceStyle));
        ASSERT_NE(view.currencyWidget(), nullptr);
        EXPECT_TRUE(view.currencyWidget()->entries().at(6).mbVisible);
    }
    // The selected owned card's own equip button serves the touch and the
    // mouse; while a pad is in use the console bar's prompt does instead.
    ArtifactsVC& view = *screen.view();
    auto* node = dynamic_cast<UI::ControllerView*>(view.getView()->existingMember(hashFnv1a("ArtifactNode_0")));
    auto* card = node ? dynamic_cast<ArtifactsWidget*>(node->controller()) : nullptr;
    ASSERT_NE(card, nullptr);
    for (const auto& [kinds, shown] : std::vector<std::pair<uint16_t, bool>>{
             {UI::ActionBindingList::kTouch, true}, {UI::ActionBindingList::kGamepad, false}}) {
        SCOPED_TRACE(kinds);
        view.bindings().apply(kinds);
        view.select(nodeOf(0));
        mHarness.step(1);
        EXPECT_EQ(card->mbEquipButton, shown);
    }
    mHarness.unhost(*screen.view()->getView());
}

// The shipped screen lives in the spending pages' frame: the frame's
// currency slot holds the dreamer coins, and a tap on the frame's back
// button closes the screen once, through its own close (the pause left).
TEST_F(ShippedArtifactsLayoutTest, TheFramesBackButtonClosesOnceAndItsSlotShowsTheCoins)
{
    load(1, {{5, 21, 0}});
    own(0, 1);
    mCloses = 0;
    ArtifactsMC screen;
    hostFor(screen);
    screen.setCloseCallback(Kiv::Composite::Callable::fromFunction(&ArtifactsScreenTest::onClosed, this));
    screen.open(true);
    ArtifactsVC& view = *screen.view();
    auto* frame = dynamic_cast<BasicPage*>(BasicPageElement::pageOf(view));
    ASSERT_NE(frame, nullptr) << "the layout's root is the page frame";
    ASSERT_NE(view.currencyWidget(), nullptr);
    EXPECT_EQ(frame->slotContent(ArtifactsVC::kCurrencySlot), view.currencyWidget()->getView());
    ASSERT_EQ(view.currencyWidget()->entries().count(ArtifactsVC::kCoinKind), 1u);
    EXPECT_TRUE(view.currencyWidget()->entries().at(ArtifactsVC::kCoinKind).mbVisible);
    ASSERT_NE(view.consoleBar(), nullptr) << "the screen's own console bar";
    C::LayoutNode* back = frame->getView()->existingMember(hashFnv1a("BackButton"));
    ASSERT_NE(back, nullptr);
    C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, C::kPointerTouch);
    back->sendEvent(click, true);
    mHarness.step(1);
    EXPECT_EQ(mCloses, 1);
    EXPECT_EQ(frame->closeClicks(), 1u);
    EXPECT_FALSE(MenuPause::isActive());
    EXPECT_FALSE(view.isActive());
    mHarness.unhost(*view.getView());
}

} // namespace
} // namespace Kiv::Solvane
