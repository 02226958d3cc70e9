/*
 * Subscribes itself to one event of the global bus for as long as it lives and appends each
 * integer the bus delivers to a list.
 */
#include "Testing/Scenarios/HudReminderRecorder.h"

#include "KivBase/Events/EventBus.h"

namespace Kiv::Testing {

namespace {
constexpr uint32_t kRemindingPlayers = 0x250fab45; // "clientevent_OnRemindingPlayers"
}

HudReminderRecorder::HudReminderRecorder()
{
    Kiv::Base::gGameEventBus.subscribe(this, kRemindingPlayers, &onRemindingPlayers, 0, "InGameHUDMC",
                                       "onRemindingPlayers");
}

// The bus was given this object's address, so the subscription has to end with the object.
HudReminderRecorder::~HudReminderRecorder() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void HudReminderRecorder::onRemindingPlayers(void* self, int32_t step)
{
    static_cast<HudReminderRecorder*>(self)->mReminders.push_back(step);
}

} // namespace Kiv::Testing
