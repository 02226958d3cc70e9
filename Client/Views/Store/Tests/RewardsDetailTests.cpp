// The detail panel: the item's tip slots (cleared slots, missing titles and
// icons, every tip published again), and the widget over a store item whose
// reward lists tips: shown only with a tip, the item and context it keeps
// when hidden, an item without a definition, a fourth tip past the layout.
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/CompiledLayoutStage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

// Per slot: the slot's flag, the title, body and icon texts and their flags.
std::string itemLayout()
{
    // Each node has the same name as the path it is bound to, so a test can look up the result of
    // a binding by the binding's own name.
    std::string xml = "<ContentPage><StackLayout>";
    for (int i = 0; i < 3; ++i) {
        // For i = 1 the first node is named TipVisible1 and its visibility is bound to
        // TipVisible1. Slots stop at 2, which leaves the fourth tip of a test without nodes.
        const std::string n = std::to_string(i);
        xml += "<LayoutNode Name=\"TipVisible" + n + "\" Visible=\"{Binding Path=TipVisible" + n + "}\"/>";
        xml += "<LayoutNode Name=\"TipTitleVisible" + n + "\" Visible=\"{Binding Path=TipTitleVisible" + n + "}\"/>";
        xml += "<LayoutNode Name=\"TipIconVisible" + n + "\" Visible=\"{Binding Path=TipIconVisible" + n + "}\"/>";
        for (const char* text : {"TipTitle", "TipDesc", "TipIconSource"})
            xml += std::string("<Label Name=\"") + text + n + "\" Text=\"{Binding Path=" + text + n + "}\"/>";
    }
    return xml + "</StackLayout></ContentPage>";
}

// Loads each pair as a table of its own with a single entry. Localization::init must have run
// before.
void loadTexts(const std::vector<std::pair<std::string, std::string>>& texts)
{
    for (const auto& [key, text] : texts) {
        std::string table;
        // An entry is the key's length, the text's length and a zero byte, then key and text with
        // no terminators. "tip_lasts" and "Lasts 3 s" give 9, 9, 0 and 18 characters. Each length
        // has one byte, so keys and texts must stay short.
        table += char(key.size());
        table += char(text.size());
        table += char(0);
        table += key + text;
        Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false);
    }
}

// A reward record with its tip list, in memory.
struct TipRecord {
    // Title and body are localization keys, not the texts shown. A null title is allowed and reads
    // as empty.
    const char* mpTitle;
    const char* mpBody;
    const void* mpVariables;
};
// Checks the size only; the order of the fields must be kept in step with RewardTooltipLayout by
// hand.
static_assert(sizeof(TipRecord) == RewardTooltipLayout::kSize);

// The record points into mList, and mList points into mTips, all in the same object. A copy would
// still point into the original, so the tests build each one in place and hand out only its
// address.
struct RewardWithTips {
    explicit RewardWithTips(std::vector<TipRecord> tips) : mTips(std::move(tips))
    {
        // Takes addresses of the elements in mTips, so that vector must not grow or be reassigned
        // after this loop.
        for (const TipRecord& tip : mTips)
            mList.push_back(&tip);
        // The null ends the list. With no tips the list is this null alone, so the record still
        // holds a valid list pointer.
        mList.push_back(nullptr);
        const void* list = mList.data();
        // Writes the pointer's bytes at the field's offset, since mRecord is raw storage without a
        // typed member to assign to.
        std::memcpy(mRecord + RewardLayout::kTooltips, &list, sizeof list);
    }
    // Only the reward pointer is set. It refers to this object's storage, so this object must
    // outlive the use a panel makes of the item.
    StoreItemData item() const
    {
        StoreItemData data;
        data.mpReward = mRecord;
        return data;
    }
    std::vector<TipRecord> mTips;
    std::vector<const void*> mList;
    // Zero-filled, so the fields the constructor does not write read as null or 0. The alignment
    // suits the pointer stored inside.
    alignas(8) unsigned char mRecord[RewardLayout::kSize] = {};
};

// Both the layout and the texts must be ready before a test constructs an item or a panel, so
// SetUp prepares them and the tests create their own objects.
class RewardsDetailPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mStage.setUp());
        std::string error;
        ASSERT_TRUE(mStage.putLayout(RewardsDetailItem::kLayoutPath, itemLayout(), error)) << error;
        Kiv::Base::Localization::init();
        loadTexts({{"tip_burn_title", "Burn"}, {"tip_burn_body", "Sets foes alight"}, {"tip_lasts", "Lasts 3 s"}});
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
    }
    static bool flag(RewardsDetailItem& item, const std::string& name)
    {
        // The lookup is used without a null check, so the name must be one that itemLayout writes,
        // with a slot from 0 to 2.
        return item.getView()->existingMember(hashFnv1a(name.c_str()))->isVisible();
    }
    static UI::Label* label(RewardsDetailItem& item, const std::string& name)
    {
        // Null when the node is missing or is not a label.
        return dynamic_cast<UI::Label*>(item.getView()->existingMember(hashFnv1a(name.c_str())));
    }
    static std::string text(RewardsDetailItem& item, const std::string& name)
    {
        UI::Label* node = label(item, name);
        // The marker keeps a missing label apart from a label whose text is empty.
        return node ? std::string(node->getText().str().c_str()) : "<none>";
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::CompiledLayoutStage mStage;
};

// Walks one item through adding, clearing and adding again. The later checks depend on what the
// earlier tips left in the nodes.
TEST_F(RewardsDetailPanelTest, TipSlotsTitlesIconsAndClearing)
{
    RewardsDetailItem item;
    item.addTip(WString("Burn"), WString("Sets foes alight"), "build://Tools.atlas", "Flame");
    item.addTip(WString(), WString("Lasts 3 s"), "build://Tools.atlas", "Clock");
    EXPECT_TRUE(flag(item, "TipVisible0") && flag(item, "TipVisible1"));
    EXPECT_TRUE(flag(item, "TipTitleVisible0"));
    EXPECT_FALSE(flag(item, "TipTitleVisible1")) << "no title";
    EXPECT_EQ(text(item, "TipDesc1"), "Lasts 3 s");
    // The source is the atlas and the icon name joined by a colon.
    EXPECT_EQ(text(item, "TipIconSource1"), "build://Tools.atlas:Clock");

    // Cleared: all three slots hidden, also the one never shown.
    item.clearTips();
    EXPECT_EQ(item.tips().count(), 0u);
    for (const char* slot : {"TipVisible0", "TipVisible1", "TipVisible2"})
        EXPECT_FALSE(flag(item, slot)) << slot;

    // An atlas without an icon name: the icon hidden, its old source kept.
    item.addTip(WString("Burn"), WString("Sets foes alight"), "build://Tools.atlas", "Flame");
    // Slot 1 last held the Clock icon, before the clearing. That source is still there because
    // clearing hides the slot without erasing its texts, and a tip without an icon name does not
    // write a new one.
    item.addTip(WString("Ember"), WString("Glows"), "build://Tools.atlas", "");
    EXPECT_FALSE(flag(item, "TipIconVisible1"));
    EXPECT_EQ(text(item, "TipIconSource1"), "build://Tools.atlas:Clock");
    EXPECT_TRUE(flag(item, "TipIconVisible0"));

    // Each tip added publishes every tip again.
    label(item, "TipTitle0")->setText(WString("overwritten"), false);
    // The label was changed directly, behind the binding, so "Burn" can return only if adding the
    // third tip also publishes the first again.
    item.addTip(WString("Third"), WString("Body"), "", "");
    EXPECT_EQ(text(item, "TipTitle0"), "Burn");
    EXPECT_TRUE(flag(item, "TipVisible2"));
    // A fourth tip writes a slot the layout does not have: kept, ignored there.
    item.addTip(WString("Fourth"), WString("Body"), "", "");
    // The fourth tip has index 3 and no nodes to show it. The count includes it, while slot 2
    // still shows the third.
    EXPECT_EQ(item.tips().count(), 4u);
    EXPECT_EQ(text(item, "TipTitle2"), "Third");
}

// Follows one panel through showing, hiding and changing items, checking separately what becomes
// of the view, the tips, the item and the context.
TEST_F(RewardsDetailPanelTest, TheWidgetShowsAnItemsTipsOnlyWhenThereAreSome)
{
    RewardsDetailWidget panel;
    C::LayoutNode* view = panel.item().getView();
    EXPECT_FALSE(panel.isShowing()) << "hidden at start";
    EXPECT_EQ(view->getLayoutFlags(), RewardsDetailWidget::kViewLayoutFlags);
    EXPECT_EQ(view->mpParent, &panel);

    // The second tip has no title key, which covers the hidden title flag. Neither tip has
    // variables.
    const RewardWithTips reward({{"tip_burn_title", "tip_burn_body", nullptr}, {nullptr, "tip_lasts", nullptr}});
    int context = 0;
    // The context is used here as an address to compare; the value of the integer plays no part.
    panel.showItem(&context, reward.item());
    EXPECT_TRUE(panel.isShowing());
    ASSERT_EQ(panel.item().tips().count(), 2u);
    EXPECT_EQ(text(panel.item(), "TipTitle0"), "Burn");
    EXPECT_EQ(text(panel.item(), "TipDesc0"), "Sets foes alight");
    EXPECT_FALSE(flag(panel.item(), "TipTitleVisible1")) << "a missing title key reads the empty text";
    EXPECT_EQ(text(panel.item(), "TipDesc1"), "Lasts 3 s");
    EXPECT_FALSE(flag(panel.item(), "TipIconVisible0")) << "tips from definitions have no icon";
    EXPECT_EQ(panel.context(), &context);

    // Hidden: the item and its tips stay, the context goes.
    panel.hide();
    EXPECT_FALSE(panel.isShowing());
    EXPECT_EQ(panel.context(), nullptr);
    EXPECT_EQ(panel.item().tips().count(), 2u);
    EXPECT_EQ(panel.shownItem().mpReward, reward.item().mpReward);
    // refreshTips never shows the view.
    panel.refreshTips();
    // The hidden panel has two tips at this point, so having tips is not enough for refreshTips to
    // show it. Showing takes another showItem.
    EXPECT_FALSE(panel.isShowing());
    panel.showItem(&context, reward.item());
    EXPECT_TRUE(panel.isShowing());

    // A definition without tips: hidden, the item and context kept.
    const RewardWithTips none({});
    int other = 0;
    // A different context and item show that both are replaced even when the panel ends up hidden.
    panel.showItem(&other, none.item());
    EXPECT_FALSE(panel.isShowing());
    EXPECT_EQ(panel.context(), &other);
    EXPECT_EQ(panel.shownItem().mpReward, none.item().mpReward);
    EXPECT_EQ(panel.item().tips().count(), 0u);

    // No definition at all.
    panel.showItem(nullptr, reward.item());
    panel.showItem(nullptr, StoreItemData());
    EXPECT_FALSE(panel.isShowing());
    EXPECT_FALSE(flag(panel.item(), "TipVisible0"));
}

TEST_F(RewardsDetailPanelTest, AnItemLayoutWithoutTipSlotsKeepsTheTips)
{
    std::string error;
    ASSERT_TRUE(mStage.putLayout(RewardsDetailItem::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>", error)) << error;
    UI::UIMLDocumentManager::get()->dropDocuments();
    RewardsDetailWidget panel;
    const RewardWithTips reward({{"tip_burn_title", "tip_burn_body", nullptr}});
    panel.showItem(nullptr, reward.item());
    // Whether the panel shows depends on the number of tips, not on the layout having slots for
    // them.
    EXPECT_TRUE(panel.isShowing());
    EXPECT_EQ(panel.item().tips().count(), 1u);
    panel.item().clearTips();
    panel.refreshTips();
    // Clearing the item's tips does not affect the store item the panel keeps, so the refresh
    // brings the count from 0 back to 1.
    EXPECT_EQ(panel.item().tips().count(), 1u) << "filled again from the item";
}

} // namespace
} // namespace Kiv::Solvane
