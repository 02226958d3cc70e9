#pragma once
// Named offsets of the engine's records that the game's definitions sources
// write: the buff descriptor, the vectors, the placement, the collider and
// the records a level embeds (navigation meshes, locators, volumes).
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CNavMesh.h"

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

// A level's navigation mesh: its name (the hash the agents look for) and the
// URL of its blob.
namespace NavMeshLayout {
using Kiv::Gameplay::NavMeshRecord;
constexpr uint32_t kSize = sizeof(NavMeshRecord);
constexpr uint32_t kName = offsetof(NavMeshRecord, mpName); // text
constexpr uint32_t kPath = offsetof(NavMeshRecord, mpPath); // text: a file URL
} // namespace NavMeshLayout

// A named point of a level or an actor.
namespace LocatorLayout {
using Kiv::Gameplay::LocatorDefinition;
constexpr uint32_t kSize = 88;
constexpr uint32_t kName = offsetof(LocatorDefinition, mpName); // text
constexpr uint32_t kAliases = offsetof(LocatorDefinition, mpAliases); // five texts
constexpr uint32_t kAliasCount = 5;
constexpr uint32_t kTransform = offsetof(LocatorDefinition, mPosition); // Transform by value
constexpr uint32_t kFollowAim = offsetof(LocatorDefinition, mbFollowAim); // bool
} // namespace LocatorLayout

// The shape every level volume shares (trigger, visibility and shot
// collision volumes): a polygon of points, else a circle.
namespace VolumeLayout {
using Kiv::Gameplay::TriggerVolumeRecord;
constexpr uint32_t kSize = sizeof(TriggerVolumeRecord);
constexpr uint32_t kName = offsetof(TriggerVolumeRecord, mpName); // text: a trigger's level logic
constexpr uint32_t kPoints = offsetof(TriggerVolumeRecord, mppPoints); // list of Vector2 (x, z)
constexpr uint32_t kCentre = offsetof(TriggerVolumeRecord, mCentre); // Vector2 (x, z)
constexpr uint32_t kRadius = offsetof(TriggerVolumeRecord, mRadius); // f32
} // namespace VolumeLayout

} // namespace Kiv::Solvane
