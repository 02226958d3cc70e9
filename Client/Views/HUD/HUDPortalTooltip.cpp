#include "Client/Views/HUD/HUDPortalTooltip.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNodeItem.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

HUDPortalTooltip::HUDPortalTooltip() : InputDevicePushButton(kLayoutPath, 0xFF40A0FFu, 420, 160)
{
    activate(&mController);
}

HUDPortalTooltip::~HUDPortalTooltip() { releaseRows(); }

void HUDPortalTooltip::releaseRows()
{
    // Without rows the list is not looked at: an owner tearing its tree
    // down may have let the list's items go already.
    if (mRewardRows.empty())
        return;
    // The list lets go of the rows' views before they are deleted.
    const uint32_t listName = Kiv::Base::hashFnv1a(kRewardListName);
    if (C::Layout* list = mController.findNamedEntry(&listName))
        list->clear();
    deleteRows();
}

void HUDPortalTooltip::deleteRows()
{
    for (uint32_t i = 0; i < mRewardRows.count(); ++i)
        delete mRewardRows[i];
    mRewardRows.clear();
}

void HUDPortalTooltip::setHeader(const Kiv::Base::WString& text)
{
    mHeader = text;
    push("Header", text);
    setHeaderVisible(!text.isEmpty());
}

void HUDPortalTooltip::setHeaderVisible(bool on)
{
    mbHeaderVisible = on;
    push("HeaderVisible", on);
}

void HUDPortalTooltip::setRewards(const Kiv::Base::Array<Kiv::Base::WString>& rewards)
{
    Kiv::Base::Array<Kiv::Base::String> urls;
    urls.reserve(rewards.count());
    for (uint32_t i = 0; i < rewards.count(); ++i)
        urls.add(rewards[i].str());
    setRewards(urls);
}

void HUDPortalTooltip::setRewards(const Kiv::Base::Array<Kiv::Base::String>& urls)
{
    mRewardCount = urls.count();
    ++mRewardLists;
    const uint32_t listName = Kiv::Base::hashFnv1a(kRewardListName);
    C::Layout* list = mController.findNamedEntry(&listName);
    if (!list)
        return;
    // The list's items go first: they stand for the rows' views.
    list->clear();
    deleteRows();
    push("RewardsNotEmpty", urls.count() != 0);
    for (uint32_t i = 0; i < urls.count(); ++i) {
        auto* row = new HUDPortalTooltipReward();
        row->setLayout(HUDPortalTooltipReward::kLayoutPath);
        Kiv::UI::ControllerView* view = row->getView();
        // The tooltip deletes its rows; the list's owner must not.
        view->setFlag(C::kNodeOwnedByParent, false);
        if (row->document())
            row->setValue(HUDPortalTooltipReward::kIconValue, &urls[i], Kiv::RTTI::typeOf<Kiv::Base::String>());
        list->addItem(C::LayoutNodeItem::create(view, 0, 0));
        mRewardRows.add(row);
    }
    list->requestArrange();
}

} // namespace Kiv::Solvane
