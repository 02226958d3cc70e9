#pragma once
// The tracker of the game controllers that come and go. This is its least
// form: one object made on first use, whose per-frame update does nothing
// yet. Frame thread only.
namespace Kiv::Solvane {

class SolvaneClientGamepadControllerTrackerGeneric {
public:
    // The tracker, made when there is none.
    static SolvaneClientGamepadControllerTrackerGeneric* getInstance();
    static bool exists();
    // Deleting the tracker clears the instance.
    ~SolvaneClientGamepadControllerTrackerGeneric();
    SolvaneClientGamepadControllerTrackerGeneric(const SolvaneClientGamepadControllerTrackerGeneric&) = delete;
    SolvaneClientGamepadControllerTrackerGeneric& operator=(const SolvaneClientGamepadControllerTrackerGeneric&) =
        delete;

    void update() {}

private:
    SolvaneClientGamepadControllerTrackerGeneric() = default;
};

} // namespace Kiv::Solvane
