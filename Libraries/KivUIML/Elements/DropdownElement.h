#pragma once
// A dropdown control.
#include "KivUI/Controls/Dropdown.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class WStringsValueElement;

// Its class builds on the image element, but markup reaches only the
// layout-node members and its own: the image members keep their defaults
// and the setup is the layout-node one.
class DropdownElement : public ImageElement {
public:
    DropdownElement() = default;
    // Deletes the options element first, then the members in reverse order.
    ~DropdownElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    // Its run-time setters take a pushed value as it is or converted; one
    // that does not convert answers false and leaves the control.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;
    // The layout-node setup, then the style name (when not empty), the
    // enabled state, the list height (only when markup gives one), the
    // options (the wide-text children of "mOptions", in order), the
    // selected index, and last the two select events' actions.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The style reader and remover of the dropdown tag, called by a UI
    // theme (Kiv::UI::Theme) for markup styles whose target is "Dropdown".
    // registerStyle enters a record under the FNV-1a of the style's key (0
    // for an empty key) in the theme's dropdown table, to be read from the
    // style element when a control first applies it; false, entering
    // nothing, when the key is held already (the first style stays), or for
    // a null theme or an element that is no style. unregisterStyle drops
    // the record of the key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the ENABLED, DISABLED and HOVER
    // records of the control's style being built, from the style element
    // the state word holds.
    static void readStateStyles(Control& control, uint64_t style);
    // One state's values: each padding that the style gives (a value that
    // is not a number leaves it), then the two list style keys, copied even
    // when the style gives none, so that a style without them clears what a
    // parent style set.
    static void readStateStyle(Control& control, const StyleElement& style, const char* state, DropdownStyle& record,
                               const char* prefix);

    // Runs on the control's select-item event (an option was picked).
    EventAction mSelected;
    // Runs on the control's select event (the list opened or closed).
    EventAction mExpanded;
    UIMLProperty<bool> mEnabled{true};
    // Applied only when markup gives it.
    UIMLProperty<int32_t> mExpandedListHeight;
    UIMLProperty<int32_t> mSelectedIndex;
    // Owned; its wide-text value children are the options ("mOptions").
    WStringsValueElement* mpOptions = nullptr;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement*>();
} // namespace Kiv::RTTI
