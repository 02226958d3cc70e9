#pragma once
// Subtrees the boss trees share, each added with one call as the next child
// of the builder's open node; the builder's stack is left as found.
#include <cstdint>
#include <optional>

namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
}

namespace Kiv::Solvane {

// How a boss keeps close to its enemies.
struct BossApproachParams {
    float mCooldownMin;              // seconds of game time between runs
    float mCooldownMax;
    const char* mpPhaseBuff;         // null: none; held, the block does nothing
    float mContactRange;             // an enemy within it is faced
    bool mbContactUntargetable;      // the contact query admits untargetable actors
    bool mbFace;                     // the contact sequence turns the boss
    float mHoldRange;                // an enemy within it keeps the boss in place
    float mChaseRange;               // the boss walks towards an enemy within it
    float mOuterDistance;            // of the goal point from the enemy
    float mInnerDistance;
    std::optional<float> mRepathDelay; // none: the move's default
};

// The bosses' rows.
inline constexpr BossApproachParams kMorthaneApproach{0.6f, 1.2f, nullptr, 1.0f, false, true,
                                                      3.5f, 60.0f, 2.5f, 1.0f, std::nullopt};
inline constexpr BossApproachParams kTazloApproach{0.2f, 0.2f, "Buff_Phase2_TWFight", 1.0f, true, true,
                                                   3.5f, 60.0f, 2.5f, 0.8f, std::nullopt};
inline constexpr BossApproachParams kWendolvastApproach{0.6f, 1.8f, "Buff_Phase2_TWFight", 1.0f, false, true,
                                                        8.5f, 100.0f, 8.0f, 2.0f, std::nullopt};
inline constexpr BossApproachParams kZorvaApproach{0.2f, 0.4f, nullptr, 1.0f, false, true,
                                                   3.5f, 60.0f, 2.5f, 0.8f, std::nullopt};
inline constexpr BossApproachParams kRuzzApproach{0.2f, 0.2f, nullptr, 1.0f, false, true,
                                                  3.5f, 60.0f, 3.0f, 0.8f, 2.0f};

// Unless locked in place (or holding the phase buff), every few tenths of a
// second the boss faces an enemy in contact range, stands while one is
// within the hold range, or walks to a point near the nearest enemy within
// the chase range. Reports Running while the boss walks.
void addBossApproachBlock(Kiv::Gameplay::BehaviorTreeBuilder& builder, const BossApproachParams& params);

// The goal point on the boss's side of the target, between the inner and
// the outer distance (less the point node's margin), within the default arc,
// snapped to the mesh (else a random mesh point within the outer distance),
// without the visibility test. The approach block's point node.
void addPointBesideTarget(Kiv::Gameplay::BehaviorTreeBuilder& builder, float outer, float inner);

// Adds a band's choice node (the last child of the band's sequence).
using AttackBandChooser = void (*)(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* data);

// The abilities of the default chooser, in list order (duplicates count).
struct AttackBandAbilities {
    const char* const* mpNames;
    uint32_t mCount;
};

// The default chooser (data: AttackBandAbilities): a random selector of
// checked plays on the target, one per listed ability.
void addRandomAbilityChoice(Kiv::Gameplay::BehaviorTreeBuilder& builder, const void* abilities);

// An attack on the nearest unmarked enemy beyond `inner` (when given) and
// within `outer`, the goal point on it, through the chooser.
void addAttackBand(Kiv::Gameplay::BehaviorTreeBuilder& builder, std::optional<float> inner, float outer,
                   AttackBandChooser chooser, const void* data);
// The same with the default chooser.
void addAttackBand(Kiv::Gameplay::BehaviorTreeBuilder& builder, std::optional<float> inner, float outer,
                   const AttackBandAbilities& abilities);

// Every throttle a-b seconds: when the boss holds the phase buff (and not
// the wait buff, when given), its health fraction is at most `health` and
// the flag is 0, raises the level event and sets the flag.
struct HealthEventParams {
    float mThrottleMin;
    float mThrottleMax;
    const char* mpWaitBuff; // null: none
    const char* mpPhaseBuff;
    float mHealth;
    uint32_t mFlagKey;
    const char* mpEvent;
};
void addHealthEventPattern(Kiv::Gameplay::BehaviorTreeBuilder& builder, const HealthEventParams& params);

} // namespace Kiv::Solvane
