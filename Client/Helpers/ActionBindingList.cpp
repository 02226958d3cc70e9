/*
 * Turns the device kinds in use into named booleans and writes them to the owner's layout. A
 * change enters through a static listener function, is narrowed by the input map's top context and
 * then applied. Changes that arrive while the owner's view is detached are dropped, and activate
 * makes up for them by applying the last input kinds.
 */
#include "Client/Helpers/ActionBindingList.h"

#include "Client/Modules/Controls/InputMap.h"
#include "KivComposite/Node/Node.h"
#include "KivGameEntry/Input/Input.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace {

// The document manager's mode in which every prompt shows.
constexpr int32_t kEditingMode = 3;

} // namespace

const ActionBindingList::Visibility ActionBindingList::kVisibilities[kVisibilityCount] = {
    {"Gamepad_Visible", kGamepad, true}, {"Gamepad_Hidden", kGamepad, false},
    {"Keyboard_Visible", kKeyboard, true}, {"Keyboard_Hidden", kKeyboard, false},
    {"Touch_Visible", kTouch, true},     {"Touch_Hidden", kTouch, false},
    {"Mouse_Visible", kMouse, true},     {"Mouse_Hidden", kMouse, false},
};

ActionBindingList::ActionBindingList() { Kiv::Input::addInputKindListener(callback()); }

ActionBindingList::~ActionBindingList()
{
    // Removal has to describe the same listener as the constructor did, so both build the entry
    // from the same object and function pointers through callback().
    Kiv::Input::removeInputKindListener(callback());
    mpOwner = nullptr;
}

Kiv::Input::Callback ActionBindingList::callback() const
{
    Kiv::Input::Callback entry;
    entry.mpObject = const_cast<ActionBindingList*>(this);
    entry.mpInvoke = &ActionBindingList::onKindsChanged;
    return entry;
}

uint16_t ActionBindingList::effectiveKinds(uint16_t kinds)
{
    const Kiv::Solvane::InputMap* map = Kiv::Solvane::InputMap::get();
    const uint8_t top = map ? map->topContext() : Kiv::Solvane::InputMap::kNoContext;
    // The context outranks the device: with kinds 6 (keyboard and mouse) the keyboard context
    // still gives 2, so the mouse counts as unused.
    if (top == kKeyboardContext)
        return kKeyboard;
    if (top == Kiv::Solvane::InputMap::kNoContext)
        return kinds;
    return kGamepad;
}

void ActionBindingList::activate(ViewController* owner)
{
    mpOwner = owner;
    apply(Kiv::Input::getLastInputKinds());
}

void ActionBindingList::apply(uint16_t kinds)
{
    const uint16_t effective = effectiveKinds(kinds);
    const bool editing = UIMLDocumentManager::mode() == kEditingMode;
    for (const Visibility& entry : kVisibilities) {
        const bool used = (effective & entry.mMask) != 0;
        // Outside editing, a value is true when use of the kind matches the entry's sense: for
        // kinds 2, Keyboard_Visible and Gamepad_Hidden become true, Keyboard_Hidden and
        // Gamepad_Visible false.
        mStates[entry.mpName] = editing ? entry.mbVisible : used == entry.mbVisible;
    }
    // The values are stored by now, so getState can answer even without an owner or document.
    if (!mpOwner || !mpOwner->document())
        return;
    for (const Visibility& entry : kVisibilities) {
        const bool value = mStates[entry.mpName];
        mpOwner->setValue(entry.mpName, &value, Kiv::RTTI::typeOf<bool>());
    }
}

bool ActionBindingList::getState(const std::string& name, bool& out) const
{
    const auto found = mStates.find(name);
    if (found == mStates.end())
        return false;
    out = found->second;
    return true;
}

void ActionBindingList::onInputDeviceChanged(uint32_t) {}

void ActionBindingList::deviceKindsChanged(uint16_t kinds)
{
    const uint16_t effective = effectiveKinds(kinds);
    // A screen that is not shown takes no change until it is.
    if (mpOwner) {
        const Kiv::Composite::Node* view = mpOwner->viewNode();
        if (!view || !view->hasParent())
            return;
    }
    // apply narrows the kinds again, which changes nothing: 2 stays 2 under the keyboard context,
    // 1 stays 1 under another, and without a context they pass through.
    apply(effective);
    onInputDeviceChanged(effective);
}

void ActionBindingList::onKindsChanged(const Kiv::Input::Callback* self, const void* kinds, const void*, const void*, const void*)
{
    static_cast<ActionBindingList*>(self->mpObject)->deviceKindsChanged(kinds ? *static_cast<const uint16_t*>(kinds)
                                                                             : 0);
}

} // namespace Kiv::UI
