// The badges, cards and items from markup drawn on the device in the game's
// theme from the data this build packed, each against its golden
// (Testing/Golden/kit/), byte for byte whatever the number of rasteriser
// threads. "badges": three buttons whose badges follow topics counted 3, 12
// and 0 (the third hidden). "artifacts-upgrades": a locked artifact card, a
// selected card at level 3 with its price, and upgrade station buttons in
// the states 0, 1 and 2, at 0.3 of their size. "run-details": four run
// details items, an end-of-run item and a rewards panel shown with one tip,
// at half their size.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Theme.h"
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

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

class KitCardsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::serveShippedPictures(*mpHarness->textures());
        U::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        ASSERT_NE(U::UIMLDocumentManager::create(), nullptr);
        S::GameTheme::build();
        ASSERT_NE(S::GameTheme::themeId, 0u);
        S::BadgeTopicRegistry::create();
    }
    void TearDown() override
    {
        if (mView.getView())
            mView.getView()->removeFromParent(false);
        mView.instantiate(nullptr);
        S::BadgeTopicRegistry::destroy();
        U::UIMLDocumentManager::destroy();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        S::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }
    // The markup in a view over the whole bench, drawn at the scale.
    bool open(const std::string& xml, float scale = 1.0f)
    {
        U::UIMLTextDataLoader reader;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument.mpRoot)
            return false;
        mView.instantiate(&mDocument);
        C::LayoutNode* root = mView.getView();
        if (!root)
            return false;
        root->setSize(512.0f / scale, 256.0f / scale);
        root->setScale({scale, scale});
        // A content page is placed by its centre.
        root->setPosition({256.0f, 128.0f});
        mpHarness->add(*root);
        return true;
    }
    std::string drawn(const char* golden)
    {
        mpHarness->step(2, 60.0f);
        const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
        if (image.rgba.size() != size_t(512 * 256 * 4))
            return "no image";
        return Kiv::Testing::matchOrWriteGolden(image, golden, true);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    U::UIMLDocument mDocument;
    U::ViewController mView;
};

TEST_F(KitCardsGoldenTest, TwoBadgesCountedAndAThirdHiddenAtZero)
{
    S::BadgeTopicRegistry::setCount("news/unread", 3);
    S::BadgeTopicRegistry::setCount("store/new", 12);
    S::BadgeTopicRegistry::setCount("store/sale", 0);
    std::string xml = "<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"40,90,0,0\" Spacing=\"48\">";
    for (const char* topic : {"news/unread", "store/new", "store/sale"})
        xml += std::string("<Image Source=\"build://MenuImages.atlas:Button_Medium_Gold\" Width=\"110\" "
                           "Height=\"56\"><Badge Topic=\"") +
               topic + "\"/></Image>";
    xml += "<Stretch/></BoxLayout></ContentPage>";
    ASSERT_TRUE(open(xml));
    EXPECT_EQ(drawn("kit/badges"), "");
}

TEST_F(KitCardsGoldenTest, ALockedAndASelectedArtifactCardAndThreeUpgradeButtons)
{
    ASSERT_TRUE(open("<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"40,40,0,0\" Spacing=\"24\">"
                     "<ArtifactsWidget/>"
                     "<ArtifactsWidget Locked=\"false\" Level=\"3\" Price=\"120\" PriceState=\"AFFORDABLE\" "
                     "UpgradeName=\"Ember Ring\" ArtifactSelected=\"true\" EquipButton=\"true\" EquipText=\"Equip\" "
                     "UpgradeIcon=\"build://MenuImages.atlas:HoldIcon\" Enabled=\"true\"/>"
                     "<BoxLayout Direction=\"TOP_TO_BOTTOM\" Spacing=\"12\">"
                     "<UpgradeStationWidget State=\"MAX_LEVEL_REACHED\" Level=\"5\" Price=\"0\"/>"
                     "<UpgradeStationWidget State=\"LIT_UP\" Level=\"2\" Price=\"40\" PriceState=\"true\"/>"
                     "<UpgradeStationWidget State=\"LOCKED\"/>"
                     "</BoxLayout><Stretch/></BoxLayout></ContentPage>",
                     0.3f));
    EXPECT_EQ(drawn("kit/artifacts-upgrades"), "");
}

TEST_F(KitCardsGoldenTest, RunDetailsItemsAnEndOfRunItemAndAShownRewardsPanel)
{
    std::string xml = "<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"40,40,0,0\" Spacing=\"24\">";
    for (int i = 0; i < 4; ++i)
        xml += "<RunDetailsWidget Name=\"PowerWidget_" + std::to_string(i) +
               "\" AtlasKey=\"build://MenuImages.atlas\" IconKey=\"" + (i % 2 ? "HoldIcon" : "") +
               "\" ItemName=\"Power " + std::to_string(i) + "\" IconHeight=\"64\" IconWidth=\"64\"/>";
    xml += "<EndRunVictoryWidget AtlasKey=\"build://MenuImages.atlas\" IconKey=\"NoticeIcon_Extra\" "
           "ItemName=\"Reward\" IconHeight=\"64\" IconWidth=\"64\"/>"
           "<RewardsDetailWidget Name=\"Details\"/><Stretch/></BoxLayout></ContentPage>";
    ASSERT_TRUE(open(xml, 0.5f));
    auto* details = dynamic_cast<S::RewardsDetailWidget*>(mView.findInstanceNode("Details"));
    ASSERT_NE(details, nullptr);
    // One tip with an icon, written into the panel's view and the view shown,
    // as a screen that fills the view with tips of its own does.
    details->item().clearTips();
    details->item().addTip(Kiv::Base::WString("Burning"), Kiv::Base::WString("Sets foes alight."),
                           Kiv::Base::String("build://MenuImages.atlas"), Kiv::Base::String("HoldIcon"));
    details->item().getView()->setFlag(Kiv::Composite::kNodeVisible, true);
    EXPECT_EQ(drawn("kit/run-details"), "");
}

} // namespace
