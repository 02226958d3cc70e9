#pragma once
// The manager that decides when the player is asked to rate the game: at
// most three prompts in the life of the installation, at least seven days
// apart, never in kiosk mode. It answers the client event
// "gameEvent_AttemptPromptForReview" (no arguments), which the screens
// publish when the moment is right. The time and count of the prompts live
// in the device's stored numbers. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane::PromptForReviewManager {

inline constexpr char kShownTimeKey[] = "ReviewDialogShownTimeStamp";
inline constexpr char kShownCountKey[] = "ReviewDialogShownCount";
// The shortest time between two prompts, in seconds.
constexpr uint64_t kMinimumInterval = 604800;
constexpr uint64_t kMostPrompts = 3;

// Makes the manager and subscribes it to the event; a second create keeps
// the first manager.
void create();
// Unsubscribes the manager and frees it.
void destroy();
bool exists();

// The event's rule: outside kiosk mode, prompts when no prompt was shown
// yet or the last is more than the interval ago (an unsigned difference, so
// a stored time in the future counts as long ago), and fewer than three were
// shown.
void onAttemptPromptForReview();
// Outside kiosk mode and where the system offers the prompt: asks for it
// and stores the time and the count read again plus 1.
void promptForReview();

} // namespace Kiv::Solvane::PromptForReviewManager
