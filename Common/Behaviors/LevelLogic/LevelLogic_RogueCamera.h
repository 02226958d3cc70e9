#pragma once
// The run flow's camera: "Rogue_CameraController" gives a couch co-op game
// its one shared camera actor when the first hero is ready; "RogueCamera"
// builds nothing (levels name it); the boss-room intro raises the
// narrative lock, hides the HUD and flies the camera in the Docks boss
// room. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace SessionHelpers {
// A session exists, this process is its authority, the session is not
// split between peers and more than one local player plays.
bool isLocalCoopAuthority();
} // namespace SessionHelpers

namespace CameraController {
// Actors carrying "Buff_CouchCoopCameraControl", intangible and dead ones
// included.
void cameraActorFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The ready hero's x and z at height 0; the origin when the hero is gone.
Kiv::Math::Vector3 spawnPosition(Kiv::Gameplay::LevelLogicRunContext* first, Kiv::Gameplay::LevelLogicRunContext* second);
// The actor definitions the camera controller spawns.
std::span<const char* const> spawnedActors();
} // namespace CameraController

namespace CameraIntro {
constexpr uint32_t kKeyframeSize = 80;
constexpr uint32_t kKeyframeCount = 3;
// The intro's camera keyframes as the animation carries them.
std::span<const uint8_t> keyframeBytes();
// One "LB_If" for the caller's list, built in the open scratch scope.
Kiv::Gameplay::BuildingBlockList bossRoomIntroBlocks();
} // namespace CameraIntro

} // namespace Kiv::Solvane
