// The won run's item view: empty keys give the power slot of the menu
// atlas, the name and the icon size are published, and the level and
// duration show only when the item has them.
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

constexpr const char kItem[] =
    "<ContentPage><StackLayout Mode=\"STACK_ALL\"><StackLayout>"
    "<Label Name=\"WidgetIcon\" Text=\"{Binding Path=WidgetIcon}\"/>"
    "<Label Name=\"WidgetText\" Text=\"{Binding Path=WidgetText}\"/>"
    "<Label Name=\"IconWidth\" Text=\"{Binding Path=IconWidth}\"/>"
    "<Label Name=\"IconHeight\" Text=\"{Binding Path=IconHeight}\"/>"
    "<Label Name=\"WidgetLevel\" Text=\"{Binding Path=WidgetLevel}\" Visible=\"{Binding Path=LevelVisible}\"/>"
    "<Label Name=\"WidgetDuration\" Text=\"{Binding Path=WidgetDuration}\" "
    "Visible=\"{Binding Path=DurationVisible}\"/></StackLayout>"
    "<PushButton Name=\"WidgetButton\" SizePolicyH=\"EXPANDING\" SizePolicyV=\"EXPANDING\"><PushButton.Clicked>"
    "<Dispatch EventName=\"OnWidgetButtonClicked\"/></PushButton.Clicked></PushButton>"
    "</StackLayout></ContentPage>";

class EndRunVictoryWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(kItem, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(EndRunVictoryWidget::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    static UI::Label* label(EndRunVictoryWidget& widget, const char* name)
    {
        return dynamic_cast<UI::Label*>(widget.getView()->existingMember(hashFnv1a(name)));
    }
    static std::string shown(EndRunVictoryWidget& widget, const char* name)
    {
        UI::Label* node = label(widget, name);
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(EndRunVictoryWidgetTest, EmptyKeysGiveThePowerSlotOfTheMenuAtlas)
{
    EndRunVictoryWidget widget;
    widget.setItem("", "", Kiv::Base::WString("Ember"));
    EXPECT_EQ(shown(widget, "WidgetIcon"), "build://MenuImages.atlas:Item_PowerSlot");
    EXPECT_EQ(shown(widget, "WidgetText"), "Ember");
    EXPECT_FALSE(label(widget, "WidgetLevel")->isVisible());
    EXPECT_FALSE(label(widget, "WidgetDuration")->isVisible());
    widget.mLevel = 3;
    widget.mDuration = 30.0f;
    widget.setItem("build://Tools.atlas", "Flame", Kiv::Base::WString("Flame"));
    EXPECT_EQ(shown(widget, "WidgetIcon"), "build://Tools.atlas:Flame");
    EXPECT_EQ(shown(widget, "WidgetLevel"), "Lv 3");
    EXPECT_TRUE(label(widget, "WidgetLevel")->isVisible());
    EXPECT_TRUE(label(widget, "WidgetDuration")->isVisible());
    widget.setIconSize({96, 64});
    EXPECT_EQ(shown(widget, "IconWidth"), "96");
    EXPECT_EQ(shown(widget, "IconHeight"), "64");
    EXPECT_EQ(widget.mIconSize, IconSize(96, 64));
}

// The item's button: a tap on it raises "OnWidgetButtonClicked", which the
// widget takes; a press let go outside it does not.
TEST_F(EndRunVictoryWidgetTest, ATapOnTheItemReachesItsButtonHandler)
{
    EndRunVictoryWidget widget;
    mHarness.host(*widget.getView());
    mHarness.step(1);
    EXPECT_EQ(widget.buttonClicks(), 0u);
    mHarness.press(160.0f, 120.0f);
    mHarness.step(1);
    mHarness.release(160.0f, 120.0f);
    mHarness.step(1);
    EXPECT_EQ(widget.buttonClicks(), 1u);
    mHarness.press(160.0f, 120.0f);
    mHarness.step(1);
    mHarness.release(400.0f, 300.0f);
    mHarness.step(1);
    EXPECT_EQ(widget.buttonClicks(), 1u);
    mHarness.unhost(*widget.getView());
}

} // namespace
} // namespace Kiv::Solvane
