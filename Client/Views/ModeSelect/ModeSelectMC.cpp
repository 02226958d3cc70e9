/*
 * Turns the stored difficulty record into four values for the view, and clicks back into a stored
 * mode. The constructor hands the view to the base, subscribes to the global back and pushes the
 * values. Both mode buttons end in chooseMode(), while the close request and the global back share
 * keepOrStory(), which writes only over mode 0. The record is read from the model each time, so no
 * copy of the mode is kept here.
 */
#include "Client/Views/ModeSelect/ModeSelectMC.h"

#include "Client/Models/DifficultyModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kOnGlobalBackClicked = hashFnv1a("gameEvent_onGlobalBackClicked");
constexpr uint32_t kOnDifficultyChanged = hashFnv1a("gameEvent_onDifficultychanged");

void onGlobalBackEvent(void* self, uint8_t) { static_cast<ModeSelectMC*>(self)->onGlobalBack(); }

} // namespace

ModeSelectMC::ModeSelectMC()
{
    auto view = std::make_unique<ModeSelectVC>();
    // A plain pointer taken before the ownership moves to the base below; after the move the local
    // pointer is empty.
    mpView = view.get();
    mpView->setListener(this);
    setViewController(std::move(view));
    mbRefreshing = false;
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_AnalyticsScreenEnter"), kScreenName);
    Kiv::Base::gGameEventBus.subscribe(this, kOnGlobalBackClicked, &onGlobalBackEvent, 0, "ModeSelectMC",
                                       "onClosing");
    refreshValues();
}

ModeSelectMC::~ModeSelectMC()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_AnalyticsScreenClosed"), kScreenName);
    // The base destroys the view after this body has run, so the view must let go of its listener
    // first.
    if (mpView)
        mpView->setListener(nullptr);
}

void ModeSelectMC::refreshValues()
{
    mbRefreshing = true;
    DifficultyRecord record;
    DifficultyModel::getState(record);
    // Modes 0 (not chosen) and 1 (story) both count as story, so one button is active before any
    // choice.
    const bool story = record.mDifficultyMode < kModeChallenge;
    const bool challenge = record.mDifficultyMode == kModeChallenge;
    const float storyScale = story ? kActiveScale : kInactiveScale;
    const float challengeScale = challenge ? kActiveScale : kInactiveScale;
    if (mpView && mpView->document()) {
        mpView->setValue("StoryModeActive", &story, Kiv::RTTI::typeOf<bool>());
        mpView->setValue("ChallengeModeActive", &challenge, Kiv::RTTI::typeOf<bool>());
        mpView->setValue("StoryModeScale", &storyScale, Kiv::RTTI::typeOf<float>());
        mpView->setValue("ChallengeModeScale", &challengeScale, Kiv::RTTI::typeOf<float>());
    }
    mbRefreshing = false;
}

bool ModeSelectMC::isOnTop() const
{
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    const Kiv::Composite::Node* top = popups ? popups->topPopup() : nullptr;
    return top && mpView && top == mpView->getView();
}

void ModeSelectMC::chooseMode(int32_t mode)
{
    if (!isOnTop())
        return;
    DifficultyRecord record;
    DifficultyModel::getState(record);
    // Only the mode changes; the record was read first so that its other fields are stored back as
    // they were.
    record.mDifficultyMode = mode;
    DifficultyModel::setState(record);
    Kiv::Base::gGameEventBus.publish(kOnDifficultyChanged);
    // isOnTop() is false without a popup manager, so get() is not null here.
    Kiv::UI::PopupManager::get()->dismissPopup(nullptr);
}

void ModeSelectMC::onChallengeModeClicked() { chooseMode(kModeChallenge); }

void ModeSelectMC::onStoryModeClicked() { chooseMode(kModeStory); }

void ModeSelectMC::keepOrStory()
{
    DifficultyRecord record;
    DifficultyModel::getState(record);
    if (record.mDifficultyMode != kModeNotChosen)
        return;
    record.mDifficultyMode = kModeStory;
    DifficultyModel::setState(record);
}

void ModeSelectMC::onCloseRequested()
{
    if (!isOnTop())
        return;
    keepOrStory();
    Kiv::UI::PopupManager::get()->dismissPopup(mpView->getView());
}

void ModeSelectMC::onGlobalBack() { keepOrStory(); }

} // namespace Kiv::Solvane
