#include "Client/Views/Store/RewardsDetailWidget.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUIML/Core/CoreTypes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

template <class T>
void publishValue(Kiv::UI::ViewController& view, const char* format, uint32_t index, const T& value)
{
    char name[32];
    std::snprintf(name, sizeof name, format, unsigned(index));
    view.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

} // namespace

RewardsDetailItem::RewardsDetailItem()
{
    setLayout(kLayoutPath);
    clear();
}

void RewardsDetailItem::add(const RewardTip& tip)
{
    mTips.push_back(tip);
    if (mTips.size() <= kTipSlots)
        publish(uint32_t(mTips.size() - 1));
}

void RewardsDetailItem::clear()
{
    mTips.clear();
    if (!document())
        return;
    for (uint32_t i = 0; i < kTipSlots; ++i)
        publishValue(*this, "TipVisible%u", i, false);
}

void RewardsDetailItem::publish(uint32_t index)
{
    if (!document())
        return;
    const RewardTip& tip = mTips[index];
    publishValue(*this, "TipVisible%u", index, true);
    publishValue(*this, "TipTitle%u", index, tip.mTitle);
    publishValue(*this, "TipTitleVisible%u", index, !tip.mTitle.isEmpty());
    publishValue(*this, "TipDesc%u", index, tip.mDescription);
    publishValue(*this, "TipIconVisible%u", index, !tip.mAtlas.empty() && !tip.mIcon.empty());
    publishValue(*this, "TipIconSource%u", index, tip.mAtlas + ":" + tip.mIcon);
}

std::vector<RewardTip> rewardDescriptionTips(const RewardDefinitionView& reward)
{
    std::vector<RewardTip> tips;
    const char* id = reward.descriptionId();
    if (!id || !*id)
        return tips;
    Kiv::Base::String text;
    Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(id)).toString(text);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            tips.push_back({Kiv::Base::WString(), Kiv::Base::WString(text.substr(start, end - start).c_str()), "", ""});
        start = end + 1;
    }
    return tips;
}

RewardsDetailWidget::RewardsDetailWidget()
{
    mpItem = new RewardsDetailItem();
    C::LayoutNode* view = mpItem->getView();
    view->setFlag(C::kNodeOwnedByParent, true);
    // The view frees the item once it belongs to the tree.
    mpItem->giveToView();
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        setLayout(stack);
        stack->addNode(view, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    }
    if (view->mpParent != this)
        addChild(view, true);
    // The detail view stays hidden too: a layout that places the panel
    // shows its node, and the panel must still show nothing until shown.
    hide();
}

RewardsDetailWidget::~RewardsDetailWidget() = default;

void RewardsDetailWidget::show(const RewardDefinitionView& reward) { showTips(rewardDescriptionTips(reward)); }

void RewardsDetailWidget::showTips(const std::vector<RewardTip>& tips)
{
    setFlag(C::kNodeVisible, true);
    mpItem->getView()->setFlag(C::kNodeVisible, true);
    mpItem->clear();
    for (const RewardTip& tip : tips)
        mpItem->add(tip);
    if (mpItem->tips().empty())
        hide();
}

void RewardsDetailWidget::hide()
{
    setFlag(C::kNodeVisible, false);
    mpItem->getView()->setFlag(C::kNodeVisible, false);
}

} // namespace Kiv::Solvane
