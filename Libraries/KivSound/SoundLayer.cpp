#include "KivSound/SoundLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Sound {

namespace {

struct Playing {
    std::vector<uint16_t> mHandles;
    uint16_t mNext = 0;

    uint16_t start()
    {
        uint16_t handle = mNext++;
        if (handle == 0xFFFF)
            handle = mNext++;
        mHandles.push_back(handle);
        return handle;
    }
    void stop(uint16_t handle)
    {
        auto found = std::find(mHandles.begin(), mHandles.end(), handle);
        if (found != mHandles.end())
            mHandles.erase(found);
    }
    bool has(uint16_t handle) const
    {
        return std::find(mHandles.begin(), mHandles.end(), handle) != mHandles.end();
    }
};

Playing& sounds()
{
    static Playing playing;
    return playing;
}

Playing& events()
{
    static Playing playing;
    return playing;
}

} // namespace

bool isStudioPath(const char* path)
{
    return path && (std::strncmp(path, "event:/", 7) == 0 || std::strncmp(path, "snapshot:/", 10) == 0);
}

uint16_t playSound(uint16_t, float) { return sounds().start(); }
uint16_t playEvent(uint16_t, float) { return events().start(); }

void stopSound(uint16_t handle)
{
    if (handle != kNoSound)
        sounds().stop(handle);
}

void stopEvent(uint16_t handle)
{
    if (handle != kNoEvent)
        events().stop(handle);
}

bool isSoundPlaying(uint16_t handle) { return handle != kNoSound && sounds().has(handle); }
bool isEventPlaying(uint16_t handle) { return handle != kNoEvent && events().has(handle); }

} // namespace Kiv::Sound
