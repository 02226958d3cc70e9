/*
 * Turns key and gamepad bindings into notifications and tracks which binding set and which input
 * context are in force. create makes the one map and fills a menu and a gameplay set; their
 * handlers look the map up again and call notify, which runs the listeners of one list. Menu
 * contexts switch between the two sets, while a separate ring of device contexts has its top entry
 * announced to its own listeners. Listener rounds run over a copy, so a listener may add or remove
 * entries while being called.
 */
#include "Client/Helpers/InputMap.h"

#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

namespace In = Kiv::Input;

InputMap* gpInputMap = nullptr;

constexpr uint32_t kBackId = Kiv::Base::hashFnv1a("ui_back");
constexpr uint32_t kBackGamepadId = Kiv::Base::hashFnv1a("ui_back_gamepad");
constexpr uint32_t kMenuGamepadId = Kiv::Base::hashFnv1a("ui_menu_gamepad");

// The pad control each release list follows, in the order of the
// notification names: a button, or a trigger's axis.
struct PadControl {
    uint32_t mType;
    uint32_t mCode;
};
// The index is also the word handed to onReleased and the index into the texts of
// releasedNotificationName, so the two tables must be reordered together; entry 3, a trigger axis,
// goes with GamepadTriggerLeft.
constexpr PadControl kReleasedControls[InputMap::kPadButtonCount] = {
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LTHUMB},    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RTHUMB},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LBUMP},     {In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_LTRIG},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RBUMP},     {In::BINDING_PAD_AXIS, In::GAMEPAD_AXIS_RTRIG},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_LEFT},      {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_TOP},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_RIGHT},     {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_BOTTOM},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_OPT_LEFT},  {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_OPT_RIGHT},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_LEFT},    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_UP},
    {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_RIGHT},   {In::BINDING_PAD_BUTTON, In::GAMEPAD_BUTTON_D_DOWN},
};

uint8_t padOf(const void* binding) { return static_cast<const In::Binding*>(binding)->mPadSlot; }

// The handlers read the map afresh: the sets are emptied before it goes.
void onBackKey(const In::Callback*, const void*, const void*)
{
    if (InputMap* map = InputMap::get())
        map->notify(InputMap::kListBack, 1);
}

void onBackButton(const In::Callback*, const void* binding, const void*)
{
    if (InputMap* map = InputMap::get())
        map->notify(InputMap::kListBack, padOf(binding));
}

void onMenuButton(const In::Callback*, const void* binding, const void*)
{
    const uint8_t pad = padOf(binding);
    // The menu lists lie side by side, one per pad, so pad 2 reaches the third list from
    // kListRightOption0.
    if (InputMap* map = InputMap::get())
        map->notify(InputMap::kListRightOption0 + pad, pad);
}

// The first word holds the button's place in the release lists.
void onReleased(const In::Callback* self, const void* binding, const void*)
{
    const uint8_t pad = padOf(binding);
    if (InputMap* map = InputMap::get())
        map->notify(InputMap::releasedList(uint32_t(reinterpret_cast<uintptr_t>(self->mpData0)), pad), pad);
}

// A group's handler runs once for each of its bindings that fires, so an id
// shared by the pads gets its handler with its first binding only.
void bind(In::BindingSet& set, const In::Binding& binding, In::Callback::Function handler, bool withHandler,
          uintptr_t word = 0)
{
    if (withHandler)
        set.addCallback(binding.mId, In::Callback{reinterpret_cast<void*>(word), nullptr, handler}, 0);
    set.addBinding(binding, 0);
}

// An emptied set of that id, made when missing; null without the input
// system's binding registry (or with a full one).
In::BindingSet* emptySet(uint32_t id)
{
    In::BindingSet* set = In::findBindingSet(id);
    if (!set)
        set = In::createBindingSet(id);
    if (set)
        set->clear();
    return set;
}

void fillMenuSet()
{
    In::BindingSet* set = emptySet(InputMap::kMenuBindingSet);
    if (!set)
        return;
    In::Binding binding;
    In::Binding::initKey(binding, kBackId, In::TRIGGER_RELEASED, In::KEY_ESCAPE, 0, 0, 0);
    bind(*set, binding, &onBackKey, true);
    // The pads share one id per action, so only pad 0 brings the handler; adding it for each pad
    // would run it several times for one press.
    for (uint8_t pad = 0; pad < InputMap::kGamepadCount; ++pad) {
        In::Binding::initGamepadButton(binding, kBackGamepadId, In::TRIGGER_RELEASED,
                                       In::GAMEPAD_LOGICAL_BUTTON_BACK, pad);
        bind(*set, binding, &onBackButton, pad == 0);
        In::Binding::initGamepadButton(binding, kMenuGamepadId, In::TRIGGER_TRIGGERED, In::GAMEPAD_BUTTON_OPT_RIGHT,
                                       pad);
        bind(*set, binding, &onMenuButton, pad == 0);
    }
}

void fillGameplaySet()
{
    In::BindingSet* set = emptySet(InputMap::kGameplayBindingSet);
    if (!set)
        return;
    // Escape goes back during play too: the play menu opens from the match,
    // where the menu set is off.
    In::Binding back;
    In::Binding::initKey(back, kBackId, In::TRIGGER_RELEASED, In::KEY_ESCAPE, 0, 0, 0);
    bind(*set, back, &onBackKey, true);
    for (uint32_t button = 0; button < InputMap::kPadButtonCount; ++button) {
        const PadControl& control = kReleasedControls[button];
        for (uint8_t pad = 0; pad < InputMap::kGamepadCount; ++pad) {
            // Each pair of button and pad has its own name and so its own id, which is why each
            // binding here brings its own handler.
            const uint32_t id = Kiv::Base::hashFnv1a(InputMap::releasedNotificationName(button, pad).c_str());
            In::Binding binding;
            if (control.mType == In::BINDING_PAD_AXIS)
                In::Binding::initAxis(binding, id, In::TRIGGER_RELEASED, control.mCode, pad);
            else
                In::Binding::initGamepadButton(binding, id, In::TRIGGER_RELEASED, control.mCode, pad);
            bind(*set, binding, &onReleased, true, button);
        }
    }
}

} // namespace

InputMap* InputMap::create()
{
    // The pointer is set before the sets are filled, and a second call returns the same map
    // without filling them again.
    if (!gpInputMap) {
        gpInputMap = new InputMap();
        fillMenuSet();
        fillGameplaySet();
    }
    return gpInputMap;
}

void InputMap::destroy()
{
    In::clearBindingSet(kGameplayBindingSet);
    In::clearBindingSet(kMenuBindingSet);
    delete gpInputMap;
    gpInputMap = nullptr;
}

// Lays the lists out button by button, one per pad: button 2 on pad 1 is kListReleased0 + 2 *
// kGamepadCount + 1. A bad button or pad gives kListCount, an index that notify and the input
// listener methods refuse.
uint32_t InputMap::releasedList(uint32_t button, uint32_t pad)
{
    return button < kPadButtonCount && pad < kGamepadCount ? kListReleased0 + button * kGamepadCount + pad
                                                           : kListCount;
}

void InputMap::resetPendingInput() { In::resetInput(); }

bool InputMap::isContextActive(uint32_t contextId) const
{
    for (uint32_t id : mActiveContexts) {
        if (id == contextId)
            return true;
    }
    return false;
}

// Menu input stays on as long as one context id is active. An id is kept once, so two activations
// need a single deactivation. With A and B active, turning A off changes only the list; turning B
// off then empties it and brings gameplay input back.
void InputMap::setContextActive(uint32_t contextId, bool on)
{
    if (on) {
        if (!isContextActive(contextId))
            mActiveContexts.add(contextId);
        mbMouseLocked = false;
        // The outgoing set is switched off first, since Escape is bound in both and one press
        // should not go back twice.
        In::setBindingSetActive(kGameplayBindingSet, false);
        In::setBindingSetActive(kMenuBindingSet, true);
        return;
    }
    // A context that is not active changes nothing: the binding sets stay as
    // whoever set them last left them.
    bool removed = false;
    for (uint32_t i = 0; i < mActiveContexts.count() && !removed; ++i) {
        if (mActiveContexts[i] == contextId) {
            mActiveContexts.removeAt(i);
            removed = true;
        }
    }
    if (!removed || !mActiveContexts.empty())
        return;
    In::setBindingSetActive(kMenuBindingSet, false);
    // Read again here, so a mouse-lock setting changed in a menu takes effect on the return to
    // play.
    mbMouseLocked = ClientSettings::mouseLock();
    In::setBindingSetActive(kGameplayBindingSet, true);
}

// Switches only the gameplay set and the mouse lock; the active contexts and the menu set are left
// alone.
void InputMap::enterGameplayInput()
{
    mbMouseLocked = ClientSettings::mouseLock();
    In::setBindingSetActive(kGameplayBindingSet, true);
}

void InputMap::leaveGameplayInput()
{
    mbMouseLocked = false;
    In::setBindingSetActive(kGameplayBindingSet, false);
}

void InputMap::enableMenuBindings() { In::setBindingSetActive(kMenuBindingSet, true); }

void InputMap::disableMenuBindings() { In::setBindingSetActive(kMenuBindingSet, false); }

InputMap* InputMap::get() { return gpInputMap; }

bool InputMap::applyAssignment(const LocalPlayerSlots& assignment)
{
    if (mAssignment.equals(assignment))
        return false;
    // Stored before the round, so a listener that asks the map sees the new slots.
    mAssignment.copyFrom(assignment);
    // A copy of the records is called, so listeners may change the list.
    Kiv::Base::Array<Listener> round;
    // The copy is all or nothing: if the space cannot be had, the round stays empty and no
    // listener runs.
    if (round.reserve(mListeners.count())) {
        for (const Listener& listener : mListeners)
            round.add(listener);
    }
    for (const Listener& listener : round)
        listener.invoke(this);
    return true;
}

// The ring's head is the next free place, and the count says how many places behind it are in use.
// With a capacity of N, pushing at head N - 1 wraps the head to 0. A full ring refuses the push
// rather than overwriting its oldest entry.
bool InputMap::pushContext(uint8_t device, bool skipWhenOnTop)
{
    // The alias and device 0 become one context, so the check against the top works for either.
    const uint8_t context = device == kSlotZeroAlias ? 0 : device;
    if (skipWhenOnTop && mContextCount > 0 && topInputContext() == context)
        return false;
    if (mContextCount == kContextCapacity) {
        std::string contexts;
        for (uint32_t i = 0; i < mContextCount; ++i) {
            // Goes from the oldest entry to the newest. The capacity is added before the
            // subtraction to keep the index from going below zero; in a full ring this comes to
            // head + i, wrapped.
            const uint32_t at = (mContextHead + kContextCapacity - mContextCount + i) % kContextCapacity;
            contexts += std::to_string(unsigned(mContexts[at]));
            contexts += i + 1 < mContextCount ? "," : "";
        }
        KIV_LOG(Kiv::Base::kLogError, "[InputMap] Input context overflow. Contexts: %s", contexts.c_str());
        return false;
    }
    mContexts[mContextHead] = context;
    mContextHead = (mContextHead + 1) % kContextCapacity;
    ++mContextCount;
    announceContext();
    return true;
}

// Listeners are told even when nothing was popped; the result alone says whether the ring changed.
bool InputMap::popContext()
{
    const bool popped = mContextCount != 0;
    if (popped) {
        // Steps back one place; from head 0 it lands on the last one. The old value stays in the
        // array but lies outside the count.
        mContextHead = (mContextHead + kContextCapacity - 1) % kContextCapacity;
        --mContextCount;
    }
    announceContext();
    return popped;
}

uint8_t InputMap::topInputContext() const
{
    if (mContextCount == 0)
        return kNoContext;
    return mContexts[(mContextHead + kContextCapacity - 1) % kContextCapacity];
}

void InputMap::clearContexts()
{
    mContextHead = 0;
    mContextCount = 0;
    announceContext();
}

// The top context does not change here; announcing it again makes the context listeners run once
// more after the new flag is set.
void InputMap::setShowCurrentPlayer(bool on)
{
    mbShowCurrentPlayer = on;
    announceContext();
}

// Two inputs bypass the assignment: keyboard and touch are player 0, and kNoDeviceKind comes back
// as it is.
uint8_t InputMap::playerNumberOfSlot(uint8_t slot) const
{
    if (slot == LocalPlayerSlots::kKeyboardAndTouch)
        return 0;
    if (slot == kNoDeviceKind)
        return kNoDeviceKind;
    return mAssignment.slotOfDevice(slot);
}

void InputMap::publishKeyMapChange(uint32_t actionId)
{
    Kiv::Base::gClientEventBus.publish(kKeyMapChangedEvent, actionId);
}

void InputMap::setLocalCoopInput(bool on)
{
    mbLocalCoopInput = on;
    announceContext();
}

// The top is read once, so the listeners of a round hear the same value even if one of them pushes
// or pops; that nested change runs a round of its own first.
void InputMap::announceContext()
{
    const uint8_t top = topInputContext();
    Kiv::Base::Array<ContextRecord> round;
    if (round.reserve(mContextListeners.count())) {
        for (const ContextRecord& record : mContextListeners)
            round.add(record);
    }
    for (const ContextRecord& record : round)
        record.mpFunction(record.mpOwner, top);
}

bool InputMap::addContextListener(void* owner, ContextListener listener)
{
    // announceContext calls the function without a check, so null is turned away here. The same
    // function with a different owner counts as another listener.
    if (!listener)
        return false;
    for (const ContextRecord& record : mContextListeners) {
        if (record.mpOwner == owner && record.mpFunction == listener)
            return false;
    }
    return mContextListeners.add(ContextRecord{owner, listener}) != nullptr;
}

bool InputMap::removeContextListener(void* owner, ContextListener listener)
{
    for (uint32_t i = 0; i < mContextListeners.count(); ++i) {
        if (mContextListeners[i].mpOwner == owner && mContextListeners[i].mpFunction == listener)
            return mContextListeners.removeAt(i);
    }
    return false;
}

bool InputMap::addInputListener(uint32_t list, const InputListener& listener)
{
    if (list >= kListCount || !listener.mpFunction)
        return false;
    for (const InputListener& present : mInputs[list]) {
        if (present == listener)
            return false;
    }
    return mInputs[list].add(listener) != nullptr;
}

bool InputMap::removeInputListener(uint32_t list, const InputListener& listener)
{
    if (list >= kListCount)
        return false;
    Kiv::Base::Array<InputListener>& listeners = mInputs[list];
    for (uint32_t i = 0; i < listeners.count(); ++i) {
        if (listeners[i] == listener)
            return listeners.removeAt(i);
    }
    return false;
}

// The pointer leads into the list's own storage, so it should not be kept across an add or remove.
const InputMap::InputListener* InputMap::inputListenerAt(uint32_t list, uint32_t index) const
{
    return list < kListCount && index < mInputs[list].count() ? &mInputs[list][index] : nullptr;
}

bool InputMap::addAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener)
{
    if (kind >= kAbilityPressCount || !listener.mpFunction)
        return false;
    for (const AbilityPressListener& known : mAbilityPresses[kind])
        if (known == listener)
            return false;
    return mAbilityPresses[kind].add(listener) != nullptr;
}

bool InputMap::removeAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener)
{
    if (kind >= kAbilityPressCount)
        return false;
    Kiv::Base::Array<AbilityPressListener>& list = mAbilityPresses[kind];
    for (uint32_t index = 0; index < list.count(); ++index) {
        // The others keep their order.
        if (list[index] == listener)
            return list.eraseAt(index);
    }
    return false;
}

void InputMap::notifyAbilityPress(AbilityPress kind, uint32_t slotHash, void* controller)
{
    if (kind >= kAbilityPressCount)
        return;
    Kiv::Base::Array<AbilityPressListener> round;
    if (round.reserve(mAbilityPresses[kind].count())) {
        for (const AbilityPressListener& listener : mAbilityPresses[kind])
            round.add(listener);
    }
    for (const AbilityPressListener& listener : round)
        listener.mpFunction(listener.mpOwner, slotHash, controller);
}

void InputMap::notify(uint32_t list, int32_t value)
{
    if (list >= kListCount)
        return;
    Kiv::Base::Array<InputListener> round;
    if (round.reserve(mInputs[list].count())) {
        for (const InputListener& listener : mInputs[list])
            round.add(listener);
    }
    // A listener removed by an earlier one in this round is still called, since the copy holds it;
    // its owner must outlive the round.
    for (const InputListener& listener : round)
        listener.mpFunction(listener.mpOwner, value);
}

// The text is hashed into the binding's id in fillGameplaySet, so changing a word changes that id.
// Button 6 on pad 0 gives "Gamepad_FaceX__0_released"; a button or pad out of range gives an empty
// string.
std::string InputMap::releasedNotificationName(uint32_t button, uint32_t pad)
{
    static const char* const kButtons[kPadButtonCount] = {
        "GamepadStickLeftClick_%d_released", "GamepadStickRightClick_%d_released",
        "GamepadBumperLeft_%d_released",     "GamepadTriggerLeft_%d_released",
        "GamepadBumperRight_%d_released",    "GamepadTriggerRight_%d_released",
        "Gamepad_FaceX__%d_released",        "Gamepad_FaceY__%d_released",
        "Gamepad_FaceB__%d_released",        "Gamepad_FaceA__%d_released",
        "GamepadButtonOptionLeft_%d_released", "GamepadButtonOptionRight_%d_released",
        "GamepadDpadLeft_%d_released",       "GamepadDpadTop_%d_released",
        "GamepadDpadRight_%d_released",      "GamepadDpadBottom_%d_released",
    };
    if (button >= kPadButtonCount || pad >= kGamepadCount)
        return std::string();
    char name[64];
    std::snprintf(name, sizeof(name), kButtons[button], int(pad));
    return name;
}

bool InputMap::removeListener(const Listener& listener)
{
    for (uint32_t i = 0; i < mListeners.count(); ++i) {
        if (mListeners[i] == listener)
            return mListeners.eraseAt(i);
    }
    return false;
}

void InputMap::enterSplashInput()
{
    if (ClientSettings::mouseLock())
        mbMouseLocked = false;
    mbSplashInput = true;
}

void InputMap::leaveSplashInput()
{
    // Takes the lock from the setting as it is now, not from what the flag was before the splash.
    mbMouseLocked = ClientSettings::mouseLock();
    mbSplashInput = false;
}

} // namespace Kiv::Solvane
