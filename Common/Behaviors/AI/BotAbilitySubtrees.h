#pragma once
// Sub-builders of the ally and bot trees. Each takes the builder, an
// argument it does not read and the actor's personality (or none: every
// field reads 0), adds one subtree as the next child of the open node and
// leaves the builder's stack as it found it.
namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

struct BotPersonality;

// One ability each: usable, not disabled, allowed by the director's token
// when rationed, a target by the personality's preference within the
// ability's live range, the play, the token spent, the target remembered.
void addMeleeAttackSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                           const BotPersonality* personality);
void addSpecialMeleeSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                            const BotPersonality* personality);
void addRangedAttackSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                            const BotPersonality* personality);
void addSpecialRangedSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                             const BotPersonality* personality);
void addUltimateSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                        const BotPersonality* personality);
void addTargetedDashSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                            const BotPersonality* personality);
void addLocationDashSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                            const BotPersonality* personality);

// At most once every 1.5-2 s: what the remembered target (focusTarget) holds.
void addGoalTargetSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                          const BotPersonality* personality);

// The seven children every Unified tree starts with: set-up, markers, focus
// target, combat entry, unburrow, stance and the ability choice.
void buildUnifiedCombatCore(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                            const BotPersonality* personality);

// Where the bot goes (goal areas and out-of-combat moves).
void buildUnifiedGoalChoices(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                             const BotPersonality* personality);
void buildUnifiedMoveChoices(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                             const BotPersonality* personality);

// Flee markers, fallback and downed allies.
void addFleeSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                    const BotPersonality* personality);
void addFallbackSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                        const BotPersonality* personality);
void addReviveSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                      const BotPersonality* personality);

// Staying by a flagged ally or an allied combat NPC.
void addFollowAllySubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                          const BotPersonality* personality);
void addFollowAllyInCombatSubtree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* unused,
                                  const BotPersonality* personality);

// The registered builders "Unified_Combat" and "Unified_Support".
void buildUnifiedCombatTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);
void buildUnifiedSupportTree(Kiv::Gameplay::BehaviorTreeBuilder& builder, const char* configName);

} // namespace Kiv::Solvane
