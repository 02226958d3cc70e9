/*
 * Fills the resume screen from the current slot and turns its three answers into screen requests
 * or a play event. Layout events reach the model through the view's owner pointer, and the model's
 * refresh fills the summary before it sets up the console bar. Online play, player count and the
 * pass-through value shape only the answers, not the summary.
 */
#include "Client/Views/ResumeRun/ResumeRunMC.h"

#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/SaveSlots/SaveSummary.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr uint32_t kConsoleBarName = Kiv::Base::hashFnv1a("ConsoleBar");
const uint32_t kCloseEvent = C::eventIdFromName("OnClose");
const uint32_t kNewGameEvent = C::eventIdFromName("OnNewGame");
const uint32_t kResumeRunEvent = C::eventIdFromName("OnResumeRun");

} // namespace

ResumeRunVC::ResumeRunVC()
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->addListener(kCloseEvent, C::EventHandler::member<&ResumeRunVC::onCloseEvent>(this), 0);
        view->addListener(kNewGameEvent, C::EventHandler::member<&ResumeRunVC::onNewGameEvent>(this), 0);
        view->addListener(kResumeRunEvent, C::EventHandler::member<&ResumeRunVC::onResumeRunEvent>(this), 0);
    }
    // The bar is only looked up here; its prompts are set when the owner's refresh calls
    // setUpConsoleBar.
    if (document())
        mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
}

void ResumeRunVC::setUpConsoleBar()
{
    if (!mpConsoleBar)
        return;
    ConsoleBarElement::setBackVisible(mpConsoleBar, true);
    ConsoleBarElement::setOkVisible(mpConsoleBar, true);
    ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kSelectText));
    ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
    ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
    activate(this);
}

void ResumeRunVC::onAfterReload()
{
    // The bar found before belongs to the discarded document.
    mpConsoleBar = document() ? ConsoleBarElement::findIn(*this, kConsoleBarName) : nullptr;
    // Comes after the lookup above, because refresh ends in setUpConsoleBar, which uses the bar
    // just found.
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->refresh();
}

void ResumeRunVC::onCloseEvent(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onClose();
}

void ResumeRunVC::onNewGameEvent(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onNewGame();
}

void ResumeRunVC::onResumeRunEvent(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onResumeRun();
}

ResumeRunMC::ResumeRunMC()
{
    auto view = std::make_unique<ResumeRunVC>();
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    publishScreenEnter(kAnalyticsName);
    // Runs before the opener can call the setters. That is enough, since refresh reads none of the
    // values they store.
    refresh();
}

ResumeRunMC::~ResumeRunMC()
{
    publishScreenClosed(kAnalyticsName);
    if (mpView)
        mpView->setOwner(nullptr);
}

void ResumeRunMC::refresh()
{
    // The slot's saved copy for its time, device and handle, with the state
    // the game holds now.
    const SlotSummary slot = ProgressionModel::slotSummary(ProgressionModel::currentSlot());
    // A copy, because its state is replaced on the next line. The local save wins when there is
    // one; otherwise the cloud copy is used, without a check that the slot has it.
    ProgressionDocument document = slot.mbHasLocal ? slot.mLocal : slot.mCloud;
    document.mState.assign(ProgressionModel::currentGameState());
    SaveSummary::populate(mpView, &document, "");
    mpView->setUpConsoleBar();
}

// The record may be a local of the caller, as in onNewGame, so its address is good only while that
// caller runs. Without a view node the request is dropped.
void ResumeRunMC::request(uint32_t kind, void* record)
{
    if (C::LayoutNode* node = mpView->getView())
        requestScreen(node, kind, record);
}

void ResumeRunMC::onClose() { request(OutOfGameScreen::Back, nullptr); }

void ResumeRunMC::onNewGame()
{
    // Online play is tested first, so the player count has no effect there.
    if (mbOnline) {
        SelectCharacterOnlineRequest record{uint32_t(kOnlineRequestKind), 0};
        request(OutOfGameScreen::SelectCharacterOnline, &record);
        return;
    }
    // Two local players give {2, 4, 0}. The last field is 0 for a new game and 1 when onResumeRun
    // opens the same selection.
    SelectCharacterRequest record{uint32_t(mPlayerCount), uint32_t(kLocalRequestKind), 0};
    request(OutOfGameScreen::SelectCharacter, &record);
}

void ResumeRunMC::onResumeRun()
{
    // The screen closes first; the screen's model lives on until the root
    // deletes it, after this handler.
    request(OutOfGameScreen::Back, nullptr);
    // One local player keeps mode 1, and online play takes 22 whatever the player count. Three
    // local players take neither: the selection opens with {3, 4, 1} and the method returns before
    // the play event.
    int32_t mode = kSinglePlayerMode;
    if (mbOnline) {
        mode = kMultiplayerMode;
    } else if (mPlayerCount > 1) {
        SelectCharacterRequest record{uint32_t(mPlayerCount), uint32_t(kLocalRequestKind), 1};
        request(OutOfGameScreen::SelectCharacter, &record);
        return;
    }
    const uint32_t hero = vonnelIndexOfHeroId(ProgressionModel::currentGameState().mRun.mHero);
    HeroSkinList skins;
    // The index is checked against kVonnelCount before the lookup, so an id without a valid index
    // gets the fallback skin and the list still holds one entry.
    skins.add(hero < kVonnelCount ? GameStatics::heroSkin(hero) : std::string(kFallbackSkin));
    // Listeners get a pointer to the local skin list, which is gone once this method returns, so
    // one that needs the skins later has to copy them. The casts fix the argument types that
    // publish receives.
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, uint32_t(mode), uint32_t(mbOnline ? 1 : 0),
                                       uint32_t(mPlayerCount), static_cast<const HeroSkinList*>(&skins),
                                       uint32_t(mPlayRequestKind));
    // Only online play goes on after the event. The connectivity check runs even when there is no
    // popup manager to show the busy popup.
    if (mbOnline) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->showBusy("");
        ConnectivityCheck::check();
    }
}

} // namespace Kiv::Solvane
