#pragma once
// A toggle button control: a push button element that makes a
// Kiv::UI::ToggleButton, which stays selected or not. Toggle buttons of one
// view that name the same group share one Kiv::UI::ToggleGroup, a child of
// the view's node, so that selecting one deselects the others. Its styles
// (target "ToggleButton", and "TabButton" for the buttons of tab bars) have
// eight visual states and share the toggle-button table.
#include "KivBase/Hash/HashedString.h"
#include "KivUIML/Elements/PushButtonElement.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class ToggleGroup;

class ToggleButtonElement : public PushButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's creator, members and setters to its descriptor.
    // "SetSelected" sets the selection once, without notification;
    // "SetTogglable" sets whether a tap toggles, leaving the hittable flag.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // "UP", "DOWN", "DISABLED", "HOVER", then the same four "SELECTED_":
    // the visual states of every toggle family (check box, radio, switch).
    static const char* const kStateNames[8];
    const char* stateName(uint32_t index) const override;

    // The push button's setup, then the group (when the name's hash is not
    // 0), the selection (set to its opposite first, then to the wanted
    // value, both without notification, so that the look and the group
    // follow even when it does not change), the hittable flag and the
    // togglability from "mTogglable", and last "mSelectItem" on the
    // control's select-item event.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // The toggle key flips the selection, notifying only for a triggering
    // event with a non-zero id; "ApplyAction" runs the named action sequence
    // on the node without stopping its actions; any other key goes to the
    // layout item's setters.
    bool invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item, const uint32_t* setterKey,
                      const Kiv::Base::String* text, Kiv::Composite::Event* event) override;
    // FNV-1a of "ToggleSelected".
    static constexpr uint32_t kToggleSelectedKey = 0x48e525b4u;

    // The group of the view that the node's user tag identifies: the first
    // direct child of the view's node that is a toggle group whose tag is
    // the low 16 bits of the hash, else a new one with that tag, owned by
    // and appended to the view's node. Null for hash 0 or a view without a
    // node.
    static ToggleGroup* findOrCreateGroup(ViewController* view, uint32_t groupHash);

    // The style reader and remover of the "ToggleButton" and "TabButton"
    // targets, called by a UI theme: a record under the FNV-1a of the
    // style's key in the theme's toggle-button table (the first style of a
    // key stays, whichever of the two targets it came with), read from the
    // style element when a control first applies it; the remover drops the
    // record of a key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the eight state records of the
    // control's style being built, in state order, with no key prefix.
    static void readStateStyles(Control& control, uint64_t style);

    UIMLProperty<Kiv::Base::HashedString> mGroupName;
    UIMLProperty<bool> mSelected{false};
    UIMLProperty<bool> mTogglable{true};
    // Runs on the control's select-item event.
    EventAction mSelectItem;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement*>();
} // namespace Kiv::RTTI
