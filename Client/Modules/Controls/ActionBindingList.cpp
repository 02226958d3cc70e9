#include "Client/Modules/Controls/ActionBindingList.h"

#include "Client/Modules/Controls/InputMap.h"
#include "KivComposite/Focus/FocusEngine.h"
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

const InputDeviceVisibility kInputDeviceVisibilities[kInputDeviceVisibilityCount] = {
    {"Gamepad_Visible", ActionBindingList::kGamepad, true},   {"Gamepad_Hidden", ActionBindingList::kGamepad, false},
    {"Keyboard_Visible", ActionBindingList::kKeyboard, true}, {"Keyboard_Hidden", ActionBindingList::kKeyboard, false},
    {"Touch_Visible", ActionBindingList::kTouch, true},       {"Touch_Hidden", ActionBindingList::kTouch, false},
    {"Mouse_Visible", ActionBindingList::kMouse, true},       {"Mouse_Hidden", ActionBindingList::kMouse, false},
};

ActionBindingList::ActionBindingList() { Kiv::Input::addInputKindListener(callback()); }

ActionBindingList::~ActionBindingList()
{
    Kiv::Input::removeInputKindListener(callback());
    mpOwner = nullptr;
    mEntries.clear();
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
    for (const Entry& entry : mEntries) {
        if (!entry.mpNode)
            continue;
        const bool enabled = editing ? entry.mbFlag : (effective & entry.mMask) != 0 && entry.mbFlag;
        entry.mpNode->setFlag(kEntryShownBit, enabled);
        if (Kiv::Composite::FocusEngine* engine = entry.mpNode->getFocusEngine())
            Kiv::Composite::registerFocusEngine(engine, enabled);
        entry.mpNode->setFlag(kEntryActiveBit, enabled);
    }
    for (const InputDeviceVisibility& entry : kInputDeviceVisibilities) {
        const bool used = (effective & entry.mMask) != 0;
        mStates[entry.mpName] = editing ? entry.mbVisible : used == entry.mbVisible;
    }
    writeStates(mpOwner);
}

void ActionBindingList::pushStates(ViewController* view)
{
    if (!view)
        return;
    for (const InputDeviceVisibility& entry : kInputDeviceVisibilities)
        mStates.try_emplace(entry.mpName, false);
    writeStates(view);
}

void ActionBindingList::writeStates(ViewController* view)
{
    // A view whose layout does not exist yet takes the values at the next
    // apply.
    if (!view || !view->document())
        return;
    for (const InputDeviceVisibility& entry : kInputDeviceVisibilities) {
        const bool value = mStates[entry.mpName];
        view->setValue(entry.mpName, &value, Kiv::RTTI::typeOf<bool>());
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

void ActionBindingList::onDeviceKindChanged(uint16_t) {}

void ActionBindingList::onInputDeviceChanged(uint16_t kinds)
{
    const uint16_t effective = effectiveKinds(kinds);
    // A screen that is not shown takes no change until it is.
    if (mpOwner) {
        const Kiv::Composite::Node* view = mpOwner->viewNode();
        if (!view || !view->hasParent())
            return;
    }
    apply(effective);
    onDeviceKindChanged(effective);
}

void ActionBindingList::onKindsChanged(const Kiv::Input::Callback* self, const void* kinds, const void*, const void*, const void*)
{
    static_cast<ActionBindingList*>(self->mpObject)->onInputDeviceChanged(kinds ? *static_cast<const uint16_t*>(kinds)
                                                                                : 0);
}

} // namespace Kiv::UI
