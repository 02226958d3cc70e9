#pragma once
// Binds the sound system to the phone's audio session: the session type
// configures the shared session's category, mode and options, and three
// observers of the default notification centre follow interruptions, the
// application becoming active and the hint to silence secondary audio.
// Their handlers run on the posting thread without a lock and post the
// mixer and music changes to the update queue (or make them at once when
// there is none); the end of every sound-system update undoes an
// interruption that began while frames kept running.
//
// Session types: 0 deactivates the session (the stored type stays); 1
// ambient, default mode, mixing with others (the game's); 2 play and
// record, voice chat, mixing with others and Bluetooth A2DP; 3 playback,
// movie playback; 4 play and record, video recording; any other ambient,
// default mode, no options. Nothing is configured while suspended.
#include <cstdint>

namespace Kiv::Sound {

struct SoundSystem;

// The name the host posts when the application becomes active.
extern const char kApplicationDidBecomeActiveNotification[];

class AudioSession {
public:
    static AudioSession& instance();

    // Stores the system, adds the three observers, clears the music-silenced
    // flag and configures the stored type.
    void bind(SoundSystem* system);
    // Removes the observers and deactivates the session.
    void unbind();
    void configure(uint32_t type);
    void setSuspended(bool suspended);
    // The end of a sound-system update.
    void check();
    uint32_t storedType() const { return mType; }
    bool isInterrupted() const { return mbInterrupted; }
    void setInterrupted(bool interrupted);

private:
    SoundSystem* mpSystem = nullptr;
    bool mbBound = false;
    uint32_t mType = 1;
    bool mbSuspended = false;
    bool mbInterrupted = false;
};

void setAudioSessionType(uint32_t type);
// True when the session's output latency is above 60 ms.
bool isHighLatencyOutput();

// The sound system's two slots: the mixer held or let go, and the music
// silenced (the music player's group pauses while it is set).
void setMixerSuspended(bool suspended);
void setMusicSilenced(bool silenced);
bool isMusicSilenced();

} // namespace Kiv::Sound
