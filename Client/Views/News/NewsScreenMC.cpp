/*
 * Keeps a private copy of the news entries with the index of the shown one, and steers the view
 * from it. A reload empties the view, adds the entries again and shows the first. Paging only
 * moves the index and selects that row; the detail is filled once the view reports the selection
 * back through showItem, which also marks the entry read.
 */
#include "Client/Views/News/NewsScreenMC.h"

#include "Client/App/HostHooks.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/Screens/FlatScreenMC.h"

#include <algorithm>
#include <memory>

namespace Kiv::Solvane {

NewsScreenMC::NewsScreenMC()
{
    auto view = std::make_unique<NewsScreenVC>();
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    publishScreenEnter(kAnalyticsName);
    reload();
    mpView->markRead(0);
}

NewsScreenMC::~NewsScreenMC()
{
    publishScreenClosed(kAnalyticsName);
    // The base class still holds the view after this body, so its handlers and poll must find no
    // owner.
    mpView->setOwner(nullptr);
}

void NewsScreenMC::back()
{
    if (Kiv::Composite::LayoutNode* node = mpView->getView())
        requestScreen(node, OutOfGameScreen::Back, nullptr);
}

void NewsScreenMC::showItem(int32_t index)
{
    if (index < 0 || uint32_t(index) >= mItems.size())
        return;
    mCurrent = uint32_t(index);
    const NewsEntry& entry = mItems[mCurrent];
    mpView->showDetail(entry.mTitle, entry.mContent);
    NewsModel::markRead(entry.mId);
    mItems[mCurrent].mbRead = 1;
    mpView->markRead(mCurrent);
    traceLine("news item %u shown", unsigned(mCurrent));
}

void NewsScreenMC::next()
{
    // With three entries, index 2 stays at min(3, 2) = 2; the check keeps size - 1 from wrapping
    // when there are none.
    if (!mItems.empty())
        mCurrent = std::min(mCurrent + 1, uint32_t(mItems.size()) - 1);
    mpView->selectItem(mCurrent);
}

void NewsScreenMC::previous()
{
    mCurrent = mCurrent > 0 ? mCurrent - 1 : 0;
    mpView->selectItem(mCurrent);
}

void NewsScreenMC::reload()
{
    mCurrent = 0;
    const std::vector<NewsEntry>* entries = NewsModel::getEntryArray();
    mItems = entries ? *entries : std::vector<NewsEntry>();
    mpView->clearItems();
    for (const NewsEntry& entry : mItems)
        mpView->addItem(entry);
    // The first entry is shown whether or not its toggle's group reports
    // its first selection.
    if (!mItems.empty())
        showItem(0);
}

} // namespace Kiv::Solvane
