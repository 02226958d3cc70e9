#pragma once
// The card that tells the players on a shared screen which local player is
// in control: a view of "build://UI/Layouts/Core/CurrentPlayer.xaml" with a
// localised line naming the player ("ControlMessage") and that player's
// hero portrait ("PortraitImage", "PortraitSet"). It follows the input
// map's current player: a change posts a refresh, which updates the text
// and portrait, plays the layout's change animation and shows or hides the
// card by the input map's show flag. A refresh runs from the scene graph's
// updaters at its next update; a new one replaces the one pending, so
// several changes in a frame cost one refresh. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class CallbackAction;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class CurrentPlayerWidget : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/CurrentPlayer.xaml";
    // The layout's animations, by the FNV-1a hash of their resource names:
    // the shown player changed, the card shows, the card hides.
    static constexpr uint32_t kPlayerChangedAnimation = 0x11E7DD96u;
    static constexpr uint32_t kShowAnimation = 0xBE9FC448u;
    static constexpr uint32_t kHideAnimation = 0x02E6F509u;
    // The localised control text (holding "[VAR0]") and the labels of
    // players 0 to 3.
    static constexpr uint32_t kControlText = 0xA366E34Fu;
    static constexpr uint32_t kPlayerLabels[4] = {0x6A94B5EDu, 0x6794B134u, 0x6894B2C7u, 0x6594AE0Eu};
    // Client-bus keys: a player's skin changed (player number, skin id),
    // heard; the card hid, and the card showed a slot (the slot), published.
    static constexpr uint32_t kSkinChangedEvent = 0xED27E3A7u;
    static constexpr uint32_t kHiddenEvent = 0xB6DAA7E6u;
    static constexpr uint32_t kPlayerShownEvent = 0xDFDB267Eu;
    // Slots above this stand for no player (254 and 255).
    static constexpr uint32_t kLastPlayerSlot = 7;
    static constexpr uint32_t kNoPlayerSlot = 255;

    // Loads the layout, posts a refresh for no player, listens to the input
    // map's current player and to the client bus, and activates the
    // binding list.
    CurrentPlayerWidget();
    // Leaves the input map and the bus and drops the pending refresh.
    ~CurrentPlayerWidget() override;
    CurrentPlayerWidget(const CurrentPlayerWidget&) = delete;
    CurrentPlayerWidget& operator=(const CurrentPlayerWidget&) = delete;

    // Replaces the pending refresh by one for (slot, skin).
    void postRefresh(uint32_t slot, uint32_t skin);
    void cancelRefresh();
    bool hasPendingRefresh() const { return mpPendingRefresh != nullptr; }
    // The card brought in line with the slot's player; skin 0 takes the
    // skin of that player's actor.
    void refresh(uint32_t slot, uint32_t skin);
    // The portrait of the skin, when the player is the one shown.
    void setPortrait(int32_t player, uint32_t skin);

    // The input map's current player changed.
    void onCurrentPlayerChanged(uint32_t slot);
    // The client bus: a player's skin changed; the forced return to the main
    // menu (the pending refresh goes).
    void onSkinChanged(int32_t player, uint32_t skin);
    void onForcedBackToMainMenu();

    // Active and not on its way out: a card still playing its hide
    // animation counts as hidden, so a player who takes control meanwhile
    // shows it again.
    bool isShown() const;
    int32_t shownPlayer() const { return mShownPlayer; }
    uint32_t shownSkin() const { return mShownSkin; }
    uint32_t refreshes() const { return mRefreshes; }

protected:
    void onAfterReload() override;

private:
    class RefreshUpdater;

    void show();
    void hide();
    void playOnCard(uint32_t animation);
    template <class T>
    void push(const char* name, const T& value);

    // The end of the hide animation: the card stops being updated.
    static void onHideDone(void* self, void* data, Kiv::Composite::Node* node, Kiv::Composite::CallbackAction* action);
    static void onCurrentPlayer(void* self, uint8_t slot);
    static void onSkinChangedEvent(void* self, int32_t player, uint32_t skin);
    static void onForcedBackEvent(void* self);

    int32_t mShownPlayer = 0;
    uint32_t mShownSkin = 0;
    RefreshUpdater* mpPendingRefresh = nullptr;
    // Between a hide and the end of its animation.
    bool mbHiding = false;
    uint32_t mRefreshes = 0;
};

} // namespace Kiv::Solvane
