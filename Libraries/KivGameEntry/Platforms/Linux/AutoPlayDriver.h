#pragma once
// The player device a test run may put in the player's hands: the script's
// "autoplay on" hands it local player 0, "autoplay off" takes it back. The
// host offers the place; a test library linked into the executable fills it
// before main() runs. Without one, "autoplay" lines do nothing but warn.
namespace Kiv::GameEntry {

class AutoPlayDriver {
public:
    virtual ~AutoPlayDriver() = default;
    // The device starts or stops playing.
    virtual void setPlaying(bool on) = 0;
    // Once each display refresh, after the refresh's script events and
    // before the game's tick: the device, while it plays, sends what it
    // chooses.
    virtual void refresh() = 0;
    // The host's run ends, before the game shuts down: the device is put
    // down for good.
    virtual void stop() = 0;
};

// The installed driver (the caller keeps it alive for the process); null
// removes it.
void setAutoPlayDriver(AutoPlayDriver* driver);
AutoPlayDriver* autoPlayDriver();

} // namespace Kiv::GameEntry
