#pragma once
// The banner of the announcer's announcements: a localised title and
// subtitle with "[VAR1]" to "[VAR3]" and player-name substitutions, a skin,
// an optional input glyph with keyboard-and-mouse hints, an optional sound
// and per-second countdown, and a zoom-in and fade-out. A banner that has
// run its time publishes "gameEvent_onDoneAnnouncement"; one the announcer
// takes down ends at once without it.
//
// The banner is the HUD's node; its markup view is its child. Values reach
// the view only while its layout is loaded; what the banner shows is kept
// either way. Frame thread only.
#include "Client/Models/Announcer.h"
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class HUDAnnouncement : public HUDWidget, public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDAnnouncement.xaml";
    static constexpr const char* kSubscriberName = "HUDAnnouncement";
    static constexpr const char* kDoneEvent = "gameEvent_onDoneAnnouncement";
    static constexpr const char* kLanguageChangedEvent = "clientevent_onLanguageChanged";
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kStartScale = 5.0f;
    // The last-used device kinds of keyboard and mouse.
    static constexpr uint16_t kKeyboardKinds[2] = {2, 4};

    // What the banner shows, as last written.
    struct Shown {
        int32_t mSkin = 0;
        Kiv::Base::WString mText;
        Kiv::Base::WString mSubText;
        bool mbHasText = false;
        bool mbHasSubText = false;
        bool mbHasGlyph = false;
        bool mbShowWASKeyRow = false;
        bool mbShowLeftMouseButtonGlyph = false;
        bool mbShowRightMouseButtonGlyph = false;
        bool mbHasTextAndGlyph = false;
        bool mbHasTextAndNoGlyph = false;
        std::string mIntent;
    };

    // Hidden and inactive; listed once with the announcer (made when there
    // is none) and listening to language changes.
    HUDAnnouncement();
    // Leaves the announcer's lists and the buses.
    ~HUDAnnouncement() override;

    // The announcer's show and hide.
    void showAnnouncement(const AnnouncementRecord& record);
    void hideAnnouncement();
    // The texts and values again (nothing before the first announcement).
    void refresh();
    // One second of a countdown.
    void countdownTick();

    // While on screen: a change of the last-used device refreshes.
    void onUpdate(float dt) override;

    bool isAnnouncing() const { return mbActive; }
    const AnnouncementRecord& current() const { return mCurrent; }
    const Shown& shown() const { return mShown; }

private:
    // The title and subtitle with the numbers and names filled in.
    void buildTexts(Kiv::Base::WString& title, Kiv::Base::WString& subtitle) const;
    void pushText(const char* name, const Kiv::Base::WString& text);
    void pushBool(const char* name, bool value);
    static void onShow(void* self, void* record);
    static void onHide(void* self, void* argument);
    static void onTick(void* self, void* argument);
    static void onDone(void* self, void* argument);
    static void handleLanguageChanged(void* self);
    Kiv::Composite::Callable showHandler();
    Kiv::Composite::Callable hideHandler();

    int32_t mLastDevice = 0;
    AnnouncementRecord mCurrent;
    bool mbActive = false;
    Shown mShown;
};

} // namespace Kiv::Solvane
