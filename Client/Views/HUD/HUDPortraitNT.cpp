/*
 * Keeps a portrait with ability buttons and a coin display in step with the player it follows. The
 * constructor loads the layout, subscribes to actor death and revival and calls rebuild, which
 * looks up the view's parts and makes the buttons. setPlayer then hands the actor to buttons,
 * coins and picture. A picture refresh also recomputes directions and tint, while a death or
 * revival refreshes the tint alone. The portrait starts inactive, turns active with an actor, and
 * goes inactive again when a pause has finished.
 */
#include "Client/Views/HUD/HUDPortraitNT.h"

#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/PlayAnimation.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kCoinsName = hashFnv1a("PortraitCoins");
constexpr uint32_t kAbilityLayoutName = hashFnv1a("AbilityLayout");
constexpr uint32_t kButtonSizeName = hashFnv1a("AbilityButtonSize");
constexpr uint32_t kMainNodeName = hashFnv1a("MainNode");
// refreshTint picks one tint and one saturation out of these four resources by the actor's dead
// flag.
constexpr uint32_t kDeadTint = hashFnv1a("DeadPortraitTint");
constexpr uint32_t kDeadSaturation = hashFnv1a("DeadPortraitSaturation");
constexpr uint32_t kDefaultTint = hashFnv1a("DefaultPortraitTint");
constexpr uint32_t kDefaultSaturation = hashFnv1a("DefaultPortraitSaturation");
constexpr uint32_t kPause = hashFnv1a("Pause");
constexpr uint32_t kUnpause = hashFnv1a("Unpause");
constexpr const char* kEmptyPortrait = "build://HudImages:portrait_empty";
// The order must match mDirections, since refreshDirections pushes entry i of that array under
// name i.
constexpr const char* kDirectionNames[4] = {"LTR", "RTL", "BTT", "TTB"};

// How a button sits in the ability layout.
constexpr uint32_t kButtonStretch = 36;
constexpr uint32_t kButtonAlignment = 0;
constexpr uint16_t kButtonItemOption = 0x1000;

// Bits count from the lowest of each byte: bit 18 is bit 2 of byte 2. The index is not checked
// against the array's length.
bool bitOf(const uint8_t* bits, uint32_t bit) { return ((bits[bit / 8] >> (bit % 8)) & 1u) != 0; }

// Whether the node is still in the subtree: a tree released at once lets
// its children go before their parents, so a child pointer may name a node
// that is gone (only the live tree is read).
bool inSubtree(const C::Node* root, const C::Node* node)
{
    // The searched pointer is compared and not followed, so it may name a destroyed node. A null
    // root skips the loop and gives false.
    for (const C::Node* child = root ? root->mpFirstChild : nullptr; child; child = child->mpNextSibling)
        if (child == node || inSubtree(child, node))
            return true;
    return false;
}

} // namespace

HUDPortraitNT::HUDPortraitNT() : HUDPortraitBase(0x00000000u), mHeroKey(int32_t(kHero_Zevrakin))
{
    // Without the markup manager (no markup loaded) no layout is kept.
    if (Kiv::UI::UIMLDocumentManager::get())
        mController.setLayout(kLayout);
    if (Kiv::UI::ControllerView* view = mController.getView()) {
        addChild(view, true);
        view->addListener(C::eventIdFromName("OnClicked"), C::EventHandler::member<&HUDPortraitNT::onClicked>(this));
    }
    // The bus is given the raw object pointer, so the destructor has to unsubscribe.
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, G::ActorLifecycle::kOnActorRevive, &HUDPortraitNT::onActorRevive, 0, "HUDPortraitNT",
                  "gameEvent_onActorRevive");
    bus.subscribe(this, G::ActorLifecycle::kOnActorDeath, &HUDPortraitNT::onActorDeath, 0, "HUDPortraitNT",
                  "gameEvent_onActorDeath");
    // Without a player there is nothing to show; setPlayer sets the flag once it is given an
    // actor.
    setFlag(C::kNodeActive, false);
    // Comes after the layout is set, because it searches the view for the coins and the controller
    // for the ability layout.
    rebuild();
}

HUDPortraitNT::~HUDPortraitNT()
{
    // Goes first, so that no death or revive event reaches a portrait that is partly torn down.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    // The button views leave their parent while the portrait's own view is still in place.
    removeButtons();
    // mpCoins may be stale here, so the subtree test has to come before the first call through it.
    // The focus engine is then unregistered while the coins still exist.
    if (mpCoins && inSubtree(this, mpCoins) && mpCoins->getFocusEngine())
        C::registerFocusEngine(mpCoins->getFocusEngine(), false);
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->removeFromParent(false);
}

// The handle is resolved anew at each use, because the actor can go away between calls; callers
// must expect null.
G::CActor* HUDPortraitNT::resolvePlayer() { return G::componentAs<G::CActor>(mPlayer.resolve()); }

void HUDPortraitNT::onClicked(C::Event&, uint64_t) { press(); }

void HUDPortraitNT::setup(int32_t gamepadButton, int32_t keyboardButton, const char* intent)
{
    // The short form keeps the layout kind that was stored last.
    setup(mLayoutKind, gamepadButton, keyboardButton, intent);
}

void HUDPortraitNT::setup(uint32_t layoutKind, int32_t gamepadButton, int32_t keyboardButton, const char* intent)
{
    // The base stores the kind, buttons, intent and callback-independent state even without a
    // document; what follows just passes values to the view. The kind does not change the layout,
    // which the constructor has set.
    HUDPortraitBase::setup(layoutKind, gamepadButton, keyboardButton, intent);
    if (!hasDocument())
        return;
    const int gamepad = gamepadButton;
    const int keyboard = keyboardButton;
    mController.setValue("GamepadButton", &gamepad, Kiv::RTTI::typeOf<int>());
    mController.setValue("KeyboardButton", &keyboard, Kiv::RTTI::typeOf<int>());
    const Kiv::Base::String intentText(mpIntent);
    mController.setValue("Intent", &intentText, Kiv::RTTI::typeOf<Kiv::Base::String>());
    // Stands in until the next refreshImage puts the hero's picture back, so setup belongs before
    // setPlayer.
    mPortraitImage = kEmptyPortrait;
    const Kiv::Base::String image(mPortraitImage);
    mController.setValue("PortraitImage", &image, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

void HUDPortraitNT::setActor(G::CActor* actor)
{
    // mHeroKey is copied because setPlayer clears it before reading the record; with a null actor
    // the key ends as 0.
    PlayerRecord record;
    record.mpActor = actor;
    record.mHeroKey = mHeroKey;
    setPlayer(actor ? &record : nullptr);
}

void HUDPortraitNT::setPlayer(const PlayerRecord* player)
{
    // Read before the flag is changed below, as the layout step further down needs the earlier
    // state.
    const bool wasActive = isActive();
    mActorId = 0;
    mHeroKey = 0;
    G::CActor* actor = player ? player->mpActor : nullptr;
    HUDPortraitBase::setActor(actor);
    if (actor)
        mPlayer.set(actor);
    else
        mPlayer.reset();
    setFlag(C::kNodeActive, actor != nullptr);
    if (!actor) {
        // A record without an actor still names a hero, so refreshImage can show that picture on
        // the inactive portrait.
        if (player)
            mHeroKey = player->mHeroKey;
        if (mpCoins)
            mpCoins->bindPlayer(nullptr);
        refreshImage();
        return;
    }
    // Going from inactive to active asks for a new layout; changing from one player to another
    // while active does not.
    if (!wasActive)
        invalidateLayout(false);
    mHeroKey = player->mHeroKey;
    // If the handle does not resolve, the id stays 0, life events are ignored and the buttons are
    // given a null owner.
    G::CActor* resolved = resolvePlayer();
    if (resolved)
        mActorId = G::getWorldId(resolved);
    for (auto& [slot, button] : mAbilityButtons)
        button->setOwner(resolved);
    if (mpCoins)
        mpCoins->bindPlayer(resolvePlayer());
    // Comes last because it reads the hero key and the player set above, for the picture as well
    // as for directions and tint.
    refreshImage();
}

void HUDPortraitNT::updateCoins()
{
    if (mpCoins)
        mpCoins->update();
}

void HUDPortraitNT::snapCoins()
{
    if (mpCoins)
        mpCoins->snapToPlayer();
}

AbilityButtonMC* HUDPortraitNT::abilityButton(uint32_t slot) const
{
    // The map's keys are 8 bits wide, so without the upper bound slot 257 would wrap to 1 and find
    // the wrong button. Slot 0 has no button.
    if (slot == 0 || slot > 0xFF)
        return nullptr;
    const auto found = mAbilityButtons.find(uint8_t(slot));
    return found == mAbilityButtons.end() ? nullptr : found->second.get();
}

// Looks up the view's parts again and replaces the buttons, in that order: old button views must
// be out of the layout before new ones go in, and directions and picture are pushed to the
// finished view. The new buttons take the current player as their owner.
void HUDPortraitNT::rebuild()
{
    ++mRebuilds;
    Kiv::UI::ControllerView* view = mController.getView();
    fitView(view);
    mpCoins = dynamic_cast<PortraitCoins*>(view ? view->existingMember(kCoinsName) : nullptr);
    removeButtons();
    buildButtons();
    refreshDirections();
    refreshImage();
}

// Takes the views out of their parents but keeps the buttons, so that removeButtons can destroy
// them afterwards. A button built without an ability layout may have no parent, hence the test.
void HUDPortraitNT::detachButtons()
{
    for (auto& [slot, button] : mAbilityButtons) {
        AbilityButtonVC* buttonView = button->getView();
        if (buttonView->hasParent())
            buttonView->removeFromParent(true);
    }
}

void HUDPortraitNT::removeButtons()
{
    detachButtons();
    mAbilityButtons.clear();
}

void HUDPortraitNT::buildButtons()
{
    mpAbilityLayout = mController.findNamedEntry(&kAbilityLayoutName);
    // The default is put back first, so a size from an earlier layout does not survive when this
    // one lacks the resource.
    mButtonSide = kDefaultButtonSide;
    const auto* size = dynamic_cast<const Kiv::UI::IntValueElement*>(mController.findResource(kButtonSizeName));
    if (size)
        mButtonSide = size->mValue;
    // A negative size would wrap when converted, -1 to 4294967295, so it is taken as 0.
    const uint32_t side = mButtonSide > 0 ? uint32_t(mButtonSide) : 0u;
    G::CActor* owner = resolvePlayer();
    // Slots 1, 2 and 3 exist whether or not the layout has a place for them.
    for (uint8_t slot = 1; slot < kSlots; ++slot) {
        auto button = std::make_unique<AbilityButtonMC>();
        button->setSlot(slot);
        AbilityButtonVC* buttonView = button->getView();
        if (mpAbilityLayout) {
            C::LayoutNodeItem* item = C::LayoutNodeItem::create(buttonView, kButtonStretch, kButtonAlignment);
            if (item)
                item->setItemFlag(kButtonItemOption, true);
            mpAbilityLayout->addItem(item);
        }
        // Without a player the owner is left unset here, and setPlayer supplies it later.
        if (owner)
            button->setOwner(owner);
        buttonView->setFixedWidth(side);
        buttonView->setFixedHeight(side);
        buttonView->setSize(float(side), float(side));
        buttonView->setPortrait(true);
        // The map takes over the button, and buttons are reached by slot from here on.
        mAbilityButtons[slot] = std::move(button);
    }
}

void HUDPortraitNT::refreshImage()
{
    int32_t index = 0;
    const bool known = heroPortrait(mHeroKey, mPortraitImage, index);
    // The member is updated even without a document; the index is pushed just for a known hero, so
    // "VonnelIndex" otherwise keeps its last value.
    if (!known)
        mPortraitImage = kEmptyPortrait;
    if (hasDocument()) {
        const Kiv::Base::String image(mPortraitImage);
        mController.setValue("PortraitImage", &image, Kiv::RTTI::typeOf<Kiv::Base::String>());
        if (known) {
            const int number = index;
            mController.setValue("VonnelIndex", &number, Kiv::RTTI::typeOf<int>());
        }
    }
    // Both depend on the player and do their own document check, so they also run when nothing was
    // pushed above.
    refreshDirections();
    refreshTint();
}

void HUDPortraitNT::refreshDirections()
{
    G::CActor* actor = resolvePlayer();
    // Abilities show just for an actor controlled on this machine; without an actor this is false.
    mbAbilitiesVisible = actor && G::ActorHelpers::isLocallyControlled(actor);
    const bool right = mPlacement == kTopRight || mPlacement == kBottomRight;
    const bool bottom = mPlacement == kBottomLeft || mPlacement == kBottomRight;
    using Box = C::LayoutBox;
    // Each name tells the direction used in the top left corner. A right corner swaps the
    // horizontal pair and a bottom corner the vertical pair: at the bottom left "LTR" still runs
    // left to right, while "BTT" runs top to bottom.
    mDirections[0] = right ? Box::RIGHT_TO_LEFT : Box::LEFT_TO_RIGHT;
    mDirections[1] = right ? Box::LEFT_TO_RIGHT : Box::RIGHT_TO_LEFT;
    mDirections[2] = bottom ? Box::TOP_TO_BOTTOM : Box::BOTTOM_TO_TOP;
    mDirections[3] = bottom ? Box::BOTTOM_TO_TOP : Box::TOP_TO_BOTTOM;
    if (!hasDocument())
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        const Box::Direction direction = Box::Direction(mDirections[i]);
        mController.setValue(kDirectionNames[i], &direction, Kiv::UI::boxDirectionType());
    }
    const bool visible = mbAbilitiesVisible;
    mController.setValue("AbilitiesVisible", &visible, Kiv::RTTI::typeOf<bool>());
}

void HUDPortraitNT::refreshTint()
{
    // Without an actor the last tint and saturation stay in place.
    G::CActor* actor = resolvePlayer();
    if (!actor)
        return;
    const bool dead = (G::getWorldFlags(actor) & G::kActorFlagDead) != 0;
    // The fallbacks are set on each refresh, so a state whose resource is missing does not keep
    // the values of the other state.
    mTint = Kiv::Base::Color{0xFF000000u};
    // The neutral saturation when the state's resource is missing.
    mSaturation = 1.0f;
    const auto* tint =
        dynamic_cast<const Kiv::UI::ColorValueElement*>(mController.findResource(dead ? kDeadTint : kDefaultTint));
    if (tint)
        mTint = tint->mValue;
    const auto* saturation = dynamic_cast<const Kiv::UI::FloatValueElement*>(
        mController.findResource(dead ? kDeadSaturation : kDefaultSaturation));
    if (saturation)
        mSaturation = saturation->mValue;
    if (!hasDocument())
        return;
    mController.setValue("PortraitTint", &mTint, Kiv::RTTI::typeOf<Kiv::Base::Color>());
    mController.setValue("PortraitSaturation", &mSaturation, Kiv::RTTI::typeOf<float>());
}

void HUDPortraitNT::onActorLifeEvent(void* self, G::CActor* actor)
{
    auto* portrait = static_cast<HUDPortraitNT*>(self);
    // Events arrive for other actors too, so they are matched by world id. An id of 0 means no
    // player and must not match, even if the event's actor also reads 0.
    if (!actor || portrait->mActorId == 0 || G::getWorldId(actor) != portrait->mActorId)
        return;
    portrait->refreshTint();
}

void HUDPortraitNT::onActorDeath(void* self, G::CActor* victim, G::CActor*, int32_t, float, const void*)
{
    onActorLifeEvent(self, victim);
}

void HUDPortraitNT::onActorRevive(void* self, G::CActor* actor, uint32_t) { onActorLifeEvent(self, actor); }

void HUDPortraitNT::playPortraitAnimation(uint32_t mode) { playPortraitAnimationOn(mController.getView(), mode); }

void HUDPortraitNT::setPaused(bool paused, uint32_t index)
{
    Kiv::UI::ControllerView* view = mController.getView();
    C::Node* main = view ? view->existingMember(kMainNodeName) : nullptr;
    // Without a live player neither pause nor unpause does anything, so the call cannot activate
    // an empty portrait.
    if (!main || !mPlayer.target() || !resolvePlayer())
        return;
    // A finished pause has left the node inactive, so it is activated for either animation.
    setFlag(C::kNodeActive, true);
    invalidateLayout(false);
    // This also drops the callback of a pause still in progress; otherwise it could deactivate the
    // portrait after an unpause.
    main->stopAllActions();
    if (!paused) {
        // The delay grows with the index: 0 waits not at all, 3 waits 0.3 s.
        main->runAction(C::DelayAction::create(float(index) * 0.1f));
        Kiv::UI::playAnimation(view, main, &kUnpause, false);
        return;
    }
    Kiv::UI::playAnimation(view, main, &kPause, false);
    // The callback is run on the same node as the animation, which lets a later setPaused cancel
    // it together with the rest.
    main->runAction(C::CallbackAction::create(this, &HUDPortraitNT::pauseFinished, nullptr));
}

void HUDPortraitNT::pauseFinished(void* object, void*, C::Node*, C::CallbackAction*)
{
    static_cast<HUDPortraitNT*>(object)->onPauseFinished();
}

void HUDPortraitNT::onPauseFinished()
{
    // The player stays bound while the node is inactive; an unpause or a setPlayer with an actor
    // activates it again.
    setFlag(C::kNodeActive, false);
    invalidateLayout(false);
}

void HUDPortraitNT::setPlacement(int32_t placement)
{
    // A value that is none of the four corners falls back to the top left.
    const bool corner = placement == kTopLeft || placement == kTopRight || placement == kBottomLeft ||
                        placement == kBottomRight;
    mPlacement = corner ? placement : kTopLeft;
    refreshDirections();
}

void HUDPortraitNT::applyHudVisibility(const uint8_t* bits)
{
    // Null leaves buttons and coins as they are. Otherwise the array needs at least three bytes,
    // since the coins use bit 18.
    if (!bits)
        return;
    // Slot 1 from bit 3, slot 2 from bit 5, slot 3 from bit 4.
    constexpr uint32_t kSlotBits[kSlots] = {0, 3, 5, 4};
    for (auto& [slot, button] : mAbilityButtons) {
        // The range test protects the table, whose entry 0 is a filler. With a first byte of 0x28,
        // bits 3 and 5 are set, so slots 1 and 2 show and slot 3 is hidden.
        if (slot < kSlots && slot != 0)
            button->setShown(bitOf(bits, kSlotBits[slot]));
    }
    if (mpCoins) {
        const bool shown = bitOf(bits, 18);
        mpCoins->setFlag(C::kNodeVisible, shown);
        // The focus registration follows visibility, so hidden coins do not stay registered.
        if (C::FocusEngine* engine = mpCoins->getFocusEngine())
            C::registerFocusEngine(engine, shown);
    }
}

void HUDPortraitNT::setAbilitySlotEnabled(uint32_t slot, bool enabled)
{
    // A slot without a button gives null, and the call then changes nothing.
    AbilityButtonMC* button = abilityButton(slot);
    if (!button)
        return;
    button->setDisabled(!enabled);
    invalidateWorldTransform();
}

void HUDPortraitNT::setAbilityHighlight(bool show, uint32_t slot, bool sticky)
{
    if (AbilityButtonMC* button = abilityButton(slot))
        button->getView()->setHighlight(show, sticky);
}

void HUDPortraitNT::playChargeGained(uint32_t slot)
{
    // Slot 3 has a button too, but the charge animation is played for slots 1 and 2 alone.
    if (slot != 1 && slot != 2)
        return;
    if (AbilityButtonMC* button = abilityButton(slot))
        button->getView()->playChargeGained();
}

} // namespace Kiv::Solvane
