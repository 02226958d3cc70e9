#pragma once
// A hero's portrait: the hero's picture, a health bar with "current/maximum",
// the glyphs of the button and key that select it, an info icon and its state
// animations, in one of three styles (full, mini, header), each a layout of
// its own. The portrait is a node of the HUD's layout holding the view
// controller of its layout, whose view it shows as its child. Frame thread
// only.
#include "Client/Views/HUD/HUDPortraitBase.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::UI {
class PlaqueBar;
}

namespace Kiv::Solvane {

class HUDPortraitElement : public HUDPortraitBase {
public:
    static constexpr uint32_t kStyleFull = 0;
    static constexpr uint32_t kStyleMini = 1;
    static constexpr uint32_t kStyleHeader = 2;
    static constexpr const char* kLayouts[3] = {"build://UI/Layouts/HUD/HUDPortrait.xaml",
                                                "build://UI/Layouts/HUD/HUDMiniPortrait.xaml",
                                                "build://UI/Layouts/HUD/HUDHeaderPortrait.xaml"};
    static constexpr const char* kEmptyPortrait = "build://HudImages:portrait_empty";

    HUDPortraitElement();
    // Cancels the scheduler's calls bound to the portrait first.
    ~HUDPortraitElement() override;
    HUDPortraitElement(const HUDPortraitElement&) = delete;
    HUDPortraitElement& operator=(const HUDPortraitElement&) = delete;

    // Styles 0, 1 and 2 load their layout, others keep the current one; then
    // the health bar is found and the glyphs, intent and empty picture pushed.
    void setup(uint32_t style, int32_t gamepadButton, int32_t keyboardButton, const char* intent);
    // Null clears the player.
    void setPlayer(const PlayerRecord* player);
    // The HUD's form: the actor's own hero key is kept.
    void setActor(Kiv::Gameplay::CActor* actor);
    void refreshHealth(bool animate);
    void refreshHealthAnimated() { refreshHealth(true); }
    // One refresh without animation after the delay (negative: 0).
    void scheduleHealthUpdate(float delaySeconds);
    void setIntent(const char* intent);
    void setInfoIconVisible(bool visible);
    // 0 "Reward", 1 "Boss", 2 "Narrative", 3 "Reward" on the "Portrait"
    // child; other modes nothing.
    void playPortraitAnimation(uint32_t mode);
    // "Pause" at once, or "Unpause" after index x 0.1 s, on "MainNode".
    void setPaused(bool paused, uint32_t index);

    Kiv::UI::ViewController& controller() { return mController; }
    Kiv::UI::PlaqueBar* healthBar() const { return mpHealthBar; }
    int32_t heroKey() const { return mHeroKey; }
    // The last values pushed (kept also while no document takes them).
    const std::string& portraitImage() const { return mPortraitImage; }
    const std::string& healthText() const { return mHealthText; }
    uint32_t healthRefreshes() const { return mHealthRefreshes; }

private:
    class Controller : public Kiv::UI::ViewController {
    public:
        explicit Controller(HUDPortraitElement* owner) : mpOwner(owner) {}

    protected:
        void onBeforeReload() override;
        void onAfterReload() override;

    private:
        HUDPortraitElement* mpOwner;
    };

    void findHealthBar();
    void refreshImage();
    void pushString(const char* name, const std::string& value);
    void pushInt(const char* name, int32_t value);
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    static void onScheduledRefresh(void* target, void* argument);

    Controller mController{this};
    Kiv::UI::PlaqueBar* mpHealthBar = nullptr;
    int32_t mHeroKey;
    std::string mPortraitImage;
    std::string mHealthText;
    uint32_t mHealthRefreshes = 0;
};

} // namespace Kiv::Solvane
