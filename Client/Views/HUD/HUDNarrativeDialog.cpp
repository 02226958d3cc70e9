/*
 * Puts a story line on the loaded layout and reports taps, holds, the voice-over's end and the
 * close to the controller. setSpeakerInfo only stores the portrait and name, setSpeakerSide pushes
 * them, and typeText types into the label of the side set by then, so the calls belong in that
 * order. The typewriter keeps no counter: its steps and isTyping both work out the count from the
 * clock. onAdvance must run before the next setSpeakerSide, because it sends out the speaker that
 * mSide still names.
 */
#include "Client/Views/HUD/HUDNarrativeDialog.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Actions/TimedCallbackAction.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;

namespace {

// The layout's elements and the animations played on them.
constexpr const char* kPanel = "NarrativePanel";
constexpr const char* kBackdrop = "NarrativeBackdrop";
constexpr const char* kHeroSpeaker = "HeroRoot";
constexpr const char* kBossSpeaker = "BossRoot";
constexpr const char* kHeroMessage = "SpeakerMessageHero";
constexpr const char* kBossMessage = "SpeakerMessageBoss";

// Every side but the boss, kNoSide included, maps to the hero, so a caller that may hold kNoSide
// has to test for it first, as onAdvance does.
const char* speakerElement(int32_t side) { return side == HUDNarrativeDialog::kBossSide ? kBossSpeaker : kHeroSpeaker; }
const char* speakerIn(int32_t side)
{
    return side == HUDNarrativeDialog::kBossSide ? "BossSpeakerIn" : "HeroSpeakerIn";
}
const char* speakerOut(int32_t side)
{
    return side == HUDNarrativeDialog::kBossSide ? "BossSpeakerOut" : "HeroSpeakerOut";
}

} // namespace

HUDNarrativeDialog::HUDNarrativeDialog(NarrativeDialogMC* controller) : mpController(controller)
{
    // Without the document manager no layout is set here; the pushes below then skip on
    // document(), while the stored state still changes.
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(kLayout);
    if (C::LayoutNode* view = getView()) {
        view->addListener(C::eventIdFromName(kClickedEvent), C::EventHandler::member<&HUDNarrativeDialog::onClicked>(this));
        view->addListener(C::eventIdFromName(kEndSequenceEvent),
                          C::EventHandler::member<&HUDNarrativeDialog::onHoldDone>(this));
        view->addChild(&mVoiceOverHost, true);
    }
}

HUDNarrativeDialog::~HUDNarrativeDialog()
{
    C::Scheduler::cancelAllFor(this);
    // The typewriter calls back into the box.
    if (Kiv::UI::Label* label = messageLabel(mTypingSide))
        label->stopAllActions();
    // Killing the voice-over stops its sound.
    mVoiceOverHost.stopAllActions();
    // The host is a member of this object, and members are destroyed before the ViewController
    // base that holds the view, so it has to leave the view's tree here.
    mVoiceOverHost.detach(false, false);
}

void HUDNarrativeDialog::setHoldToSkipVisible(bool visible)
{
    // Stored before the document check, so the getter is right without a layout too.
    mbHoldToSkipVisible = visible;
    if (document())
        setValue("IsHoldToSkipVisible", &visible, R::typeOf<bool>());
}

void HUDNarrativeDialog::setSpeakerInfo(const std::string& image, const Kiv::Base::WString& name)
{
    // Pushed to the side's values when the side is set.
    mSpeakerImage = image;
    mSpeakerName = name;
}

void HUDNarrativeDialog::setSpeakerSide(int32_t side, bool changed)
{
    // Any value other than kBossSide becomes the hero side; kNoSide comes only from hideAll or
    // from the initial state.
    mSide = side == kBossSide ? kBossSide : kHeroSide;
    mbHidden = false;
    if (document()) {
        const bool boss = mSide == kBossSide;
        // Only the speaking side's values are written; the other side keeps the image and name it
        // was given last.
        setStringValue(boss ? "SpeakerBossImage" : "SpeakerHeroImage", mSpeakerImage.c_str());
        setValue(boss ? "SpeakerBossName" : "SpeakerHeroName", &mSpeakerName, R::typeOf<Kiv::Base::WString>());
        setValue("IsBossSide", &boss, R::typeOf<bool>());
        // A speaker shows the box again after a line that hid it.
        const bool on = true;
        setValue("IsSpeakerVisible", &on, R::typeOf<bool>());
        setValue("IsPanelVisible", &on, R::typeOf<bool>());
    }
    // A speaker who goes on talking still gets the values above, but does not enter a second time.
    if (!changed)
        return;
    // The speaker enters from transparent (the advance played the other
    // side's way out).
    const uint32_t element = hashFnv1a(speakerElement(mSide));
    if (C::Node* node = findNamedNode(element))
        node->setAlpha(0);
    play(speakerElement(mSide), speakerIn(mSide));
}

void HUDNarrativeDialog::typeText(const Kiv::Base::WString& text, float seconds)
{
    mMessage = text;
    // The timing is set before the label is looked up, so isTyping and visibleCharacters answer
    // even when the layout has no label.
    mTypeStart = C::Scheduler::getClock();
    mTypeSeconds = seconds;
    mbTypingFinished = Kiv::Base::getLanguage() == kArabicLanguage || text.isEmpty();
    // The old label is stopped while mTypingSide still names it; once the side is overwritten, its
    // typewriter could no longer be found here.
    if (Kiv::UI::Label* previous = messageLabel(mTypingSide))
        previous->stopAllActions();
    mTypingSide = mSide;
    Kiv::UI::Label* label = messageLabel(mTypingSide);
    if (!label)
        return;
    label->setText(text, true);
    if (mbTypingFinished) {
        // -1 shows the whole text, as in finishTyping; no action is started, so nothing lowers the
        // count again.
        label->setVisibleCharacters(-1);
        return;
    }
    // The label already holds the full text, so it is cut to nothing before the first step runs.
    label->setVisibleCharacters(0);
    label->runAction(C::TimedCallbackAction::create(C::Callable::fromFunction(&onTypeStep, this), nullptr, seconds));
}

Kiv::UI::Label* HUDNarrativeDialog::messageLabel(int32_t side) const
{
    // Without this test kNoSide would fall through to the hero's label below.
    if (side != kHeroSide && side != kBossSide)
        return nullptr;
    // The cast gives null for a missing node as well as for one that is not a label, so callers
    // need one check only.
    return dynamic_cast<Kiv::UI::Label*>(findNamedNode(hashFnv1a(side == kBossSide ? kBossMessage : kHeroMessage)));
}

void HUDNarrativeDialog::onTypeStep(void* self, void*)
{
    auto* view = static_cast<HUDNarrativeDialog*>(self);
    // The count comes from the clock, not from the number of steps, so a slow frame shows several
    // characters at once and the line still ends on time.
    if (Kiv::UI::Label* label = view->messageLabel(view->mTypingSide))
        label->setVisibleCharacters(int32_t(view->visibleCharacters()));
}

bool HUDNarrativeDialog::isTyping() const { return visibleCharacters() < mMessage.length(); }

void HUDNarrativeDialog::finishTyping()
{
    // The flag alone makes visibleCharacters return the full length, so isTyping turns false even
    // without a label.
    mbTypingFinished = true;
    if (Kiv::UI::Label* label = messageLabel(mTypingSide)) {
        label->stopAllActions();
        label->setVisibleCharacters(-1);
    }
}

uint32_t HUDNarrativeDialog::visibleCharacters() const
{
    const uint32_t length = mMessage.length();
    // The test on the seconds also keeps the division below from dividing by zero.
    if (mbTypingFinished || mTypeSeconds <= 0.0f)
        return length;
    const double elapsed = C::Scheduler::getClock() - mTypeStart;
    const double share = std::clamp(elapsed / double(mTypeSeconds), 0.0, 1.0);
    // Truncated, so the last character waits for the full time: 25 characters over 2 seconds give
    // 6 after half a second (0.25 * 25 = 6.25) and 25 only at 2 seconds.
    return uint32_t(std::trunc(share * double(length)));
}

void HUDNarrativeDialog::playVoiceOver(const Kiv::Gameplay::SoundLanguageVariant* const* variants, float delaySeconds)
{
    // Comes before the name check, so a line without a sound still silences the one before it.
    stopVoiceOver();
    // The name lives in the design data, as long as the action needs it.
    const char* name = variants ? Kiv::Gameplay::pickLocalizedSoundName(variants) : nullptr;
    // No sequence runs in this case, so onLineAudioDone does not come for this line.
    if (!name || !name[0])
        return;
    mVoiceOverName = name;
    // The sound and the delay run side by side and the callback waits for the longer: a 3-second
    // sound with a delay of 4 reports after 4 seconds, with a delay of 1 after 3.
    mVoiceOverHost.runAction(C::makeSequence(
        C::SequenceAction::create(),
        {C::makeSpawn(C::SpawnAction::create(),
                      {C::DelayAction::create(delaySeconds),
                       C::PlaySoundAction::create(name, false, true, true, ClientSettings::voiceOverVolume())}),
         C::CallbackAction::create(this, &HUDNarrativeDialog::onVoiceOverDone, nullptr)}));
}

void HUDNarrativeDialog::stopVoiceOver()
{
    // This drops the whole sequence with its callback, so a line cut short does not report
    // onLineAudioDone.
    mVoiceOverHost.stopAllActions();
    mVoiceOverName.clear();
}

void HUDNarrativeDialog::onVoiceOverDone(void* self, void*, C::Node*, C::CallbackAction*)
{
    auto* view = static_cast<HUDNarrativeDialog*>(self);
    if (view->mpController)
        view->mpController->onLineAudioDone();
}

void HUDNarrativeDialog::onSceneOpened()
{
    // Cleared for each scene, otherwise onAdvance would return early at the end of the next one.
    mbClosing = false;
    mbHidden = false;
    play(kBackdrop, "BackdropOpen");
    play(kPanel, "PanelOpen");
}

void HUDNarrativeDialog::onAdvance(bool speakerChanged, bool lastLine)
{
    stopVoiceOver();
    // After hideAll the side is kNoSide and no speaker is on screen, so no way out is played.
    if (speakerChanged && mSide != kNoSide)
        play(speakerElement(mSide), speakerOut(mSide));
    // mbClosing keeps a repeated call on the last line from starting the close, and with it
    // closeScene, a second time.
    if (!lastLine || mbClosing)
        return;
    mbClosing = true;
    play(kBackdrop, "BackdropClose");
    // Recorded by hand, since the panel's animation does not go through play(): the action itself
    // is needed below to chain the callback to it.
    mAnimations.push_back(std::string(kPanel) + " PanelClose");
    // The panel's closing animation ends the scene; without the backdrop or
    // the panel it ends now.
    const uint32_t close = hashFnv1a("PanelClose");
    C::Node* panel = findNamedNode(hashFnv1a(kPanel));
    C::Action* action = panel && findNamedNode(hashFnv1a(kBackdrop)) ? playActionOnNode(panel, &close) : nullptr;
    if (!action) {
        if (mpController)
            mpController->closeScene();
        return;
    }
    panel->runAction(C::makeSequence(C::SequenceAction::create(),
                                     {action, C::CallbackAction::create(C::Callable::fromFunction(&onPanelClosed, this))}));
}

void HUDNarrativeDialog::onPanelClosed(void* self, void*)
{
    auto* view = static_cast<HUDNarrativeDialog*>(self);
    if (view->mpController)
        view->mpController->closeScene();
}

void HUDNarrativeDialog::hideAll()
{
    mbHidden = true;
    // With no side set, the next onAdvance has no speaker to send out. Typing and the voice-over
    // are not stopped here.
    mSide = kNoSide;
    if (document()) {
        const bool off = false;
        setValue("IsSpeakerVisible", &off, R::typeOf<bool>());
        setValue("IsPanelVisible", &off, R::typeOf<bool>());
    }
}

void HUDNarrativeDialog::onAfterReload()
{
    if (mpController)
        mpController->replayCurrent();
}

void HUDNarrativeDialog::play(const char* element, const char* animation)
{
    // Recorded before the lookup, so the list holds what was asked for, even if the layout has no
    // such element.
    mAnimations.push_back(std::string(element) + " " + animation);
    const uint32_t item = hashFnv1a(element);
    const uint32_t action = hashFnv1a(animation);
    runNamedAction(&item, &action, false);
}

void HUDNarrativeDialog::onClicked(C::Event& event, uint64_t)
{
    const InputMap* map = InputMap::get();
    const uint32_t slot = map ? map->inputDeviceKind() : 0;
    const G::CActor* clicker = G::ActorHelpers::getPlayerActorForEvent(event);
    // The null test matters: an event without a player and an empty local slot would otherwise
    // compare equal and count as a tap.
    if (mpController && clicker && clicker == G::ActorHelpers::getLocalPlayerActor(slot))
        mpController->onClickedScreen();
}

void HUDNarrativeDialog::onHoldDone(C::Event& event, uint64_t)
{
    const G::CActor* holder = G::ActorHelpers::getPlayerActorForEvent(event);
    if (mpController && holder && holder == G::ActorHelpers::getLocalPlayerActor(0))
        mpController->onEndNarrativeSequence();
}

} // namespace Kiv::Solvane
