/*
 * Keeps a list of screen records in step with a tab bar and shows the screen whose tab is
 * selected. Control runs through the bar: selectScreen only selects a tab, the bar's event reaches
 * onSelectedTabChanged, and showScreen then does the switch and records the new index. Inserting a
 * screen goes through setTabBar(nullptr) and fillTabs, which make the tabs anew from mScreens.
 * mCurrentScreen and mbFillingTabs tie the two paths together, so that a refill around a shown
 * screen is not taken for a screen change.
 */
#include "KivUI/Controls/TabNavigator.h"

#include "KivBase/Log/Log.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/Toggleable.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

// The active flag and the visibility change together, so a hidden screen is inactive as well.
void setShown(C::Node* node, bool on)
{
    node->setFlag(C::kNodeActive, on);
    setNodeVisible(node, on);
}

} // namespace

TabNavigator::Styles& TabNavigator::styles()
{
    static Styles sStyles;
    return sStyles;
}

TabNavigator::TabNavigator()
{
    mContent.setLayoutFlags(0x1877);
    mpContentLayout = C::LayoutStacked::create();
    if (mpContentLayout)
        mContent.setLayout(mpContentLayout);
    setLayoutFlags(0x1877);
    setSize(800.0f, 800.0f);
    mpOwnLayout = C::LayoutBox::create();
    if (mpOwnLayout) {
        setLayout(mpOwnLayout);
        mpOwnLayout->addNode(&mContent, 1, C::ALIGN_CENTER);
    }
    // Covers the case where no box could be created and so nothing has given mContent a parent
    // yet.
    if (mContent.mpParent != this)
        addChild(&mContent, true);
    // Must follow the box's setup: with no bar supplied, this creates the navigator's own bar and
    // inserts it at position 0, ahead of mContent.
    setTabBar(nullptr);
    setTabBarPosition(TOP);
}

TabNavigator::~TabNavigator()
{
    // A bar of the caller's outlives the navigator: it must not call it.
    if (mpTabBar && mbSuppliedBar)
        mpTabBar->removeListeners(EVENT_SELECTED_TAB_CHANGED, this);
    mScreens.release();
    // mContent is a member, not a heap child, so it leaves the tree before the base destructor
    // runs.
    mContent.removeFromParent(false);
}

const TabNavigatorStyle* TabNavigator::stateStyle(uint8_t state) const
{
    // Null means no style applies; callers such as refreshState and showScreen test for it.
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void TabNavigator::refreshState()
{
    Image::refreshState();
    const TabNavigatorStyle* style = currentStateStyle();
    if (!style)
        return;
    mTabBarStyleName = style->mTabBarStyle;
    applyTabBarStyle();
    // With a uniform padding of 10, a left value of 16 gives 16, while a top value of 4 still
    // gives 10.
    if (mpOwnLayout)
        mpOwnLayout->setPadding(std::max(style->mPadding, style->mPaddingLeft),
                                std::max(style->mPadding, style->mPaddingTop),
                                std::max(style->mPadding, style->mPaddingRight),
                                std::max(style->mPadding, style->mPaddingBottom));
}

void TabNavigator::applyTabBarStyle()
{
    if (!mpTabBar)
        return;
    // A bar that already has a style id keeps it as long as the navigator's style name is the
    // default one. Any other name replaces the id with its hash.
    if (mpTabBar->mStyleId != 0 && mTabBarStyleName == kTabBarStyleName)
        return;
    mpTabBar->setStyleId(mTabBarStyleName.empty() ? 0 : Kiv::Base::hashFnv1a(mTabBarStyleName.c_str()));
}

void TabNavigator::setTabBar(TabBar* bar)
{
    // Null while the caller's bar is in use does not bring back an own bar: the supplied one stays
    // and only its tabs are rebuilt. insertScreen relies on this to refresh whichever bar is in
    // use.
    if (!bar && mbSuppliedBar && mpTabBar) {
        mpTabBar->clearTabs();
        fillTabs();
        return;
    }
    if (bar && bar == mpTabBar)
        return;
    if (TabBar* previous = mpTabBar) {
        // Cleared before the old bar is taken apart, so code reached from the steps below finds no
        // current bar instead of the one that is leaving.
        mpTabBar = nullptr;
        if (mpOwnLayout)
            mpOwnLayout->removeNode(previous);
        previous->removeListeners(EVENT_SELECTED_TAB_CHANGED, this);
        // A bar of the navigator's own may be in the middle of its own tap:
        // it goes at the next update. A bar of the caller's stays theirs.
        if (!mbSuppliedBar)
            previous->releaseDeferred();
    }
    // Updated only after the old bar is dealt with, because the release above needs to know who
    // owned that one.
    mbSuppliedBar = bar ? 1 : 0;
    if (bar) {
        // A supplied bar is neither parented nor added to the box here; only the navigator's own
        // bar is.
        mpTabBar = bar;
    } else {
        mpTabBar = new TabBar;
        mpTabBar->C::Node::setFlag(C::kNodeOwnedByParent, true);
        addChild(mpTabBar, false);
        if (mpOwnLayout)
            mpOwnLayout->insertNode(0, mpTabBar, 0, C::ALIGN_CENTER);
    }
    // Bound before fillTabs, since the selection of the first tab has to arrive at
    // onSelectedTabChanged for the first screen to appear.
    bindListener<&EVENT_SELECT, &TabNavigator::onSelectedTabChanged>(*mpTabBar, EVENT_SELECTED_TAB_CHANGED, this);
    applyTabBarStyle();
    setTabBarPosition(TabBarPosition(mTabBarPosition));
    fillTabs();
}

void TabNavigator::fillTabs()
{
    if (!mpTabBar || mScreens.empty())
        return;
    // With a screen shown, the tabs made anew must not switch away from it
    // and back: their selections are not screen changes. Without one, the
    // first tab's selection shows the first screen.
    const int32_t shown = mCurrentScreen;
    // False for the initial -1 and for an index past the end. With 3 screens, 0 to 2 keep the
    // shown screen.
    const bool keepShown = shown >= 0 && uint32_t(shown) < mScreens.count();
    mbFillingTabs = keepShown;
    for (uint32_t i = 0; i < mScreens.count(); ++i) {
        // A tab's own events may change the screens: read the record anew.
        const Screen& screen = mScreens[i];
        const bool enabled = screen.mbEnabled != 0;
        Toggleable* tab = mpTabBar->addTab(screen.mTitle, screen.mIconAtlas, screen.mIconRegion, screen.mTabStyle);
        if (C::Node* node = tab ? tab->getUserData() : nullptr)
            setNodeVisible(node, enabled);
    }
    // Done while mbFillingTabs is still set, so putting the selection back on the shown screen's
    // tab sends no screen events.
    if (keepShown)
        mpTabBar->selectTab(shown, false);
    mbFillingTabs = false;
}

void TabNavigator::setTabBarPosition(TabBarPosition position)
{
    mTabBarPosition = position;
    C::LayoutBox::Direction own;
    TabBar::Direction barDirection;
    // The navigator's own bar is item 0 of the box, so the direction alone decides its side:
    // RIGHT_TO_LEFT puts item 0 at the right edge without reordering any node. The tabs run along
    // that side, vertical for left and right, horizontal for top and bottom.
    switch (position) {
    case LEFT:
        own = C::LayoutBox::LEFT_TO_RIGHT;
        barDirection = TabBar::VERTICAL;
        break;
    case TOP:
        own = C::LayoutBox::TOP_TO_BOTTOM;
        barDirection = TabBar::HORIZONTAL;
        break;
    case RIGHT:
        own = C::LayoutBox::RIGHT_TO_LEFT;
        barDirection = TabBar::VERTICAL;
        break;
    case BOTTOM:
        own = C::LayoutBox::BOTTOM_TO_TOP;
        barDirection = TabBar::HORIZONTAL;
        break;
    default:
        return;
    }
    if (mpOwnLayout)
        mpOwnLayout->setDirection(own);
    if (mpTabBar)
        mpTabBar->setDirection(barDirection);
    invalidateLayout(false);
}

void TabNavigator::addScreen(const uint32_t* id, const Screen& screen, bool enabled)
{
    insertScreen(id, screen, -1, enabled);
}

void TabNavigator::insertScreen(const uint32_t* id, const Screen& screen, int32_t index, bool enabled)
{
    // The navigator, or one of its ancestors, cannot be one of its screens.
    for (const C::Node* node = this; node && screen.mpNode; node = node->mpParent) {
        if (node == screen.mpNode || screen.mpNode == &mContent) {
            KIV_LOG(Kiv::Base::kLogError, "TabNavigator: a screen that holds the navigator is refused");
            return;
        }
    }
    // Works on a copy: the id and enabled arguments override whatever the caller's record holds in
    // those fields.
    Screen record = screen;
    record.mId = id ? *id : 0;
    record.mbEnabled = enabled ? 1 : 0;
    // An index past the end (or below -1) appends, as -1 does.
    const uint32_t at = index < 0 || uint32_t(index) > mScreens.count() ? mScreens.count() : uint32_t(index);
    if (!mScreens.insertAt(at, std::move(record))) {
        KIV_LOG(Kiv::Base::kLogError, "TabNavigator: out of memory adding a screen");
        return;
    }
    // The shown screen keeps its place in the tab order.
    if (mCurrentScreen >= 0 && at <= uint32_t(mCurrentScreen))
        ++mCurrentScreen;
    if (C::LayoutNode* node = screen.mpNode) {
        if (node->mpParent != &mContent)
            node->removeFromParent(true);
        if (mpContentLayout)
            mpContentLayout->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        if (node->mpParent != &mContent)
            mContent.addChild(node, true);
        // Joins hidden; showScreen reveals it once its tab is selected.
        setShown(node, false);
    }
    setTabBar(nullptr);
}

C::LayoutNode* TabNavigator::selectScreen(int32_t index)
{
    if (index < 0 || uint32_t(index) >= mScreens.count())
        return nullptr;
    // The switch itself happens in onSelectedTabChanged when the bar reports the selection. The
    // result can still be null for a valid index whose record has no node.
    if (mpTabBar)
        mpTabBar->selectTab(index, false);
    return screenNode(index);
}

void TabNavigator::clearScreens(bool freeStorage)
{
    // The nodes go first, since screenNode needs both the records and the content layout to find
    // them.
    for (uint32_t i = 0; i < mScreens.count(); ++i) {
        if (C::LayoutNode* node = screenNode(int32_t(i))) {
            if (mpContentLayout)
                mpContentLayout->removeNode(node);
            node->removeFromParent(true);
        }
    }
    if (freeStorage)
        mScreens.release();
    else
        mScreens.clear();
    // Reset before the bar is cleared. A selection event sent meanwhile finds a screen count of 0
    // and is dropped by the range test in onSelectedTabChanged.
    mCurrentScreen = -1;
    if (mpTabBar)
        mpTabBar->clearTabs();
    invalidateLayout(false);
}

C::LayoutNode* TabNavigator::screenNode(int32_t index) const
{
    if (index < 0 || uint32_t(index) >= mScreens.count())
        return nullptr;
    // The pointer is only compared with the layout's items, never followed, so a record whose node
    // is gone simply yields null.
    C::LayoutNode* node = mScreens[uint32_t(index)].mpNode;
    if (!node || !mpContentLayout)
        return nullptr;
    // A screen that was destroyed has left the content's layout.
    for (uint32_t i = 0; i < mpContentLayout->getItemCount(); ++i)
        if (mpContentLayout->getItemAt(i)->getNode() == node)
            return node;
    return nullptr;
}

void TabNavigator::onSelectedTabChanged(C::Event& event)
{
    // Selections made by fillTabs around a shown screen end here, before either screen is told
    // anything.
    if (mbFillingTabs)
        return;
    const auto& changed = static_cast<const SelectItemEvent&>(event);
    const int32_t count = int32_t(mScreens.count());
    const int32_t a = int32_t(changed.data());
    // A supplied bar may hold more tabs than there are screens.
    if (a < 0 || a >= count)
        return;
    const bool user = changed.isUserInitiated();
    const int32_t b = mCurrentScreen;
    if (b != a) {
        const int32_t shown = std::clamp(b, 0, count - 1);
        if (C::LayoutNode* node = screenNode(shown)) {
            SelectItemEvent deselected(EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED, 0, user, nullptr, shown);
            node->sendEvent(deselected, false);
        }
    }
    if (C::LayoutNode* node = screenNode(a)) {
        // The data word is 1 when the tab of the screen already shown is selected again, and 0 for
        // a real change. In the first case showScreen then returns at once, so this event is the
        // only sign of the repeated tap.
        SelectItemEvent selected(EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED, b == a ? 1 : 0, user, nullptr, a);
        node->sendEvent(selected, false);
    }
    showScreen(a, user);
}

void TabNavigator::showScreen(int32_t index, bool userInitiated)
{
    if (index == mCurrentScreen || index < 0 || uint32_t(index) >= mScreens.count())
        return;
    C::LayoutNode* oldNode = screenNode(mCurrentScreen);
    C::LayoutNode* newNode = screenNode(index);
    // The navigator's own transition comes first and the current state's style is the fallback. It
    // is a copy, so replacing mTransition during the switch does not alter the record in use.
    ScreenTransition transition = mTransition;
    if (!transition)
        if (const TabNavigatorStyle* style = currentStateStyle())
            transition = style->mTransition;
    // A transition needs both nodes. The first screen shown, or a tab without a node on either
    // side, takes the plain path.
    if (oldNode && newNode && transition) {
        setShown(oldNode, true);
        setShown(newNode, true);
        // On this path the navigator sends no background or foreground event and does not hide the
        // old screen; the invoker has that part.
        transition.mpInvoke(transition, oldNode, newNode);
    } else {
        if (oldNode) {
            setShown(oldNode, false);
            C::Event background(EVENT_BACKGROUND);
            oldNode->sendEvent(background, false);
        }
        if (newNode) {
            setShown(newNode, true);
            C::Event foreground(EVENT_FOREGROUND);
            newNode->sendEvent(foreground, false);
            newNode->arrangeChildren();
        }
    }
    mCurrentScreen = index;
    // The count is tested again because the transition or a listener above may have removed
    // screens; the id is then 0.
    const uint32_t id = uint32_t(index) < mScreens.count() ? mScreens[uint32_t(index)].mId : 0;
    SelectItemEvent screenChanged(EVENT_TAB_NAVIGATOR_SCREEN_CHANGED, id, userInitiated, this, -1);
    sendEvent(screenChanged, true);
    invalidateLayout(false);
}

} // namespace Kiv::UI
