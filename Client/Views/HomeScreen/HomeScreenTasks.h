#pragma once
// The messages the in-game flow leaves for the home screen: a process-wide
// first-in first-out queue of tasks that outlives any home screen. The home
// screen's start-up steps take the oldest task and run it; a task that
// ends by calling back (HomeScreenMC::completeTask) lets the steps take the
// next. Frame thread only.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class HomeScreenMC;

class HomeScreenTask {
public:
    virtual ~HomeScreenTask() = default;
    virtual const char* name() const = 0;
    virtual void run(HomeScreenMC& home) = 0;
};

// A one-button message popup named "Popup_Player_Kicked" with the task's
// title and text; its button completes the task on the next frame.
class ShowErrorPopupTask : public HomeScreenTask {
public:
    static constexpr const char* kPopupId = "Popup_Player_Kicked";

    ShowErrorPopupTask(Kiv::Base::WString title, Kiv::Base::WString text)
        : mTitle(std::move(title)), mText(std::move(text))
    {
    }
    const char* name() const override { return "ShowErrorPopup"; }
    void run(HomeScreenMC& home) override;

private:
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mText;
};

// Starts the online entry on the next frame. It does not complete, so the
// start-up steps stay held until the next visibility change.
class OpenMPScreenTask : public HomeScreenTask {
public:
    const char* name() const override { return "OpenMPScreen"; }
    void run(HomeScreenMC& home) override;
};

namespace HomeScreenTasks {
// A null task is ignored.
void push(std::unique_ptr<HomeScreenTask> task);
// The oldest task, taken out; null when none waits.
std::unique_ptr<HomeScreenTask> pop();
uint32_t count();
// The names of the waiting tasks, oldest first.
std::vector<std::string> names();
void clear();
} // namespace HomeScreenTasks

} // namespace Kiv::Solvane
