/*
 * Keeps a row of currency counters in step with a player's statistics and animates each change.
 * snapToPlayer() sets a counter's target and shown amount alike; after that update() reads the
 * player into mTarget, and a difference from mShown starts a tween that writes mShown while
 * update() pushes the running number to the layout. A delay as long as the tween ends in
 * onCountFinished(), which settles the counter. These steps share the CounterState map, which
 * outlives a layout reload. A kind that was never snapped does not count, so a player has to be
 * bound first.
 */
#include "Client/Views/HUD/HUDCoins.h"

#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/ProgressionFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/FindMember.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/PlayAnimation.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// The counters' kinds: each reads the player's statistic of its kind.
constexpr uint32_t kCounterKinds[] = {15, 0, 1, 16, 17};

// Hashes of names that the layout has to spell exactly the same way: animations, delays, sound
// texts and number resources are all looked up by these values.
constexpr uint32_t kGain = hashFnv1a("Gain");
constexpr uint32_t kLose = hashFnv1a("Lose");
constexpr uint32_t kReset = hashFnv1a("Reset");
constexpr uint32_t kDelay = hashFnv1a("Delay");
constexpr uint32_t kNodeHide = hashFnv1a("NodeHide");
constexpr uint32_t kNodeShow = hashFnv1a("NodeShow");
constexpr uint32_t kGainSfx = hashFnv1a("GainSFX");
constexpr uint32_t kLoseSfx = hashFnv1a("LoseSFX");
constexpr uint32_t kCountDurationName = hashFnv1a("CountDuration");
constexpr uint32_t kCurrencyPerSecondName = hashFnv1a("CurrencyPerSecond");

bool isCounterKind(uint32_t kind)
{
    for (uint32_t known : kCounterKinds)
        if (known == kind)
            return true;
    return false;
}

// The format must take exactly one unsigned value. The longest name built here,
// "VirtualCurrency_%u_Visibility" with a ten-digit kind, has 37 characters and fits the buffer;
// snprintf would cut a longer one short, and the lookup would then miss.
std::string named(const char* format, uint32_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, unsigned(value));
    return text;
}

// A numeric value resource of the view, when there is one.
bool numberResource(Kiv::UI::ViewController& view, uint32_t name, float& out)
{
    // Markup may write the number as a float or as an integer, so both element types are accepted.
    // On false, out is left untouched and the caller keeps its current setting.
    Kiv::UI::BaseElement* resource = view.findResource(name);
    if (!resource)
        return false;
    if (const auto* value = dynamic_cast<const Kiv::UI::FloatValueElement*>(resource)) {
        out = value->mValue;
        return true;
    }
    if (const auto* value = dynamic_cast<const Kiv::UI::IntValueElement*>(resource)) {
        out = float(value->mValue);
        return true;
    }
    return false;
}

CPlayerInfo* playerInfoOf(G::CActor* actor) { return actor ? PlayerInfo::find(actor) : nullptr; }

} // namespace

int32_t HUDCoins::currencyAmount(const CPlayerInfo& info, uint32_t kind)
{
    if (isCounterKind(kind))
        return PlayerInfo::statValue(info, kind);
    // A kind outside the table is a caller's mistake: it shows 0, once
    // reported, instead of stopping the game.
    static std::set<uint32_t> reported;
    // insert() reports whether the kind is new to the set. The set is static, so a kind is logged
    // once for all counters together, not once per widget or per frame.
    if (reported.insert(kind).second)
        KIV_LOG(Kiv::Base::kLogError, "HUDCoins: currency kind %u has no amount; it reads 0", kind);
    return 0;
}

float HUDCoins::countDuration(int32_t shown, int32_t target, float longest, float perSecond)
{
    // The subtraction is done in double because the difference of two int32_t values can overflow
    // int32_t.
    const double difference = std::fabs(double(target) - double(shown));
    // At 10 per second with a longest count of 5 seconds, 0 to 30 takes 3 seconds, while 0 to 200
    // would take 20 and is cut to 5. A speed of 0 or less cannot divide, so the longest count is
    // used.
    const double seconds = perSecond > 0.0f ? difference / double(perSecond) : double(longest);
    return float(seconds < double(longest) ? seconds : double(longest));
}

// The delegated constructor leaves mCount at 0, so the four kinds are switched on afterwards and
// the reload hook is run by hand to find their elements. The kinds themselves come from the
// default of mCurrencies, whose fifth entry, 17, stays beyond mCount.
HUDCoins::HUDCoins() : HUDCoins(kLayout)
{
    mCount = 4;
    onDidReloadLayout();
}

HUDCoins::HUDCoins(const char* layout) : HUDWidget(0x00000000u, 300, 60)
{
    // Set before the layout loads, so that a reload hook running during setLayout() sees no kinds
    // and pushes all of them hidden. Derived constructors fill in their kinds later.
    mCount = 0;
    if (Kiv::UI::ControllerView* view = mController.getView())
        addChild(view, true);
    // Without the markup manager (no markup loaded) no layout is kept.
    if (layout && Kiv::UI::UIMLDocumentManager::get())
        mController.setLayout(layout);
}

HUDCoins::~HUDCoins()
{
    // Members are destroyed after this body, so the view leaves this node while mController still
    // exists.
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->removeFromParent(false);
}

// kLayout here is PortraitCoins' own constant, which hides the one of the base class. Entries of
// mCurrencies from index 2 on keep their defaults but are not read, as loops stop at mCount.
PortraitCoins::PortraitCoins() : HUDCoins(kLayout)
{
    mCurrencies[0] = 15;
    mCurrencies[1] = 16;
    mCount = 2;
    onDidReloadLayout();
}

// Creates a default entry for a kind that has none. std::map does not move its entries when others
// are added, which lets a running tween hold the address of mShown.
HUDCoins::CounterState& HUDCoins::stateOf(uint32_t kind) { return mCounters[kind]; }

// Unlike stateOf(), this does not add an entry: a kind without a counter answers null.
const HUDCoins::CounterState* HUDCoins::counter(uint32_t kind) const
{
    const auto found = mCounters.find(kind);
    return found != mCounters.end() ? &found->second : nullptr;
}

void HUDCoins::pushAmount(uint32_t kind, int32_t amount)
{
    if (!mController.document())
        return;
    const Kiv::Base::WString text = Kiv::Base::WString::fromInt(amount);
    mController.setValue(named("VirtualCurrency_%u", kind), &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void HUDCoins::pushVisibility(uint32_t kind, bool visible)
{
    if (!mController.document())
        return;
    const bool value = visible;
    mController.setValue(named("VirtualCurrency_%u_Visibility", kind), &value, Kiv::RTTI::typeOf<bool>());
}

// Runs after each reload and at the end of the constructors. Amounts and visibility live in
// mCounters, so a reloaded layout gets the last known values back without a new snap.
void HUDCoins::onDidReloadLayout()
{
    fitView(mController.getView());
    // The layout's counters of kinds this counter does not show stay hidden.
    for (const uint32_t kind : kCounterKinds) {
        bool listed = false;
        for (uint32_t i = 0; i < mCount; ++i)
            listed = listed || uint32_t(mCurrencies[i]) == kind;
        if (!listed)
            pushVisibility(kind, false);
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        const uint32_t kind = uint32_t(mCurrencies[i]);
        CounterState& state = stateOf(kind);
        // Looked up again on each reload, because the pointer kept from before belongs to the
        // previous layout.
        state.mpElement = Kiv::UI::ViewController::triggerNamed(mController.getView(),
                                                                named("VirtualCurrency_%u", kind).c_str());
        // A counter that was never snapped pushes nothing here, as its 0 is not yet an amount of
        // the player.
        if (state.mpElement && state.mbHasValue) {
            pushAmount(kind, state.mShown);
            pushVisibility(kind, state.mbVisible);
        }
    }
    float number = 0.0f;
    // A layout without the resource leaves the present setting in place, which at first is the
    // class default.
    if (numberResource(mController, kCountDurationName, number))
        mCountDuration = number;
    if (numberResource(mController, kCurrencyPerSecondName, number))
        mCurrencyPerSecond = number;
    Kiv::UI::ViewController::getLabelText(mController.getView(), &kGainSfx, mGainSound);
    Kiv::UI::ViewController::getLabelText(mController.getView(), &kLoseSfx, mLoseSound);
}

bool HUDCoins::removeCurrency(int32_t currency)
{
    bool removed = false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < mCount; ++i) {
        // Compacts the list in place and keeps the display order: removing 1 from {15, 0, 1, 16}
        // leaves {15, 0, 16} and mCount 3. Entries equal to the currency are dropped even if it is
        // listed twice.
        if (mCurrencies[i] == currency)
            removed = true;
        else
            mCurrencies[kept++] = mCurrencies[i];
    }
    mCount = kept;
    const auto found = mCounters.find(uint32_t(currency));
    if (found != mCounters.end()) {
        if (Kiv::UI::Control* element = found->second.mpElement) {
            // The element is hidden through its own flags here; a later reload finds the kind
            // unlisted and hides it through its visibility value instead.
            element->setFlag(C::kNodeVisible, false);
            if (C::FocusEngine* engine = element->getFocusEngine())
                C::registerFocusEngine(engine, false);
            element->setFlag(C::kNodeActive, false);
        }
        mCounters.erase(found);
    }
    return removed;
}

G::CActor* HUDCoins::resolvePlayer()
{
    if (mPlayer.target()) {
        if (auto* actor = G::componentAs<G::CActor>(mPlayer.resolve()))
            return actor;
    }
    return G::ActorHelpers::getLocalPlayerActor(0);
}

// Null does not reset the counters: they keep their amounts, and since resolvePlayer() then falls
// back to local player 0, the next update() counts towards that player's amounts.
void HUDCoins::bindPlayer(G::CActor* actor)
{
    mpActor = actor;
    if (!actor) {
        mPlayer.reset();
        return;
    }
    mPlayer.set(actor);
    if (mPlayer.resolve())
        snapToPlayer();
}

void HUDCoins::snapToPlayer()
{
    G::CActor* actor = resolvePlayer();
    CPlayerInfo* info = playerInfoOf(actor);
    // Without player info no counter is changed and mbHasValue is not set, so counts cannot start
    // until a later snap succeeds.
    if (!info) {
        Kiv::Base::setErrorText("Inconsistency");
        return;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        const uint32_t kind = uint32_t(mCurrencies[i]);
        CounterState& state = stateOf(kind);
        const int32_t amount = currencyAmount(*info, kind);
        // Both amounts are set before updateVisibility(), which decides by them. Being equal, they
        // also keep update() from starting a count for this change.
        state.mTarget = amount;
        state.mShown = amount;
        state.mbHasValue = true;
        pushAmount(kind, amount);
        updateVisibility(kind);
    }
}

void HUDCoins::updateVisibility(uint32_t kind)
{
    G::CActor* actor = resolvePlayer();
    if (!actor)
        return;
    CounterState& state = stateOf(kind);
    bool visible = false;
    // Testing the shown amount too keeps a counter visible while it runs down to a target of 0.
    // Once both are 0, only the player's seen mark decides.
    if (state.mTarget > 0 || state.mShown > 0) {
        visible = true;
        // The mark is a request to the server, and a count runs this rule
        // every frame: a currency already seen is not marked again, and a
        // client asks only for its own players.
        const bool mayMark = Kiv::Gameplay::isServer() || G::ActorHelpers::isLocallyControlled(actor);
        if (mayMark && !PlayerInfo::hasSeenCurrency(actor, int32_t(kind)))
            ActionMarkCurrencySeen(ActorRef(actor), int32_t(kind)).execute(false);
    } else {
        visible = PlayerInfo::hasSeenCurrency(actor, int32_t(kind));
    }
    // Comes last so that it overrides the amount and the seen mark: in a mode of kind 0 the
    // counter of kind 15 stays hidden whatever the player holds. Without a current mode the rule
    // is skipped.
    if (kind == 15) {
        if (const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull())
            if (mode->record().readI32(GameModeLayout::kModeKind) == 0)
                visible = false;
    }
    state.mbVisible = visible;
    pushVisibility(kind, visible);
}

void HUDCoins::update()
{
    G::CActor* actor = resolvePlayer();
    CPlayerInfo* info = playerInfoOf(actor);
    // New counts start only while the widget and its view are both visible. A change made while
    // hidden stays as a difference between mTarget and mShown, and its count starts once the bar
    // is shown again.
    const bool shown = isVisible() && mController.getView() && mController.getView()->hasFlag(C::kNodeVisible);
    bool animating = false;
    for (uint32_t i = 0; i < mCount; ++i) {
        const uint32_t kind = uint32_t(mCurrencies[i]);
        CounterState& state = stateOf(kind);
        // A new target during a count restarts the count from the shown
        // amount; the count's end would otherwise jump to the new target.
        bool retarget = false;
        if (info) {
            const int32_t target = currencyAmount(*info, kind);
            // Compared before mTarget is overwritten. If a count from 0 to 10 has reached 4 when
            // the target becomes 20, a new count runs from 4 to 20, taking 1.6 seconds at 10 per
            // second.
            retarget = state.mbAnimating && target != state.mTarget;
            state.mTarget = target;
        }
        // The tween changes mShown without telling the layout, so the number has to be pushed each
        // frame while the count runs.
        if (state.mbAnimating && !(retarget && shown)) {
            pushAmount(kind, state.mShown);
            updateVisibility(kind);
        } else if (shown && state.mTarget != state.mShown) {
            startCountTween(kind, true);
        }
        // A count started in this pass keeps its sound: the stop below
        // sees it as animating.
        animating = animating || state.mbAnimating;
    }
    // Both sounds are stopped only when no counter is counting, since the counters share one gain
    // and one lose handle.
    if (mCount == 0 || !animating) {
        C::AudioEngine* engine = C::getAudioEngine();
        for (uint16_t* handle : {&mGainSoundHandle, &mLoseSoundHandle}) {
            if (*handle != kNoSound && Kiv::Sound::isEventPlaying(*handle)) {
                if (engine)
                    engine->stopEvent(*handle);
                *handle = kNoSound;
            }
        }
    }
}

// The kind travels inside the pointer value and nothing is dereferenced; kind 0 arrives as a null
// pointer and is still a valid kind.
void HUDCoins::countFinished(void* object, void* data, C::Node*, C::CallbackAction*)
{
    static_cast<HUDCoins*>(object)->onCountFinished(uint32_t(reinterpret_cast<uintptr_t>(data)));
}

void HUDCoins::startCountTween(uint32_t kind, bool withSound)
{
    CounterState& state = stateOf(kind);
    // A layout without an element for the kind has no node to run the actions on, so its shown
    // amount does not move.
    if (!state.mbHasValue || state.mTarget == state.mShown || !state.mpElement)
        return;
    Kiv::UI::Control* element = state.mpElement;
    // Ends the previous tween and its pending callback; otherwise two tweens would write mShown,
    // and the old callback would settle the new count early.
    if (state.mbAnimating)
        element->stopAllActions();
    state.mbAnimating = true;
    const bool rising = state.mShown < state.mTarget;
    if (rising) {
        const uint32_t effect = hashFnv1a(named("Play_PFX_VirtualCurrency_%u", kind).c_str());
        Kiv::UI::playAnimation(mController.getView(), mController.getView(), &effect, false);
    }
    const float seconds = countDuration(state.mShown, state.mTarget, mCountDuration, mCurrencyPerSecond);
    C::IntTweenAction* tween = C::IntTweenAction::create(nullptr, seconds);
    if (tween)
        tween->setVariableTo(&state.mShown, state.mTarget);
    const uint32_t animation = rising ? kGain : kLose;
    // Three things run side by side on the element: the tween, the gain or lose animation, and a
    // delay of the same length followed by countFinished(). The end of the count is thus timed by
    // the delay, not reported by the tween.
    element->runAction(C::makeSpawn(
        C::SpawnAction::create(),
        {tween,
         C::makeSequence(C::SequenceAction::create(),
                         {C::DelayAction::create(seconds),
                          C::CallbackAction::create(this, &HUDCoins::countFinished,
                                                    reinterpret_cast<void*>(uintptr_t(kind)))}),
         mController.playActionOnNode(element, &animation)}));
    if (!withSound)
        return;
    const std::string& sound = rising ? mGainSound : mLoseSound;
    uint16_t& handle = rising ? mGainSoundHandle : mLoseSoundHandle;
    C::AudioEngine* engine = C::getAudioEngine();
    // A sound still playing for one counter serves the others rising or falling at the same time.
    // A handle whose event has ended does not block a new one.
    if (sound.empty() || !engine || (handle != kNoSound && Kiv::Sound::isEventPlaying(handle)))
        return;
    // The resources name sound events: their handles are what the playing
    // check and the stop above take.
    handle = engine->playEvent(sound.c_str(), false, 1.0f);
}

void HUDCoins::onCountFinished(uint32_t kind)
{
    if (kind > 20)
        return;
    // find() is used instead of stateOf() so that a callback for a removed currency does not
    // create its counter anew.
    const auto found = mCounters.find(kind);
    if (found == mCounters.end() || !found->second.mbHasValue)
        return;
    CounterState& state = found->second;
    state.mbAnimating = false;
    // Lands exactly on the target, whatever value the tween wrote last.
    state.mShown = state.mTarget;
    if (Kiv::UI::Control* element = state.mpElement) {
        element->stopAllActions();
        mController.playAction(element, &kReset, false);
        // With mbAnimating cleared, update() no longer pushes this amount, so the final number is
        // written to the label directly.
        if (auto* label = dynamic_cast<Kiv::UI::Label*>(element))
            label->setText(Kiv::Base::WString::fromInt(state.mShown), true);
    }
}

void HUDCoins::playNodeReveal(bool hide)
{
    for (uint32_t i = 0; i < mCount; ++i) {
        // The names go by position in the row, not by currency kind: a bar of three counters
        // handles Node0 to Node2.
        C::Node* node = Kiv::UI::findMemberByHash(mController.getView(), hashFnv1a(named("Node%u", i).c_str()));
        if (!node)
            continue;
        node->stopAllActions();
        // Node0 gets no delay and Node2 gets two, which staggers the reveal from the first node
        // on. Hiding skips the delays.
        if (!hide)
            for (uint32_t d = 0; d < i; ++d)
                mController.playAction(node, &kDelay, false);
        mController.playAction(node, hide ? &kNodeHide : &kNodeShow, false);
    }
}

} // namespace Kiv::Solvane
