/*
 * Runs a choice box whose open or closed state is simply the visibility of its list. A release on
 * the header toggles the list; a choice in the list goes through setSelectedIndex, which updates
 * the header's text and closes the list. Option texts live in mOptions and their items in mList,
 * and an index reported by the list is looked up in mOptions, so both must keep the same order.
 * Styles reach the header, arrow, list and items through refreshState, which runs when the visual
 * state changes.
 */
#include "KivUI/Controls/Dropdown.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

uint32_t styleIdOf(const std::string& name) { return name.empty() ? 0 : Kiv::Base::hashFnv1a(name.c_str()); }

} // namespace

Dropdown::Styles& Dropdown::styles()
{
    static Styles sStyles;
    return sStyles;
}

Dropdown::Dropdown()
{
    mTextNode.setText(Kiv::Base::WString("label"));
    mTextNode.setLayoutFlags(0x1800);
    mArrow.setLayoutFlags(0x1800);
    mHeader.setSize(100.0f, 50.0f);
    mHeader.setLayoutFlags(0x1877);
    mHeader.C::Node::setFlag(C::kNodeHittable, true);
    mpHeaderLayout = C::LayoutBox::createHorizontal();
    if (mpHeaderLayout) {
        mHeader.setLayout(mpHeaderLayout);
        mpHeaderLayout->addNode(&mTextNode, C::ALIGN_LEFT);
        // The stretch takes up the free width, which keeps the text at the left edge and the arrow
        // at the right.
        mpHeaderLayout->addStretch(1, 0);
        mpHeaderLayout->addNode(&mArrow, C::ALIGN_RIGHT);
    }
    // Covers the case where no layout could be created: the text and the arrow still become
    // children of the header, only without being arranged.
    if (mTextNode.mpParent != &mHeader)
        mHeader.addChild(&mTextNode, true);
    if (mArrow.mpParent != &mHeader)
        mHeader.addChild(&mArrow, true);

    setLayoutFlags(0x1801);
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        setLayout(stack);
        stack->addNode(&mHeader, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    }
    if (mHeader.mpParent != this)
        addChild(&mHeader, true);
    // The list is a child but not an item of the stack, so its size and position come from
    // placeList alone.
    addChild(&mList, true);
    mList.setSelectionMode(List::SELECT_SINGLE);
    setNodeVisible(&mList, false);

    bindListener<&Kiv::UI::EVENT_MOUSE, &Dropdown::onHeaderRelease>(mHeader, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Dropdown::onHeaderRelease>(mHeader, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindListener<&EVENT_SELECT, &Dropdown::onListSelectItem>(mList, EVENT_SELECT_ITEM, this);
    bindListener<&Kiv::UI::EVENT_HOVER, &Dropdown::onHoverChanged>(*this, Kiv::UI::EVENT_HOVER_CHANGED, this);
    refreshVisualState();
}

Dropdown::~Dropdown()
{
    // The embedded members leave the tree before they go, so that nothing
    // reaches them while the image underneath is taken down.
    mTextNode.removeFromParent(false);
    mArrow.removeFromParent(false);
    mHeader.removeFromParent(false);
    mList.removeFromParent(false);
    mOptions.release();
}

const DropdownStyle* Dropdown::stateStyle(uint8_t state) const
{
    // The state is checked against the count and not masked: Control allows states up to 7, but
    // there are only three records here, so state 5 gives null.
    if (!mpStyle || !mbStyleEnabled || state >= DropdownStyleStates::kStateCount)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state];
}

void Dropdown::refreshState()
{
    Image::refreshState();
    const DropdownStyle* style = currentStateStyle();
    if (!style)
        return;
    // A style without a font changes the colour only, and the text keeps the font it had.
    if (style->mText.hasFont())
        mTextNode.setFontAndColor(style->mText.mFont, style->mText.mTextColour);
    else
        mTextNode.setColor(style->mText.mTextColour);
    // A side can widen the uniform padding but not narrow it: with a padding of 8, a left value of
    // 12 gives 12 and a top value of 3 gives 8.
    if (mpHeaderLayout)
        mpHeaderLayout->setPadding(std::max(style->mPadding, style->mPaddingLeft),
                                   std::max(style->mPadding, style->mPaddingTop),
                                   std::max(style->mPadding, style->mPaddingRight),
                                   std::max(style->mPadding, style->mPaddingBottom));
    // A state without a header picture leaves the previous one in place, whereas a state without
    // an arrow picture hides the arrow.
    if (style->mHeaderBackground.hasContent())
        mHeader.setAsset(const_cast<ImageAsset*>(&style->mHeaderBackground));
    mList.setStyleId(styleIdOf(style->mListStyle));
    const uint32_t itemStyle = styleIdOf(style->mListItemStyle);
    for (const List::Entry& entry : mList.mItems) {
        // Entries that cannot be selected are passed over, and the cast skips nodes that are not
        // controls and so have no style id.
        if (!entry.mbSelectable || !entry.mpControl)
            continue;
        if (auto* control = dynamic_cast<Control*>(entry.mpControl))
            control->setStyleId(itemStyle);
    }
    if (style->mArrow.hasContent()) {
        mArrow.setAsset(const_cast<ImageAsset*>(&style->mArrow));
        setNodeVisible(&mArrow, true);
    } else {
        setNodeVisible(&mArrow, false);
    }
}

void Dropdown::onSizeChanged(float width, float height)
{
    Image::onSizeChanged(width, height);
    // The list's width is copied from the header, so it has to be placed again after a resize.
    placeList();
}

void Dropdown::placeList()
{
    mList.setSize(mHeader.mWidth, float(mExpandedListHeight));
    mList.alignTo(C::kAnchorTop | C::kAnchorCentre, &mHeader, C::kAnchorBottom | C::kAnchorCentre, 0.0f, 0.0f);
}

void Dropdown::announceExpanded(bool expanded)
{
    C::ValueEvent event(EVENT_SELECT, 0);
    // The flag travels as a number inside the data pointer, so listeners must read it as an
    // integer and not dereference it.
    event.mpData = reinterpret_cast<void*>(uintptr_t(expanded ? 1 : 0));
    sendEvent(event, true);
    invalidateLayout(false);
}

void Dropdown::collapse()
{
    // A closed list sends nothing, so setSelectedIndex can be called at any time without
    // announcing a closing that did not happen.
    if (!mList.isVisible())
        return;
    setNodeVisible(&mList, false);
    announceExpanded(false);
}

void Dropdown::onListSelectItem(C::Event& event)
{
    const uint32_t index = static_cast<const SelectItemEvent&>(event).data();
    // This closes the list first, so listeners get the closing event before the choice, and
    // selectedIndex already answers the new index in both.
    setSelectedIndex(index);
    // Sent from the dropdown and not from the list, where onListSelectItem is bound, so it does
    // not come back here.
    SelectItemEvent chosen(EVENT_SELECT_ITEM, index, false, this, -1);
    sendEvent(chosen, true);
}

void Dropdown::onHeaderRelease(C::Event& event)
{
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    const Kiv::Math::Vector2 point{std::trunc(pointer.mX), std::trunc(pointer.mY)};
    // A release that no longer hits the dropdown leaves the list as it is; only the visual state
    // is refreshed.
    if (isEnabled() && hitTest(point, true)) {
        bool expanded = false;
        if (mList.isVisible()) {
            setNodeVisible(&mList, false);
        } else {
            // Placed before it is shown, since setExpandedListHeight does not move a closed list
            // and its height may be out of date.
            placeList();
            setNodeVisible(&mList, true);
            // Two steps are needed: the first raises the dropdown above its siblings, the second
            // raises the list above the dropdown's other children.
            bringToFront();
            mList.bringToFront();
            expanded = true;
        }
        announceExpanded(expanded);
        // The release goes on to the header's ancestors.
        event.clearHandled();
    }
    refreshVisualState();
}

void Dropdown::onHoverChanged(C::Event&)
{
    if (isEnabled())
        refreshVisualState();
}

void Dropdown::refreshVisualState()
{
    // These numbers are the dropdown's own and index its three records: 1 means disabled here,
    // while Control's constants use 1 for down. Repeated calls cost little, because setState
    // ignores an equal state.
    if (isEnabled())
        setState(C::isHoverNode(this) ? kHover : kEnabled, 1);
    else
        setState(kDisabled, 1);
}

uint32_t Dropdown::addOption(const Kiv::Base::WString& text)
{
    if (!mOptions.add(text)) {
        KIV_LOG(Kiv::Base::kLogError, "Dropdown: out of memory adding an option");
        return mOptions.count();
    }
    auto* item = new ListItem;
    // Set before the item joins the list, so that from then on its parent releases it.
    item->C::Node::setFlag(C::kNodeOwnedByParent, true);
    if (!mList.addSelectableItem(item, false)) {
        // Not in the list: nobody would release it.
        C::deleteNode(item);
        return mOptions.count();
    }
    // A new item needs its style here, because refreshState reaches only the items present when it
    // runs.
    const DropdownStyle* style = currentStateStyle();
    item->setStyleId(style ? styleIdOf(style->mListItemStyle) : 0);
    item->C::Node::setFlag(C::kNodeHittable, true);
    item->setText(text);
    return mOptions.count();
}

void Dropdown::addOptions(const Kiv::Base::Array<Kiv::Base::WString>& texts)
{
    for (const Kiv::Base::WString& text : texts)
        addOption(text);
    // Runs for an empty array too. Appending to existing options also moves the selection back to
    // the first one.
    setSelectedIndex(0);
}

void Dropdown::setOptions(const Kiv::Base::Array<Kiv::Base::WString>& texts)
{
    clearOptions();
    addOptions(texts);
}

// The selected index and the header's text stay as they were; setOptions renews them through
// addOptions.
void Dropdown::clearOptions()
{
    mOptions.clear();
    C::LayoutNode& content = mList.mScrollView.mContentLayoutNode;
    // The items go at the next update: one may be in the middle of its own
    // click.
    content.detachChildren(true, true);
    // The entries point at items that are about to be deleted, so they must not outlive the
    // detaching.
    mList.mItems.clear();
    if (C::LayoutBox* layout = mList.mpContentLayout) {
        // The end spacer is a member of the list and was detached with the items. It is taken out
        // of the layout before being added, so that it is listed once, and becomes a child again
        // below.
        layout->removeNode(&mList.mEndSpacer);
        layout->addNode(&mList.mEndSpacer, 1, C::ALIGN_LEFT);
    }
    if (mList.mEndSpacer.mpParent != &content)
        content.addChild(&mList.mEndSpacer, true);
    mList.mScrollView.invalidateLayout(false);
}

void Dropdown::setSelectedIndex(uint32_t index)
{
    // Index and text are set before the collapse, so a listener of the closing event finds the new
    // choice. An index past the end is stored as given: 5 with three options shows an empty text,
    // and selectedIndex answers 5.
    mSelectedIndex = index;
    mTextNode.setText(index < mOptions.count() ? mOptions[index] : Kiv::Base::WString());
    collapse();
}

void Dropdown::setExpandedListHeight(uint32_t height)
{
    mExpandedListHeight = height;
    if (mList.isVisible())
        placeList();
}

void Dropdown::setEnabled(bool on)
{
    // The flag has to change first, because refreshVisualState picks the state from it.
    mDropdownFlags = uint8_t(on ? (mDropdownFlags | kFlagEnabled) : (mDropdownFlags & ~kFlagEnabled));
    refreshVisualState();
}

} // namespace Kiv::UI
