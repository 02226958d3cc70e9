#pragma once
// The tips of a reward, store item or permanent upgrade: short titled
// explanations the definition lists beside its description.
//
// RewardsDetailItem is a view of "build://UI/Layouts/Store/RewardsDetailItem.xaml"
// that keeps a list of tips and publishes, for each tip i, "TipVisible<i>",
// "TipTitle<i>", "TipTitleVisible<i>", "TipDesc<i>", "TipIconVisible<i>" and,
// with both an icon atlas and an icon name, "TipIconSource<i>" ("atlas:icon").
// The layout holds three tip slots; clearing hides those three.
//
// RewardsDetailWidget is a layout node whose only item is one such view. It
// shows a store item's tips: the "RewardTooltip" list of the item's reward
// definition, each tip's body expanded for the local player of slot 0. The
// view is active only while the widget shows at least one tip. Frame thread
// only.
#include "Client/Views/Store/StoreItemData.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class RewardsDetailItem : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Store/RewardsDetailItem.xaml";
    // The tip slots the layout declares.
    static constexpr uint32_t kTipSlots = 3;

    struct Tip {
        Kiv::Base::WString mTitle;
        Kiv::Base::WString mText;
        Kiv::Base::String mIconAtlas;
        Kiv::Base::String mIconName;
    };

    RewardsDetailItem();

    // Forgets every tip and hides the three slots.
    void clearTips();
    // Appends the tip and publishes every tip again.
    void addTip(const Kiv::Base::WString& title, const Kiv::Base::WString& text, const Kiv::Base::String& iconAtlas,
                const Kiv::Base::String& iconName);
    // Publishes every tip (a tip past the layout's slots writes names the
    // layout does not declare).
    void refreshTips();
    // After the document was instantiated again: every tip again.
    void onDocumentReloaded() { refreshTips(); }

    const Kiv::Base::Array<Tip>& tips() const { return mTips; }

protected:
    void onAfterReload() override { onDocumentReloaded(); }

private:
    Kiv::Base::Array<Tip> mTips;
};

class RewardsDetailWidget : public Kiv::Composite::LayoutNode {
public:
    // The view's layout flags and its alignment in the widget.
    static constexpr uint16_t kViewLayoutFlags = 0x1847;

    RewardsDetailWidget();
    ~RewardsDetailWidget() override;
    RewardsDetailWidget(const RewardsDetailWidget&) = delete;
    RewardsDetailWidget& operator=(const RewardsDetailWidget&) = delete;

    // Keeps the context (never read) and a copy of the item, activates the
    // view and fills the tips; without a tip the view is deactivated again.
    void showItem(void* context, const StoreItemData& item);
    // Forgets the context and deactivates the view; the item and its tips
    // stay.
    void hide();
    // The tips of the kept item's definition; deactivates the view when
    // there is none, never activates it.
    void refreshTips();

    // Whether the view is active (the widget shows its tips).
    bool isShowing() const;
    RewardsDetailItem& item() { return *mpView; }
    void* context() const { return mpContext; }
    const StoreItemData& shownItem() const { return mItem; }

private:
    void setViewActive(bool on);

    RewardsDetailItem* mpView = nullptr;
    void* mpContext = nullptr;
    StoreItemData mItem;
};

} // namespace Kiv::Solvane
