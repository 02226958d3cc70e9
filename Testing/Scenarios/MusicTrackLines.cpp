/*
 * Polls the music player track by track and writes what it finds to the trace.
 */
#include "Testing/Scenarios/MusicTrackLines.h"

#include "KivSound/MusicPlayer.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdint>

namespace Kiv::Testing {

void traceMusicTracks(ScenarioTrace& trace)
{
    for (uint16_t id : Kiv::Sound::musicTracks()) {
        Kiv::Sound::MusicTrackState state;
        // The lookup runs first because state is used only when it succeeds; a stopping track is
        // printed only while mbPlaying is still set.
        if (!Kiv::Sound::musicTrackState(id, state) || !state.mbPlaying)
            continue;
        trace.line("  %s: %s volume %.3f group \"%s\"", Kiv::Sound::musicTrackName(id).c_str(),
                   state.mbStopping ? "stopping" : "playing", double(state.mVolume), state.mGroup.c_str());
    }
}

} // namespace Kiv::Testing
