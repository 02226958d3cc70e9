// The notice badges and the currency row as a screen shows them, drawn on
// the device from the shipped layouts, atlases and fonts and compared with
// their golden byte for byte, whatever the number of rasteriser threads
// (512 x 256): two buttons of a markup page carry badges, "5" (the store's
// topic and the artifacts' topic child) and "12" (a parent topic counting
// its two children), each centred on its button's top-right corner; under
// them the currency row shows four kinds of the local player's amounts with
// their icons.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/Helpers/TextTokens.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/RenderHarness.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// The harness canvas in pixels. Views laid over it are sized in points, so 512 x 256 pixels at
// kScale 0.5 make 1024 x 512 points.
constexpr float kWidth = 512.0f;
constexpr float kHeight = 256.0f;
// The screen's points on the root's pixels.
constexpr float kScale = 0.5f;

// Two buttons, each with its badge; the first badge follows its own topic
// and a topic child, the second a parent topic.
constexpr const char* kPage =
    "<LayoutNode><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"120,80,0,0\" Spacing=\"160\">"
    "<Image Name=\"Store\" Source=\"build://MenuImages.atlas:PriceBanner\" Width=\"260\" Height=\"110\">"
    "<Badge Name=\"StoreBadge\" Topic=\"store/new\"><BadgeTopic Name=\"artifacts/new\" Image=\"WHITE_DIAMOND\"/></Badge></Image>"
    "<Image Name=\"News\" Source=\"build://MenuImages.atlas:PriceBanner\" Width=\"260\" Height=\"110\">"
    "<Badge Name=\"NewsBadge\" Topic=\"news\"/></Image>"
    "<Stretch/></BoxLayout></LayoutNode>";

// The currency icon list as the definition loader lays it out: per kind
// its entry {kind, atlas, image}; the row shows kinds 0, 1, 15 and 16.
struct IconEntry {
    uint32_t mCurrency;
    const char* mpAtlas;
    const char* mpImage;
};
// The entries are handed over as untyped memory, so their size must equal the layout's entry size.
// The check covers the size only; reordering the fields would still pass it.
static_assert(sizeof(IconEntry) == S::CurrencyIconLayout::kEntrySize);
// These values index gEntries directly, so each must stay below 17. The test's expected amounts
// follow the same order.
constexpr uint32_t kShownKinds[] = {0, 1, 15, 16};

struct IconList {
    const void* const* mpEntries;
};
// Slot n holds kind n, for kinds 0 to 16. The pointer list has one slot more, for the null that
// ends it.
IconEntry gEntries[17];
const void* gEntryList[18];
IconList gList{gEntryList};

// Answers every pool alike, whichever pool is passed, and knows a single symbol; any other hash
// gives null and leaves the type untouched. The type is an optional out parameter, written only
// when the caller passes a place for it.
void* findList(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (hash != S::kCurrencyIconListSymbol)
        return nullptr;
    if (type)
        *type = &S::DesignTypes::gCurrenciesManifest.value;
    return &gList;
}
// The memory itself stands in for the pool and nothing is constructed in it. That holds because
// the operations below never look inside the pool they are given.
Kiv::Gameplay::DefinitionPool* createPool(void* memory, uint32_t)
{
    return static_cast<Kiv::Gameplay::DefinitionPool*>(memory);
}
// Nothing to release: the memory belongs to the fixture.
void destroyPool(Kiv::Gameplay::DefinitionPool*) {}
uint32_t noBytes(const Kiv::Gameplay::DefinitionPool*) { return 0; }
// The table is filled by position, so the functions must keep the order of the fields in
// DefinitionPoolOps.
const Kiv::Gameplay::DefinitionPoolOps kIconOps = {&createPool, &destroyPool, &findList, nullptr, nullptr,
                                                   &noBytes,    &noBytes};

// Builds the process-wide services around each test and takes them down again, so that no
// scheduler, file system, local player or pool table stays behind for the next test.
class BadgeCurrencyGoldenTest : public ::testing::Test {
protected:
    // A failing ASSERT returns from here at once, yet TearDown still runs, so TearDown has to cope
    // with a setup that stopped halfway.
    void SetUp() override
    {
        C::Scheduler::create();
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(uint32_t(kWidth), uint32_t(kHeight), true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<Kiv::Testing::UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        std::string error;
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*mpHarness->textures(), error)) << error;
        const uint32_t theme = mpAssets->registerTheme();
        ASSERT_NE(theme, 0u);
        Kiv::UI::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
        ASSERT_NE(manager, nullptr);
        manager->setTheme(theme);
        S::BadgeTopicRegistry::create();

        mWorld.emplace();
        mpPlayer = mWorld->addPlayer(&mpInfo);
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 255);
        // The icons of the shown kinds; the other entries name none.
        S::DesignTypes::registerAll();
        // Every kind first gets a valid entry with empty names, so the list has no holes between
        // the four shown kinds.
        for (uint32_t kind = 0; kind < 17; ++kind) {
            gEntries[kind] = {kind, "", ""};
            gEntryList[kind] = &gEntries[kind];
        }
        gEntryList[17] = nullptr;
        for (uint32_t kind : kShownKinds)
            gEntries[kind] = {kind, "HudImages", kind == 0    ? "currency_0"
                                                 : kind == 1  ? "currency_1"
                                                 : kind == 15 ? "currency_15"
                                                              : "currency_16"};
        // The previous table and pools are kept for TearDown to put back. The new table goes in
        // before the pools are built and filled, so that they work with createPool and findList
        // from the start.
        mpSavedOps = Kiv::Gameplay::getDefinitionPoolOps();
        mpSavedPools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::setDefinitionPoolOps(&kIconOps);
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory, sizeof mMemory);
        ASSERT_EQ(mpPools->add(64), 0);
        Kiv::Gameplay::setDefinitionPools(mpPools.get());
    }
    // Goes roughly backwards through SetUp: views first, then the pools and the world, and last
    // the services they were built on. The null checks cover members that a stopped setup or test
    // never filled.
    void TearDown() override
    {
        // The view leaves the harness while both still exist, and the controller lets go of the
        // document before it is destroyed itself.
        if (mpPage) {
            mpPage->getView()->removeFromParent(false);
            mpPage->instantiate(nullptr);
            mpPage.reset();
        }
        if (mpCurrencies) {
            mpCurrencies->getView()->removeFromParent(false);
            mpCurrencies.reset();
        }
        // The test's pools are destroyed while kIconOps is still installed, and the saved table
        // returns only afterwards, so the pool is created and destroyed through the same table.
        if (mpSavedOps) {
            Kiv::Gameplay::setDefinitionPools(mpSavedPools);
            mpPools.reset();
            Kiv::Gameplay::setDefinitionPoolOps(mpSavedOps);
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        mWorld.reset();
        S::BadgeTopicRegistry::destroy();
        if (Kiv::UI::UIMLDocumentManager::get())
            Kiv::UI::UIMLDocumentManager::destroy();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
        C::Scheduler::destroy();
    }
    // Gives null both when no node has the name and when the node is not a badge. Needs mpPage to
    // be set.
    S::NoticeBadge* badge(const char* name) const
    {
        return dynamic_cast<S::NoticeBadge*>(mpPage->findInstanceNode(name));
    }
    // Returns a marker text when the view or its label is missing, so a failed comparison shows
    // that case apart from a wrong amount.
    std::string amount(uint32_t kind) const
    {
        Kiv::UI::ControllerView* view = mpCurrencies->currencyView(kind);
        auto* label = view ? dynamic_cast<Kiv::UI::Label*>(view->existingMember(hashFnv1a("Amount"))) : nullptr;
        return label ? label->getText().str() : "<none>";
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiThemeAssets> mpAssets;
    std::optional<S::Testing::ContentWorld> mWorld;
    Kiv::Gameplay::CActor* mpPlayer = nullptr;
    S::CPlayerInfo* mpInfo = nullptr;
    // Backs mpPools and is declared before it, so it outlives the pools when members are destroyed
    // in reverse order.
    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    const Kiv::Gameplay::DefinitionPoolOps* mpSavedOps = nullptr;
    Kiv::Gameplay::DefinitionPools* mpSavedPools = nullptr;
    // Owns the page's elements; goes after the page's view.
    Kiv::UI::UIMLDocument mPageDocument;
    std::unique_ptr<Kiv::UI::ViewController> mpPage;
    std::unique_ptr<S::CurrencyWidget> mpCurrencies;
};

TEST_F(BadgeCurrencyGoldenTest, TwoBadgedButtonsOverACurrencyRowOfFourKinds)
{
    namespace Attr = S::StatAttribute;
    // These counts exist before the page does, so the badges have to pick them up when they are
    // created. The parent "news" has no count of its own: 7 + 5 gives its 12.
    S::BadgeTopicRegistry::setCount("store/new", 2);
    S::BadgeTopicRegistry::setCount("news/unread", 7);
    S::BadgeTopicRegistry::setCount("news/promos", 5);

    Kiv::UI::UIMLTextDataLoader reader;
    const std::string page = kPage;
    mPageDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    ASSERT_NE(mPageDocument.mpRoot, nullptr);
    mpPage = std::make_unique<Kiv::UI::ViewController>();
    C::LayoutNode* pageView = mpPage->getView();
    pageView->setScale({kScale, kScale});
    pageView->setSize(kWidth / kScale, kHeight / kScale);
    // A layout-node root is placed by its top left corner.
    pageView->setPosition({0.0f, 0.0f});
    mpHarness->add(*pageView);
    mpPage->instantiate(&mPageDocument);
    ASSERT_NE(badge("StoreBadge"), nullptr);
    ASSERT_NE(badge("NewsBadge"), nullptr);
    // Set after the page is instantiated, so the store badge must follow a live change: 2 from its
    // own topic plus 3 from the child makes 5.
    S::BadgeTopicRegistry::setCount("artifacts/new", 3);

    // The four amounts come from two places, the lifetime stats for kinds 0 and 1 and the run
    // stats for kinds 15 and 16.
    mpInfo->mLifetimeStats.setValue(Attr::DarkCoins, 0, 120.0f);
    mpInfo->mLifetimeStats.setValue(Attr::LightCoins, 0, 45.0f);
    mpInfo->mRunStats.setValue(Attr::Coins, 0, 1250.0f);
    mpInfo->mRunStats.setValue(Attr::ReviveTokens, 0, 3.0f);
    mpCurrencies = std::make_unique<S::CurrencyWidget>();
    for (uint32_t kind : kShownKinds)
        mpCurrencies->setCurrency(kind, true);
    C::LayoutNode* row = mpCurrencies->getView();
    // At half scale the 160 points of height take 80 pixels. Centred at y = 206, the row spans 166
    // to 246 and stays inside the 256 pixel canvas.
    row->setScale({kScale, kScale});
    row->setSize(kWidth / kScale, 160.0f);
    // A content page root is placed by its centre; the row starts 30 pixels in.
    row->setPosition({kWidth / 2.0f + 30.0f, kHeight - 50.0f});
    mpHarness->add(*row);

    // The texts and visibility are checked only after these steps, once the scheduler has had
    // frames to update the widgets.
    mpHarness->step(4, 30.0f);
    EXPECT_EQ(badge("StoreBadge")->label().getText().str(), "5");
    EXPECT_EQ(badge("NewsBadge")->label().getText().str(), "12");
    EXPECT_TRUE(badge("StoreBadge")->isVisible());
    const char* const amounts[] = {"120", "45", "1250", "3"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(amount(kShownKinds[i]), amounts[i]) << kShownKinds[i];
        EXPECT_TRUE(mpCurrencies->currencyView(kShownKinds[i])->isVisible()) << kShownKinds[i];
    }
    // Kind 2 has an entry in the icon list but was never switched on, so its view exists and stays
    // hidden.
    EXPECT_FALSE(mpCurrencies->currencyView(2)->isVisible());

    // An empty snapshot ends the test here, before a golden could be compared with or written from
    // it.
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "hud/badge-currency", true), "");
}

} // namespace
