/*
 * Keeps the working map of devices to local player slots and decides when the group may go on.
 * Pad, keyboard and disconnect operations edit mDevices; the map's change listener then recomputes
 * the next free slot and refreshes the view, so the operations do neither themselves. Both endings
 * pass through finish, which calls the process-wide hook and asks for Back.
 */
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"

#include "Client/App/HostHooks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ControllerMenu/ControllerMappingVC.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Client/ClientGameplay.h"

#include <memory>
#include <utility>

namespace Kiv::Solvane {

namespace {
ControllerMappingMC::ResultHook& resultHook()
{
    // One hook shared by every mapping screen, so it outlives the screen that calls it. It starts
    // empty, and finish then skips the call.
    static ControllerMappingMC::ResultHook sHook;
    return sHook;
}
} // namespace

ControllerMappingMC::ControllerMappingMC()
{
    auto view = std::make_unique<ControllerMappingVC>();
    mpView = view.get();
    setViewController(std::move(view));
    // The owner must be set before the refresh below, which returns at once without one.
    mpView->setOwner(this);
    mDevices.addListener(Kiv::Composite::Callable::fromFunction(&ControllerMappingMC::onDevicesChanged, this));
    recomputeNextSlot();
    mpView->refresh();
}

ControllerMappingMC::~ControllerMappingMC()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Cuts the view's input callbacks off from this screen: they check the owner first and do
    // nothing on null.
    mpView->setOwner(nullptr);
}

Kiv::Composite::LayoutNode* ControllerMappingMC::viewNode() const { return mpView->getView(); }

void ControllerMappingMC::setResultHook(ResultHook hook) { resultHook() = std::move(hook); }

void ControllerMappingMC::clearResultHook() { resultHook() = nullptr; }

void ControllerMappingMC::onDevicesChanged(void* self, void*)
{
    auto* screen = static_cast<ControllerMappingMC*>(self);
    screen->recomputeNextSlot();
    screen->mpView->refresh();
}

void ControllerMappingMC::recomputeNextSlot()
{
    // Stays in place when the loop finds no free slot. As it lies past the last slot index, the
    // range checks in the two join methods refuse it. With slots 0 and 2 used the result is 1.
    mNextPlayerSlot = kAllTaken;
    for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot)
        if (!mDevices.isSlotUsed(slot)) {
            mNextPlayerSlot = slot;
            break;
        }
}

uint32_t ControllerMappingMC::takenSlots() const
{
    uint32_t count = 0;
    for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot)
        count += mDevices.isSlotUsed(slot) ? 1u : 0u;
    return count;
}

// The count alone is not enough: slots 0 and 2 taken make two players, but the gap at 1 still
// blocks.
bool ControllerMappingMC::canContinue() const { return takenSlots() >= 2 && !mDevices.hasGaps(); }

void ControllerMappingMC::finish(uint32_t code, uint32_t value, bool hookFirst)
{
    // The hook may install another one while it runs: it is called from a
    // copy. After a confirmation the screen leaves first, so a screen the
    // hook opens lies on top.
    const ResultHook hook = resultHook();
    if (hookFirst && hook)
        hook(code, value);
    requestScreen(viewNode(), OutOfGameScreen::Back, nullptr);
    if (!hookFirst && hook)
        hook(code, value);
}

void ControllerMappingMC::cancel() { finish(kResultBack, 0, true); }

void ControllerMappingMC::confirm()
{
    if (InputMap* input = InputMap::get())
        input->setPlayerDevices(mDevices);
    finish(kResultConfirmed, takenSlots(), false);
}

void ControllerMappingMC::continueIfPossible()
{
    if (canContinue())
        confirm();
}

void ControllerMappingMC::release(uint8_t device)
{
    mDevices.release(device);
    // Releasing a middle slot leaves a gap that would block canContinue. With slots 0, 1 and 2
    // held, releasing 1 moves the holder of 2 down to 1.
    mDevices.compact();
}

void ControllerMappingMC::onGamepadConnectionChanged(uint8_t device, bool connected)
{
    if (!connected && mDevices.hasSlot(device))
        release(device);
}

void ControllerMappingMC::join(uint8_t device)
{
    if (mNextPlayerSlot >= LocalPlayerSlots::kSlotCount || mDevices.hasSlot(device))
        return;
    // Copied because assign changes the map, and its listener moves mNextPlayerSlot on before the
    // trace reads the number.
    const uint8_t slot = mNextPlayerSlot;
    mDevices.assign(device, slot);
    // The host has no pad motors: the request itself is what a run shows.
    traceLine("menus controller %u joins as player %u: haptic request (%.2f %.2f %.2f)", unsigned(device),
              unsigned(slot) + 1u, double(kPulseIntensity), double(kPulseSharpness), double(kPulseDuration));
    Kiv::Gameplay::ClientHaptics::playCustom(device, kPulseIntensity, kPulseSharpness, kPulseDuration);
}

void ControllerMappingMC::leave(uint8_t device)
{
    if (!mDevices.hasSlot(device)) {
        cancel();
        return;
    }
    release(device);
    // Lets handleBack use up one back request even when the last player has just left and
    // takenSlots is 0. A disconnect goes through release alone and does not set it.
    mbLeftSinceBack = true;
}

void ControllerMappingMC::joinWithKeyboard()
{
    if (!mDevices.hasSlot(kKeyboardDevice) && mNextPlayerSlot < LocalPlayerSlots::kSlotCount)
        mDevices.assign(kKeyboardDevice, mNextPlayerSlot);
}

void ControllerMappingMC::keyboardContinueOrJoin()
{
    // When the others could continue but the keyboard holds no slot, the first Return only joins
    // it and a second one confirms.
    if (canContinue() && mDevices.hasSlot(kKeyboardDevice))
        confirm();
    else
        joinWithKeyboard();
}

bool ControllerMappingMC::handleBack()
{
    if (mbLeftSinceBack) {
        mbLeftSinceBack = false;
        return true;
    }
    return takenSlots() > 0;
}

} // namespace Kiv::Solvane
