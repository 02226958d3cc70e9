/*
 * Turns pointer presses on items into clicks, and clicks into a selection. A ListItem tracks one
 * press from onPress to onRelease and sends a command click; the listener that List::add put on
 * the control passes it through onClick to onItemClick, which applies the selection mode.
 * setItemSelected then updates the item's flag and sends the list's own event. The list keeps its
 * entries in the order they were added, and keeps a spacer as the last node of the content layout.
 */
#include "KivUI/Controls/List.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace C = Kiv::Composite;

void ListPadding::applyTo(C::Layout& layout) const
{
    // With a uniform padding of 8, a left value of 12 gives 12 and a top value of 3 gives 8.
    layout.setPadding(std::max(mPadding, mPaddingLeft), std::max(mPadding, mPaddingTop),
                      std::max(mPadding, mPaddingRight), std::max(mPadding, mPaddingBottom));
}

// List item.

ListItem::Styles& ListItem::styles()
{
    static Styles sStyles;
    return sStyles;
}

ListItem::ListItem()
{
    setLayoutFlags(0x1801);
    addChild(&mTextNode, true);
    // Hidden until setText brings a text that is not empty.
    setNodeVisible(&mTextNode, false);
    Node::setFlag(C::kNodeHittable, true);
    // Mouse and touch share the same handlers, which tell pointers apart by the event's source.
    bindListener<&Kiv::UI::EVENT_MOUSE, &ListItem::onPress>(*this, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ListItem::onPress>(*this, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ListItem::onRelease>(*this, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ListItem::onRelease>(*this, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_FOCUS, &ListItem::onFocusKill>(*this, Kiv::UI::EVENT_FOCUS_KILL, this);
    if (C::LayoutBox* box = C::LayoutBox::createHorizontal()) {
        setLayout(box);
        box->addNode(&mTextNode, C::ALIGN_LEFT);
    }
    setSize(100.0f, 50.0f);
    refreshVisualState();
}

ListItem::~ListItem() { mTextNode.removeFromParent(false); }

const ListItemStyleState* ListItem::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void ListItem::refreshState()
{
    Image::refreshState();
    const ListItemStyleState* style = stateStyle(getState());
    if (!style)
        return;
    if (mpLayout)
        style->mPadding.applyTo(*mpLayout);
    // A zero leaves the item's current minimum alone, so one set by an earlier state stays in
    // force.
    if (style->mMinWidth != 0)
        mMinWidth = style->mMinWidth;
    if (style->mMinHeight != 0)
        mMinHeight = style->mMinHeight;
    if (style->mText.hasFont())
        mTextNode.setFontAndColor(style->mText.mFont, style->mText.mTextColour);
    else
        mTextNode.setColor(style->mText.mTextColour);
}

void ListItem::setSelected(bool on)
{
    if (mbSelected == on)
        return;
    mbSelected = on;
    // The hook runs with the new flag already stored but before the visual state follows it.
    onSelectionChanged();
    refreshVisualState();
}

void ListItem::refreshVisualState()
{
    const uint8_t disabled = mbEnabled ? 0 : 1;
    // A pressed item shows the selected look. Pressed and enabled gives 2, selected and disabled
    // 3, and an idle item 0 or 1.
    setState((mbSelected || mbPressed) ? uint8_t(kItemSelected + disabled) : disabled, 1);
}

void ListItem::setEnabled(bool on)
{
    if (mbEnabled == on)
        return;
    mbEnabled = on;
    refreshVisualState();
}

void ListItem::setText(const Kiv::Base::WString& text)
{
    mTextNode.setText(text);
    setNodeVisible(&mTextNode, text.length() != 0);
    setSizePair2(sizeHint());
}

void ListItem::onPress(C::Event& event)
{
    if (!mbEnabled)
        return;
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    // The capture brings the release here even when the pointer has left the item, and onRelease
    // accepts only the pointer that holds it.
    C::setPointerCapture(pointer.mpSource, this);
    mpPressPointer = pointer.mpSource;
    mbPressed = true;
    refreshVisualState();
}

void ListItem::onRelease(C::Event& event)
{
    if (!mbEnabled)
        return;
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    // Skips a release whose press began elsewhere and was dragged over this item.
    if (!pointer.mpSource || C::getPointerOfNode(this) != pointer.mpSource)
        return;
    const Kiv::Math::Vector2 point{std::round(pointer.mX), std::round(pointer.mY)};
    // The press ends before the click goes out, so a listener that moves the
    // item finds it idle.
    const bool inside = hitTest(point, true) != nullptr;
    mpPressPointer = nullptr;
    mbPressed = false;
    // A release outside the item ends the press without a click. Listeners must leave the item
    // alive, as its capture and visual state are still updated afterwards.
    if (inside) {
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, 0);
        sendEvent(click, true);
    }
    C::releasePointerCapture(pointer.mpSource);
    refreshVisualState();
}

void ListItem::onFocusKill(C::Event& event)
{
    if (!mbEnabled)
        return;
    const auto& focus = static_cast<const C::FocusEvent&>(event);
    // Only the pointer that started the press can cancel it, and cancelling sends no click.
    if (!mpPressPointer || mpPressPointer != focus.mpSource)
        return;
    mpPressPointer = nullptr;
    mbPressed = false;
    refreshVisualState();
}

// List.

namespace {

void onClick(uint64_t stored, C::Event&, uint64_t control)
{
    // Both integers are pointers packed by List::add: the list itself, and the control as a
    // LayoutNode.
    reinterpret_cast<List*>(uintptr_t(stored))->onItemClick(reinterpret_cast<C::LayoutNode*>(uintptr_t(control)));
}

// The selected flag of the controls the list can select.
ListItem* asItem(C::LayoutNode* control) { return dynamic_cast<ListItem*>(control); }

} // namespace

List::Styles& List::styles()
{
    static Styles sStyles;
    return sStyles;
}

List::List()
{
    setResizeMode(ImageStyle::FIXED);
    setLayoutFlags(0x1877);
    if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
        setLayout(box);
        box->addNode(&mScrollView, C::ALIGN_LEFT);
    }
    // Also covers the case where no box could be created; the parent test keeps the view from
    // being added twice.
    if (mScrollView.mpParent != this)
        addChild(&mScrollView, true);
    mpContentLayout = C::LayoutBox::createVertical();
    mScrollView.setContentLayout(mpContentLayout);
    mScrollView.setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_ALWAYS_ON);
    mScrollView.mContentLayoutNode.detachChildren(true, false);
    mScrollView.mWrapperNode.detachChildren(true, false);
    if (mpContentLayout)
        mpContentLayout->addNode(&mEndSpacer, 1, C::ALIGN_LEFT);
    if (mEndSpacer.mpParent != &mScrollView.mContentLayoutNode)
        mScrollView.mContentLayoutNode.addChild(&mEndSpacer, true);
}

List::~List()
{
    // The spacer sits in both the content layout and the scroll view's node, and it is destroyed
    // before the scroll view, so it leaves both first.
    if (mpContentLayout)
        mpContentLayout->removeNode(&mEndSpacer);
    mEndSpacer.removeFromParent(false);
    mScrollView.removeFromParent(false);
    mItems.release();
}

const ListStyleState* List::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void List::refreshState()
{
    Image::refreshState();
    if (const ListStyleState* style = stateStyle(getState()); style && mpLayout)
        style->mPadding.applyTo(*mpLayout);
}

C::LayoutItem* List::addItem(C::LayoutNode* control, bool wrap) { return add(control, wrap, false); }

C::LayoutItem* List::addSelectableItem(C::LayoutNode* control, bool wrap) { return add(control, wrap, true); }

C::LayoutItem* List::add(C::LayoutNode* control, bool wrap, bool selectable)
{
    // Refused before the control is touched, so it keeps its old parent.
    if (!control || control == this || !mpContentLayout)
        return nullptr;
    if (control->mpParent)
        control->removeFromParent(true);
    C::LayoutNode* node = control;
    if (wrap) {
        node = mScrollView.wrapItem(control);
        if (!node)
            return nullptr;
    } else {
        mScrollView.mContentLayoutNode.addChild(control, true);
        mScrollView.invalidateLayout(false);
    }
    // The spacer is taken out and put back to stay last. The new item must be fetched in between:
    // with two earlier items the count is 3 and index 2 is the new one, whereas later the last
    // index would be the spacer.
    mpContentLayout->removeNode(&mEndSpacer);
    mpContentLayout->addNode(node, C::ALIGN_LEFT);
    C::LayoutItem* item = mpContentLayout->getItemAt(mpContentLayout->getItemCount() - 1);
    mpContentLayout->addNode(&mEndSpacer, 1, C::ALIGN_LEFT);
    if (!mItems.add(Entry{item, control, selectable}))
        return nullptr;
    control->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::function(&onClick, uint64_t(uintptr_t(this))),
                         uint64_t(uintptr_t(control)));
    mScrollView.invalidateLayout(false);
    return item;
}

void List::scrollTo(C::Easing easing, Kiv::Math::Vector2 point, float duration)
{
    mScrollView.scrollTo(easing, point, duration);
}

void List::setEnabled(bool on)
{
    if (mbEnabled == on)
        return;
    mbEnabled = on;
    onEnabledChanged();
}

void List::setSpacing(uint32_t spacing)
{
    // Capped before the signed conversion: 40000 becomes 32767.
    if (mpContentLayout)
        mpContentLayout->setSpacing(int32_t(std::min<uint32_t>(spacing, 0x7fff)));
    mScrollView.invalidateLayout(false);
}

bool List::isItemSelected(uint32_t index) const
{
    if (index >= mItems.count())
        return false;
    const ListItem* item = asItem(mItems[index].mpControl);
    return item && item->isSelected();
}

// The index is not checked here, so callers must pass a valid one. The flag changes before the
// event goes out, and listeners already see the new selection.
void List::setItemSelected(uint32_t index, bool on)
{
    ListItem* item = asItem(mItems[index].mpControl);
    if (item)
        item->setSelected(on);
    SelectItemEvent event(on ? Kiv::UI::EVENT_SELECT_ITEM : Kiv::UI::EVENT_DESELECT_ITEM, index, false, this, -1);
    sendEvent(event, true);
}

void List::setSelectionMode(SelectionMode mode)
{
    mSelectionMode = mode;
    // Runs for any mode, even the current one, so setting it again clears the selection.
    for (uint32_t i = 0; i < mItems.count(); ++i) {
        if (mItems[i].mbSelectable && isItemSelected(i))
            setItemSelected(i, false);
    }
}

void List::selectItem(uint32_t index)
{
    // The mode is not consulted: this selects under SELECT_NONE too, and under SELECT_SINGLE it
    // can leave several items selected until the next click.
    if (index >= mItems.count() || !mItems[index].mbSelectable || isItemSelected(index))
        return;
    setItemSelected(index, true);
}

void List::onItemClick(C::LayoutNode* control)
{
    // The count stands for "not found". A control added twice resolves to its first entry.
    uint32_t clicked = mItems.count();
    for (uint32_t i = 0; i < mItems.count(); ++i) {
        if (mItems[i].mpControl == control) {
            clicked = i;
            break;
        }
    }
    if (clicked == mItems.count() || mSelectionMode == SELECT_NONE)
        return;
    if (mSelectionMode == SELECT_MULTI) {
        // Clicks only add to a multiple selection; clicking a selected item changes nothing.
        if (mItems[clicked].mbSelectable && !isItemSelected(clicked))
            setItemSelected(clicked, true);
        return;
    }
    // Events follow index order, not deselect first. Moving from item 1 to item 3 sends deselect
    // 1, then select 3; moving back sends select 1 first, and both are selected for a moment.
    // Clicking an item that is not selectable still deselects the others.
    for (uint32_t i = 0; i < mItems.count(); ++i) {
        if (!mItems[i].mbSelectable)
            continue;
        if (i == clicked) {
            if (!isItemSelected(i))
                setItemSelected(i, true);
        } else if (isItemSelected(i)) {
            setItemSelected(i, false);
        }
    }
}

} // namespace Kiv::UI
