#pragma once
// The arena's player-details view over
// "build://UI/Layouts/ArenaMode/ArenaRunDetails.xaml": one player at a time
// (the hero's ink and portrait, name, arena level, health bar, four power
// slots, a page of 12 powers, a page of 6 modifiers and the artifact) with
// the run details' stats page (run time and currencies, fading in and out)
// and description panel (with the details of the selected item's reward).
// It reads nothing of the world: the model pushes every value, and every
// user action goes back to it as a RunDetailsListener call, only while the
// listener says input counts. Everything but the layout, the hero's ink, the
// console bar's top button, the arena level and the listener is the run
// details view's: its widgets, panels, handlers, tooltip (hidden 5 s after
// the last request), description panel, stats toggle and gamepad flags.
// Frame thread only.
#include "Client/Views/ArenaMode/RunDetailsListener.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"

#include <cstdint>

namespace Kiv::Solvane {

class ArenaRunDetailsVC : public RunDetailsVC {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ArenaMode/ArenaRunDetails.xaml";

    // Built inactive: nothing counts until the model shows it.
    ArenaRunDetailsVC();

    // The model (not owned): it hears the presses and answers whether input
    // counts.
    void setListener(RunDetailsListener* listener) { mpListener = listener; }
    RunDetailsListener* listener() const { return mpListener; }
    bool acceptsInput() const override { return mpListener && mpListener->canInteract(); }

    // "CharacterName", "ShowCharacter_<i>" and the hero's ink ("Ink_<i>",
    // fading in) and portrait (sliding in) for heroes 0 to 5; every
    // "ShowCharacter_<i>" false for another.
    void showHero(uint32_t hero) { showCharacter(hero); }
    void showArenaLevel(int32_t level);
    void showPlatformFamily(uint32_t family) { showPlayerPlatformFamily(int32_t(family)); }
    // A pressed item widget: the description panel opens beside it, or
    // closes when open.
    void onItemSelected(RunDetailsWidget& widget) { selectWidget(widget); }
    const RunDetailsDescriptionState& descriptionPanel() const { return description(); }

protected:
    void request(Request request) override;

private:
    RunDetailsListener* mpListener = nullptr;
};

} // namespace Kiv::Solvane
