/*
 * Keeps a hero portrait built from markup in step with the actor it follows. setup chooses the
 * layout and puts in the empty picture; setPlayer then stores the actor's handle, world id and
 * hero key and refreshes picture and health. Later health changes come in through refreshHealth,
 * called directly or by the scheduler. Values reach the view as named data properties, and just
 * while the controller has a document. The health bar pointer leads into the loaded view, so it is
 * dropped before a reload and looked up again after it.
 */
#include "Client/Views/HUD/HUDPortraitElement.h"

#include "Common/Models/HeroList.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/PlayAnimation.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kHealthBarName = hashFnv1a("HealthBar");
constexpr uint32_t kMainNodeName = hashFnv1a("MainNode");
constexpr uint32_t kPause = hashFnv1a("Pause");
constexpr uint32_t kUnpause = hashFnv1a("Unpause");

// A replicated attribute as a whole number rounded up: NaN reads 0 and the
// value is kept within the int range first.
int32_t ceilToInt(float value)
{
    // NaN has to go first: it compares false with both limits below and would reach the int
    // conversion, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Double holds 2147483647 exactly, while a float would round it to 2147483648, one past the
    // range.
    double clamped = double(value);
    if (clamped > 2147483647.0)
        clamped = 2147483647.0;
    if (clamped < -2147483648.0)
        clamped = -2147483648.0;
    // Rounding up keeps a sliver of health visible: 0.3 becomes 1 and 99.2 becomes 100.
    return int32_t(std::ceil(clamped));
}

// The value an attribute record holds, its override first, without the
// limits; 0 for an attribute the set lacks.
float storedValue(const G::CAttributeSet& set, uint32_t index)
{
    const G::AttributeValue* value = set.mAttributes.findValue(index);
    if (!value)
        return 0.0f;
    return value->hasOverride() ? value->mOverride : value->mCurrent;
}

} // namespace

HUDPortraitElement::HUDPortraitElement() : HUDPortraitBase(0x00000000u), mHeroKey(int32_t(kHero_Zevrakin))
{
    // A click on the view runs onClicked, which passes it to the callback set with
    // setPressCallback.
    if (Kiv::UI::ControllerView* view = mController.getView()) {
        addChild(view, true);
        view->addListener(C::eventIdFromName("OnClicked"), C::EventHandler::member<&HUDPortraitElement::onClicked>(this));
    }
}

HUDPortraitElement::~HUDPortraitElement()
{
    // onScheduledRefresh casts a raw pointer back to the portrait, so a call still waiting after
    // this point would run on a destroyed object.
    C::Scheduler::cancelAllFor(this);
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->removeFromParent(false);
}

// With the pointer null, a refreshHealth during the reload returns early instead of using a bar of
// the old view.
void HUDPortraitElement::Controller::onBeforeReload() { mpOwner->mpHealthBar = nullptr; }

// The bar must be found before refreshHealth, which does nothing without one. Picture and health
// are pushed again from the hero key and the player.
void HUDPortraitElement::Controller::onAfterReload()
{
    mpOwner->fitView(getView());
    mpOwner->findHealthBar();
    mpOwner->refreshImage();
    mpOwner->refreshHealth(true);
}

void HUDPortraitElement::onClicked(C::Event&, uint64_t) { press(); }

void HUDPortraitElement::findHealthBar()
{
    // A missing view, a missing member and a member of another type all end as a null bar.
    Kiv::UI::ControllerView* view = mController.getView();
    mpHealthBar = dynamic_cast<Kiv::UI::PlaqueBar*>(view ? view->existingMember(kHealthBarName) : nullptr);
}

void HUDPortraitElement::pushString(const char* name, const std::string& value)
{
    if (!mController.document())
        return;
    // setValue takes an address with a type descriptor, so the text is first turned into the type
    // that descriptor names.
    const Kiv::Base::String text(value);
    mController.setValue(name, &text, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

void HUDPortraitElement::pushInt(const char* name, int32_t value)
{
    if (!mController.document())
        return;
    const int number = value;
    mController.setValue(name, &number, Kiv::RTTI::typeOf<int>());
}

void HUDPortraitElement::setup(uint32_t style, int32_t gamepadButton, int32_t keyboardButton, const char* intent)
{
    HUDPortraitBase::setup(style, gamepadButton, keyboardButton, intent);
    // Without the markup manager (no markup loaded) no layout is kept.
    if (style < 3 && Kiv::UI::UIMLDocumentManager::get())
        mController.setLayout(kLayouts[style]);
    // A new layout can bring a new view, so the fit and the bar lookup come after setLayout.
    fitView(mController.getView());
    findHealthBar();
    pushInt("GamepadButton", gamepadButton);
    pushInt("KeyboardButton", keyboardButton);
    // Uses the member and not the argument: the base has already replaced null by "", and a
    // std::string must not be built from null.
    pushString("Intent", mpIntent);
    // The empty picture stays until the next refreshImage, so setup belongs before setPlayer.
    mPortraitImage = kEmptyPortrait;
    pushString("PortraitImage", mPortraitImage);
}

void HUDPortraitElement::setActor(G::CActor* actor)
{
    // The key travels in the record because setPlayer zeroes mHeroKey before it reads its
    // argument. A null actor passes no record, which leaves the key at 0.
    PlayerRecord record;
    record.mpActor = actor;
    record.mHeroKey = mHeroKey;
    setPlayer(actor ? &record : nullptr);
}

void HUDPortraitElement::setPlayer(const PlayerRecord* player)
{
    mActorId = 0;
    mHeroKey = 0;
    HUDPortraitBase::setActor(player ? player->mpActor : nullptr);
    if (player && player->mpActor) {
        mPlayer.set(player->mpActor);
        mHeroKey = player->mHeroKey;
        // The id is taken through the handle; if that does not resolve to an actor it stays 0 and
        // showsActor is false for every id.
        if (auto* actor = G::componentAs<G::CActor>(mPlayer.resolve()))
            mActorId = G::getWorldId(actor);
    } else {
        // A record without an actor still sets the hero key, so the picture can be shown with no
        // player to follow.
        mPlayer.reset();
        if (player)
            mHeroKey = player->mHeroKey;
    }
    auto* actor = G::componentAs<G::CActor>(mPlayer.resolve());
    if (mpHealthBar && actor) {
        if (auto* attributes = G::findChild<G::CAttributeSet>(actor))
            mpHealthBar->setMaximum(0, attributes->getValue(1));
    }
    refreshImage();
    refreshHealth(false);
}

void HUDPortraitElement::refreshImage()
{
    int32_t index = 0;
    if (!heroPortrait(mHeroKey, mPortraitImage, index)) {
        mPortraitImage = kEmptyPortrait;
        pushString("PortraitImage", mPortraitImage);
        return;
    }
    // The index is pushed just for a known hero; with the empty picture "VonnelIndex" keeps its
    // last value.
    pushString("PortraitImage", mPortraitImage);
    pushInt("VonnelIndex", index);
}

void HUDPortraitElement::refreshHealth(bool animate)
{
    // Counts calls, including those that return below and leave bar and text as they were.
    ++mHealthRefreshes;
    if (!mPlayer.target())
        return;
    auto* actor = G::componentAs<G::CActor>(mPlayer.resolve());
    if (!actor || !mpHealthBar)
        return;
    auto* attributes = G::findChild<G::CAttributeSet>(actor);
    if (!attributes)
        return;
    const int32_t maximum = ceilToInt(attributes->getValue(1));
    // The maximum goes in before the value, so a new value is not set against the old maximum.
    mpHealthBar->setMaximum(0, float(maximum));
    const int32_t health = ceilToInt(storedValue(*attributes, 0));
    mpHealthBar->setValue(0, float(health), animate);
    char text[32];
    // The cap applies to the text alone: a stored 120 with a maximum of 100 reads "100/100" while
    // the bar is given 120. Two ints of up to 11 characters, the slash and the terminator need 24
    // of the 32 bytes.
    std::snprintf(text, sizeof text, "%d/%d", health < maximum ? health : maximum, maximum);
    mHealthText = text;
    pushString("Health", mHealthText);
}

void HUDPortraitElement::onScheduledRefresh(void* target, void*)
{
    static_cast<HUDPortraitElement*>(target)->refreshHealth(false);
}

void HUDPortraitElement::scheduleHealthUpdate(float delaySeconds)
{
    // The comparison also turns a NaN delay into 0.
    C::Scheduler::schedule(C::Callable::fromFunction(&onScheduledRefresh, this), nullptr, false,
                           delaySeconds > 0.0f ? delaySeconds : 0.0f);
}

void HUDPortraitElement::setIntent(const char* intent)
{
    // The pointer is kept, not the text, so the string must live until the next intent replaces
    // it.
    mpIntent = intent ? intent : "";
    pushString("Intent", mpIntent);
}

void HUDPortraitElement::setInfoIconVisible(bool visible)
{
    if (!mController.document())
        return;
    const bool value = visible;
    mController.setValue("InfoIconVisible", &value, Kiv::RTTI::typeOf<bool>());
}

void HUDPortraitElement::playPortraitAnimation(uint32_t mode) { playPortraitAnimationOn(mController.getView(), mode); }

void HUDPortraitElement::setPaused(bool paused, uint32_t index)
{
    Kiv::UI::ControllerView* view = mController.getView();
    C::Node* main = view ? view->existingMember(kMainNodeName) : nullptr;
    if (!main)
        return;
    // Ends what an earlier call left running on the node, so pause and unpause do not overlap.
    main->stopAllActions();
    if (paused) {
        Kiv::UI::playAnimation(view, main, &kPause, false);
        return;
    }
    main->runAction(C::DelayAction::create(float(index) * 0.1f));
    Kiv::UI::playAnimation(view, main, &kUnpause, false);
}

} // namespace Kiv::Solvane
