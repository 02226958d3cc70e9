#pragma once
// Which game mode a new local session starts in: the start-up setting
// "game_mode" of section "Debug" when present, else the mode the
// coordinator holds, else the chapter loader's mode. While the coordinator
// holds one of the tutorial's modes it follows switches of game mode: a
// switch to the other tutorial mode is held, any other switch hands the
// next start back to the chapter loader. Frame thread only.
#include <string>

namespace Kiv::Solvane {

class SolvaneClientCoordinator {
public:
    static constexpr const char* kChapterLoaderMode = "*GameMode_Rogue_ChapterLoader*";
    static constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";
    static constexpr const char* kHomeLairTutorialMode = "*GameMode_HomeLair_Tutorial*";

    // Listens to "gameEvent_onSwitchMode" while it lives.
    SolvaneClientCoordinator();
    ~SolvaneClientCoordinator();
    SolvaneClientCoordinator(const SolvaneClientCoordinator&) = delete;
    SolvaneClientCoordinator& operator=(const SolvaneClientCoordinator&) = delete;

    // `debugGameMode` is the "Debug" "game_mode" setting, null when absent.
    std::string startMode(const char* debugGameMode) const;
    void holdMode(const std::string& mode) { mHeldMode = mode; }
    const std::string& heldMode() const { return mHeldMode; }
    // The rule applied to a switch of game mode.
    void onSwitchMode(const char* mode);

private:
    static void handleSwitch(void* self, const char* mode);
    static bool isTutorialMode(const std::string& mode);

    std::string mHeldMode;
};

} // namespace Kiv::Solvane
