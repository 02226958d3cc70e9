#pragma once
// Named offsets of the engine's records that the game's definitions sources
// write: the buff descriptor, the vectors, the placement, the collider and
// an actor's ability entries with their charge.
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CBuff.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Solvane {

namespace BuffLayout {
using Kiv::Gameplay::BuffDescriptor;
constexpr uint32_t kName = offsetof(BuffDescriptor, mpName); // text: the buff's tag
constexpr uint32_t kStackingMode = offsetof(BuffDescriptor, mStackingMode); // enumeration
constexpr uint32_t kMaxStacks = offsetof(BuffDescriptor, mMaxStacks); // i32
constexpr uint32_t kRemoveAtZero = offsetof(BuffDescriptor, mbRemoveAtZero); // bool
constexpr uint32_t kPersistent = offsetof(BuffDescriptor, mbPersistent); // bool
constexpr uint32_t kServerExpiry = offsetof(BuffDescriptor, mbServerExpiry); // bool
} // namespace BuffLayout

namespace Vector2Layout {
constexpr uint32_t kX = 0; // f32
constexpr uint32_t kY = 4; // f32
} // namespace Vector2Layout

namespace Vector3Layout {
constexpr uint32_t kX = 0; // f32
constexpr uint32_t kY = 4; // f32
constexpr uint32_t kZ = 8; // f32
} // namespace Vector3Layout

namespace TransformLayout {
constexpr uint32_t kPosition = 0; // Vector3
constexpr uint32_t kRotation = 12; // Vector3: three angles in degrees
constexpr uint32_t kScale = 24; // Vector3: one factor per axis
} // namespace TransformLayout

namespace ColliderLayout {
constexpr uint32_t kTransform = 0; // Transform by value
constexpr uint32_t kName = 40; // text
constexpr uint32_t kKind = 48; // enumeration
} // namespace ColliderLayout

namespace AbilitySetLayout {
using Kiv::Gameplay::AbilitySetDefinition;
constexpr uint32_t kAbilities = offsetof(AbilitySetDefinition, mppAbilities); // list of Ability
} // namespace AbilitySetLayout

namespace AbilityLayout {
using Kiv::Gameplay::AbilityDefinition;
constexpr uint32_t kName = offsetof(AbilityDefinition, mpName); // text: the ability's definition
constexpr uint32_t kKeyName = offsetof(AbilityDefinition, mpDefaultKeyName); // text: its slot ("primary")
constexpr uint32_t kDataName = offsetof(AbilityDefinition, mpDataName); // text: its data record
constexpr uint32_t kCharge = offsetof(AbilityDefinition, mCharge); // AbilityCharge by value
} // namespace AbilityLayout

namespace AbilityChargeLayout {
using Kiv::Gameplay::AbilityChargeDefinition;
constexpr uint32_t kName = offsetof(AbilityChargeDefinition, mpName); // text: a charge shared by name
constexpr uint32_t kMaxCharges = offsetof(AbilityChargeDefinition, mMaxCharges); // f32
constexpr uint32_t kRefillAmount = offsetof(AbilityChargeDefinition, mRefillAmount); // f32
constexpr uint32_t kRechargeDuration = offsetof(AbilityChargeDefinition, mRechargeDuration); // f32
constexpr uint32_t kRefillCooldown = offsetof(AbilityChargeDefinition, mRefillCooldown); // f32
constexpr uint32_t kUseCooldown = offsetof(AbilityChargeDefinition, mUseCooldown); // f32
constexpr uint32_t kStartsEmpty = offsetof(AbilityChargeDefinition, mbStartsEmpty); // bool
constexpr uint32_t kConsumeWhole = offsetof(AbilityChargeDefinition, mbConsumeWhole); // bool
} // namespace AbilityChargeLayout

} // namespace Kiv::Solvane
