#pragma once
// The home screen's model controller, in the form the flows need: a list
// of tasks scheduled for the home screen, run in order when it asks for
// them. "ShowErrorPopup" shows a message popup with the title and body it
// was given, under the id "Popup_Player_Kicked"; "OpenMPScreen" opens the multiplayer screen on the next
// composite update. The screens it opens are recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {

class HomeScreenMC : public Kiv::UI::ScreenModelController {
public:
    class ScheduledTask {
    public:
        virtual ~ScheduledTask() = default;
        virtual const char* name() const = 0;
        virtual void execute(HomeScreenMC& home) = 0;
    };

    class ShowErrorPopupTask : public ScheduledTask {
    public:
        // The popup's id and its button's text id.
        static constexpr const char* kPopupId = "Popup_Player_Kicked";
        static constexpr uint32_t kButtonText = 0x923b623f;

        ShowErrorPopupTask(std::string title, std::string body) : mTitle(std::move(title)), mBody(std::move(body)) {}
        const char* name() const override { return "ShowErrorPopup"; }
        // Logs, then shows the popup (nothing without a popup manager).
        void execute(HomeScreenMC& home) override;

    private:
        std::string mTitle;
        std::string mBody;
    };

    class OpenMPScreenTask : public ScheduledTask {
    public:
        const char* name() const override { return "OpenMPScreen"; }
        // Logs, then posts the opening to the next composite update.
        void execute(HomeScreenMC& home) override;
    };

    HomeScreenMC() = default;
    // Cancels an opening still posted.
    ~HomeScreenMC() override;

    // Appends the task; a null one is ignored.
    void scheduleTask(std::unique_ptr<ScheduledTask> task);
    // Tasks for the home screen that comes next (a match that ends with an
    // error leaves them): kept for the process until a home screen's run
    // takes them, before its own. A null one is ignored.
    static void scheduleForNextHome(std::unique_ptr<ScheduledTask> task);
    static std::vector<std::string> nextHomeTaskNames();
    static void clearNextHomeTasks();
    uint32_t scheduledTaskCount() const { return uint32_t(mTasks.size()); }
    // Runs the scheduled tasks in order and empties the list.
    void runScheduledTasks();

    // Recorded calls.
    const std::vector<std::string>& executedTasks() const { return mExecuted; }
    uint32_t errorPopupsShown() const { return mErrorPopups; }
    uint32_t multiplayerScreenOpens() const { return mMultiplayerOpens; }

private:
    static void onOpenMultiplayerScreen(void* self, void* argument);

    std::vector<std::unique_ptr<ScheduledTask>> mTasks;
    std::vector<std::string> mExecuted;
    uint32_t mErrorPopups = 0;
    uint32_t mMultiplayerOpens = 0;
};

} // namespace Kiv::Solvane
