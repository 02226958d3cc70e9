/*
 * Builds a bar out of two nested layouts, one placing a row node in the bar and one placing the
 * tab buttons in that row, and tracks which button is on. Selection runs in a loop: selectTab only
 * turns a button on, the toggle group announces it, and onGroupSelectItem then stores the index
 * and tells listeners and callbacks. A tab is held in mButtons, in the group, in the row's layout
 * and as a child of the row, so adding and clearing must keep these in step. The index in mButtons
 * is the tab's index everywhere.
 */
#include "KivUI/Controls/TabBar.h"

#include "KivBase/Log/Log.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

// Toggleable is not itself a layout node, so this casts across to the button's node side; null
// when the object has none.
C::LayoutNode* nodeOf(Toggleable* tab) { return dynamic_cast<C::LayoutNode*>(tab); }

} // namespace

TabBar::Styles& TabBar::styles()
{
    static Styles sStyles;
    return sStyles;
}

// Both layouts may be null, so each use is checked and the row is then still added as a plain
// child. The listener sits on the group, not on the single buttons, so later tabs need no binding
// of their own.
TabBar::TabBar()
{
    setLayoutFlags(0x1800);
    mpBarLayout = C::LayoutBox::createHorizontal();
    if (mpBarLayout)
        setLayout(mpBarLayout);
    mpRow = new C::LayoutNode;
    mpRow->setFlag(C::kNodeOwnedByParent, true);
    if (mpBarLayout) {
        mpBarLayout->addNode(mpRow, C::ALIGN_CENTER);
        // The item just added is the last one.
        mpRowItem = mpBarLayout->getItemAt(mpBarLayout->getItemCount() - 1);
    }
    // Adds the row only if the layout has not already made it a child of the bar.
    if (mpRow->mpParent != this)
        addChild(mpRow, true);
    mpRowLayout = C::LayoutBox::createHorizontal();
    if (mpRowLayout)
        mpRow->setLayout(mpRowLayout);
    setDirection(HORIZONTAL);
    bindListener<&EVENT_SELECT, &TabBar::onGroupSelectItem>(mGroup, EVENT_SELECT_ITEM, this);
    setSize(400.0f, 100.0f);
}

TabBar::~TabBar()
{
    // The layout's items go here, so the pointer to the row's item is dropped with them.
    if (mpBarLayout)
        mpBarLayout->clear();
    mpRowItem = nullptr;
    mCallbacks.release();
    // The buttons go with the row after the group; they must not call it.
    mGroup.clear();
    mButtons.release();
}

const TabBarStyle* TabBar::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

// Without a style, margins, button styles and spacing stay as they were.
void TabBar::refreshState()
{
    Image::refreshState();
    const TabBarStyle* style = currentStateStyle();
    if (!style)
        return;
    if (mpBarLayout)
        mpBarLayout->setPadding(std::max(style->mPadding, style->mPaddingLeft),
                                std::max(style->mPadding, style->mPaddingTop),
                                std::max(style->mPadding, style->mPaddingRight),
                                std::max(style->mPadding, style->mPaddingBottom));
    // Without a name of the bar's, each tab keeps the style it was made with.
    if (!style->mButtonStyle.empty())
        for (Toggleable* tab : mButtons)
            tab->setStyleName(style->mButtonStyle.c_str());
    if (mpRowLayout)
        mpRowLayout->setSpacing(style->mSpacing);
}

// Does not touch mSelectedIndex: that changes in onGroupSelectItem once the group reports the
// button. The test for a negative index has to come before the cast to unsigned.
void TabBar::selectTab(int32_t index, bool userInitiated)
{
    if (index < 0 || uint32_t(index) >= mButtons.count())
        return;
    mButtons[uint32_t(index)]->setToggled(true, userInitiated);
}

void TabBar::setTabEnabled(int32_t index, bool on)
{
    // The lookup runs before the sign test, but -1 becomes 4294967295, for which tab() returns
    // null.
    if (Toggleable* t = tab(uint32_t(index)); t && index >= 0)
        t->setEnabled(on);
}

bool TabBar::isTabEnabled(int32_t index) const
{
    const Toggleable* t = index >= 0 ? tab(uint32_t(index)) : nullptr;
    return t && t->isEnabled();
}

void TabBar::setTabAcceptsFocus(int32_t index, bool on)
{
    if (Toggleable* t = tab(uint32_t(index)); t && index >= 0)
        t->setAcceptsFocus(on);
}

// An unknown value returns before either layout is touched, so bar and row keep the same
// direction.
void TabBar::setDirection(Direction direction)
{
    C::LayoutBox::Direction boxDirection;
    if (direction == HORIZONTAL)
        boxDirection = C::LayoutBox::HORIZONTAL;
    else if (direction == VERTICAL)
        boxDirection = C::LayoutBox::VERTICAL;
    else
        return;
    if (mpBarLayout)
        mpBarLayout->setDirection(boxDirection);
    if (mpRowLayout)
        mpRowLayout->setDirection(boxDirection);
    if (mpRow)
        mpRow->invalidateLayout(false);
    invalidateLayout(false);
}

// Read from the bar's layout instead of a stored copy; without that layout the answer is
// HORIZONTAL.
TabBar::Direction TabBar::direction() const
{
    return mpBarLayout && mpBarLayout->getDirection() != C::LayoutBox::HORIZONTAL ? VERTICAL : HORIZONTAL;
}

void TabBar::onGroupSelectItem(C::Event& event)
{
    const auto& heard = static_cast<const SelectItemEvent&>(event);
    // Bit 0 of the data marks a tab being turned on. The turning off of the previous tab is
    // skipped, so one switch of tabs gives one report.
    if ((heard.data() & 1) == 0 || !heard.mpSender)
        return;
    int32_t index = -1;
    for (uint32_t i = 0; i < mButtons.count(); ++i) {
        // The sender is matched against each button's user data, not against the button pointer. A
        // sender that is no tab of this bar is ignored.
        if (mButtons[i]->getUserData() == heard.mpSender) {
            index = int32_t(i);
            break;
        }
    }
    if (index < 0)
        return;
    const int32_t previous = mSelectedIndex;
    // Stored before the event and the callbacks, so that a listener asking selectedIndex() gets
    // the new tab. The old index is kept for the changed flag: going from tab 2 to tab 0 passes 0
    // and true, selecting tab 0 again passes 0 and false.
    mSelectedIndex = int16_t(index);
    SelectItemEvent changed(EVENT_SELECTED_TAB_CHANGED, uint32_t(index), heard.isUserInitiated(), this, index);
    sendEvent(changed, true);
    // A callback may add or remove callbacks (itself too): the calls go to
    // the list as it was.
    Kiv::Base::Array<TabChangeCallback> callbacks;
    // A callback that cannot be copied is logged and misses this one report; the others still run.
    for (const TabChangeCallback& callback : mCallbacks)
        if (!callbacks.add(callback))
            KIV_LOG(Kiv::Base::kLogError, "TabBar: out of memory calling the tab-change callbacks");
    for (const TabChangeCallback& callback : callbacks)
        if (callback.mpInvoke)
            callback.mpInvoke(callback, index, index != previous);
}

Toggleable* TabBar::createTabButton(C::Node* parent, const Kiv::Base::WString& caption, const std::string& atlas,
                                    const std::string& region, const std::string& style)
{
    auto* button = new ToggleButton;
    button->C::Node::setFlag(C::kNodeOwnedByParent, true);
    if (parent)
        parent->addChild(button, true);
    button->setText(caption);
    if (!atlas.empty() && !region.empty())
        button->setIcon(atlas.c_str(), region.c_str());
    // The name points into the caller's string or the bar's style and is only used for the call
    // below. It stays null when neither names a style.
    const char* name = nullptr;
    if (!style.empty())
        name = style.c_str();
    else if (const TabBarStyle* own = currentStateStyle(); own && !own->mButtonStyle.empty())
        name = own->mButtonStyle.c_str();
    button->setStyleName(name);
    return button;
}

// The button is entered in mButtons before the group and before any selection, because
// onGroupSelectItem looks it up there.
Toggleable* TabBar::addTab(const Kiv::Base::WString& caption, const std::string& atlas, const std::string& region,
                           const std::string& style)
{
    Toggleable* tab = createTabButton(mpRow, caption, atlas, region, style);
    C::LayoutNode* node = nodeOf(tab);
    if (!tab || !node)
        return nullptr;
    tab->setTurnOnOnly(true);
    // Doubles the capacity, with at least one more place: 0 becomes 1, 4 becomes 8.
    if (!mButtons.reserve(std::max(mButtons.capacity() * 2, mButtons.count() + 1)) || !mButtons.add(tab)) {
        KIV_LOG(Kiv::Base::kLogError, "TabBar: out of memory adding a tab");
        // At this point the button is only a child of the row, not yet in the group or the layout,
        // so deleting the node is enough.
        C::deleteNode(node);
        return nullptr;
    }
    mGroup.add(tab, int32_t(mButtons.count() - 1));
    if (mpRowLayout)
        mpRowLayout->addNode(node, C::ALIGN_LEFT);
    // With nothing selected, tab 0 is turned on as a change not made by the user. The previous
    // index is then -1, so callbacks see changed as true.
    if (mSelectedIndex < 0)
        selectTab(0, false);
    return tab;
}

// The group is emptied first, so it no longer refers to buttons that are on their way out.
// tabCount() is 0 on return even though the buttons still exist until the deferred release. The
// function itself reports no selection change.
void TabBar::clearTabs()
{
    mGroup.clear();
    mSelectedIndex = -1;
    if (mpRowLayout)
        mpRowLayout->clear();
    // A tab may be in the middle of its own tap: the buttons go at the next
    // update.
    for (Toggleable* tab : mButtons)
        if (C::LayoutNode* node = nodeOf(tab))
            node->releaseDeferred();
    mButtons.clear();
    if (mpRow)
        mpRow->invalidateLayout(false);
}

void TabBar::addTabChangeCallback(const TabChangeCallback& callback)
{
    // Equality covers the data words too, so the same invoker with other data counts as a new
    // callback.
    for (const TabChangeCallback& known : mCallbacks)
        if (known == callback)
            return;
    if (!mCallbacks.add(callback))
        KIV_LOG(Kiv::Base::kLogError, "TabBar: out of memory adding a tab-change callback");
}

// Stopping at the first match is enough, since adding keeps equal callbacks out. An unknown
// callback changes nothing.
void TabBar::removeTabChangeCallback(const TabChangeCallback& callback)
{
    for (uint32_t i = 0; i < mCallbacks.count(); ++i) {
        if (mCallbacks[i] == callback) {
            mCallbacks.eraseAt(i);
            return;
        }
    }
}

} // namespace Kiv::UI
