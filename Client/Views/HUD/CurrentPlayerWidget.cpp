/*
 * Shows a card naming the local player behind the current input device, with that player's
 * portrait, when the input map reports several players. Device changes and layout reloads post a
 * deferred refresh, and a newer request replaces a pending one. The refresh works out the player,
 * fills the document values and then shows or hides the card. Skin events skip that queue and
 * update the portrait directly, but only for the player on the card. mShownPlayer links the two
 * paths, and mbHiding marks a card that is still active while on its way out.
 */
#include "Client/Views/HUD/CurrentPlayerWidget.h"

#include "Client/Modules/Controls/InputMap.h"
#include "Common/Models/HeroList.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Elements/PlayAnimation.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
using Kiv::Base::WString;

constexpr const char* kSubscriber = "CurrentPlayerWidget";
constexpr uint32_t kForcedBackToMainMenu = Kiv::Base::hashFnv1a("clientEvent_onForcedBackToMainMenu");

// Reads a text pointer stored at a byte offset in an untyped record. memcpy does this without
// assuming alignment or type; the text itself is not copied and still belongs to its owner.
const char* recordText(const void* record, uint32_t offset)
{
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const uint8_t*>(record) + offset, sizeof text);
    return text;
}

} // namespace

// The pending refresh: one step, then it is done.
class CurrentPlayerWidget::RefreshUpdater : public C::Updater {
public:
    RefreshUpdater(CurrentPlayerWidget* widget, uint32_t slot, uint32_t skin)
        : mpWidget(widget), mSlot(slot), mSkin(skin)
    {
    }
    bool step() override
    {
        // A refresh posted while this one runs is a new one.
        mpWidget->mpPendingRefresh = nullptr;
        // The pointer was cleared above because refresh publishes events: if a handler posts
        // another refresh, cancelRefresh must not find and unregister the updater that is running.
        mpWidget->refresh(mSlot, mSkin);
        return true;
    }
    const void* target() const override { return mpWidget; }

private:
    // Not owned. The widget's destructor cancels a pending refresh, so the updater does not run
    // against a destroyed widget.
    CurrentPlayerWidget* mpWidget;
    uint32_t mSlot;
    uint32_t mSkin;
};

CurrentPlayerWidget::CurrentPlayerWidget()
{
    setLayout(kLayoutPath);
    // Transparent until it shows: the hide that the first refresh plays
    // must not fade a card in the players' view that never showed.
    getView()->setAlpha(0);
    // Starts with no player, which takes the hiding path in refresh until the input map reports a
    // device.
    postRefresh(kNoPlayerSlot, 0);
    if (InputMap* map = InputMap::get())
        map->addContextListener(this, &onCurrentPlayer);
    Kiv::Base::EventBus& client = Kiv::Base::gClientEventBus;
    client.subscribe(this, kSkinChangedEvent, &onSkinChangedEvent, 0, kSubscriber, "onSkinChanged");
    client.subscribe(this, kForcedBackToMainMenu, &onForcedBackEvent, 0, kSubscriber, "onForcedBackToMainMenu");
    activate(this);
}

// The listeners go first, so that none of them can post a new refresh after the last cancel.
CurrentPlayerWidget::~CurrentPlayerWidget()
{
    if (InputMap* map = InputMap::get())
        map->removeContextListener(this, &onCurrentPlayer);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    cancelRefresh();
}

// Only the newest request survives: two device changes before the next step give one refresh, with
// the second slot. A skin of 0 tells refresh to take it from the player's actor.
void CurrentPlayerWidget::postRefresh(uint32_t slot, uint32_t skin)
{
    cancelRefresh();
    mpPendingRefresh = static_cast<RefreshUpdater*>(C::registerUpdater(new RefreshUpdater(this, slot, skin)));
}

void CurrentPlayerWidget::cancelRefresh()
{
    // The member is emptied before the updater is unregistered, so it does not keep pointing at an
    // object that may be gone.
    RefreshUpdater* pending = mpPendingRefresh;
    mpPendingRefresh = nullptr;
    if (pending)
        C::unregisterUpdater(pending);
}

// A card that is hiding still has its active flag set but already counts as not shown, so a new
// player can bring it back through show().
bool CurrentPlayerWidget::isShown() const { return !mbHiding && getView() && getView()->isActive(); }

void CurrentPlayerWidget::onHideDone(void* self, void*, C::Node* node, C::CallbackAction*)
{
    static_cast<CurrentPlayerWidget*>(self)->mbHiding = false;
    if (node)
        node->setFlag(C::kNodeActive, false);
}

// Values are dropped while there is no document. The type given to setValue follows from T, so the
// argument must have exactly the type the layout property expects.
template <class T>
void CurrentPlayerWidget::push(const char* name, const T& value)
{
    if (document())
        setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

void CurrentPlayerWidget::playOnCard(uint32_t animation)
{
    Kiv::UI::playAnimation(getView(), getView(), &animation, false);
}

// Input kinds are applied before the early returns, so they are updated even when the card ends up
// hidden. A slot past the last one, a missing input map or a single player all lead to hiding.
void CurrentPlayerWidget::refresh(uint32_t slot, uint32_t skin)
{
    ++mRefreshes;
    apply(Kiv::Input::getLastInputKinds());
    if (slot > kLastPlayerSlot) {
        if (isShown())
            hide();
        return;
    }
    const InputMap* map = InputMap::get();
    const bool showPlayer = map && map->multiplePlayers();
    if (!showPlayer) {
        if (isShown())
            hide();
        return;
    }
    const int32_t player = map->playerDevices().slotOfDevice(uint8_t(slot));
    // The old player is kept for the comparisons below, and the member is set now because
    // setPortrait ignores a player that differs from mShownPlayer.
    const int32_t previous = mShownPlayer;
    mShownPlayer = player;

    WString message = Kiv::Base::getLocalizedText(kControlText);
    // A player outside 0 to 3 gets an empty label, so the placeholder disappears from the message.
    const WString label = player >= 0 && player <= 3 ? Kiv::Base::getLocalizedText(kPlayerLabels[player]) : WString();
    message.replaceAll(0, WString("[VAR0]"), label);
    push("ControlMessage", message);

    if (skin == 0) {
        const Kiv::Gameplay::CActor* actor =
            player >= 0 && player <= 3 ? Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(uint32_t(player)) : nullptr;
        skin = actor ? actor->mDefinitionId : 0;
    }
    setPortrait(player, skin);

    if (player != previous) {
        // This can also cut off a hide in progress along with its callback. mbHiding then stays
        // true, isShown() is false, and show() below clears the flag.
        getView()->stopAllActions();
        playOnCard(kPlayerChangedAnimation);
    }
    if (isShown()) {
        // Nothing is announced when the same player is already on a visible card. A card that was
        // hidden is shown and announced even if the player did not change. The event carries the
        // device slot, not the player number.
        if (player == previous)
            return;
    } else {
        show();
    }
    Kiv::Base::gClientEventBus.publish(kPlayerShownEvent, slot);
}

void CurrentPlayerWidget::setPortrait(int32_t player, uint32_t skin)
{
    // Skin changes of players who are not on the card end here.
    if (player != mShownPlayer)
        return;
    const void* hero = HeroList::findBySymbol(&skin);
    const char* atlas = hero ? recordText(hero, SkinGearDefLayout::kPortraitAtlas) : nullptr;
    const char* image = hero ? recordText(hero, SkinGearDefLayout::kPortraitImage) : nullptr;
    const bool found = atlas && image;
    if (found) {
        // The image value joins atlas and region with a colon, so "a.atlas" and "b" become
        // "a.atlas:b". If the hero or either text is missing, the earlier image value and
        // mShownSkin stay, and only "PortraitSet" turns false.
        push("PortraitImage", Kiv::Base::String(std::string(atlas) + ":" + image));
        mShownSkin = skin;
    }
    push("PortraitSet", found);
}

void CurrentPlayerWidget::show()
{
    C::LayoutNode* card = getView();
    // Stops the callback of an earlier hide as well, which would otherwise deactivate the card
    // after it was shown again.
    card->stopAllActions();
    mbHiding = false;
    card->setFlag(C::kNodeActive, true);
    card->invalidateLayout(false);
    playOnCard(kShowAnimation);
}

void CurrentPlayerWidget::hide()
{
    C::LayoutNode* card = getView();
    card->stopAllActions();
    // The card stays active for the hide animation; onHideDone is what clears the flag.
    card->setFlag(C::kNodeActive, true);
    card->invalidateLayout(false);
    mbHiding = true;
    playOnCard(kHideAnimation);
    card->runAction(C::CallbackAction::create(this, &onHideDone, nullptr));
    // Published from here and not from onHideDone, so a hide that is later interrupted has still
    // been announced.
    Kiv::Base::gClientEventBus.publish(kHiddenEvent);
}

// Passing the last skin found lets the portrait return without asking the actor again; if it is 0,
// refresh looks it up.
void CurrentPlayerWidget::onAfterReload() { postRefresh(uint32_t(mShownPlayer), mShownSkin); }

void CurrentPlayerWidget::onCurrentPlayerChanged(uint32_t slot) { postRefresh(slot, 0); }

void CurrentPlayerWidget::onSkinChanged(int32_t player, uint32_t skin) { setPortrait(player, skin); }

// Drops only a refresh that has not run yet; a card already on screen is left as it is.
void CurrentPlayerWidget::onForcedBackToMainMenu() { cancelRefresh(); }

void CurrentPlayerWidget::onCurrentPlayer(void* self, uint8_t slot)
{
    static_cast<CurrentPlayerWidget*>(self)->onCurrentPlayerChanged(slot);
}

void CurrentPlayerWidget::onSkinChangedEvent(void* self, int32_t player, uint32_t skin)
{
    static_cast<CurrentPlayerWidget*>(self)->onSkinChanged(player, skin);
}

void CurrentPlayerWidget::onForcedBackEvent(void* self) { static_cast<CurrentPlayerWidget*>(self)->onForcedBackToMainMenu(); }

} // namespace Kiv::Solvane
