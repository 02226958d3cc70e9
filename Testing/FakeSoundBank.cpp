/*
 * Answers the sound layer's event hook from a map of paths; the hook is a static function, so it
 * reaches the bank through gInstalled, which the bank constructed last takes over.
 */
#include "Testing/FakeSoundBank.h"

#include "KivSound/SoundLayer.h"

namespace Kiv::Testing {

namespace {

FakeSoundBank* gInstalled = nullptr;

} // namespace

FakeSoundBank::FakeSoundBank()
{
    gInstalled = this;
    Kiv::Sound::setEventHook(&FakeSoundBank::answer);
}

FakeSoundBank::~FakeSoundBank()
{
    // A bank that a later one replaced leaves the hook alone, since it now serves the later one.
    if (gInstalled == this) {
        gInstalled = nullptr;
        Kiv::Sound::setEventHook(nullptr);
    }
}

void FakeSoundBank::setEvent(const std::string& path, float length, int32_t loadState)
{
    mEvents[path] = Entry{length, loadState};
}

bool FakeSoundBank::answer(const char* path, float& length, int32_t& loadState)
{
    if (!gInstalled || !path)
        return false;
    auto found = gInstalled->mEvents.find(path);
    if (found == gInstalled->mEvents.end())
        return false;
    length = found->second.mLength;
    loadState = found->second.mLoadState;
    return true;
}

} // namespace Kiv::Testing
