/*
 * Turns each record the announcer hands over into a timed banner. Showing copies the record into
 * mCurrent, fills the texts and view values through refresh, then runs one action sequence whose
 * last step publishes the done event. Meanwhile a one-second scheduler callback may count
 * mCurrent.mDuration down, and a change of input device or language runs refresh again from the
 * same record. mShown mirrors what was last written, with or without a loaded document, so the
 * code that writes a value to the view must update mShown too.
 */
#include "Client/Views/HUD/HUDAnnouncement.h"

#include "Client/App/HostHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;

namespace {

// b + c t (2 - t) of the elapsed share t.
float easeOutQuadratic(float t, float begin, float change, float duration)
{
    // With begin 5 and change -4, half the duration gives 5 - 4 * 0.5 * 1.5 = 2, so most of the
    // zoom happens early. A zero duration counts as finished, which avoids dividing by zero.
    const float share = duration > 0.0f ? t / duration : 1.0f;
    return begin + change * share * (2.0f - share);
}

// The first occurrence of the token replaced.
void replaceFirst(std::string& text, const char* token, const std::string& value)
{
    // The closing bracket is part of the token, so "[PLAYER]" does not match inside "[PLAYER2]". A
    // text without the token stays as it is.
    const size_t at = text.find(token);
    if (at != std::string::npos)
        text.replace(at, std::char_traits<char>::length(token), value);
}

// An empty key gives an empty text instead of a lookup of the empty string's hash; refresh then
// reports HasText or HasSubText as false.
std::string localizedUtf8(const std::string& key)
{
    return key.empty() ? std::string() : Kiv::Base::getLocalizedText(hashFnv1a(key.c_str())).str();
}

// "%i" of the truncated duration, clamped to the int range; NaN reads 0.
std::string durationText(float seconds)
{
    int32_t value = 0;
    if (!std::isnan(seconds)) {
        // The clamp is done in double because float cannot hold INT_MAX exactly; it would round up
        // to 2147483648, which overflows the conversion to int32_t.
        const double clamped = std::clamp(double(std::trunc(seconds)), double(INT_MIN), double(INT_MAX));
        value = int32_t(clamped);
    }
    // The longest value, "-2147483648", takes 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

std::string number(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

HUDAnnouncement::HUDAnnouncement() : HUDWidget(0xFF80E0E0u, 800, 100)
{
    if (Kiv::UI::UIMLDocumentManager::get())
        Kiv::UI::ViewController::setLayout(kLayout);
    if (C::LayoutNode* view = getView()) {
        view->setSize(800.0f, 100.0f);
        hostCentredView(*view);
    }
    // Callbacks carry a raw pointer to this banner, so each registration made here has its
    // counterpart in the destructor.
    Announcer* announcer = Announcer::instance();
    announcer->addShowHandler(showHandler());
    announcer->addClearListener(hideHandler());
    Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a(kLanguageChangedEvent), &handleLanguageChanged, 0,
                                         kSubscriberName, kLanguageChangedEvent);
    setFlag(C::kNodeVisible | C::kNodeActive, false);
}

HUDAnnouncement::~HUDAnnouncement()
{
    // The announcer may already be gone at teardown, hence get() with a null test here rather than
    // instance().
    if (Announcer* announcer = Announcer::get()) {
        announcer->removeShowHandler(showHandler());
        announcer->removeClearListener(hideHandler());
    }
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    C::Scheduler::cancelAllFor(this);
}

// Registration and removal both build their callable here, from the same function and object, so
// that the pair removed is the pair that was added.
C::Callable HUDAnnouncement::showHandler() { return C::Callable::fromFunction(&onShow, this); }
C::Callable HUDAnnouncement::hideHandler() { return C::Callable::fromFunction(&onHide, this); }

void HUDAnnouncement::onShow(void* self, void* record)
{
    if (record)
        static_cast<HUDAnnouncement*>(self)->showAnnouncement(*static_cast<const AnnouncementRecord*>(record));
}

void HUDAnnouncement::onHide(void* self, void*) { static_cast<HUDAnnouncement*>(self)->hideAnnouncement(); }

void HUDAnnouncement::showAnnouncement(const AnnouncementRecord& record)
{
    Announcer::copyRecord(mCurrent, record);
    // Must be set before refresh, which returns at once while it is false.
    mbActive = true;
    refresh();
    setScale({kStartScale, kStartScale});
    setAlpha(0);
    setFlag(C::kNodeVisible | C::kNodeActive, true);
    // An earlier banner's sequence has to go first, or its closing steps would hide this one and
    // publish the done event too soon.
    stopAllActions();

    C::Action* steps[7] = {};
    uint32_t count = 0;
    // Fade-in and zoom run together as one step, from the alpha and the scale of 5 set above.
    steps[count++] = C::makeSpawn(C::SpawnAction::create(),
                                  {C::FadeToAction::create(nullptr, 1.0f, kFadeSeconds),
                                   C::ScaleToAction::create(&easeOutQuadratic, 1.0f, 1.0f, kFadeSeconds)});
    if (!mCurrent.mSound.empty())
        steps[count++] = C::PlaySoundAction::create(mCurrent.mSound.c_str(), false, false, false, 1.0f);
    // The two fades count towards the duration: 3 seconds leave a hold of 2.5. Anything under half
    // a second gets no hold and still takes both fades. The hold is fixed here, so the countdown's
    // later changes to mDuration don't shorten it.
    const float hold = mCurrent.mDuration - 2.0f * kFadeSeconds;
    steps[count++] = C::DelayAction::create(hold > 0.0f ? hold : 0.0f);
    steps[count++] = C::FadeToAction::create(nullptr, 0.0f, kFadeSeconds);
    steps[count++] = C::HideAction::create();
    steps[count++] = C::CallbackAction::create(C::Callable::fromFunction(&onDone, this));
    runAction(C::makeSequenceFromArray(C::SequenceAction::create(), steps, count));

    // Drops the timer of an earlier countdown, which would otherwise tick this record a second
    // time each second.
    C::Scheduler::cancelAllFor(this);
    if (mCurrent.mbCountdown)
        C::Scheduler::schedule(C::Callable::fromFunction(&onTick, this), nullptr, true, 1.0f);
    if (getHostHooks().mpTrace)
        traceLine("announcement show skin %d text \"%s\" subtext \"%s\" glyph %d sound \"%s\" duration %.2f", mShown.mSkin,
                  mShown.mText.str().c_str(), mShown.mSubText.str().c_str(), int(mShown.mbHasGlyph),
                  mCurrent.mSound.c_str(), double(mCurrent.mDuration));
}

void HUDAnnouncement::onDone(void* self, void*)
{
    auto* banner = static_cast<HUDAnnouncement*>(self);
    banner->setFlag(C::kNodeActive, false);
    traceLine("announcement done");
    // Published last, so a listener that starts the next banner from this event does not have its
    // active flag cleared afterwards.
    Kiv::Base::gGameEventBus.publish(hashFnv1a(kDoneEvent));
}

void HUDAnnouncement::hideAnnouncement()
{
    C::Scheduler::cancelAllFor(this);
    // Stopping the sequence also keeps its last step, onDone, from running.
    stopAllActions();
    setFlag(C::kNodeVisible | C::kNodeActive, false);
}

void HUDAnnouncement::onUpdate(float dt)
{
    HUDWidget::onUpdate(dt);
    const int32_t device = int32_t(Kiv::Input::getLastInputKinds());
    // mLastDevice moves on only while mbActive is set, so a device change before the first
    // announcement is picked up on the first update after it.
    if (device != mLastDevice && mbActive) {
        refresh();
        mLastDevice = device;
    }
}

void HUDAnnouncement::buildTexts(WString& title, WString& subtitle) const
{
    std::string titleText = localizedUtf8(mCurrent.mTitleKey);
    std::string subText = localizedUtf8(mCurrent.mSubtitleKey);
    // In a countdown the remaining whole seconds take the place of the first value: 2.5 left reads
    // "2".
    const std::string first = mCurrent.mbCountdown ? durationText(mCurrent.mDuration) : number(mCurrent.mValues[0]);
    const std::string second = number(mCurrent.mValues[1]);
    const std::string third = number(mCurrent.mValues[2]);
    // Numbers go in before names, so a player's name that happens to contain "[VAR1]" is not
    // rewritten. Each token is replaced once per text.
    for (std::string* text : {&titleText, &subText}) {
        replaceFirst(*text, "[VAR1]", first);
        replaceFirst(*text, "[VAR2]", second);
        replaceFirst(*text, "[VAR3]", third);
    }
    const struct {
        bool mbHas;
        bool mbLiteral;
        bool mbKey;
        const WString* mpName;
        const std::string* mpKey;
        const char* mpToken;
    } players[2] = {
        {mCurrent.mbHasPlayer1 != 0, mCurrent.mbPlayer1Literal != 0, mCurrent.mbPlayer1Key != 0, &mCurrent.mPlayer1Name,
         &mCurrent.mPlayer1Key, "[PLAYER]"},
        {mCurrent.mbHasPlayer2 != 0, mCurrent.mbPlayer2Literal != 0, mCurrent.mbPlayer2Key != 0, &mCurrent.mPlayer2Name,
         &mCurrent.mPlayer2Key, "[PLAYER2]"},
    };
    for (const auto& player : players) {
        if (!player.mbHas)
            continue;
        // A literal name wins over a localisation key; with neither, the token stays in the title.
        // The subtitle gets no player names.
        if (player.mbLiteral)
            replaceFirst(titleText, player.mpToken, player.mpName->str());
        else if (player.mbKey)
            replaceFirst(titleText, player.mpToken, localizedUtf8(*player.mpKey));
    }
    title = WString(titleText.c_str());
    subtitle = WString(subText.c_str());
}

void HUDAnnouncement::refresh()
{
    if (!mbActive)
        return;
    WString title;
    WString subtitle;
    buildTexts(title, subtitle);
    Shown& shown = mShown;
    shown.mSkin = mCurrent.mSkin;
    shown.mText = title;
    shown.mSubText = subtitle;
    shown.mbHasText = !title.isEmpty();
    shown.mbHasSubText = !subtitle.isEmpty();
    // mShown is written whether or not a document is loaded; only the push to the view depends on
    // it.
    if (document())
        setValue("AnnouncementSkin", &shown.mSkin, R::typeOf<int>());
    pushBool("HasText", shown.mbHasText);
    pushText("Text", title);
    pushBool("HasSubText", shown.mbHasSubText);
    pushText("SubText", subtitle);

    // A glyph needs both an intent and a device to draw it for: a connected gamepad or a keyboard.
    const bool glyph =
        !mCurrent.mIntent.empty() && (Kiv::Input::isAnyGamepadConnected() || Kiv::Input::hasKeyboard());
    shown.mbHasGlyph = glyph;
    pushBool("HasGlyph", glyph);
    // Without a glyph the hints are pushed off too: a banner without an
    // intent would otherwise show the markup's default (visible) hints, or
    // an earlier banner's.
    bool kbm = false;
    if (glyph) {
        const uint16_t kinds = Kiv::Input::getLastInputKinds();
        kbm = Kiv::Input::isActiveDevice(kinds, kKeyboardKinds[0]) ||
              Kiv::Input::isActiveDevice(kinds, kKeyboardKinds[1]);
    }
    // At most one hint is on, since each wants a different intent. With "MOVE" and a gamepad used
    // last, all three are off while HasGlyph stays true.
    shown.mbShowWASKeyRow = kbm && mCurrent.mIntent == "MOVE";
    shown.mbShowLeftMouseButtonGlyph = kbm && mCurrent.mIntent == "ATTACK";
    shown.mbShowRightMouseButtonGlyph = kbm && mCurrent.mIntent == "SPECIAL";
    pushBool("ShowWASKeyRow", shown.mbShowWASKeyRow);
    pushBool("ShowLeftMouseButtonGlyph", shown.mbShowLeftMouseButtonGlyph);
    pushBool("ShowRightMouseButtonGlyph", shown.mbShowRightMouseButtonGlyph);
    if (!mCurrent.mIntent.empty()) {
        shown.mIntent = mCurrent.mIntent;
        if (document())
            setStringValue("Intent", mCurrent.mIntent.c_str());
    }
    // Splits HasText by the glyph, so at most one of the two is true, and neither is when the
    // title is empty.
    shown.mbHasTextAndGlyph = shown.mbHasText && glyph;
    shown.mbHasTextAndNoGlyph = shown.mbHasText && !glyph;
    pushBool("HasTextAndGlyph", shown.mbHasTextAndGlyph);
    pushBool("HasTextAndNoGlyph", shown.mbHasTextAndNoGlyph);
}

void HUDAnnouncement::onTick(void* self, void*) { static_cast<HUDAnnouncement*>(self)->countdownTick(); }

void HUDAnnouncement::countdownTick()
{
    // Counts down in the banner's own copy of the record, so a refresh between ticks shows the
    // remaining time as well. From 3 the ticks give 2, 1 and 0, and the last one stops the timer.
    mCurrent.mDuration = std::max(mCurrent.mDuration - 1.0f, 0.0f);
    // Written as a negated comparison so that a NaN duration stops the timer too.
    if (!(mCurrent.mDuration > 0.0f))
        C::Scheduler::cancelAllFor(this);
    // A tick rewrites just the two texts; skin, glyph and hints depend on nothing that the
    // countdown changes.
    WString title;
    WString subtitle;
    buildTexts(title, subtitle);
    mShown.mText = title;
    mShown.mSubText = subtitle;
    pushText("Text", title);
    pushText("SubText", subtitle);
}

void HUDAnnouncement::handleLanguageChanged(void* self) { static_cast<HUDAnnouncement*>(self)->refresh(); }

void HUDAnnouncement::pushText(const char* name, const WString& text)
{
    if (document())
        setValue(name, &text, R::typeOf<WString>());
}

void HUDAnnouncement::pushBool(const char* name, bool value)
{
    if (document())
        setValue(name, &value, R::typeOf<bool>());
}

} // namespace Kiv::Solvane
