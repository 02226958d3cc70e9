/*
 * Takes memory for a motion from its shot's arena and hands the finished motion to the shot. Both
 * steps accept a null shot: the first logs an error, the second does nothing.
 */
#include "KivGameplay/Common/Shots/ShotMotion.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CShot.h"

namespace Kiv::Gameplay {

void* allocateShotMotion(CShot* shot, size_t bytes)
{
    if (!shot) {
        KIV_LOG(Kiv::Base::kLogError, "allocateShotMotion: no shot");
        return nullptr;
    }
    void* memory = shot->getArena().allocate(bytes, 8);
    if (!memory)
        KIV_LOG(Kiv::Base::kLogError, "allocateShotMotion: the shot's arena has no room for %zu bytes", bytes);
    return memory;
}

void installShotMotion(CShot* shot, ShotMotion* motion)
{
    if (shot)
        shot->setMotion(motion);
}

} // namespace Kiv::Gameplay
