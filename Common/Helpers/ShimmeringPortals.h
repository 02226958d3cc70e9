#pragma once
// What the run asks about the shimmering modifiers it has taken (a modifier
// is active when its activated flag exists and holds exactly 1), the
// activation of the modifier of the room being entered, and the localised
// names the portal plaques show for modifiers and destinations. The flag
// keys and the bookkeeping of offered modifiers are in ChapterPlanPortals.h.
// Frame thread only.
//
// Callback forms take the block's context and ignore it.
#include "Common/Helpers/ChapterPlanPortals.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane {

namespace ShimmeringPortals {

// The activated flag of the code holds 1; false outside 0..18, without a
// level or without the variable.
bool isActive(int32_t code);

bool isStormsActive();
bool isStormsActive(Kiv::Gameplay::EvalContext& context);
// Also true while only the "_Mice_Fake" flag holds 1.
bool isMiceActive();
bool isMiceActive(Kiv::Gameplay::EvalContext& context);
bool isThornActive(Kiv::Gameplay::EvalContext& context);
bool isPacingActive(Kiv::Gameplay::EvalContext& context);
bool isProjectionActive(Kiv::Gameplay::EvalContext& context);
bool isPlunderedPizzaActive(Kiv::Gameplay::EvalContext& context);
bool isPaupersActive();
bool isPaupersActive(Kiv::Gameplay::EvalContext& context);
bool isProtectionActive(Kiv::Gameplay::EvalContext& context);
bool isScarcityActive(Kiv::Gameplay::EvalContext& context);
bool isCoffersActive();
bool isCoffersActive(Kiv::Gameplay::EvalContext& context);
bool isPocketsActive(Kiv::Gameplay::EvalContext& context);
bool isUtilityActive(Kiv::Gameplay::EvalContext& context);
bool isSpecialsActive(Kiv::Gameplay::EvalContext& context);
bool isDashesActive(Kiv::Gameplay::EvalContext& context);
bool isStolenSlicesActive(Kiv::Gameplay::EvalContext& context);
bool isPower1Active(Kiv::Gameplay::EvalContext& context);
bool isPower2Active(Kiv::Gameplay::EvalContext& context);
bool isPower3Active(Kiv::Gameplay::EvalContext& context);
bool isPower4Active(Kiv::Gameplay::EvalContext& context);

// Taken modifiers of the run: the power tiers plus the others, Mice once.
int32_t countActivated();

// The modifier the current room's exit offers (0 on the fallback entry; a
// real offer only where the exit's secondary portal is 5).
int32_t currentExitModifier();
int32_t currentExitModifier(Kiv::Gameplay::EvalContext& context);

// On entering a room of the plan: records the room's modifier code in
// "kRogueVar_CurrentRoomShimmering" and, when the players came through a
// shimmering exit (the previous room's secondary portal is 5) and the code
// is 0..18, sets that code's activated flag. Without a current index inside
// the plan nothing is written: code 0 would otherwise activate Storms.
void activateCurrentRoomModifier();

// The localisation key of the modifier's name; null outside 0..18.
const char* modifierName(int32_t code);

} // namespace ShimmeringPortals

namespace RunRules {
// The shimmering challenges the run has activated: those of the 19 codes
// whose activated flag holds exactly 1. Read only.
int32_t countActivatedShimmering();
} // namespace RunRules

namespace PortalNames {
// The title key of a portal destination (13 to 25); "UNKNOWN_ERROR" for
// any other code.
const char* destinationTitle(int32_t code);
// The key handed to the plaque's text overlay beside the title; 0 for
// destinations without one.
uint32_t destinationOverlayKey(int32_t code);
// "ROGUE_PORTAL_HARD2_NAME" for the hard-portal variants 1 and 2, else null.
const char* hardPortalName(int32_t variant);
} // namespace PortalNames

} // namespace Kiv::Solvane
