/*
 * Connects a markup toggle button to the ToggleButton control and to the group it shares with
 * others. Setup runs the push button's part first, joins the group, settles the selection silently
 * and binds the select action last. Later changes come through the registered setters or through
 * invokeSetter, which handles the toggle key itself and passes other keys to the push button.
 * Styles take a separate path: registration stores a callback that fills the eight state records
 * with the push button's reader.
 */
#include "KivUIML/Elements/ToggleButtonElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <iterator>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// invokeSetter compares hashes, not text, so the constant in the class must match this spelling
// exactly.
static_assert(Kiv::Base::hashFnv1a("ToggleSelected") == ToggleButtonElement::kToggleSelectedKey);


// The false keeps the change silent, as in the setup; in this code only the toggle key can ask for
// a notification.
void applySelected(ToggleButton& button, const bool& on) { button.setToggled(on, false); }
void applyTogglable(ToggleButton& button, const bool& on) { button.setUserToggleable(on); }

} // namespace

// A selected state lies four places after its plain one: "DOWN" is 1 and "SELECTED_DOWN" is 5.
// Both stateName and the style reader rely on this order.
const char* const ToggleButtonElement::kStateNames[8] = {
    "UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
static_assert(std::size(ToggleButtonElement::kStateNames) == PushButtonStyleStates::kStateCount);

void ToggleButtonElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = ToggleButtonElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<ToggleButton>);
    addMember<UIMLProperty<Kiv::Base::HashedString>>(descriptor, elementMemberOffset(&E::mGroupName), "mGroupName");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mSelected), "mSelected");
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&E::mTogglable), "mTogglable");
    descriptor->addPropertyOfType(elementMemberOffset(&E::mSelectItem), "mSelectItem", &eventActionType);
    registerMemberAccessor(descriptor, "mSelected", &setMember<ToggleButton, bool, &applySelected>);
    registerMemberAccessor(descriptor, "mTogglable", &setMember<ToggleButton, bool, &applyTogglable>);
}

const Kiv::RTTI::ITypeInfo* ToggleButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ToggleButtonElement>(); }

const char* ToggleButtonElement::stateName(uint32_t index) const { return stateNameAt(kStateNames, index); }

ToggleGroup* ToggleButtonElement::findOrCreateGroup(ViewController* view, uint32_t groupHash)
{
    C::Node* viewNode = view ? view->getView() : nullptr;
    if (groupHash == 0 || !viewNode)
        return nullptr;
    // A hash of 0x12345678 gives the tag 0x5678. The search and the new group must use the same
    // shortened value, or a later button would not find the group.
    const uint16_t tag = uint16_t(groupHash & C::kNodeNameHashMask);
    for (C::Node* child = viewNode->mpFirstChild; child; child = child->mpNextSibling) {
        // Other children may carry the same tag, so the type is tested as well.
        auto* group = dynamic_cast<ToggleGroup*>(child);
        if (group && group->getNameHash() == tag)
            return group;
    }
    auto* group = new ToggleGroup();
    group->setNameHash(tag);
    // The view's node takes ownership; callers get a borrowed pointer and must not delete it.
    group->setFlag(C::kNodeOwnedByParent, true);
    viewNode->addChild(group, true);
    return group;
}

void ToggleButtonElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    PushButtonElement::setupLayoutItem(view, node);
    auto* button = dynamic_cast<ToggleButton*>(node);
    if (!button)
        return;
    const Kiv::Base::HashedString group = effectiveValue(mGroupName, view, R::typeOf<Kiv::Base::HashedString>());
    // The count is taken before the button joins, so it is the next free position: the third
    // button of a group is added at 2.
    if (ToggleGroup* joined = findOrCreateGroup(view, group.mHash))
        joined->add(button, int32_t(joined->count()));
    // The selection goes through a change even when it keeps its value, so
    // the look and the group follow it. The first of the two changes is
    // made outside the group: a button that is not to be selected must not
    // take the selection from the member that holds it.
    const bool selected = effectiveBool(mSelected, view);
    // Read back from the button because no group may have been joined; it is then null. For a
    // wanted value of true, the button goes to false outside the group and to true inside it,
    // where the group can react.
    ToggleGroup* own = button->getGroup();
    button->setGroup(nullptr);
    button->setToggled(!selected, false);
    button->setGroup(own);
    button->setToggled(selected, false);
    const bool togglable = effectiveBool(mTogglable, view);
    // The cast selects the setFlag of C::Node. Setup changes both this flag and the toggling,
    // while applyTogglable changes only the latter.
    static_cast<C::Node*>(button)->setFlag(C::kNodeHittable, togglable);
    button->setUserToggleable(togglable);
    EventAction::bind(this, button, view, EVENT_SELECT_ITEM, &mSelectItem);
}

bool ToggleButtonElement::invokeSetter(ViewController* view, C::LayoutItem* item, const uint32_t* setterKey,
                                       const Kiv::Base::String* text, C::Event* event)
{
    if (setterKey && *setterKey == kToggleSelectedKey) {
        auto* button = item ? dynamic_cast<ToggleButton*>(item->getNode()) : nullptr;
        if (!button)
            return false;
        // A null event or one with id 0 flips the button silently; an event with id 7 asks for a
        // notification.
        button->setToggled(!button->isToggled(), event && event->mId != 0);
        return true;
    }
    return PushButtonElement::invokeSetter(view, item, setterKey, text, event);
}

bool ToggleButtonElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(ToggleButton::styles(), theme, style, &readStateStyles);
}

void ToggleButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(ToggleButton::styles(), theme, key);
}

void ToggleButtonElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    PushButtonStyleStates& states = ToggleButton::Styles::of(control.mpStyle)->mData;
    // Selected and plain states go through the same push button reader, so they understand the
    // same keys and differ only in the state name.
    readStyleStates<PushButtonStyle>(control, *style, kStateNames, PushButtonStyleStates::kStateCount,
                                     states.mStates, &PushButtonElement::readPushButtonStateStyle);
}

} // namespace Kiv::UI
