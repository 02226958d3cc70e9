// The portal tooltip over its shipped layouts: the header's visibility,
// the reward rows replaced by every list (in order, deleted by the tooltip),
// a layout without the reward list left alone, and the click of the
// tooltip as a prompt button and the layout's input-device values kept by
// its binding list as the player moves from touch to a pad.
#include "Client/Views/HUD/HUDPortalTooltip.h"
#include "KivGameEntry/Input/Input.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::UI::ActionBindingList;

class PortalTooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        // The fixture keeps this pointer to add files later but does not delete the device after
        // handing it to the file system. It must not be used once TearDown has destroyed the file
        // system.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // Both layouts are needed: the tooltip's own and the one used for each reward row.
        for (const char* layout : {"UI/Layouts/HUD/HUDPortalTooltip.xaml", "UI/Layouts/HUD/HUDPortalTooltipReward.xaml"}) {
            std::ifstream file(Kiv::Testing::sourcePath(std::string("Data/") + layout));
            ASSERT_TRUE(file.good()) << layout;
            std::stringstream text;
            text << file.rdbuf();
            serve((std::string("build://") + layout).c_str(), text.str());
        }
        C::createPostedTaskList();
        Kiv::UI::UIMLDocumentManager::create();
    }
    void TearDown() override
    {
        Kiv::UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Compiles the markup and stores the result under the hashed form of the url, the name by
    // which a file is looked up. A test may call it again later to add a layout of its own.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    static C::Node* member(HUDPortalTooltip& tooltip, const char* name)
    {
        return tooltip.controller().getView()->existingMember(hashFnv1a(name));
    }
    // Builds the narrow-string array that one form of setRewards() takes; an empty list gives an
    // empty array, which is how the tests clear the rows.
    static Kiv::Base::Array<Kiv::Base::String> urls(std::initializer_list<const char*> list)
    {
        Kiv::Base::Array<Kiv::Base::String> made;
        for (const char* url : list)
            made.add(url);
        return made;
    }
    static C::Layout* rewardList(HUDPortalTooltip& tooltip)
    {
        // The lookup takes the hash by address, so it needs a named variable. The result is null
        // when the current layout has no entry of that name.
        const uint32_t name = hashFnv1a(HUDPortalTooltip::kRewardListName);
        return tooltip.controller().findNamedEntry(&name);
    }
    // The row visibility follows "RewardsNotEmpty".
    static bool rowShown(HUDPortalTooltip& tooltip) { return member(tooltip, "RewardRow")->isVisible(); }

    Kiv::Testing::UiHarness mHarness{640, 360};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(PortalTooltipTest, TheHeaderShowsWheneverItHasText)
{
    HUDPortalTooltip tooltip;
    // The checks below reach into the view by name, which means nothing unless the layout was
    // found and loaded.
    ASSERT_TRUE(tooltip.hasDocument());
    C::Node* header = member(tooltip, "Header");
    ASSERT_NE(header, nullptr);
    // A single space counts as text. The last row repeats the empty header after a filled one, so
    // hiding again is tested and not just the initial state.
    const struct {
        const char* text;
        bool shown;
    } cases[] = {{"", false}, {" ", true}, {"Sewers", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        tooltip.setHeader(Kiv::Base::WString(c.text));
        // Read right after setHeader() with no frame in between: the bindings must push the text
        // and the visibility at once.
        EXPECT_EQ(header->isVisible(), c.shown);
        EXPECT_EQ(tooltip.mbHeaderVisible, c.shown);
        EXPECT_EQ(static_cast<Kiv::UI::Label*>(header)->getText().str(), c.text);
    }
}

TEST_F(PortalTooltipTest, EveryListReplacesTheRowsInOrder)
{
    HUDPortalTooltip tooltip;
    // In the harness's tree the rows go through real frames, which step() runs between one list
    // and the next.
    mHarness.add(tooltip);
    C::Layout* list = rewardList(tooltip);
    ASSERT_NE(list, nullptr);

    tooltip.setRewards(urls({"build://HudImages.atlas:reward_gold", "build://HudImages.atlas:reward_gem",
                             "build://HudImages.atlas:reward_key"}));
    // The count is kept in two places, the tooltip's own array and the layout's items, and every
    // list must leave them equal.
    EXPECT_EQ(tooltip.rewardRows().count(), 3u);
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_TRUE(rowShown(tooltip));
    mHarness.step();

    tooltip.setRewards(urls({}));
    EXPECT_EQ(tooltip.rewardRows().count(), 0u);
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_FALSE(rowShown(tooltip));
    mHarness.step();

    // The same two urls twice: two rows, in the given order, the first
    // call's rows deleted (ASan).
    for (int call = 0; call < 2; ++call) {
        // The second text is not a url of an image and still gets a row, so rows match the list
        // one for one whatever the texts say.
        tooltip.setRewards(urls({"build://HudImages.atlas:reward_key", "no image at all"}));
        mHarness.step();
    }
    // Two calls with two urls each leave two rows and not four. The ASSERTs also guard the
    // indexing below.
    ASSERT_EQ(tooltip.rewardRows().count(), 2u);
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_TRUE(rowShown(tooltip));
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(list->getItemAt(i)->getNode(), tooltip.rewardRows()[i]->getView()) << i;
    // The rows are the tooltip's, not their parent's.
    EXPECT_FALSE(tooltip.rewardRows()[0]->getView()->hasFlag(C::kNodeOwnedByParent));
    // The row does sit under a parent even though that parent does not own it, so deleting it
    // stays the tooltip's job.
    EXPECT_EQ(tooltip.rewardRows()[0]->getView()->mpParent != nullptr, true);
    // The tooltip is a local that is destroyed before the harness, so it has to leave the tree
    // first.
    tooltip.removeFromParent(false);
}

TEST_F(PortalTooltipTest, ALayoutWithoutTheRewardListKeepsTheOldRowsAndValue)
{
    HUDPortalTooltip tooltip;
    tooltip.setRewards(urls({"build://HudImages.atlas:reward_gold", "build://HudImages.atlas:reward_gem"}));
    ASSERT_EQ(tooltip.rewardRows().count(), 2u);
    // Kept only to compare addresses: the same pointer afterwards means that the row was left in
    // place and not rebuilt.
    HUDPortalTooltipReward* first = tooltip.rewardRows()[0];
    // This layout has the RewardRow node and its binding but no entry with the reward list's name.
    // The binding makes the kept value visible to the test.
    serve("build://Bare.xaml", "<ContentPage><StackLayout><Label Name=\"Label\" Text=\"{Binding Path=Label}\"/>"
                               "<LayoutNode Name=\"RewardRow\" Visible=\"{Binding Path=RewardsNotEmpty}\"/>"
                               "</StackLayout></ContentPage>");
    tooltip.controller().setLayout("build://Bare.xaml");
    ASSERT_TRUE(tooltip.hasDocument());
    ASSERT_EQ(rewardList(tooltip), nullptr);
    // With a list in the layout this call would remove both rows and hide RewardRow. Without one,
    // neither the rows nor the bound value may change, so RewardRow still shows the true from the
    // first call.
    tooltip.setRewards(urls({}));
    EXPECT_EQ(tooltip.rewardRows().count(), 2u);
    EXPECT_EQ(tooltip.rewardRows()[0], first);
    EXPECT_TRUE(rowShown(tooltip)) << "RewardsNotEmpty is not pushed";
}

TEST_F(PortalTooltipTest, TheHudsTextsAreReadAsUrls)
{
    HUDPortalTooltip tooltip;
    // Wide strings select the other form of setRewards(), which has to produce the same kind of
    // rows.
    Kiv::Base::Array<Kiv::Base::WString> rewards;
    rewards.add("build://HudImages.atlas:reward_gold");
    tooltip.setRewards(rewards);
    ASSERT_EQ(tooltip.rewardRows().count(), 1u);
    EXPECT_EQ(tooltip.mRewardCount, 1u);
    // dynamic_cast passes a null pointer through as null, so the one check below covers both a
    // missing Icon and an Icon that is not an Image. It does not tell whether the picture was
    // loaded.
    auto* icon = dynamic_cast<Kiv::UI::Image*>(
        tooltip.rewardRows()[0]->getView()->existingMember(hashFnv1a("Icon")));
    EXPECT_NE(icon, nullptr);
}

TEST_F(PortalTooltipTest, TheTooltipClicksAsAPromptButton)
{
    // Stands in for whatever holds the tooltip. It listens for the command click that the tooltip
    // must raise itself once its face is clicked.
    C::LayoutNode parent;
    std::vector<int32_t> values;
    struct Heard {
        std::vector<int32_t>* values;
        void on(C::Event& event, uint64_t) { values->push_back(event.mValue); }
    } heard{&values};
    parent.addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&Heard::on>(&heard));
    HUDPortalTooltip tooltip;
    parent.addChild(&tooltip, false);
    tooltip.setClickSound(nullptr);
    Kiv::UI::MarkupEvent event(C::eventIdFromName(InputDevicePushButton::kClickedEvent));
    // The event starts at the inner Face node, as a real click would, and has to travel up to the
    // tooltip, which turns it into the command click that the parent hears.
    member(tooltip, "Face")->sendEvent(event, true);
    // Comparing the whole vector checks the value 0 and also that the click was reported exactly
    // once.
    EXPECT_EQ(values, (std::vector<int32_t>{0}));
    tooltip.removeFromParent(false);
}

TEST_F(PortalTooltipTest, ADeviceChangeUpdatesTheLayoutsDeviceValues)
{
    HUDPortalTooltip tooltip;
    mHarness.add(tooltip);
    C::Node* glyph = member(tooltip, "InputImage");
    C::Node* info = member(tooltip, "InfoButton");
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(info, nullptr);
    // getState() says whether the layout has a state of that name and returns its value
    // separately. A misspelt or missing name therefore fails by itself and is not taken for false.
    const auto state = [&](const char* name) {
        bool value = false;
        EXPECT_TRUE(tooltip.getState(name, value)) << name;
        return value;
    };

    // A touch: the info button shows, the pad's glyph does not.
    static const int kFinger = 0;
    // The address of kFinger identifies the touch, so the press here and the release below must
    // pass the same one. A frame runs after each so that both are processed.
    mHarness.touch(&kFinger, 0, 600.0f, 300.0f);
    mHarness.step();
    mHarness.touch(&kFinger, 3, 600.0f, 300.0f);
    mHarness.step();
    // Checks the premise before the result: if the input system had not taken this as touch input,
    // the values below would say nothing about the tooltip.
    ASSERT_NE(Kiv::Input::getLastInputKinds() & ActionBindingList::kTouch, 0u);
    EXPECT_TRUE(state("Touch_Visible"));
    EXPECT_FALSE(state("Gamepad_Visible"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(glyph->isVisible());

    // Then a pad: the values turn over in the layout.
    ASSERT_TRUE(mHarness.connectPad(1));
    // Connecting the pad is followed by a button press and release, each with its own frame, so
    // that the pad becomes the last input used.
    ASSERT_TRUE(mHarness.pad(1, "dpadUp", true));
    mHarness.step();
    ASSERT_TRUE(mHarness.pad(1, "dpadUp", false));
    mHarness.step();
    ASSERT_EQ(Kiv::Input::getLastInputKinds() & ActionBindingList::kTouch, 0u);
    EXPECT_TRUE(state("Gamepad_Visible"));
    // Touch_Hidden is the opposite of Touch_Visible, and the two must turn over together.
    EXPECT_TRUE(state("Touch_Hidden"));
    EXPECT_FALSE(state("Touch_Visible"));
    EXPECT_TRUE(glyph->isVisible());
    EXPECT_FALSE(info->isVisible());
    tooltip.removeFromParent(false);
}

TEST_F(PortalTooltipTest, AGoneTooltipHasLeftTheInputSystem)
{
    {
        // Being in the harness with a reward row gives the tooltip everything that it has to undo
        // when it leaves the tree and is destroyed at the end of this block.
        HUDPortalTooltip tooltip;
        mHarness.add(tooltip);
        tooltip.setRewards(urls({"build://HudImages.atlas:reward_gold"}));
        tooltip.removeFromParent(false);
    }
    // A device change after the tooltip went reaches no freed list (ASan).
    static const int kFinger = 0;
    // Touch first and pad second, so that the kind of input really changes after the tooltip has
    // gone; that change is what its binding list would have been told about.
    mHarness.touch(&kFinger, 0, 10.0f, 10.0f);
    mHarness.step();
    ASSERT_TRUE(mHarness.connectPad(1));
    ASSERT_TRUE(mHarness.pad(1, "dpadUp", true));
    mHarness.step();
}

} // namespace
} // namespace Kiv::Solvane
