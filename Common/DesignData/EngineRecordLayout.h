#pragma once
// Named offsets of the engine's records that the game's definitions sources
// write: the buff descriptor, the vectors, the placement, the collider, the
// records a level embeds (navigation meshes, locators, volumes), an
// actor's navigation agent and its abilities.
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
// f32, read in a word the registered layout holds as i32: the seconds an
// application asking for the buff's own duration gets (0 or absent: none).
constexpr uint32_t kDefaultDuration = offsetof(BuffDescriptor, mSettings) + 2;
static_assert(kDefaultDuration == 20);
} // namespace BuffLayout

// The level's presentation record and the play camera's settings in it.
namespace LevelRepLayout {
constexpr uint32_t kCamera = 0; // CameraSettings by value
constexpr uint32_t kLighting = 80; // LightingSettings by value
constexpr uint32_t kMeshes = 256; // list of MeshPlacement: the first mesh list
constexpr uint32_t kEffects = 288; // list of PFXPlacement: the effects played from the level's start
} // namespace LevelRepLayout

// A particle effect placed in a level.
namespace PFXPlacementLayout {
constexpr uint32_t kTransform = 0;    // Transform by value
constexpr uint32_t kEffect = 40;      // text: the effect's URL
constexpr uint32_t kAttachToView = 48; // bool: follows the view's camera
constexpr uint32_t kEffectId = 52;    // u32
constexpr uint32_t kRenderLayer = 56; // enumeration
} // namespace PFXPlacementLayout

namespace LightingSettingsLayout {
constexpr uint32_t kLights = 0; // list of LightPlacement
} // namespace LightingSettingsLayout

// A light placed in a level.
namespace LightPlacementLayout {
constexpr uint32_t kTransform = 0;     // Transform by value
constexpr uint32_t kColour = 36;       // Color
constexpr uint32_t kShadowColour = 52; // Color
constexpr uint32_t kIntensity = 68;    // f32
constexpr uint32_t kEmitDiffuse = 72;  // bool
constexpr uint32_t kEmitSpecular = 73; // bool
constexpr uint32_t kType = 80;         // enumeration: 0 omni, 1 spot, 2 directional, 3 ambient, 4 local directional
constexpr uint32_t kCastsShadows = 104; // bool
} // namespace LightPlacementLayout

namespace ColorLayout {
constexpr uint32_t kRed = 0;   // f32
constexpr uint32_t kGreen = 4; // f32
constexpr uint32_t kBlue = 8;  // f32
constexpr uint32_t kAlpha = 12; // f32
} // namespace ColorLayout

// An actor's presentation record (ActorRep): the mesh it is drawn with and,
// for a skinned mesh, the skeleton and animation set that pose it.
namespace ActorRepLayout {
constexpr uint32_t kMeshName = 0;     // text: the mesh's URL; none: not drawn
constexpr uint32_t kSkeletonName = 8; // text: the skeleton's URL; none: a rigid mesh
constexpr uint32_t kAnimSet = 48;     // AnimSet by value
} // namespace ActorRepLayout

// The named animations of a skinned actor and the chain rules between them.
namespace AnimSetLayout {
constexpr uint32_t kAnimations = 0;  // list of NamedAnimation
constexpr uint32_t kTransitions = 8; // list of AnimTransition
} // namespace AnimSetLayout

// One slot of an animation set: the name gameplay plays, the clip's URL.
namespace NamedAnimationLayout {
constexpr uint32_t kSlotName = 0; // text
constexpr uint32_t kClipName = 8; // text: the clip's URL
constexpr uint32_t kSpeed = 16;   // f32
constexpr uint32_t kFadeTime = 20; // f32, seconds
} // namespace NamedAnimationLayout

// A chain rule: a play-once animation started with the rule's name moves on
// to the next one at the time.
namespace AnimTransitionLayout {
constexpr uint32_t kName = 0;      // text
constexpr uint32_t kNext = 8;      // text
constexpr uint32_t kTime = 16;     // f32, seconds
constexpr uint32_t kFadeTime = 20; // f32, seconds
} // namespace AnimTransitionLayout

// A mesh placed in a level.
namespace MeshPlacementLayout {
constexpr uint32_t kTransform = 0;      // Transform by value
constexpr uint32_t kMesh = 40;          // text: the mesh's URL
constexpr uint32_t kAnimSet = 48;       // text
constexpr uint32_t kAnimation = 56;     // text
constexpr uint32_t kRenderLayer = 64;   // enumeration
constexpr uint32_t kCastsShadows = 68;  // bool
constexpr uint32_t kLightmap = 72;      // text
constexpr uint32_t kGroupKey = 80;      // u32, 0: none
constexpr uint32_t kReflective = 84;    // bool
constexpr uint32_t kReceivesAmbientOcclusion = 85; // bool
} // namespace MeshPlacementLayout

namespace CameraSettingsLayout {
constexpr uint32_t kFieldOfView = 0; // f32, degrees
constexpr uint32_t kNearPlane = 4;   // f32
constexpr uint32_t kFarPlane = 8;    // f32
constexpr uint32_t kFocus = 12;      // Vector3
constexpr uint32_t kOffset = 24;     // Vector2
constexpr uint32_t kAngles = 32;     // Vector2 pitch, yaw of zoom mode 0
constexpr uint32_t kAngles2 = 40;    // Vector2 of zoom mode 2
constexpr uint32_t kAngles1 = 48;    // Vector2 of zoom mode 1
constexpr uint32_t kDistances = 56;  // three f32: zoom modes 0, 1, 2
constexpr uint32_t kDistanceCount = 3;
} // namespace CameraSettingsLayout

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

// An actor's navigation agent: the mesh it walks on (by name), its speed
// and turn speed (0 keeps the agent's own) and whether it turns smoothly.
namespace NavAgentLayout {
using Kiv::Gameplay::NavAgentDefinition;
constexpr uint32_t kSize = sizeof(NavAgentDefinition);
constexpr uint32_t kNavMeshName = offsetof(NavAgentDefinition, mpNavMeshName); // text
constexpr uint32_t kSpeed = offsetof(NavAgentDefinition, mSettingsA); // f32
constexpr uint32_t kTurnSpeed = kSpeed + 4; // f32
constexpr uint32_t kSmoothTurn = offsetof(NavAgentDefinition, mFlags); // bool
} // namespace NavAgentLayout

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

// An actor's ability list and one ability with its charge.
namespace AbilitySetLayout {
constexpr uint32_t kList = offsetof(Kiv::Gameplay::AbilitySetDefinition, mppAbilities); // list of Ability
} // namespace AbilitySetLayout

namespace AbilityLayout {
using Kiv::Gameplay::AbilityDefinition;
constexpr uint32_t kName = offsetof(AbilityDefinition, mpName); // text: the ability's id and builder
constexpr uint32_t kKey = offsetof(AbilityDefinition, mpDefaultKeyName); // text: the key it is bound to
constexpr uint32_t kDataName = offsetof(AbilityDefinition, mpDataName); // text: its data record
constexpr uint32_t kCharge = offsetof(AbilityDefinition, mCharge); // AbilityCharge by value
constexpr uint32_t kIgnoresSetBlock = offsetof(AbilityDefinition, mbIgnoresSetBlock); // bool: starts while its set is locked
constexpr uint32_t kUsableWhileDisabled = offsetof(AbilityDefinition, mbUsableWhileDisabled); // bool
constexpr uint32_t kPlayOnSpawn = offsetof(AbilityDefinition, mbPlayOnSpawn); // bool
constexpr uint32_t kPlayOnDeath = offsetof(AbilityDefinition, mbPlayOnDeath); // bool
constexpr uint32_t kInputBufferTime = offsetof(AbilityDefinition, mInputBufferTime); // f32 seconds
constexpr uint32_t kAimMode = offsetof(AbilityDefinition, mAimMode); // i32
constexpr uint32_t kAimConeAngle = offsetof(AbilityDefinition, mAimConeAngle); // f32 degrees
constexpr uint32_t kAimPriorityConeAngle = offsetof(AbilityDefinition, mAimPriorityConeAngle); // f32 degrees
constexpr uint32_t kAimIndicatorShape = offsetof(AbilityDefinition, mAimIndicatorShape); // 0 to 3
constexpr uint32_t kAimIndicatorWidth = offsetof(AbilityDefinition, mAimIndicatorWidth); // f32
constexpr uint32_t kAimIndicatorAngle = offsetof(AbilityDefinition, mAimIndicatorAngle); // f32 degrees
constexpr uint32_t kAimIndicatorRadius = offsetof(AbilityDefinition, mAimIndicatorRadius); // f32
constexpr uint32_t kRepeatWhileHeld = offsetof(AbilityDefinition, mbRepeatWhileHeld); // bool
constexpr uint32_t kChainDash = offsetof(AbilityDefinition, mbChainDash); // bool
} // namespace AbilityLayout

namespace AbilityChargeLayout {
using Kiv::Gameplay::AbilityChargeDefinition;
constexpr uint32_t kName = offsetof(AbilityChargeDefinition, mpName); // text: a charge shared by name
constexpr uint32_t kMaxCharges = offsetof(AbilityChargeDefinition, mMaxCharges); // f32
constexpr uint32_t kRefillAmount = offsetof(AbilityChargeDefinition, mRefillAmount); // f32
constexpr uint32_t kRechargeDuration = offsetof(AbilityChargeDefinition, mRechargeDuration); // f32 seconds
constexpr uint32_t kRefillCooldown = offsetof(AbilityChargeDefinition, mRefillCooldown); // f32 seconds
constexpr uint32_t kUseCooldown = offsetof(AbilityChargeDefinition, mUseCooldown); // f32 seconds
constexpr uint32_t kStartsEmpty = offsetof(AbilityChargeDefinition, mbStartsEmpty); // bool
constexpr uint32_t kConsumeWhole = offsetof(AbilityChargeDefinition, mbConsumeWhole); // bool
} // namespace AbilityChargeLayout

} // namespace Kiv::Solvane
