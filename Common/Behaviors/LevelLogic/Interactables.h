#pragma once
// Interactable actors of a room: the trigger-volume logic that keeps the
// interact button on the local player's hero while it stands at an
// interactable with dialogue, the button buff itself, and the buff that
// plays an interactable's own animation when it is applied. The two
// block-list steps are shared with the home lair's interactables.
#include <cstdint>

namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
class CLevelLogic;
class LevelLogicBlock;
class LevelLogicCallback;
struct ActorOfInterestParams;
struct IfParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace InteractionBlocks {
// "LB_SelectActorOfInterest", "LB_If" and "LB_ClearSelection" from the
// three records (the if's lists are moved into its block; the clear record
// may be null), appended to the node's list in that order. The last block
// created, or null (no node, or none created).
Kiv::Gameplay::LevelLogicBlock* appendSelectIfClear(Kiv::Gameplay::LevelLogicCallback* node,
                                                    const Kiv::Gameplay::ActorOfInterestParams& select,
                                                    Kiv::Gameplay::IfParams& condition, const void* clear);
// Makes the buff operation run when the buff ends and when its time runs
// out. The operation (null stays null).
Kiv::Gameplay::BuffScript* addEndSources(Kiv::Gameplay::BuffScript* operation);
} // namespace InteractionBlocks

namespace InteractablePrompt {

constexpr const char* kLogicName = "Interaction_TriggerVolume";
constexpr const char* kShowButtonBuff = "Buff_Rogue_Interaction_ShowButton";
constexpr const char* kNpcBuff = "Buff_Rogue_Interactable_Npc";
// The HUD's interact button, and how long one overlap keeps it.
constexpr int32_t kInteractElement = 27;
constexpr float kOverlapSeconds = 0.2f;

void buildTriggerVolume(Kiv::Gameplay::CLevelLogic* logic);
void buildShowButton(Kiv::Gameplay::CBuff* buff);
// Without an interaction animation for the bearer the buff does nothing.
void buildNpc(Kiv::Gameplay::CBuff* buff);

// The animation the level's interaction data gives the actor's kind; 0
// without one.
uint32_t interactionAnimation(uint32_t actorKind);

// Links the three definitions (once).
void linkDefinitions();

} // namespace InteractablePrompt

} // namespace Kiv::Solvane
