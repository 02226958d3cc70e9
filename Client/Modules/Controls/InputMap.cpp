/*
 * Carries input signals to listeners and tracks which device and which binding set are in charge.
 * Numbered lists are a second way into the named ones: numberedList finds the DelegateList,
 * numberedDelegate picks the thunk that reads its payload, and notify raises that payload, so the
 * three have to change together. The context stack is separate state: its changes are announced to
 * listeners and the focus queries read its top. Active UI contexts are another, a set of ids that
 * switches between menu and gameplay bindings. The raises here pass pointers to locals or
 * parameters, so a listener must copy what it keeps.
 */
#include "Client/Modules/Controls/InputMap.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputHandlers.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/PointerCapture.h"
#include "KivGameplay/Client/ClientGameplay.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace {

namespace In = Kiv::Input;
using Kiv::Base::Delegate;
using Kiv::Base::DelegateList;

// Owned here: create sets it, destroy deletes and nulls it. setContextActive and
// getKeyboardPlayerSlot test it for null, since both can be called while no map exists.
InputMap* gpInputMap = nullptr;

// The overflow line's source, as the log shows it.
constexpr const char* kOverflowSource = "Client/Modules/Controls/InputMap";
constexpr int kOverflowLine = 560;

// Calls of the numbered lists' listeners: the function in the context word,
// the value read as the list's payload. A pad's list filters the family's
// raises by the slot.
using ValueFunction = void (*)(void* owner, int32_t value);

// Undoes wordOf: the listener's function travels in the untyped context word and must be cast back
// to the type it was stored from. A listener with other arguments needs its own thunk, as
// callAbilityPress and callContextListener show.
ValueFunction valueFunction(const Delegate* self) { return reinterpret_cast<ValueFunction>(self->mpContext); }

void callWithByte(const Delegate* self, const void* value, const void*, const void*, const void*)
{
    valueFunction(self)(self->mpObject, value ? *static_cast<const uint8_t*>(value) : 0);
}

void callWithInt(const Delegate* self, const void* value, const void*, const void*, const void*)
{
    // Reads four bytes, so this thunk belongs on lists raised with an int32_t; on a list raised
    // with a byte it would read past the value.
    valueFunction(self)(self->mpObject, value ? *static_cast<const int32_t*>(value) : 0);
}

void callWithNothing(const Delegate* self, const void*, const void*, const void*, const void*)
{
    valueFunction(self)(self->mpObject, 0);
}

// Each pad has its own instantiation, so the pad number lives in the function and takes no room in
// the delegate. The pads of a button share one DelegateList: a raise with slot 3 runs every pad's
// thunk there, and callForPad<3> alone passes it on. A raise without a slot reaches none of these
// listeners.
template <uint8_t Pad>
void callForPad(const Delegate* self, const void* slot, const void*, const void*, const void*)
{
    if (slot && *static_cast<const uint8_t*>(slot) == Pad)
        valueFunction(self)(self->mpObject, Pad);
}

// Entry i has to be callForPad<i>. If kGamepadCount grows, entries must be added too, or the new
// ones are null.
constexpr Delegate::Invoke kPadCalls[InputMap::kGamepadCount] = {
    &callForPad<0>, &callForPad<1>, &callForPad<2>, &callForPad<3>,
    &callForPad<4>, &callForPad<5>, &callForPad<6>, &callForPad<7>,
};

void callAbilityPress(const Delegate* self, const void* slot, const void* controller, const void*, const void*)
{
    using Function = void (*)(void*, uint32_t, void*);
    // The second argument points to the controller pointer, as notifyAbilityPress passes it, so
    // one dereference gives the controller itself.
    reinterpret_cast<Function>(self->mpContext)(self->mpObject, slot ? *static_cast<const uint32_t*>(slot) : 0,
                                                controller ? *static_cast<void* const*>(controller) : nullptr);
}

void callContextListener(const Delegate* self, const void* top, const void*, const void*, const void*)
{
    reinterpret_cast<InputMap::ContextListener>(self->mpContext)(
        self->mpObject, top ? *static_cast<const uint8_t*>(top) : InputMap::kNoContext);
}

void* wordOf(const void* function) { return const_cast<void*>(function); }

} // namespace

// ---------------------------------------------------------------- lifetime

InputMap::InputMap() = default;

InputMap::~InputMap() = default;

InputMap* InputMap::instance() { return gpInputMap; }

InputMap* InputMap::create()
{
    if (gpInputMap)
        return gpInputMap;
    Kiv::Gameplay::ClientHaptics::setEnabled(ClientSettings::hapticsUi());
    ClientSettings::applyDeadZone();
    // Set before the table and bindings are built, so instance() already answers for code that
    // runs during those calls.
    gpInputMap = new InputMap();
    gpInputMap->buildActionTable();
    registerMenuBindings();
    registerGameplayBindings();
    return gpInputMap;
}

void InputMap::destroy()
{
    // Cleared before the delete: the sets' handlers raise the map's lists, so a binding left in
    // place could run against a map that is gone.
    In::clearBindingSet(kGameplayBindingSet);
    In::clearBindingSet(kMenuBindingSet);
    // The UI controls' device hook goes with the map that installed it.
    if (In::activeControllerHook == &InputHandlers::focusedDeviceProvider)
        In::activeControllerHook = nullptr;
    delete gpInputMap;
    gpInputMap = nullptr;
}

// ------------------------------------------------------- input context stack

void InputMap::announceContext(uint8_t top) { mOnContextChanged.raise(&top); }

void InputMap::pushContext(uint32_t id, bool unlessTop)
{
    // Mapped before the comparison below, so 128 pushed onto a top of 0 counts as the same
    // context. Other ids keep just their low byte.
    const uint8_t context = id == kSlotZeroAlias ? 0 : uint8_t(id);
    // Compares with the top alone; the same id may sit deeper. A skipped push adds no entry and
    // announces nothing, so two equal pushes in a row need one pop, or two when unlessTop is
    // false.
    if (unlessTop && mContextCount > 0 && topContext() == context)
        return;
    if (mContextCount >= kContextCapacity) {
        std::string text = "[InputMap] Input context overflow. Contexts:";
        char entry[16];
        for (uint32_t i = 0; i < mContextCount; ++i) {
            std::snprintf(entry, sizeof(entry), "%d, ", int(mContexts[(mContextHead + i) % kContextCapacity]));
            text += entry;
        }
        std::snprintf(entry, sizeof(entry), "%d", int(context));
        text += entry;
        Kiv::Base::logMessage(Kiv::Base::kLogError, kOverflowSource, kOverflowLine, "%s", text.c_str());
    }
    // The count is the offset of the next place: with two entries the new one goes to (0 + 2) % 16
    // = 2, where topContext finds it as count - 1.
    mContexts[(mContextHead + mContextCount) % kContextCapacity] = context;
    ++mContextCount;
    announceContext(context);
}

// Announces even when the stack was already empty, so listeners can hear 254 again without a
// change.
void InputMap::popContext()
{
    if (mContextCount != 0)
        --mContextCount;
    announceContext(topContext());
}

void InputMap::clearContexts()
{
    mContextCount = 0;
    announceContext(kNoContext);
}

uint8_t InputMap::topContext() const
{
    if (mContextCount == 0)
        return kNoContext;
    return mContexts[(mContextHead + mContextCount - 1) % kContextCapacity];
}

uint8_t InputMap::topContextSlot() const
{
    const uint8_t top = topContext();
    if (top == kNoContext || !mPlayerDevices.hasSlot(top))
        return kNoContext;
    return mPlayerDevices.slotOfDevice(top);
}

bool InputMap::deviceHasFocus(uint8_t device) const
{
    // Asked before the top is read, because a pushed 254 looks the same as the empty stack's 254.
    // Device 8 passes on an empty stack but not under a pushed 254, whereas contextAllows accepts
    // it in both cases.
    if (mContextCount == 0)
        return true;
    const uint8_t top = topContext();
    return top == device || (top == kAnyDevice && device < kGamepadCount);
}

bool InputMap::contextAllows(uint8_t id) const
{
    if (mContextCount == 0)
        return true;
    const uint8_t top = topContext();
    return top == id || top == kAnyDevice;
}

uint8_t InputMap::focusedDevice() const
{
    const uint8_t top = topContext();
    // mLastDevice starts at 255, so until a device is stored there the answer is kNoDevice.
    if (mContextCount == 0 || top == kAnyDevice)
        return uint8_t(mLastDevice & 0xff);
    return top;
}

void InputMap::setMultiplePlayers(bool on)
{
    // The top has not moved; raising it again makes the context listeners run after the flag is
    // set, even if the flag keeps its value.
    mbMultiplePlayers = on;
    announceContext(topContext());
}

// ------------------------------------------------- UI contexts and the sets

void InputMap::setContextActive(uint32_t contextId, bool active)
{
    InputMap* map = gpInputMap;
    if (!map)
        return;
    if (active) {
        // A set, not a counter: activating an id twice still takes one deactivation. With ids 1
        // and 2 active, dropping 1 leaves the menu set on, and dropping 2 brings gameplay back.
        map->mActiveContexts.insert(contextId);
        In::releasePointer();
        // One set goes off before the other goes on, here and on the way back below, so a switch
        // between them never passes through both being on.
        In::setBindingSetActive(kGameplayBindingSet, false);
        Kiv::Composite::killAllFocus();
        In::setBindingSetActive(kMenuBindingSet, true);
        return;
    }
    // Erasing an id that is not in the set does nothing, so a deactivation with no context active
    // still goes on to switch gameplay on.
    map->mActiveContexts.erase(contextId);
    if (!map->mActiveContexts.empty())
        return;
    In::setBindingSetActive(kMenuBindingSet, false);
    if (ClientSettings::mouseLock())
        In::capturePointer();
    In::setBindingSetActive(kGameplayBindingSet, true);
}

// Looks neither at mActiveContexts nor at the menu set, so the caller decides whether gameplay may
// run beside an active UI context.
void InputMap::enableGameplayInput()
{
    if (ClientSettings::mouseLock())
        In::capturePointer();
    In::setBindingSetActive(kGameplayBindingSet, true);
}

void InputMap::disableGameplayInput()
{
    In::releasePointer();
    In::setBindingSetActive(kGameplayBindingSet, false);
    Kiv::Composite::killAllFocus();
}

void InputMap::enableMenuInput() { In::setBindingSetActive(kMenuBindingSet, true); }

void InputMap::disableMenuInput() { In::setBindingSetActive(kMenuBindingSet, false); }

// ------------------------------------------------------------ player devices

bool InputMap::setPlayerDevices(const LocalPlayerSlots& devices)
{
    // Equal records end here, so a listener may call back with the same record without starting
    // another round.
    if (mPlayerDevices.equals(devices))
        return false;
    // Replaced before the listeners run, so they read the new devices from the map they are given.
    mPlayerDevices.copyFrom(devices);
    // A copy of the records is called, so listeners may change the list.
    Kiv::Base::Array<Listener> round;
    // A listener removed during the round is still called in it, and one added waits for the next
    // change. If the reserve fails, the round stays empty: the record has changed and true is
    // returned, but no listener is told.
    if (round.reserve(mAssignmentListeners.count())) {
        for (const Listener& listener : mAssignmentListeners)
            round.add(listener);
    }
    for (const Listener& listener : round)
        listener.invoke(this);
    return true;
}

bool InputMap::removeListener(const Listener& listener)
{
    for (uint32_t i = 0; i < mAssignmentListeners.count(); ++i) {
        // Returns after the first equal record; another equal one further on stays for the next
        // call.
        if (mAssignmentListeners[i] == listener)
            return mAssignmentListeners.eraseAt(i);
    }
    return false;
}

// -------------------------------------------------------- navigation repeater

void InputMap::NavigationRepeater::step(uint8_t direction) const
{
    if (direction < kSlotCount && mSlots[direction])
        mSlots[direction]();
}

void InputMap::NavigationRepeater::press(uint8_t direction)
{
    mDirection = kNoDirection;
    mDelay = kFirstDelay;
    if (direction == kNoDirection)
        return;
    mDirection = direction;
    // The step comes last, so a handler that calls press or release from inside it keeps the state
    // it set.
    step(direction);
}

void InputMap::NavigationRepeater::hold(uint8_t direction)
{
    // Opposite directions differ in the lowest bit alone: up 0 and down 1, or left 2 and right 3,
    // give an xor of 1, and such a reversal restarts the first delay without a step. Up to right
    // gives 0 ^ 3 = 3, so the running delay goes on and the next step uses the direction passed
    // in.
    if (direction == kNoDirection || (direction != mDirection && (direction ^ mDirection) == 1)) {
        mDirection = direction;
        mDelay = kFirstDelay;
        return;
    }
    // Each call takes off a whole frame's delta, so hold must run once a frame. At 60 frames a
    // second the first repeat comes after 21 calls (0.35 * 60) and later ones after 12.
    mDelay -= Kiv::Gameplay::getRawFrameDelta();
    // Frames of 1/60 s add up to a hair under 0.2 s in floats: a delay left
    // within a microsecond counts as run out, so the steps keep their beat.
    if (mDelay > kDelayTolerance)
        return;
    // Set anew, not added to: time a long frame ran over is dropped, so a frame of 1 s gives one
    // step, not several.
    mDelay = kRepeatDelay;
    step(direction);
}

// The direction let go is not looked at: any release ends the repeat, and a direction that hold
// still reports waits the full 0.35 s again.
void InputMap::NavigationRepeater::release(uint8_t)
{
    mDirection = kNoDirection;
    mDelay = kFirstDelay;
}

void InputMap::NavigationRepeater::setHandler(uint8_t direction, const Delegate& handler)
{
    if (direction < kSlotCount && direction != kNoDirection)
        mSlots[direction] = handler;
}

// ------------------------------------------------------------- list catalogue

const InputMap::ListInfo* InputMap::listInfos(uint32_t& count)
{
#define KIV_INPUT_MAP_INFO(name, payload)                                                                            \
    {#name, Payload::payload, [](InputMap& map) -> DelegateList& { return map.name; }},
// The count is pasted into a macro name, so the list has to give it as a literal 3 or 4. Another
// length needs its own FOURTH macro, and a named constant would paste its name, not its value.
#define KIV_INPUT_MAP_INFO_ARRAY(name, count, payload)                                                               \
    {#name "[0]", Payload::payload, [](InputMap& map) -> DelegateList& { return map.name[0]; }},                     \
        {#name "[1]", Payload::payload, [](InputMap& map) -> DelegateList& { return map.name[1]; }},                 \
        {#name "[2]", Payload::payload, [](InputMap& map) -> DelegateList& { return map.name[2]; }},                 \
        KIV_INPUT_MAP_INFO_FOURTH_##count(name, payload)
#define KIV_INPUT_MAP_INFO_FOURTH_3(name, payload)
#define KIV_INPUT_MAP_INFO_FOURTH_4(name, payload)                                                                   \
    {#name "[3]", Payload::payload, [](InputMap& map) -> DelegateList& { return map.name[3]; }},
    static const ListInfo kInfos[] = {KIV_INPUT_MAP_LISTS(KIV_INPUT_MAP_INFO, KIV_INPUT_MAP_INFO_ARRAY)};
#undef KIV_INPUT_MAP_INFO
#undef KIV_INPUT_MAP_INFO_ARRAY
#undef KIV_INPUT_MAP_INFO_FOURTH_3
#undef KIV_INPUT_MAP_INFO_FOURTH_4
    count = uint32_t(sizeof(kInfos) / sizeof(kInfos[0]));
    return kInfos;
}

// --------------------------------------------------------- the numbered lists

uint32_t InputMap::releasedList(uint32_t button, uint32_t pad)
{
    // Lists run button by button, eight pads each: button 2 on pad 3 is 16 + 2 * 8 + 3 = 35. The
    // out-of-range result, kListCount, is refused by numberedList.
    return button < kPadButtonCount && pad < kGamepadCount ? kListReleased0 + button * kGamepadCount + pad
                                                           : kListCount;
}

std::string InputMap::releasedNotificationName(uint32_t button, uint32_t pad)
{
    // The row is the button number and must match the released array in numberedList, or a name
    // and its list would mean different buttons. Each entry is used as a format and has to hold
    // exactly one %d.
    static const char* const kButtons[kPadButtonCount] = {
        "GamepadStickLeftClick_%d_released",   "GamepadStickRightClick_%d_released",
        "GamepadBumperLeft_%d_released",       "GamepadTriggerLeft_%d_released",
        "GamepadBumperRight_%d_released",      "GamepadTriggerRight_%d_released",
        "Gamepad_FaceX__%d_released",          "Gamepad_FaceY__%d_released",
        "Gamepad_FaceB__%d_released",          "Gamepad_FaceA__%d_released",
        "GamepadButtonOptionLeft_%d_released", "GamepadButtonOptionRight_%d_released",
        "GamepadDpadLeft_%d_released",         "GamepadDpadTop_%d_released",
        "GamepadDpadRight_%d_released",        "GamepadDpadBottom_%d_released",
    };
    if (button >= kPadButtonCount || pad >= kGamepadCount)
        return std::string();
    char name[64];
    std::snprintf(name, sizeof(name), kButtons[button], int(pad));
    return name;
}

DelegateList* InputMap::numberedList(uint32_t list, int32_t& pad)
{
    // -1 tells callers that the list is not filtered by pad, and it is set even when null is
    // returned.
    pad = -1;
    if (list == kListBack)
        return &mOnBack;
    if (list == kListPause)
        return &mOnPause;
    if (list >= kListRightOption0 && list < kListRightOption0 + kGamepadCount) {
        pad = int32_t(list - kListRightOption0);
        return &mOnGamepadMenuButton;
    }
    if (list == kListRunDetails)
        return &mOnRunDetails;
    if (list >= kListPortrait0 && list < kListPortrait0 + kPortraitCount)
        return &mOnPortraitSelect[list - kListPortrait0];
    if (list == kListNumberedSelection)
        return &mOnSlotSelect;
    if (list >= kListReleased0 && list < kListCount) {
        DelegateList* const released[kPadButtonCount] = {
            &mOnGamepadStickLeftClickReleased,  &mOnGamepadStickRightClickReleased,
            &mOnGamepadBumperLeftReleased,      &mOnGamepadTriggerLeftReleased,
            &mOnGamepadBumperRightReleased,     &mOnGamepadTriggerRightReleased,
            &mOnGamepadFaceXReleased,           &mOnGamepadFaceYReleased,
            &mOnGamepadFaceBReleased,           &mOnGamepadFaceAReleased,
            &mOnGamepadButtonOptionLeftReleased, &mOnGamepadButtonOptionRightReleased,
            &mOnGamepadDpadLeftReleased,        &mOnGamepadDpadTopReleased,
            &mOnGamepadDpadRightReleased,       &mOnGamepadDpadBottomReleased,
        };
        // Undoes releasedList: list 35 gives index 19, so pad 19 % 8 = 3 and button 19 / 8 = 2,
        // the left bumper.
        const uint32_t index = list - kListReleased0;
        pad = int32_t(index % kGamepadCount);
        return released[index / kGamepadCount];
    }
    return nullptr;
}

Delegate InputMap::numberedDelegate(uint32_t list, const InputListener& listener) const
{
    int32_t pad = -1;
    numberedList(list, pad);
    // The thunk has to read what notify raises for the same list; a byte is the default in both.
    // mpReserved is not carried over, so listeners that differ in it alone give equal delegates.
    Delegate::Invoke invoke = &callWithByte;
    if (pad >= 0)
        invoke = kPadCalls[pad];
    else if (list == kListPause || list == kListRunDetails)
        invoke = &callWithNothing;
    else if (list == kListNumberedSelection || (list >= kListPortrait0 && list < kListPortrait0 + kPortraitCount))
        invoke = &callWithInt;
    return Delegate{listener.mpOwner, wordOf(reinterpret_cast<const void*>(listener.mpFunction)), invoke};
}

bool InputMap::addInputListener(uint32_t list, const InputListener& listener)
{
    int32_t pad = -1;
    DelegateList* target = numberedList(list, pad);
    if (!target || !listener.mpFunction)
        return false;
    return target->add(numberedDelegate(list, listener));
}

bool InputMap::removeInputListener(uint32_t list, const InputListener& listener)
{
    int32_t pad = -1;
    DelegateList* target = numberedList(list, pad);
    // Rebuilds the delegate that addInputListener made, thunk included, so list number, owner and
    // function must be the ones used there.
    return target && target->remove(numberedDelegate(list, listener));
}

uint32_t InputMap::inputListenerCount(uint32_t list) const
{
    int32_t pad = -1;
    const DelegateList* target = numberedList(list, pad);
    if (!target)
        return 0;
    if (pad < 0)
        return target->count();
    // The whole list's count would mix the pads, so the thunk tells this pad's delegates apart.
    // Those that subscribers put on the named list with an invoke of their own are left out.
    uint32_t count = 0;
    for (const Delegate& delegate : *target)
        count += delegate.mpInvoke == kPadCalls[pad] ? 1 : 0;
    return count;
}

void InputMap::notify(uint32_t list, int32_t value)
{
    int32_t pad = -1;
    DelegateList* target = numberedList(list, pad);
    if (!target)
        return;
    if (pad >= 0) {
        // The value argument is not used here: the slot comes from the list number, and callForPad
        // filters by it.
        const uint8_t slot = uint8_t(pad);
        target->raise(&slot);
    } else if (list == kListPause || list == kListRunDetails) {
        target->raise();
    } else if (list == kListNumberedSelection || (list >= kListPortrait0 && list < kListPortrait0 + kPortraitCount)) {
        target->raise(&value);
    } else {
        // Cut to the low byte, so a value of -1 reaches the listener as 255.
        const uint8_t byte = uint8_t(value);
        target->raise(&byte);
    }
}

// ------------------------------------------------------ touch ability buttons

namespace {
DelegateList* abilityList(InputMap& map, InputMap::AbilityPress kind)
{
    switch (kind) {
    case InputMap::kAbilityPressed:
        return &map.mOnTouchAbilityPressed;
    case InputMap::kAbilityHeld:
        return &map.mOnTouchAbilityHeld;
    case InputMap::kAbilityReleased:
        return &map.mOnTouchAbilityReleased;
    // kAbilityPressCount and anything beyond it end here; callers turn the null into false, 0 or
    // no raise.
    default:
        return nullptr;
    }
}

Delegate abilityDelegate(const InputMap::AbilityPressListener& listener)
{
    return Delegate{listener.mpOwner, wordOf(reinterpret_cast<const void*>(listener.mpFunction)), &callAbilityPress};
}
} // namespace

bool InputMap::addAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener)
{
    DelegateList* list = abilityList(*this, kind);
    return list && listener.mpFunction && list->add(abilityDelegate(listener));
}

bool InputMap::removeAbilityPressListener(AbilityPress kind, const AbilityPressListener& listener)
{
    DelegateList* list = abilityList(*this, kind);
    return list && list->remove(abilityDelegate(listener));
}

uint32_t InputMap::abilityPressListenerCount(AbilityPress kind) const
{
    const DelegateList* list = abilityList(const_cast<InputMap&>(*this), kind);
    return list ? list->count() : 0;
}

void InputMap::notifyAbilityPress(AbilityPress kind, uint32_t slotHash, void* controller)
{
    if (DelegateList* list = abilityList(*this, kind))
        list->raise(&slotHash, &controller);
}

// Nothing is raised here, so a new listener that needs the present top has to read topContext
// itself.
bool InputMap::addContextListener(void* owner, ContextListener listener)
{
    const Delegate delegate{owner, wordOf(reinterpret_cast<const void*>(listener)), &callContextListener};
    return listener && mOnContextChanged.add(delegate);
}

bool InputMap::removeContextListener(void* owner, ContextListener listener)
{
    return mOnContextChanged.remove(
        Delegate{owner, wordOf(reinterpret_cast<const void*>(listener)), &callContextListener});
}

// ------------------------------------------------------------ flow leftovers

void InputMap::resetPendingInput() { In::resetInput(); }

// Changes the pointer and the flag alone; binding sets and contexts stay as they are.
void InputMap::enterSplashInput()
{
    if (ClientSettings::mouseLock())
        In::releasePointer();
    mbSplashInput = true;
}

void InputMap::leaveSplashInput()
{
    if (ClientSettings::mouseLock())
        In::capturePointer();
    mbSplashInput = false;
}

uint8_t getKeyboardPlayerSlot()
{
    const InputMap* map = InputMap::instance();
    if (!map)
        return 0;
    const uint8_t slot = map->playerDevices().slotOfDevice(InputMap::kKeyboardDevice);
    // An unassigned keyboard also yields 0, so the result can serve as a slot index but does not
    // show whether the keyboard is assigned; isKeyboardAssigned does.
    return slot < LocalPlayerSlots::kSlotCount ? slot : 0;
}

} // namespace Kiv::Solvane
