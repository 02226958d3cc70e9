#pragma once
// Stands in for the in-game HUD ("InGameHUDMC") where reminders are
// concerned: records the integer of every "clientevent_OnRemindingPlayers"
// (0 the second dragon, 1 the dreamer, 2 the artifact) in arrival order.
// Test support only.
#include <cstdint>
#include <vector>

namespace Kiv::Testing {

class HudReminderRecorder {
public:
    HudReminderRecorder();
    ~HudReminderRecorder();
    HudReminderRecorder(const HudReminderRecorder&) = delete;
    HudReminderRecorder& operator=(const HudReminderRecorder&) = delete;

    const std::vector<int32_t>& reminders() const { return mReminders; }

private:
    static void onRemindingPlayers(void* self, int32_t step);

    std::vector<int32_t> mReminders;
};

} // namespace Kiv::Testing
