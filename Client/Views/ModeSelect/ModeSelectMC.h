#pragma once
// The content of the story and challenge mode-selection popup. It shows the
// player's difficulty mode (story active while no mode is chosen yet) and
// stores the choice in the difficulty model: a mode button, pressed while
// this popup is on top, stores that mode, publishes
// "gameEvent_onDifficultychanged" and dismisses the popup. Leaving any
// other way (close button, global back) stores story when nothing was
// chosen, without the event, and keeps a mode chosen earlier. Frame thread
// only.
#include "Client/Views/ModeSelect/ModeSelectVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class ModeSelectMC : public Kiv::UI::ScreenModelController, public ModeSelectListener {
public:
    static constexpr const char* kLayoutPath = ModeSelectVC::kLayoutPath;
    static constexpr const char* kScreenName = "ModeSelect";
    // The scale of the active mode's button, and of the other one.
    static constexpr float kActiveScale = 1.02f;
    static constexpr float kInactiveScale = 1.0f;
    static constexpr int32_t kModeNotChosen = 0;
    static constexpr int32_t kModeStory = 1;
    static constexpr int32_t kModeChallenge = 2;

    // Makes the view, reports the screen entered, listens to the global
    // back and pushes the values.
    ModeSelectMC();
    // Stops listening, reports the screen closed; the view goes with the
    // base.
    ~ModeSelectMC() override;

    // "StoryModeActive", "ChallengeModeActive", "StoryModeScale" and
    // "ChallengeModeScale" from the difficulty record.
    void refreshValues() override;
    void onChallengeModeClicked() override;
    void onStoryModeClicked() override;
    void onCloseRequested() override;
    // The global back: story when nothing was chosen, no event.
    void onGlobalBack();

    ModeSelectVC* view() const { return mpView; }
    bool isRefreshing() const { return mbRefreshing; }

private:
    // Whether the top popup's content is this controller's view.
    bool isOnTop() const;
    void chooseMode(int32_t mode);
    // Stores story when nothing is chosen yet.
    static void keepOrStory();

    ModeSelectVC* mpView = nullptr;
    bool mbRefreshing = false;
};

} // namespace Kiv::Solvane
