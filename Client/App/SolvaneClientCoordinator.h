#pragma once
// Which game mode a new local session starts in: the start-up setting
// "game_mode" of section "Debug" when present, else the mode the
// coordinator holds, else the chapter loader's mode. While the coordinator
// holds one of the tutorial's modes it follows switches of game mode: a
// switch to the other tutorial mode is held, any other switch hands the
// next start back to the chapter loader.
//
// It is the root of the tree of flow coordinators, built on the client
// view's root node. Its start, the requests it is handed, the hard suspend
// and the resume are recorded in call order; a request no flow takes is
// kept as a clone (the newest replaces an older one). Frame thread only.
#include "KivComposite/Flow/Coordinator.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class DeepLink;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class SolvaneClientCoordinator : public Kiv::Composite::Coordinator {
public:
    static constexpr const char* kChapterLoaderMode = "*GameMode_Rogue_ChapterLoader*";
    static constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";
    static constexpr const char* kHomeLairTutorialMode = "*GameMode_HomeLair_Tutorial*";

    // Listens to "gameEvent_onSwitchMode" while it lives. A null root hosts
    // no views.
    explicit SolvaneClientCoordinator(Kiv::Composite::LayoutNode* root = nullptr);
    ~SolvaneClientCoordinator() override;
    SolvaneClientCoordinator(const SolvaneClientCoordinator&) = delete;
    SolvaneClientCoordinator& operator=(const SolvaneClientCoordinator&) = delete;

    // `debugGameMode` is the "Debug" "game_mode" setting, null when absent.
    std::string startMode(const char* debugGameMode) const;
    void holdMode(const std::string& mode) { mHeldMode = mode; }
    const std::string& heldMode() const { return mHeldMode; }
    // The rule applied to a switch of game mode.
    void onSwitchMode(const char* mode);

    void start() override;
    // Offers the request to the flows; keeps a clone when none takes it.
    void handleRequest(Kiv::Composite::DeepLink* request);
    void onHardSuspend();
    void resume();
    // "start", "request KIND" (hexadecimal), "hardSuspend", "resume".
    const std::vector<std::string>& calls() const { return mCalls; }
    const Kiv::Composite::DeepLink* keptRequest() const { return mpKeptRequest.get(); }
    bool isStarted() const { return mbStarted; }

private:
    static void handleSwitch(void* self, const char* mode);
    static bool isTutorialMode(const std::string& mode);

    std::string mHeldMode;
    std::vector<std::string> mCalls;
    std::unique_ptr<Kiv::Composite::DeepLink> mpKeptRequest;
    bool mbStarted = false;
};

} // namespace Kiv::Solvane
