/*
 * Fills an intent-to-button table once from a constant list and answers lookups from it, while the
 * questions about devices go to the live input map on each call.
 */
#include "Client/Modules/SolvaneGamepadIntentProvider.h"

#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"

namespace Kiv::Solvane {

namespace {

struct IntentButton {
    uint32_t mIntent;
    int32_t mButton;
};

namespace A = InputActions;
constexpr int32_t kStick = SolvaneGamepadIntentProvider::kLeftStick;

// Button numbers of the markup's pad buttons: 0 left, 1 top, 2 right,
// 3 bottom, 4 d-pad up, 13 right option, 17 logical OK, 18 logical back.
constexpr IntentButton kIntentButtons[] = {
    {A::kAttack, 0},          {A::kDash, 3},           {A::kSpecial, 1},      {A::kTool, 2},
    {A::kSelect, 17},         {A::kBack, 18},          {A::kPause, 13},       {A::kNews, 1},
    {A::kMove, kStick},       {A::kNavigateUp, kStick}, {A::kNavigateDown, kStick},
    {A::kNavigateLeft, kStick}, {A::kNavigateRight, kStick}, {A::kRunDetails, 4},
};

} // namespace

SolvaneGamepadIntentProvider::SolvaneGamepadIntentProvider()
{
    // Keyed by intent because buttons repeat: 1 stands for both kSpecial and kNews, and the stick
    // for five intents.
    for (const IntentButton& entry : kIntentButtons)
        mButtons[entry.mIntent] = entry.mButton;
}

// The index operator adds a missing intent with 0, so a lookup can grow the table and this method
// cannot be const.
uint32_t SolvaneGamepadIntentProvider::buttonForIntent(uint32_t intent) { return uint32_t(mButtons[intent]); }

uint8_t SolvaneGamepadIntentProvider::activeController() const
{
    const InputMap* map = InputMap::instance();
    return map ? map->focusedDevice() : kNoController;
}

bool SolvaneGamepadIntentProvider::usesAssignedController(uint32_t) const
{
    const InputMap* map = InputMap::instance();
    // Without a map the keyboard counts as unassigned.
    return map && map->isKeyboardAssigned();
}

} // namespace Kiv::Solvane
