/*
 * Writes touch input to the host trace, one line per callback. Joystick calls arrive through the
 * overridden virtual methods, while ability presses arrive through static functions that listen
 * registers with the input map, each paired with this object's address. mbListening links listen
 * and the destructor, so that the destructor only removes what listen added.
 */
#include "Client/Flows/InGame/TouchControlsListener.h"

#include "Client/App/HostHooks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/AbilitySlots.h"

namespace Kiv::Solvane {

namespace {

using Press = InputMap::AbilityPress;

// Indexed by the press kind, so the names must stay in the order of InputMap's kinds.
constexpr const char* kPressNames[InputMap::kAbilityPressCount] = {"pressed", "held", "released"};
constexpr uint32_t kSlotCount = 4;
constexpr const char* kSlotNames[kSlotCount] = {"primary", "special", "tool", "dash"};

// Compares the hash with that of each slot index from 0 to 3; the index that matches picks the
// name, so kSlotNames must follow the numbering of abilitySlotHash. An unknown hash gives "?".
const char* slotName(uint32_t slotHash)
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (abilitySlotHash(slot) == slotHash)
            return kSlotNames[slot];
    return "?";
}

void tracePress(Press kind, uint32_t slotHash)
{
    traceLine("ability %s slot %s", kPressNames[kind], slotName(slotHash));
}

} // namespace

TouchControlsListener::~TouchControlsListener()
{
    if (!mbListening)
        return;
    // Without a map there is no list to leave. Each pair must equal the one listen added.
    if (InputMap* map = InputMap::get()) {
        map->removeAbilityPressListener(InputMap::kAbilityPressed, {this, &onPressed});
        map->removeAbilityPressListener(InputMap::kAbilityHeld, {this, &onHeld});
        map->removeAbilityPressListener(InputMap::kAbilityReleased, {this, &onReleased});
    }
}

void TouchControlsListener::listen()
{
    InputMap* map = InputMap::get();
    // Without a map the flag stays false, so listen can be called again later; after a success a
    // repeat adds nothing, which keeps each press to one trace line.
    if (mbListening || !map)
        return;
    map->addAbilityPressListener(InputMap::kAbilityPressed, {this, &onPressed});
    map->addAbilityPressListener(InputMap::kAbilityHeld, {this, &onHeld});
    map->addAbilityPressListener(InputMap::kAbilityReleased, {this, &onReleased});
    mbListening = true;
}

void TouchControlsListener::onPressed(void*, uint32_t slotHash, void*)
{
    tracePress(InputMap::kAbilityPressed, slotHash);
}
void TouchControlsListener::onHeld(void*, uint32_t slotHash, void*) { tracePress(InputMap::kAbilityHeld, slotHash); }
void TouchControlsListener::onReleased(void*, uint32_t slotHash, void*)
{
    tracePress(InputMap::kAbilityReleased, slotHash);
}

void TouchControlsListener::onJoystickBegin(uint8_t deviceId)
{
    traceLine("joystick begin device %u", unsigned(deviceId));
}

void TouchControlsListener::onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted,
                                           const Kiv::Math::Vector2& direction, float magnitude)
{
    // The casts match the format: %u needs unsigned, %d int and %.3f double.
    traceLine("joystick move device %u dragging %d started %d direction %.3f %.3f magnitude %.3f", unsigned(deviceId),
              int(dragging), int(justStarted), double(direction.x), double(direction.y), double(magnitude));
}

void TouchControlsListener::onJoystickRelease(uint8_t deviceId, bool wasDragging, const Kiv::Math::Vector2& direction,
                                              float magnitude)
{
    traceLine("joystick release device %u dragging %d direction %.3f %.3f magnitude %.3f", unsigned(deviceId),
              int(wasDragging), double(direction.x), double(direction.y), double(magnitude));
}

void TouchControlsListener::onJoystickCancel() { traceLine("joystick cancel"); }

} // namespace Kiv::Solvane
