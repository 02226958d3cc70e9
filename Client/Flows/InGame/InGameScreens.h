#pragma once
// What the HUD's model controller asks of the in-game view: the screens of a
// match, opened and closed by kind, and the view's busy and block state.
// The in-game view implements it; the controller holds it as a plain pointer
// the view outlives.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The screen kinds of a match (32-bit, stable: the values travel in events).
enum InGameScreen : uint32_t {
    SCREEN_PLAY_MENU = 0,
    SCREEN_STATS = 1,
    SCREEN_RUN_DETAILS = 2,
    SCREEN_UPGRADE_COMBAT = 3,
    SCREEN_UPGRADE_FORTUNE = 4,
    SCREEN_ARTIFACTS = 5,
    SCREEN_CHARACTER_SELECT = 6,
    SCREEN_END_RUN_VICTORY = 7,
    SCREEN_NARRATIVE_DIALOG = 8,
    SCREEN_STORE = 9,
    SCREEN_REWARDS = 10,
    SCREEN_DEMO_END = 11,
    SCREEN_ARENA_END_RUN = 12,
    SCREEN_ARENA_MODE_SELECTOR_1 = 13,
    SCREEN_ARENA_MODE_SELECTOR_2 = 14,
    SCREEN_ARENA_MODE_SELECTOR_3 = 15,
    SCREEN_ARENA_PLAYER_DETAILS = 16,
    SCREEN_ALL = 17, // close only: everything
};

class InGameScreens {
public:
    // The view's block bits.
    static constexpr uint32_t kBlockCeremony = 1u << 0;
    static constexpr uint32_t kBlockRunEnded = 1u << 1;

    virtual ~InGameScreens() = default;

    // Opens a screen for the actor (null: whoever holds the input); the
    // payload depends on the kind (a store offer, a dialogue record, the
    // actor of the run details). Answers 0.
    virtual int32_t openScreen(uint32_t kind, Kiv::Gameplay::CActor* actor, const void* payload) = 0;
    // Closes the top screen when it is of that kind (SCREEN_ALL: all).
    virtual void closeScreen(uint32_t kind) = 0;
    virtual void closeAllScreens() = 0;
    virtual bool isScreenOpen(uint32_t kind) const = 0;

    // A popup is shown, or a screen is above the HUD.
    virtual bool isScreenStackBusy() const = 0;
    // Either block bit set.
    virtual bool isBlocked() const = 0;
    // All of the bits set.
    virtual bool hasBlockFlags(uint32_t bits) const = 0;
    virtual void setBlockFlags(uint32_t bits) = 0;
    virtual void clearBlockFlags(uint32_t bits) = 0;

    // Advances the narrative dialogue on top; true with its id when it ended.
    virtual bool advanceNarrativeDialog(uint32_t* outId) = 0;
    // Every hero is down: the run's end.
    virtual void onRunEnded() = 0;
    virtual bool isShuttingDown() const = 0;
    // The world's view, or null before it exists.
    virtual Kiv::Gameplay::GameWorldView* getWorldView() const = 0;
    // The next popup is the view's own: its presentation keeps the input
    // context as it is.
    virtual void setPopupOpenedByView() {}
};

} // namespace Kiv::Solvane
