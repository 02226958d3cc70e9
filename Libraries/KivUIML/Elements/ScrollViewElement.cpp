/*
 * Configures a scroll view control from markup and feeds its children into the control's content
 * layout. setupLayoutItem resolves the members and hands them to the control, then binds the
 * scroll event. attachLayout and addChildItem share one piece of state, the control's content
 * layout, and whichever comes first decides it. An attached layout receives the child nodes that
 * follow, while a first child node makes a vertical box that shuts out a later attached layout.
 */
#include "KivUIML/Elements/ScrollViewElement.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// Gives null both for a missing item and for an item whose node is no scroll view, so callers need
// a single test.
ScrollView* scrollViewOf(C::LayoutItem* item) { return item ? dynamic_cast<ScrollView*>(item->getNode()) : nullptr; }

} // namespace

void ScrollViewElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = ScrollViewElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<ScrollView>);
    descriptor->addPropertyOfType(elementMemberOffset(&E::mScrollChanged), "mScrollChanged", &eventActionType);
    addMember<UIMLProperty<ScrollPolicyValue>>(descriptor, elementMemberOffset(&E::mScrollPolicyH), "mScrollPolicyH");
    addMember<UIMLProperty<ScrollPolicyValue>>(descriptor, elementMemberOffset(&E::mScrollPolicyV), "mScrollPolicyV");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mTrackingThreshold), "mTrackingThreshold");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mVelocityMax), "mVelocityMax");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mFriction), "mFriction");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mRubberBand), "mRubberBand");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mRubberBandBounce), "mRubberBandBounce");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mRubberBandBounceReturn),
                                   "mRubberBandBounceReturn");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mRubberBandBounceFriction),
                                   "mRubberBandBounceFriction");
    addMember<UIMLProperty<float>>(descriptor, elementMemberOffset(&E::mScrollRate), "mScrollRate");
    addMember<UIMLProperty<Kiv::Math::Vector4>>(descriptor, elementMemberOffset(&E::mConstrainedAreaMargins),
                                                "mConstrainedAreaMargins");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mClipping), "mClipping");
    addMember<UIMLProperty<Kiv::Input::GamepadJoystick>>(descriptor, elementMemberOffset(&E::mJoystickScrollingStick),
                                                         "mJoystickScrollingStick");
}

const Kiv::RTTI::ITypeInfo* ScrollViewElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ScrollViewElement>(); }

void ScrollViewElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* scroll = dynamic_cast<ScrollView*>(node);
    if (!scroll)
        return;
    // Starts from the values ScrollSettings constructs itself with: markup that gives only
    // mFriction changes that one field and leaves the other six.
    ScrollSettings settings;
    // Pairs each member with the field it fills, so that one loop serves all seven. A further
    // float parameter needs a row here as well as its declaration in declareMembers.
    const std::pair<const UIMLProperty<float>*, float*> parameters[] = {
        {&mTrackingThreshold, &settings.mTrackingThreshold},
        {&mVelocityMax, &settings.mVelocityMax},
        {&mFriction, &settings.mFriction},
        {&mRubberBandBounce, &settings.mRubberBandBounce},
        {&mRubberBandBounceReturn, &settings.mRubberBandBounceReturn},
        {&mRubberBandBounceFriction, &settings.mRubberBandBounceFriction},
        {&mScrollRate, &settings.mScrollRate},
    };
    // Without the test, a member that markup leaves out could put its held 0.0f in place of the
    // control's own value.
    for (const auto& [member, parameter] : parameters)
        if (isSetInMarkup(*member))
            member->resolve(view, parameter, R::typeOf<float>());
    scroll->setScrollSettings(settings);
    // From here to the margins the held defaults do count: with nothing in markup the rubber band
    // is on, both policies are 0 and all four margins are 0.
    scroll->setRubberBand(effectiveBool(mRubberBand, view));
    const ScrollPolicyValue horizontal = effectiveValue(mScrollPolicyH, view, R::typeOf<ScrollPolicyValue>());
    const ScrollPolicyValue vertical = effectiveValue(mScrollPolicyV, view, R::typeOf<ScrollPolicyValue>());
    scroll->setScrollPolicies(uint8_t(horizontal), uint8_t(vertical));
    const Kiv::Math::Vector4 margins = effectiveValue(mConstrainedAreaMargins, view, vector4ValueType());
    scroll->setConstrainedAreaMargins(margins.x, margins.y, margins.z, margins.w);
    // The viewport clips exactly when it draws as a pass of its own.
    if (isSetInMarkup(mClipping))
        scroll->mViewport.setOwnPass(effectiveBool(mClipping, view));
    // The held stick value of 1 is not applied by itself; without markup the control's stick
    // setting is left alone.
    if (isSetInMarkup(mJoystickScrollingStick))
        scroll->setJoystickStick(
            uint32_t(effectiveValue(mJoystickScrollingStick, view, R::typeOf<Kiv::Input::GamepadJoystick>())));
    // Bound after the calls above, so a scroll event sent while they configure the control does
    // not yet reach mScrollChanged through this binding.
    EventAction::bind(this, scroll, view, EVENT_SCROLL, &mScrollChanged);
}

bool ScrollViewElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                     BaseElement* layoutElement)
{
    ScrollView* scroll = scrollViewOf(item);
    // All refusals come before the first write, so a refused layout keeps its flags as they were.
    if (!scroll || !layout || scroll->hasContentLayout())
        return false;
    const auto* placed = layoutElement ? layoutElement->asLayoutItemElement() : nullptr;
    // A layout that comes without a layout-item element has no mAffectsParentSize to ask, so it
    // counts towards its parent's size.
    layout->setItemFlag(C::kItemAffectsParentSize, placed ? effectiveBool(placed->mAffectsParentSize, view) : true);
    scroll->setContentLayout(layout);
    return true;
}

C::LayoutItem* ScrollViewElement::addChildItem(ViewController*, C::LayoutItem* parentItem, C::LayoutNode* node,
                                               BaseElement*)
{
    ScrollView* scroll = scrollViewOf(parentItem);
    if (!scroll || !node)
        return nullptr;
    // Only the first node makes a box; later ones join it. Three child nodes with no attached
    // layout end up in one box, in the order they are added.
    if (!scroll->hasContentLayout()) {
        C::LayoutBox* box = C::LayoutBox::createVertical();
        if (!box)
            return nullptr;
        scroll->setContentLayout(box);
    }
    C::Layout* layout = scroll->contentLayout();
    C::LayoutItem* placed = C::LayoutNodeItem::create(node, 0, C::ALIGN_CENTER);
    if (!placed)
        return nullptr;
    // A refused item goes back to the pool.
    const uint32_t before = layout->getItemCount();
    layout->addItem(placed);
    // The item count tells whether the item was taken: going from two to three returns it, staying
    // at two returns null. A refused item must not be handed out, because the pool can give it to
    // someone else.
    return layout->getItemCount() > before ? placed : nullptr;
}

} // namespace Kiv::UI
