#pragma once
// The manager that decides when the player is asked to rate the game. This
// is its least form: it exists between create and destroy; its rule comes
// with the review prompt. Frame thread only.
namespace Kiv::Solvane::PromptForReviewManager {

// A second create keeps the first manager.
void create();
void destroy();
bool exists();

} // namespace Kiv::Solvane::PromptForReviewManager
