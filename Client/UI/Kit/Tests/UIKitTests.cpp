// The UI kit's labels: the platform icon's integer property picks the
// style's font, and a gamertag element's label stays hidden and empty
// whatever handle it is given.
#include "Client/UI/Kit/UIMLSupport/GamertagElement.h"
#include "Client/UI/Kit/PlatformIconLabel.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include "KivServices/ServiceListeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class UIKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::Testing::registerTestTheme();
        Kiv::Testing::registerLabelStyles(theme);
    }
    void TearDown() override
    {
        Kiv::UI::Image::styles().clear();
        Kiv::UI::Label::styles().clear();
        Kiv::Testing::TestControl::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpTextures.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RecordingBackend mBackend;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
};

TEST_F(UIKitTest, TheIconFamilySelectsTheStyleFont)
{
    Kiv::Solvane::PlatformIconLabel icon;
    icon.setStyleName("icon-label");
    struct Case {
        int32_t mFamily;
        const char* mpFont;
    };
    // Out-of-range families keep the font chosen before.
    const Case cases[] = {{1, "icon1"}, {0, "icon0"}, {5, "icon0"}, {-1, "icon0"}, {2, "icon2"}};
    for (const Case& c : cases) {
        icon.setFamily(c.mFamily);
        EXPECT_EQ(icon.getFamily(), c.mFamily);
        EXPECT_EQ(icon.mImageName, c.mpFont) << "family " << c.mFamily;
        EXPECT_TRUE(icon.mpAsset && icon.mpAsset->hasContent());
    }
}

// A layout's gamertags: the label made in its parent, styled, then always
// handed the handle (empty unless given, a binding resolved at apply), so a
// layout that shows the label does not override it; on this platform
// family the label stays hidden and empty for every handle. The live
// setter passes a new handle on, or refuses a value that does not convert.
TEST_F(UIKitTest, AGamertagElementsLabelStaysHiddenAndEmpty)
{
    Kiv::Testing::UiHarness harness(256, 128);
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::UI::registerElementType<Kiv::Solvane::GamertagElement>(Kiv::Base::hashFnv1a("Gamertag"));
    const std::string xml = "<LayoutNode>"
                            "<Gamertag Name=\"Bare\"/>"
                            "<Gamertag Name=\"Shown\" Visible=\"true\" PlayerHandle=\"player-7781\"/>"
                            "<Gamertag Name=\"Bound\" PlayerHandle=\"{Binding Path=Handle, Default=player-2}\"/>"
                            "</LayoutNode>";
    auto document = std::make_unique<Kiv::UI::UIMLDocument>();
    Kiv::UI::UIMLTextDataLoader reader;
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document->mpRoot, nullptr);
    Kiv::UI::ViewController view;
    view.instantiate(document.get());
    for (const char* name : {"Bare", "Shown", "Bound"}) {
        SCOPED_TRACE(name);
        auto* label = dynamic_cast<Kiv::Gameplay::GamertagLabel*>(view.findInstanceNode(name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->hasFlag(Kiv::Composite::kNodeOwnedByParent));
        EXPECT_FALSE(label->isVisible()) << "the handle step runs last";
        EXPECT_TRUE(label->getText().isEmpty());
        EXPECT_EQ(label->defaultStyleId(), 0xe8b10253u);
    }
    auto* bound = dynamic_cast<Kiv::Gameplay::GamertagLabel*>(view.findInstanceNode("Bound"));
    const Kiv::UI::MemberSetter setter = Kiv::UI::findMemberSetter(
        Kiv::RTTI::typeOf<Kiv::Solvane::GamertagElement>(), Kiv::Base::hashFnv1a("mPlayerHandle"));
    ASSERT_NE(setter, nullptr);
    Kiv::Composite::LayoutItem* item = bound->mOwnerItem.mpItem;
    ASSERT_NE(item, nullptr);
    const Kiv::Base::String later = "player-9";
    EXPECT_TRUE(setter(nullptr, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), &later, 0));
    EXPECT_FALSE(bound->isVisible());
    const Kiv::Math::Vector4 notText{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_FALSE(setter(nullptr, item, Kiv::RTTI::typeOf<Kiv::Math::Vector4>(), &notText, 0));
    view.instantiate(nullptr);

    // A label waiting for a name leaves the services' listeners when it
    // goes; the others keep their places.
    Kiv::Gameplay::GamertagLabel staying;
    const Kiv::Services::PlayerNameListener* gone = nullptr;
    {
        auto* label = new Kiv::Gameplay::GamertagLabel;
        label->setPlayerHandle(Kiv::Base::WString("player-1"));
        gone = label;
        Kiv::Services::addObject(label);
        Kiv::Services::addObject(&staying);
        EXPECT_TRUE(Kiv::Services::isRegistered(gone));
        delete label;
    }
    EXPECT_FALSE(Kiv::Services::isRegistered(gone));
    EXPECT_TRUE(Kiv::Services::isRegistered(&staying));
    Kiv::Services::releaseObject(&staying);
    const uint32_t count = Kiv::Services::registeredCount();
    Kiv::Services::releaseObject(&staying); // no longer registered: nothing
    EXPECT_EQ(Kiv::Services::registeredCount(), count);
}

} // namespace
