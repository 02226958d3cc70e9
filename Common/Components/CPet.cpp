/*
 * Moves a pet's actor toward a spot beside its owner a little each frame. The update looks up both
 * actors, blends the pet's axes toward the owner's, eases its position and writes both back as one
 * transform. Without an owner actor or a live pet the frame does nothing.
 */
#include "Common/Components/CPet.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CPet::sTypeIndex = kNoTypeIndex;

namespace {

struct Axis {
    float x, y, z;
};

// The matrix keeps axis n in floats 4n to 4n + 2 and the position in floats 12 to 14.
Axis axisOf(const float* m, int index) { return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2]}; }

// A zero-length axis comes back unchanged, which avoids a division by zero.
Axis normalised(Axis a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (length <= 0.0f)
        return a;
    return {a.x / length, a.y / length, a.z / length};
}

} // namespace

CActor* CPet::pet()
{
    CActor* actor = componentAs<CActor>(mPet.resolve());
    // A pet on its way out counts as gone already: a client applies the
    // host's destroy of the old pet and its link of the new one in one
    // frame, before the old actor is released.
    if (actor && actor->isPendingDestroy())
        actor = nullptr;
    if (!actor && mPet.target())
        mPet.reset();
    return actor;
}

void CPet::update(Component* component)
{
    if (auto* self = componentAs<CPet>(component))
        self->follow(getFrameDelta());
}

void CPet::follow(float dt)
{
    CActor* player = findActor(parent());
    CActor* follower = player ? pet() : nullptr;
    if (!follower)
        return;
    const float* own = player->mTransform.m;
    const float* current = follower->mTransform.m;
    float next[16] = {};
    // The exponential keeps the pace independent of the frame rate: at rate 8, a dt of 0.1 closes
    // about 55% of the gap, in one step or in two of 0.05.
    const float turn = 1.0f - std::exp(-dt * mRotationRate);
    for (int i = 0; i < 3; ++i) {
        const Axis a = normalised(axisOf(own, i));
        const Axis b = normalised(axisOf(current, i));
        const Axis blended = normalised({b.x + turn * (a.x - b.x), b.y + turn * (a.y - b.y), b.z + turn * (a.z - b.z)});
        next[i * 4] = blended.x;
        next[i * 4 + 1] = blended.y;
        next[i * 4 + 2] = blended.z;
    }
    const Axis side = axisOf(own, 0);
    const Axis back = axisOf(own, 2);
    // The height is added along world y, not the owner's up axis. With the default offsets, an
    // unrotated owner at the origin gives (0.3, 0.5, -1).
    const float target[3] = {own[12] - mBackOffset * back.x + mSideOffset * side.x,
                             own[13] - mBackOffset * back.y + mSideOffset * side.y + mHeightOffset,
                             own[14] - mBackOffset * back.z + mSideOffset * side.z};
    const float step = 1.0f - std::exp(-dt * mPositionRate);
    for (int i = 0; i < 3; ++i)
        next[12 + i] = current[12 + i] + step * (target[i] - current[12 + i]);
    next[15] = 1.0f;
    follower->setTransform(next, false);
}

void registerPet(ComponentRegistry& registry)
{
    registry.setHandler(4, &CPet::update, false);
}

} // namespace Kiv::Solvane
