#pragma once
// A chapter's set-up and its guard: "Rogue_ChapterFlow_Setup" decides
// whether the run starts anew or the saved room sequence continues, resets
// and regenerates as needed and starts "Rogue_ChapterFlow";
// "Rogue_Chapter_Setup_Regenerate" plans the mode's rooms and records for
// which chapter and revision; "Rogue_ChapterFlow_VonnelTracker" announces a
// party wipe once. The mode's kind and run revision are fixed when a
// definition is built.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

constexpr uint32_t kRogueVar_ChapterSetupDone = 0xf593eee7;
constexpr uint32_t RogueVar_GeneratedRunRevision = 0x8311ddd6;

namespace ChapterFlow {
// Plans the current mode's room sequence and posts index 0.
uint32_t regenerateRoomSequence(Kiv::Gameplay::LevelLogicRunContext& context);

void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildRegenerate(Kiv::Gameplay::CLevelLogic* logic);
void buildVonnelTracker(Kiv::Gameplay::CLevelLogic* logic);
} // namespace ChapterFlow

} // namespace Kiv::Solvane
