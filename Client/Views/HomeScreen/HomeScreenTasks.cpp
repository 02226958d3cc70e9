/*
 * Holds the waiting tasks in one lazily created deque and implements what the two kinds of task do
 * when run. A push appends at the back, and a pop hands the front task to the caller, who then
 * owns it. The deque exists only while it holds at least one task, so a null pointer is the one
 * form the empty state takes.
 */
#include "Client/Views/HomeScreen/HomeScreenTasks.h"

#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivUI/Popups/PopupManager.h"

#include <deque>

namespace Kiv::Solvane {

namespace {
constexpr uint32_t kButtonOk = Kiv::Base::hashFnv1a("UI_BUTTON_OK");

// Created by the first push, gone with the last task taken out.
std::unique_ptr<std::deque<std::unique_ptr<HomeScreenTask>>>& queue()
{
    // Returned by reference so that push can create the deque and pop and clear can reset it.
    static std::unique_ptr<std::deque<std::unique_ptr<HomeScreenTask>>> tasks;
    return tasks;
}
} // namespace

void ShowErrorPopupTask::run(HomeScreenMC& home)
{
    KIV_LOG(Kiv::Base::kLogInfo, "Scheduled Task ShowErrorPopup executing");
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return;
    Kiv::UI::PopupCallback button;
    button.mpFunction = &HomeScreenMC::deferTaskCompletion;
    // Kept as a plain address, so the home screen has to be alive when the button is pressed.
    button.mpUser = &home;
    Kiv::UI::Popup* popup = popups->showMessage(mTitle.str(), mText.str(),
                                                Kiv::Base::getLocalizedText(kButtonOk).str(), button, true);
    if (!popup)
        return;
    popup->setId(Kiv::Base::hashFnv1a(kPopupId));
    popup->setIdentifier(kPopupId);
    // The close button only closes: the steps wait for the button (or the
    // next visibility change).
    if (Kiv::UI::PopupContent* content = popup->content())
        content->setButton(2, "", {}, true);
}

void OpenMPScreenTask::run(HomeScreenMC& home)
{
    KIV_LOG(Kiv::Base::kLogInfo, "Scheduled Task OpenMPScreen executing");
    home.deferOnlineEntry();
}

namespace HomeScreenTasks {

void push(std::unique_ptr<HomeScreenTask> task)
{
    if (!task)
        return;
    if (!queue())
        queue() = std::make_unique<std::deque<std::unique_ptr<HomeScreenTask>>>();
    queue()->push_back(std::move(task));
}

std::unique_ptr<HomeScreenTask> pop()
{
    if (!queue())
        return nullptr;
    // An existing deque is never empty, so front() is valid here. With A and B waiting, the first
    // pop returns A and leaves a count of 1; the second returns B and resets the deque.
    std::unique_ptr<HomeScreenTask> task = std::move(queue()->front());
    queue()->pop_front();
    if (queue()->empty())
        queue().reset();
    return task;
}

uint32_t count() { return queue() ? uint32_t(queue()->size()) : 0u; }

std::vector<std::string> names()
{
    std::vector<std::string> list;
    if (queue())
        for (const std::unique_ptr<HomeScreenTask>& task : *queue())
            list.emplace_back(task->name());
    return list;
}

// Destroys the waiting tasks without running them.
void clear() { queue().reset(); }

} // namespace HomeScreenTasks

} // namespace Kiv::Solvane
