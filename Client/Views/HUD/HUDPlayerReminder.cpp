/*
 * Keeps one pending mark per reminder type, while a single label and icon serve them all. Bus
 * events reach static handlers, which cast the subscriber pointer back and call the matching
 * method. Those methods and showReminder decide from the marks, the announcing flag and the
 * banner's visibility whether showBanner runs.
 */
#include "Client/Views/HUD/HUDPlayerReminder.h"

#include "Client/Views/HUD/ReminderHelper.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivRTTI/Reflection/TypeOf.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;

HUDPlayerReminder::HUDPlayerReminder() : HUDWidget(0xFFE0A040u, 500, 80)
{
    // A bench without the markup system keeps the bare banner.
    if (Kiv::UI::UIMLDocumentManager::get()) {
        // Registered ahead of setLayout, so the converter is there by the time the markup is
        // loaded.
        ReminderHelper::registerIconConverter();
        Kiv::UI::ViewController::setLayout(kLayout);
    }
    if (C::LayoutNode* view = getView()) {
        view->setSize(500.0f, 80.0f);
        hostCentredView(*view);
    }
    // The bus keeps this object as a plain pointer, so the destructor has to unsubscribe from both
    // buses.
    Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a(kDoneAnnouncementEvent), &handleDoneAnnouncement, 0,
                                       kSubscriberName, kDoneAnnouncementEvent);
    Kiv::Base::gGameEventBus.subscribe(this, hashFnv1a(kAnnouncementEvent), &handleAnnouncement, 0, kSubscriberName,
                                       kAnnouncementEvent);
    Kiv::Base::gClientEventBus.subscribe(this, hashFnv1a(kLanguageChangedEvent), &handleLanguageChanged, 0,
                                         kSubscriberName, kLanguageChangedEvent);
    setFlag(C::kNodeVisible, false);
    C::registerFocusEngine(getFocusEngine(), false);
}

HUDPlayerReminder::~HUDPlayerReminder()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

void HUDPlayerReminder::setReminderContent(uint32_t type, bool mark)
{
    // Guards the index into kLabelKeys here and into mPending below.
    if (type >= kTypes)
        return;
    mShownLabel = Kiv::Base::getLocalizedText(hashFnv1a(kLabelKeys[type]));
    mShownIconType = int32_t(type);
    if (document()) {
        setValue(kLabelValue, &mShownLabel, R::typeOf<Kiv::Base::WString>());
        const auto icon = ReminderHelper::ReminderType(type);
        setValue(kIconValue, &icon, R::typeOf<ReminderHelper::ReminderType>());
    }
    if (mark)
        mPending[type] = 1;
}

void HUDPlayerReminder::showReminder(uint32_t type)
{
    setReminderContent(type, true);
    // The content is put even when this returns: with the banner up, a second type replaces the
    // first one's label and both stay pending. During an announcement the mark waits for
    // onDoneAnnouncement.
    if (mbAnnouncing || !anyPending() || isVisible())
        return;
    showBanner();
}

void HUDPlayerReminder::hideReminder(uint32_t type)
{
    // isPending also checks the range, so the write below stays inside the array.
    if (!isPending(type))
        return;
    mPending[type] = 0;
    // Other marks survive: with 0 and 2 pending, hiding 0 hides the banner and leaves 2 marked.
    setFlag(C::kNodeVisible, false);
    C::registerFocusEngine(getFocusEngine(), false);
    setFlag(C::kNodeActive, false);
}

void HUDPlayerReminder::onAnnouncement()
{
    // Set before the visibility check, so a reminder that arrives during the announcement is held
    // back even if the banner was hidden.
    mbAnnouncing = true;
    if (!isVisible())
        return;
    setFlag(C::kNodeVisible, false);
    C::registerFocusEngine(getFocusEngine(), false);
}

void HUDPlayerReminder::onDoneAnnouncement()
{
    // Cleared even when nothing is pending, or later showReminder calls would stay blocked.
    mbAnnouncing = false;
    if (anyPending() && !isVisible())
        showBanner();
}

void HUDPlayerReminder::onLanguageChanged()
{
    for (uint32_t type = 0; type < kTypes; ++type)
        if (mPending[type])
            setReminderContent(type, false);
}

bool HUDPlayerReminder::anyPending() const
{
    for (uint8_t pending : mPending)
        if (pending)
            return true;
    return false;
}

void HUDPlayerReminder::showBanner()
{
    setFlag(C::kNodeVisible, true);
    C::registerFocusEngine(getFocusEngine(), true);
    setFlag(C::kNodeActive, true);
    invalidateLayout(true);
}

void HUDPlayerReminder::handleAnnouncement(void* self, uint32_t, Kiv::Gameplay::CActor*, Kiv::Gameplay::CActor*,
                                           int8_t, uint32_t, uint32_t, uint32_t, uint8_t)
{
    // The class has two bases, so the pointer must be cast back to the very type that subscribed;
    // a cast straight to a base could give a wrong address.
    static_cast<HUDPlayerReminder*>(self)->onAnnouncement();
}

void HUDPlayerReminder::handleDoneAnnouncement(void* self)
{
    static_cast<HUDPlayerReminder*>(self)->onDoneAnnouncement();
}

void HUDPlayerReminder::handleLanguageChanged(void* self)
{
    static_cast<HUDPlayerReminder*>(self)->onLanguageChanged();
}

} // namespace Kiv::Solvane
