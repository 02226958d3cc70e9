/*
 * Connects the layout's named events to the owner and keeps the six cards in step with the hero
 * shown. Card clicks and selectHero both go through onCharacterClicked, which either confirms the
 * hero shown or reports the new choice and passes it to presentHero. Focus moves get there
 * indirectly, by triggering the focused card's button. The select button's enabled and modal state
 * is shared by these paths: it decides whether a confirm press or a focus move counts. Node
 * pointers come from findMembers and may be null, so they are checked before use.
 */
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Input.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

// The tag of the element whose call to action leaves the screen.
const uint16_t kExitTag = Kiv::UI::userTagOf("0");

constexpr uint32_t kScaleAnimation = hashFnv1a("Scale");
constexpr uint32_t kResetAnimation = hashFnv1a("Reset");
constexpr uint32_t kConsoleBarName = hashFnv1a("ConsoleBar");

// Builds the path of a property on one card: index 2 with "Lit" gives "CharacterThree/Lit". The
// index must be below kHeroCount, since it is not checked here.
std::string cardProperty(uint32_t index, const char* suffix)
{
    return std::string(SelectCharacterVC::kCardNames[index]) + "/" + suffix;
}

// A node is modal while a focus engine of its own is the one in charge.
bool isModal(const C::Node* node)
{
    const C::FocusEngine* engine = node->getFocusEngine();
    return engine && C::isTopFocusEngine(engine);
}

// False for a null node and for a node that is no Button, as the cast then yields null.
bool isEnabledButton(const C::Node* node)
{
    const auto* button = dynamic_cast<const Kiv::UI::Button*>(node);
    return button && button->isEnabled();
}

void setButtonEnabled(C::Node* node, bool on)
{
    if (auto* button = dynamic_cast<Kiv::UI::Button*>(node))
        button->setEnabled(on);
}

// The modal state of an overlay: its focus engine registered while busy.
void setModal(C::Node* node, bool on)
{
    if (C::FocusEngine* engine = node->getFocusEngine())
        C::registerFocusEngine(engine, on);
}

} // namespace

SelectCharacterVC::SelectCharacterVC() : mSelectSound(Kiv::Sound::kNoEvent)
{
    // The layout comes first: findMembers looks its nodes up, and put writes nothing until a
    // document exists.
    setLayout(kLayoutPath);
    findMembers();
    buildHeroTexts();
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        // Entry i is registered under kHandlerNames[i], so both tables must keep the same order:
        // entries 0 to 5 are the cards, then select, back, call to action and hover.
        const C::EventHandler handlers[10] = {
            C::EventHandler::member<&SelectCharacterVC::onCard<0>>(this),
            C::EventHandler::member<&SelectCharacterVC::onCard<1>>(this),
            C::EventHandler::member<&SelectCharacterVC::onCard<2>>(this),
            C::EventHandler::member<&SelectCharacterVC::onCard<3>>(this),
            C::EventHandler::member<&SelectCharacterVC::onCard<4>>(this),
            C::EventHandler::member<&SelectCharacterVC::onCard<5>>(this),
            C::EventHandler::member<&SelectCharacterVC::onSelect>(this),
            C::EventHandler::member<&SelectCharacterVC::onBack>(this),
            C::EventHandler::member<&SelectCharacterVC::onCta>(this),
            C::EventHandler::member<&SelectCharacterVC::onHover>(this),
        };
        for (uint32_t i = 0; i < 10; ++i)
            view->addListener(C::eventIdFromName(kHandlerNames[i]), handlers[i], 0);
    }
    for (uint32_t k = 0; k < kHeroCount; ++k) {
        put(cardProperty(k, "Lit").c_str(), false);
        put(cardProperty(k, "Used").c_str(), false);
    }
    if (C::AudioEngine* engine = C::getAudioEngine())
        engine->playEvent(kSnapshotSound, false, 1.0f);
    buildHeroGates();
}

SelectCharacterVC::~SelectCharacterVC()
{
    // The selection sound can outlast the last click, so one still playing is stopped with the
    // view.
    if (mSelectSound != Kiv::Sound::kNoEvent && Kiv::Sound::isEventPlaying(mSelectSound)) {
        if (C::AudioEngine* engine = C::getAudioEngine())
            engine->stopEvent(mSelectSound);
        mSelectSound = Kiv::Sound::kNoEvent;
    }
}

// Runs from the constructor and again after a layout reload, when pointers into the previous
// instance must be replaced.
void SelectCharacterVC::findMembers()
{
    mpBusyOverlay = findNamedNode(hashFnv1a("BusyOverlay"));
    mpSpinner = findNamedNode(hashFnv1a("Spin"));
    for (uint32_t k = 0; k < kHeroCount; ++k)
        mCards[k] = findNamedNode(hashFnv1a(kCardNames[k]));
    mpSelectButton = findNamedNode(hashFnv1a("SelectButton"));
    if (document())
        mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar) {
        ConsoleBarElement::setButtonText(mpConsoleBar, Kiv::Base::getLocalizedText(kSelectText));
        ConsoleBarElement::showOkAndBack(mpConsoleBar, true);
    }
    activate(this);
}

// The card's number is fixed at compile time, so six listeners share this body; a nonzero user
// value shows the hero without its sound.
template <int32_t kIndex>
void SelectCharacterVC::onCard(C::Event& event, uint64_t silent)
{
    onCharacterClicked(kIndex, event, silent != 0);
}

void SelectCharacterVC::onSelect(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onSelectClicked();
}

void SelectCharacterVC::onBack(C::Event&, uint64_t)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onExitClicked();
}

void SelectCharacterVC::onCta(C::Event& event, uint64_t) { onCallToAction(event); }

void SelectCharacterVC::onHover(C::Event& event, uint64_t) { onItemHoverChanged(event); }

void SelectCharacterVC::onCharacterClicked(int32_t index, C::Event& event, bool silent)
{
    // A confirm press on any card selects the hero shown, when it may be.
    if (event.mValue == C::kPointerFocusClick && mbSelectEnabled && mpSelectButton && !isModal(mpSelectButton) &&
        isEnabledButton(mpSelectButton)) {
        if (ScreenViewBase::mpOwner)
            ScreenViewBase::mpOwner->onSelectClicked();
        // Leaves before the hero is presented: a confirm press on card 4 while hero 2 is shown
        // selects hero 2 and does not switch to 4.
        return;
    }
    if (SelectCharacterListener* owner = ScreenViewBase::mpOwner) {
        switch (index) {
        case 0: owner->onHero0Chosen(event); break;
        case 1: owner->onHero1Chosen(event); break;
        case 2: owner->onHero2Chosen(event); break;
        case 3: owner->onHero3Chosen(event); break;
        case 4: owner->onHero4Chosen(event); break;
        case 5: owner->onHero5Chosen(event); break;
        default: break;
        }
    }
    presentHero(index, silent);
}

// The owner hears of the hero before the view changes anything here. With index 2, card 2 plays
// Scale and gets Lit true, while the other five play Reset and get Lit false.
void SelectCharacterVC::presentHero(int32_t index, bool silent)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onHeroShown(index);
    refreshSelectState(index);
    showHeroInfo(index);
    for (uint32_t k = 0; k < kHeroCount; ++k) {
        C::LayoutNode* card = mCards[k];
        if (!card)
            continue;
        // Ends a Scale or Reset still running from the previous hero, so that two animations do
        // not drive one card.
        card->stopAllActions();
        const uint32_t animation = int32_t(k) == index ? kScaleAnimation : kResetAnimation;
        playAction(card, &animation, false);
    }
    if (!silent)
        playSelectSound(index);
    for (uint32_t k = 0; k < kHeroCount; ++k)
        put(cardProperty(k, "Lit").c_str(), int32_t(k) == index);
    // Focus follows the shown hero even when selectHero chose it. The kind passed is 0, which
    // onItemHoverChanged ignores.
    if (index >= 0 && index < int32_t(kHeroCount) && mCards[index])
        C::setHoverNode(mCards[index], 0);
}

void SelectCharacterVC::onItemHoverChanged(C::Event& event)
{
    // Pointer hover switches nothing; nor does the focus move of a shown
    // hero (kind 0), which would show that hero a second time.
    if (event.mValue == C::kPointerMouse || event.mValue == 0)
        return;
    if (!mpSelectButton || isModal(mpSelectButton) || !isEnabledButton(mpSelectButton))
        return;
    // The hover event carries the event that caused it, and that one's target is the element
    // entered. An element that has lost the hover since is skipped.
    const auto* trigger = static_cast<const C::Event*>(event.getData());
    C::Node* element = trigger ? trigger->mpTarget : nullptr;
    if (!element || !C::isHoverNode(element))
        return;
    if (auto* button = dynamic_cast<Kiv::UI::Button*>(element))
        button->trigger(0);
}

void SelectCharacterVC::onCallToAction(C::Event& event)
{
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onCallToAction(event);
    // Checked after the owner's callback, so a popup the owner opens there also keeps the same
    // press from leaving the screen.
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if ((popups && popups->hasPopup()) || !event.mpTarget || event.mpTarget->getNameHash() != kExitTag)
        return;
    if (ScreenViewBase::mpOwner)
        ScreenViewBase::mpOwner->onExitClicked();
}

void SelectCharacterVC::selectHero(int32_t index)
{
    // A made-up command event takes the normal click path, so the owner's callbacks run before
    // this returns. Index 3 stays 3; 6 or -1 becomes 0.
    C::Event event(Kiv::UI::EVENT_COMMAND);
    onCharacterClicked(index >= 1 && index <= 5 ? index : 0, event, true);
}

void SelectCharacterVC::setBusy(bool busy)
{
    if (mpBusyOverlay) {
        setModal(mpBusyOverlay, busy);
        if (busy)
            mpBusyOverlay->bringToFront();
    }
    if (mpSpinner) {
        setModal(mpSpinner, busy);
        mpSpinner->setFlag(C::kNodeVisible, busy);
        if (auto* symbol = dynamic_cast<Kiv::UI::WaitingSymbol*>(mpSpinner))
            symbol->setStarted(busy);
    }
    for (C::LayoutNode* card : mCards)
        if (card)
            setButtonEnabled(card, !busy);
    // Also blocks the confirm press in onCharacterClicked and the focus moves in
    // onItemHoverChanged, since both require this button to be enabled.
    if (mpSelectButton)
        setButtonEnabled(mpSelectButton, !busy);
}

// Works both ways: false enables the card again and clears its mark. An index outside 0 to 5 is
// ignored.
void SelectCharacterVC::setHeroUsed(int32_t index, bool used)
{
    if (index < 0 || index >= int32_t(kHeroCount))
        return;
    if (C::LayoutNode* card = findNamedNode(hashFnv1a(kCardNames[index])))
        setButtonEnabled(card, !used);
    put(cardProperty(uint32_t(index), "Used").c_str(), used);
}

void SelectCharacterVC::setCoop(int32_t playerCount)
{
    // One player gives false, two or more give true. The property is written before the prompts
    // are refreshed.
    mbCoop = playerCount > 1;
    put("Coop", mbCoop);
    refreshBindings();
}

// Replays the device-change handler with the last known input kinds, so the prompts are set the
// same way as on a real change.
void SelectCharacterVC::refreshBindings() { onInputDeviceChanged(Kiv::Input::getLastInputKinds()); }

} // namespace Kiv::Solvane
