// Store item cards from markup and a rewards detail panel drawn on the
// device in the game's theme from the data this build packed (the card and
// tip layouts, the application document's button styles, the atlases and
// fonts), against one golden (Testing/Golden/kit/store-items.png), byte for
// byte whatever the number of rasteriser threads: a locked card (its lock
// mark, no name), a card whose name is a localised text and one whose name
// is bound to the screen's "Offer", each refreshed once its values are
// stored, and beside them the panel showing a reward's two description
// lines.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

// Starts the file system, fonts, tasks, device harness, markup types and theme, builds a page of
// cards from a markup string, adds a panel and compares the drawn picture with a stored one. The
// fixture owns the harness, document, screen and panel. The harness is handed the page and the
// panel by reference, so TearDown detaches both before it lets them go. In the test, texts are
// loaded before the markup is instantiated, the bound value is set after it, and the cards are
// refreshed before the first frame.
constexpr float kScale = 0.38f;

// The third card sets neither an icon nor a category, so the picture also covers a card with those
// values left out. Three cards of 300 with two gaps of 16 end at 932 page points, about 354 pixels
// at 0.38, which leaves room for the panel placed at x 356.
constexpr const char kScreen[] =
    "<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"16\">"
    "<StoreItemWidgetV2 Name=\"Locked\" Width=\"300\" Height=\"360\" Locked=\"true\" ItemName=\"Vault key\" "
    "ItemDescription=\"Opens it\" ItemCategory=\"Keys\" IconSource=\"build://MenuImages.atlas:Item_PowerSlot\" "
    "Tag=\"key\"/>"
    "<StoreItemWidgetV2 Name=\"Localised\" Width=\"300\" Height=\"360\" ItemName=\"{Localize store_ember}\" "
    "ItemDescription=\"Burns bright\" ItemCategory=\"Embers\" IconSource=\"build://MenuImages.atlas:HoldIcon\" "
    "Tag=\"ember\"/>"
    "<StoreItemWidgetV2 Name=\"Bound\" Width=\"300\" Height=\"360\" ItemName=\"{Binding Path=Offer}\" "
    "ItemDescription=\"Today only\" Tag=\"deal\"/>"
    "<Stretch/></BoxLayout></ContentPage>";

// Builds a table with one entry: a byte for the key's length, a byte for the text's length, a zero
// byte, then both strings without terminators. Each length must fit in one byte. For "store_ember"
// and "Ember shard" that is 3 + 11 + 11 = 25 bytes. The test calls this three times and still
// expects the first text, so a later load has to leave earlier entries in place.
void loadText(const std::string& key, const std::string& text)
{
    std::string table;
    table += char(key.size());
    table += char(text.size());
    table += char(0);
    table += key + text;
    Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
}

class StoreItemsGoldenTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns early; gtest then skips the test body but still runs TearDown,
    // which therefore has to cope with a fixture that is only partly set up.
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::serveShippedPictures(*mpHarness->textures());
        Kiv::Base::Localization::init();
        // The application document and the screen are both markup, so the element types are
        // registered before either is read.
        U::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        U::UIMLDocumentManager* documents = U::UIMLDocumentManager::create();
        ASSERT_NE(documents, nullptr);
        S::GameTheme::build();
        ASSERT_NE(S::GameTheme::themeId, 0u);
        documents->setApplicationDocument("Solvane", "build://UI/App.xaml");
        ASSERT_NE(documents->applicationDocument(), nullptr);
    }
    void TearDown() override
    {
        // The panel is empty when the test stopped before making it.
        if (mpPanel)
            mpPanel->removeFromParent(false);
        mpPanel.reset();
        if (mScreen.getView())
            mScreen.getView()->removeFromParent(false);
        // Lets go of the view while the document, theme and harness it was built with still exist.
        mScreen.instantiate(nullptr);
        U::UIMLDocumentManager::destroy();
        Kiv::Base::Localization::shutdown();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        // Back to 0 so that the check in the next SetUp proves a fresh build and cannot pass on an
        // old id.
        S::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // Finds the view by the hash of its markup name and returns the controller behind it. The
    // result is null when the name is unknown or belongs to something other than a store card. The
    // screen must already be instantiated, as its view is used unchecked.
    S::StoreItemWidgetV2* card(const char* name)
    {
        auto* view = dynamic_cast<U::ControllerView*>(mScreen.getView()->existingMember(Kiv::Base::hashFnv1a(name)));
        return view ? dynamic_cast<S::StoreItemWidgetV2*>(view->controller()) : nullptr;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    U::UIMLDocument mDocument;
    // Declared after the document it is instantiated from, so it is destroyed first.
    U::ViewController mScreen;
    std::unique_ptr<S::RewardsDetailWidget> mpPanel;
};

TEST_F(StoreItemsGoldenTest, ThreeCardsAndARewardsPanel)
{
    loadText("store_ember", "Ember shard");
    loadText("reward_tip_burn", "Sets foes alight");
    loadText("reward_tip_lasts", "Lasts 3 s");
    const std::string xml = kScreen;
    U::UIMLTextDataLoader reader;
    mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(mDocument.mpRoot, nullptr);
    mScreen.instantiate(&mDocument);
    // The bound name follows the screen's value at once.
    const Kiv::Base::WString offer("Bundle of three");
    mScreen.setValue("Offer", &offer, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    auto* page = mScreen.getView();
    ASSERT_NE(page, nullptr);
    // Dividing by the scale makes the page fill the target once it is scaled down: 512 / 0.38 is
    // about 1347 points wide, and 1347 x 0.38 is 512 pixels again.
    page->setSize(512.0f / kScale, 256.0f / kScale);
    page->setScale({kScale, kScale});
    // A content page is placed by its centre.
    page->setPosition({256.0f, 128.0f});
    mpHarness->add(*page);
    // Asserting on each card here lets the checks below use card() without testing for null.
    for (const char* name : {"Locked", "Localised", "Bound"}) {
        S::StoreItemWidgetV2* widget = card(name);
        ASSERT_NE(widget, nullptr) << name;
        widget->refresh();
    }
    EXPECT_TRUE(card("Locked")->mLocked);
    EXPECT_EQ(card("Localised")->mItemName, Kiv::Base::WString("Ember shard"));
    EXPECT_EQ(card("Bound")->mItemName, offer);

    // The panel for a reward record that lists two tips without titles.
    alignas(8) unsigned char record[S::RewardLayout::kSize] = {};
    // Stands in for a tooltip entry as it lies in the design data. The static_assert compares the
    // size alone, so the field order has to be kept in step by hand.
    struct Tip {
        const char* mpTitle;
        const char* mpBody;
        const void* mpVariables;
    };
    static_assert(sizeof(Tip) == S::RewardTooltipLayout::kSize);
    const Tip burn{nullptr, "reward_tip_burn", nullptr};
    const Tip lasts{nullptr, "reward_tip_lasts", nullptr};
    // The null entry ends the list, so two tips are counted below. The record holds the address of
    // this array, not the tips themselves.
    const void* tips[] = {&burn, &lasts, nullptr};
    const void* list = tips;
    std::memcpy(record + S::RewardLayout::kTooltips, &list, sizeof list);
    S::StoreItemData item;
    item.mpReward = record;
    mpPanel = std::make_unique<S::RewardsDetailWidget>();
    mpPanel->setSize(360.0f, 200.0f);
    mpPanel->setScale({kScale, kScale});
    mpPanel->setPosition({356.0f, 150.0f});
    mpHarness->add(*mpPanel);
    mpPanel->showItem(nullptr, item);
    EXPECT_TRUE(mpPanel->isShowing());
    ASSERT_EQ(mpPanel->item().tips().count(), 2u);

    mpHarness->step(2, 60.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    // Stops on an empty picture before it can be compared or written as the golden.
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/store-items", true), "");
}

} // namespace
