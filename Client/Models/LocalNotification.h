#pragma once
// The game's local notifications: the return reminders scheduled when the
// player leaves, and the clean-up when the player comes back. Scheduling,
// the badge and the permission belong to the notification service. The
// calls never overlap: start and resume on the thread that starts or resumes
// the client game, scheduling on the one that suspends or shuts it down.
#include <cstdint>
#include <string>

namespace Kiv::Solvane::LocalNotification {

inline constexpr uint32_t kReminderCount = 11;
inline constexpr uint32_t kMessagePoolSize = 5;
// The reminders' delays in seconds (1, 3, 5, 8, 11, 14, 17, 20, 23, 26 and
// 29 days), one per reminder.
inline constexpr double kReminderDelays[kReminderCount] = {
    86400.0,   259200.0,  432000.0,  691200.0,  950400.0,  1209600.0,
    1468800.0, 1728000.0, 1987200.0, 2246400.0, 2505600.0,
};
inline constexpr const char* kIdentifierPrefix = "Kiv::Solvane::LocalNotification::";

// Installs the notification service's observers when they are not yet.
void initialize();
bool isInitialized();
// Removes every pending and delivered notification and sets the badge to 0.
void clearAll();
// Nothing in kiosk mode. Else 11 reminders, identifiers "...::0" to
// "...::10", each with a title and message pair drawn from a bag of 5 pairs
// without repetition (drawPresentationRandom); an empty bag is refilled
// 0 to 4. The service drops them while its observers are not installed.
void scheduleReminders(bool kiosk);
// Empties the bag; the next draw refills it.
void resetPool();
uint32_t poolRemaining();

// The localisation keys of a pair (0..4); a key without a text gives the
// empty text.
std::string titleId(uint32_t pair);
std::string bodyId(uint32_t pair);

} // namespace Kiv::Solvane::LocalNotification
