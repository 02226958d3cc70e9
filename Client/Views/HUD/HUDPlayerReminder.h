#pragma once
// The banner that reminds the player of something waiting in the run:
// combat upgrades, fortune upgrades or new artifacts. A reminder marks its
// type pending and puts its label and icon on the banner; the banner shows
// while anything is pending and no announcement is on screen, steps aside
// during an announcement ("gameEvent_onAnnouncement") and comes back after
// it ("gameEvent_onDoneAnnouncement"). Clearing a pending type hides the
// whole banner; the other pending types wait for the next announcement's
// end. A language change puts every pending type's content again, in type
// order, so the highest pending type ends on the banner.
//
// The banner is the HUD's node; its markup view (the layout below, with the
// values "Label" and "ReminderIconType") is its child. Values reach the view
// only while its layout is loaded; the content last put is kept either way.
// Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"
#include "Client/Views/HUD/ReminderHelper.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class HUDPlayerReminder : public HUDWidget, public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayout = "build://UI/Layouts/HUD/HUDPlayerReminder.xaml";
    static constexpr const char* kSubscriberName = "HUDPlayerReminder";
    static constexpr const char* kAnnouncementEvent = "gameEvent_onAnnouncement";
    static constexpr const char* kDoneAnnouncementEvent = "gameEvent_onDoneAnnouncement";
    static constexpr const char* kLanguageChangedEvent = "clientevent_onLanguageChanged";
    static constexpr const char* kLabelValue = "Label";
    static constexpr const char* kIconValue = "ReminderIconType";
    static constexpr uint32_t kTypes = ReminderHelper::MAX;
    // The localised text id of each type's label.
    static constexpr const char* kLabelKeys[kTypes] = {"REMINDER_COMBAT_UPGRADES", "REMINDER_FORTUNE_UPGRADES",
                                                       "REMINDER_ARTIFACTS"};

    // Hidden, with nothing pending; listens to the announcements and the
    // language changes.
    HUDPlayerReminder();
    ~HUDPlayerReminder() override;

    // Marks the type pending and puts its content; shows the banner unless
    // an announcement is on screen or it is shown already. A type outside
    // 0..2 does nothing.
    void showReminder(uint32_t type);
    // A pending type is cleared and the banner hidden; a type not pending
    // or outside 0..2 changes nothing.
    void hideReminder(uint32_t type);
    // The HUD's names for the same two calls.
    void remind(uint32_t type) { showReminder(type); }
    void clear(uint32_t type) { hideReminder(type); }

    // Puts the type's label and icon (into the view when its layout is
    // loaded) and, with mark, marks it pending. A type outside 0..2 does
    // nothing.
    void setReminderContent(uint32_t type, bool mark);

    // The announcement handlers: the banner steps aside while one is on
    // screen (its active flag kept), and comes back after it when anything
    // is pending.
    void onAnnouncement();
    void onDoneAnnouncement();
    // Every pending type's content again, in type order, not marked anew.
    void onLanguageChanged();

    bool isPending(uint32_t type) const { return type < kTypes && mPending[type] != 0; }
    bool isAnnouncing() const { return mbAnnouncing; }
    // The content put last: its label and icon type (-1 before any).
    const Kiv::Base::WString& shownLabel() const { return mShownLabel; }
    int32_t shownIconType() const { return mShownIconType; }

private:
    bool anyPending() const;
    // Visible, its focus engine on the stack, active, laid out again.
    void showBanner();

    static void handleAnnouncement(void* self, uint32_t id, Kiv::Gameplay::CActor* a, Kiv::Gameplay::CActor* b,
                                   int8_t p, uint32_t q, uint32_t r, uint32_t s, uint8_t t);
    static void handleDoneAnnouncement(void* self);
    static void handleLanguageChanged(void* self);

    uint8_t mPending[kTypes] = {};
    bool mbAnnouncing = false;
    Kiv::Base::WString mShownLabel;
    int32_t mShownIconType = -1;
};

} // namespace Kiv::Solvane
