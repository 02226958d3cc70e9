#pragma once
// The game's local notifications: the return reminders scheduled when the
// player leaves, and the clean-up when the player comes back. The
// notification centre and the badge are the platform's. Main thread only.
#include <cstdint>
#include <string>

namespace Kiv::Solvane::LocalNotification {

inline constexpr uint32_t kReminderCount = 11;
inline constexpr uint32_t kMessagePoolSize = 5;
inline constexpr int32_t kSecondsPerDay = 86400;
// The reminders' delays in days, one per reminder.
inline constexpr int32_t kReminderDays[kReminderCount] = {1, 3, 5, 8, 11, 14, 17, 20, 23, 26, 29};
inline constexpr const char* kIdentifierPrefix = "Kiv::Solvane::LocalNotification::";

// Asks for the right to show alerts, sounds and badges, once per process.
void initialize();
bool isInitialized();
// Removes every pending and delivered notification and sets the badge to 0.
void clearAll();
// Nothing in kiosk mode. Else 11 reminders, identifiers "...::0" to
// "...::10", each with a title and message pair drawn from a pool of 5
// pairs without repetition (drawPresentationRandom); an empty pool is refilled.
void scheduleReminders(bool kiosk);
// Empties the pool; the next draw refills it.
void resetPool();
uint32_t poolRemaining();

// The text ids of a message pair (0..4); the texts are their localised
// forms, the id itself while no table holds it.
std::string titleId(uint32_t pair);
std::string bodyId(uint32_t pair);

} // namespace Kiv::Solvane::LocalNotification
