#pragma once
// The off-mesh timeout of the steered shots: a shot may spend at most the
// timeout away from the level's navigation mesh (the mesh of id
// kShotTimeoutMeshId). On a level without that mesh the shot never counts as
// over the mesh, so the timeout runs from the set-up.
#include <cstdint>

namespace Kiv::Gameplay {

class CShot;

constexpr uint32_t kShotTimeoutMeshId = 0x2cd52ea3;

struct ShotTimeout {
    uint8_t mbEnabled = 0;
    float mTimeout = -1.0f;      // seconds
    float mLastOverMesh = -1.0f; // world time

    // Stores the timeout, switches the test on and counts the shot as over
    // the mesh at world time now.
    void set(float seconds, float now);
    // When on: refreshes the last time over the mesh from the shot's ground
    // position, then answers whether more than the timeout has passed since.
    bool expired(const CShot* shot, float now) { return mbEnabled && checkMesh(shot, now); }

private:
    bool checkMesh(const CShot* shot, float now);
};

} // namespace Kiv::Gameplay
