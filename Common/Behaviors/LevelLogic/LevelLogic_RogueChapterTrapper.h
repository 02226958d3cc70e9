#pragma once
// "Buff_RogueChapter_Trapper" holds a hero in place while the chapter waits
// for the other players: it cancels the bearer's abilities, takes one
// ability lock and one movement lock, and shows the waiting-for-players
// overlay to the bearer's own player (again whenever a local player's actor
// is assigned); its end releases exactly those locks and hides the overlay.
// "Junkyard_Entry_Camera" keeps the junkyard's entry camera buff on a hero
// standing in its trigger volume.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class CLevelLogic;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ChapterFlow {

// The in-game HUD's waiting-for-players overlay.
constexpr int32_t kWaitingForPlayersElement = 33;
// An actor stays inside the logic's trigger volume.
constexpr uint32_t kVolumeInsideEvent = 0xb60d0181;

void buildTrapper(Kiv::Gameplay::CBuff* buff);
void buildJunkyardEntryCamera(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ChapterFlow
