#pragma once
// The base of the shot motion models. A shot holds at most one motion and
// steps it once per world frame; the update answers whether the flight goes
// on (kShotKeepFlying), is over (kShotFlightOver: lost, expired or out of
// range) or is completed (kShotFlightCompleted: arrived or returned).
//
// Motions live in their shot's linear arena: they are never deleted one by
// one and go away with the shot. Every model is simulation code and runs the
// same on every peer; its only randomness comes from the shot's seed.
#include <cstddef>
#include <cstdint>
#include <new>

namespace Kiv::Gameplay {

class CShot;

constexpr int32_t kShotKeepFlying = 0;
constexpr int32_t kShotFlightOver = 1;
constexpr int32_t kShotFlightCompleted = 2;

class ShotMotion {
public:
    virtual ~ShotMotion() = default;
    // One step of dt seconds: moves the shot through its accessors.
    virtual int32_t update(CShot* shot, float dt) = 0;
};

// Memory for a motion from the shot's arena (alignment 8); null, with an
// Error logged, when there is no shot or the arena has no memory.
void* allocateShotMotion(CShot* shot, size_t bytes);
// Makes the motion the one the shot steps (the last one set wins).
void installShotMotion(CShot* shot, ShotMotion* motion);

// What a shot definition's builder does first: a model made in the shot's
// arena and installed as its motion. Null when the memory could not be had.
template <class T>
T* createShotMotion(CShot* shot)
{
    static_assert(alignof(T) <= 8, "shot motions are allocated with alignment 8");
    void* memory = allocateShotMotion(shot, sizeof(T));
    if (!memory)
        return nullptr;
    T* motion = new (memory) T();
    installShotMotion(shot, motion);
    return motion;
}

} // namespace Kiv::Gameplay
