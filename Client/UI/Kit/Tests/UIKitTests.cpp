// The UI kit's labels: the platform icon's integer property picks the
// style's font, and a gamertag element's label stays hidden and empty
// whatever handle it is given.
#include "Client/UI/Kit/GamertagElement.h"
#include "Client/UI/Kit/PlatformIconLabel.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingBackend.h"
#include "Testing/UiStyleFixtures.h"

#include "KivServices/ServiceListeners.h"

#include <gtest/gtest.h>

#include <memory>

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

TEST_F(UIKitTest, AGamertagElementsLabelStaysHiddenAndEmpty)
{
    Kiv::Composite::Node parent;
    for (const char* handle : {"", "player-7781"}) {
        Kiv::Solvane::GamertagElement element;
        element.mPlayerHandle.mValue = Kiv::Base::WString(handle);
        Kiv::Gameplay::GamertagLabel* label = element.create(&parent);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mpParent, &parent);
        EXPECT_FALSE(label->isVisible()) << handle;
        EXPECT_TRUE(label->getText().isEmpty()) << handle;
        label->setFlag(Kiv::Composite::kNodeVisible, true);
        label->setPlayerHandle(Kiv::Base::WString("again"));
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->defaultStyleId(), 0xe8b10253u);
    }
    EXPECT_EQ(Kiv::Solvane::GamertagElement().create(nullptr), nullptr);
    parent.detachChildren(false, false);

    // A label waiting for a name leaves the services' listeners when it
    // goes; the others keep their places.
    Kiv::Gameplay::GamertagLabel staying;
    const Kiv::Services::PlayerNameListener* gone = nullptr;
    {
        Kiv::Composite::Node owner;
        Kiv::Solvane::GamertagElement element;
        element.mPlayerHandle.mValue = Kiv::Base::WString("player-1");
        Kiv::Gameplay::GamertagLabel* label = element.create(&owner);
        ASSERT_NE(label, nullptr);
        gone = label;
        Kiv::Services::addObject(label);
        Kiv::Services::addObject(&staying);
        EXPECT_TRUE(Kiv::Services::isRegistered(gone));
    } // the owner releases the label
    EXPECT_FALSE(Kiv::Services::isRegistered(gone));
    EXPECT_TRUE(Kiv::Services::isRegistered(&staying));
    Kiv::Services::releaseObject(&staying);
    const uint32_t count = Kiv::Services::registeredCount();
    Kiv::Services::releaseObject(&staying); // no longer registered: nothing
    EXPECT_EQ(Kiv::Services::registeredCount(), count);
}

} // namespace
