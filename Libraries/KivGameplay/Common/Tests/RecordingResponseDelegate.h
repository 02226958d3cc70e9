/*
 * Turns each play call into one line of text in mPlayed, in call order, so a test can compare a
 * whole sequence with expected strings. Calls to prepare are only counted.
 */
#pragma once
// A response-manager delegate that records what it is asked to play, with a
// busy switch the test sets.
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"

#include <string>
#include <vector>

namespace Kiv::Gameplay::Testing {

class RecordingResponseDelegate : public ResponseManagerDelegate {
public:
    uint64_t prepare(CResponseManager&, ResponseFactSet&, const ResponseCallbacks&, uint64_t extra) override
    {
        ++mPrepared;
        // Differs from the value passed in, so a test can see that the result came through here.
        return extra + 1;
    }
    void playEvent(CResponseManager&, uint32_t nameHash) override
    {
        mPlayed.push_back("event " + std::to_string(nameHash));
    }
    void playScene(CResponseManager&, const char* resource, uint32_t line) override
    {
        mPlayed.push_back("scene " + std::string(resource) + " " + std::to_string(line));
    }
    void playSound(CResponseManager&, const char* resource, float volume, uint32_t) override
    {
        // Cuts the six decimals of to_string without rounding: 0.5 becomes "0.500000" and then
        // "0.50".
        mPlayed.push_back("sound " + std::string(resource) + " " + std::to_string(volume).substr(0, 4));
    }
    // Both strings must be non-null, as they are joined as C strings.
    void playVoice(CResponseManager&, const char* resource, const char* caption, float, uint32_t) override
    {
        mPlayed.push_back("vo " + std::string(resource) + " \"" + caption + "\"");
    }
    bool isBusy(CResponseManager&) override { return mbBusy; }

    bool mbBusy = false;
    int mPrepared = 0;
    std::vector<std::string> mPlayed;
};

} // namespace Kiv::Gameplay::Testing
