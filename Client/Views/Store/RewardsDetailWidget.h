#pragma once
// The details of a reward (also the tooltip's panel): a layout node holding
// one RewardsDetailItem, a view of "build://UI/Layouts/Store/RewardsDetailItem.xaml",
// as its only item; hidden and empty until shown. The item keeps up to
// three tips (title, description, atlas, icon) and publishes for each index
// i "TipVisible<i>", "TipTitle<i>", "TipTitleVisible<i>" (a title),
// "TipDesc<i>", "TipIconVisible<i>" (an atlas and an icon) and
// "TipIconSource<i>" ("atlas:icon"); clearing hides the three. Frame
// thread only.
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/ViewController.h"

#include <vector>

namespace Kiv::Solvane {

struct RewardTip {
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mDescription;
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
};

class RewardsDetailItem : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Store/RewardsDetailItem.xaml";
    static constexpr uint32_t kTipSlots = 3;

    RewardsDetailItem();
    // Adds the tip and publishes it; beyond the three slots it is kept
    // but not shown.
    void add(const RewardTip& tip);
    // Forgets the tips and hides the three slots.
    void clear();
    const std::vector<RewardTip>& tips() const { return mTips; }

private:
    void publish(uint32_t index);

    std::vector<RewardTip> mTips;
};

// The lines a reward's description gives: its localised description text,
// one tip per non-empty line (a description without a title or icon).
std::vector<RewardTip> rewardDescriptionTips(const RewardDefinitionView& reward);

class RewardsDetailWidget : public Kiv::Composite::LayoutNode {
public:
    RewardsDetailWidget();
    ~RewardsDetailWidget() override;
    RewardsDetailWidget(const RewardsDetailWidget&) = delete;
    RewardsDetailWidget& operator=(const RewardsDetailWidget&) = delete;

    // Shows the reward's tips; hides again when it gives none.
    void show(const RewardDefinitionView& reward);
    void showTips(const std::vector<RewardTip>& tips);
    void hide();

    RewardsDetailItem& item() { return *mpItem; }

private:
    RewardsDetailItem* mpItem = nullptr;
};

} // namespace Kiv::Solvane
