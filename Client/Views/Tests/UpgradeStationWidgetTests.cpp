// The upgrade station button's refresh over its states, prices and price
// states: the level text with its number, "ButtonState" left alone in
// state 4, the badge and the price states hidden in state 3 and without a
// price; each setter refreshes, the constructor does not.
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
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

// Each Label shows one bound property as text, so a test can read what the widget published
// through shown(). Badge is a plain LayoutNode because its binding drives visibility, which the
// test reads with isVisible().
constexpr const char kStation[] =
    "<ContentPage><StackLayout>"
    "<Label Name=\"IconSource\" Text=\"{Binding Path=IconSource}\"/>"
    "<Label Name=\"Level\" Text=\"{Binding Path=Level}\"/>"
    "<Label Name=\"Price\" Text=\"{Binding Path=Price}\"/>"
    "<Label Name=\"ButtonState\" Text=\"{Binding Path=ButtonState}\"/>"
    "<Label Name=\"PriceState\" Text=\"{Binding Path=PriceState}\"/>"
    "<Label Name=\"CurrencyState\" Text=\"{Binding Path=CurrencyState}\"/>"
    "<LayoutNode Name=\"Badge\" Visible=\"{Binding Path=ShowBadge}\"/>"
    "</StackLayout></ContentPage>";

// Supplies what the widget needs to load its layout: registered types, a file system holding the
// compiled page, the document manager and a string table. The widget loads from kLayoutPath, so
// the page must be in place before a test constructs one.
class UpgradeStationWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(kStation, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(UpgradeStationWidget::kLayoutPath, hashed));
        // hashedPath gives a full address with a scheme, while the memory device is given the part
        // after "://"; the 3 skips those characters.
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
        Kiv::Base::Localization::init();
        std::string table;
        const std::string key = "#56C0B3F2";
        const std::string text = "Level [VAR0] of [VAR0]";
        // One table record is built by hand: a byte for the key's length (9), a byte for the
        // text's length (22), a zero byte, then key and text with no terminators. Each length has
        // to fit its single byte.
        table += char(key.size());
        table += char(text.size());
        table += char(0);
        table += key + text;
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    void TearDown() override
    {
        // Takes the services down in roughly the reverse of SetUp. The harness is a member, so it
        // is still alive while this runs.
        Kiv::Base::Localization::shutdown();
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    static std::string shown(UpgradeStationWidget& widget, const char* label)
    {
        auto* node = dynamic_cast<UI::Label*>(widget.getView()->existingMember(hashFnv1a(label)));
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(UpgradeStationWidgetTest, TheRefreshFollowsStatePriceAndPriceState)
{
    // Inputs first, then what the page must show. Row {3, 50, true} asks for a badge and currency
    // state 1, yet expects no badge and "2" for both price states; row {1, -1, true} expects the
    // same "2"s but keeps its badge. With a price and outside state 3, affordable gives price
    // state "0" and not affordable gives "1".
    const struct {
        int32_t mState;
        int32_t mPrice;
        bool mbAffordable;
        const char* mpButtonState;
        bool mbBadge;
        const char* mpPriceState;
        const char* mpCurrency;
    } rows[] = {
        {0, 50, true, "0", true, "0", "1"},   {1, 50, false, "1", true, "1", "1"},
        {2, 50, true, "2", true, "0", "1"},   {3, 50, true, "3", false, "2", "2"},
        {4, 50, true, "", true, "0", "1"},   {1, -1, true, "1", true, "2", "2"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mState);
        // A new widget for each row, so no label text is carried over; the empty ButtonState
        // expected in state 4 depends on that.
        UpgradeStationWidget widget;
        EXPECT_EQ(shown(widget, "Level"), "") << "no refresh at construction";
        EXPECT_TRUE(widget.getView()->isLayoutWhenHidden());
        // The state first: in state 4 no refresh ever publishes the button's state.
        widget.setState(r.mState);
        // The badge is requested in every row, so a hidden badge can come only from the refresh's
        // own rule.
        widget.setShowBadge(true);
        widget.setCurrencyState(1);
        widget.setLevel(7);
        widget.setPriceState(r.mbAffordable);
        widget.setPrice(r.mPrice);
        EXPECT_EQ(shown(widget, "Level"), "Level 7 of [VAR0]") << "the first [VAR0] only";
        EXPECT_EQ(shown(widget, "Price"), std::to_string(r.mPrice));
        EXPECT_EQ(shown(widget, "ButtonState"), r.mpButtonState);
        EXPECT_EQ(widget.getView()->existingMember(hashFnv1a("Badge"))->isVisible(), r.mbBadge);
        EXPECT_EQ(shown(widget, "PriceState"), r.mpPriceState);
        EXPECT_EQ(shown(widget, "CurrencyState"), r.mpCurrency);
    }
}

TEST_F(UpgradeStationWidgetTest, WithoutTheLevelTextTheLevelIsEmpty)
{
    // Restarting the localisation drops the table loaded in SetUp, leaving the level text's key
    // without an entry. TearDown's shutdown then pairs with this second init.
    Kiv::Base::Localization::shutdown();
    Kiv::Base::Localization::init();
    UpgradeStationWidget widget;
    widget.setLevel(3);
    EXPECT_EQ(shown(widget, "Level"), "");
    // setLevel is the only setter called here, so state and price still hold the values given at
    // construction.
    EXPECT_EQ(widget.mState, 2) << "locked until set";
    EXPECT_EQ(widget.mPrice, -1);
}

} // namespace
} // namespace Kiv::Solvane
