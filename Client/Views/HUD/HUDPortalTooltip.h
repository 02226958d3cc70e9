#pragma once
// The portal's tooltip: a prompt button of its own layout
// ("build://UI/Layouts/HUD/HUDPortalTooltip.xaml") with the portal's label,
// a header that shows only when it has text, one row per reward icon in
// the layout's list "RewardIconsList" and an info button that sends
// "onInfoButtonClicked". The tooltip owns and deletes its rows. Nothing is
// pushed while the view has no loaded document. Its binding list keeps the
// layout's input-device visibility values ("Gamepad_Visible" ...) current;
// the tooltip itself does nothing more on a device change. Frame thread
// only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/HUD/InputDevicePushButton.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

// One reward row: a view of "build://UI/Layouts/HUD/HUDPortalTooltipReward.xaml"
// with the icon "IconImage" (an image URL).
class HUDPortalTooltipReward : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HUD/HUDPortalTooltipReward.xaml";
    static constexpr const char* kIconValue = "IconImage";
};

class HUDPortalTooltip : public InputDevicePushButton, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HUD/HUDPortalTooltip.xaml";
    static constexpr const char* kInfoButtonEvent = "onInfoButtonClicked";
    static constexpr const char* kRewardListName = "RewardIconsList";

    // The button with the tooltip's layout, its binding list activated on
    // the tooltip's view.
    HUDPortalTooltip();
    // Deletes the rows, then the binding list leaves the input system, then
    // the button goes.
    ~HUDPortalTooltip() override;
    HUDPortalTooltip(const HUDPortalTooltip&) = delete;
    HUDPortalTooltip& operator=(const HUDPortalTooltip&) = delete;

    // "Header", then "HeaderVisible" = the text is not empty (a single space
    // counts as text).
    void setHeader(const Kiv::Base::WString& text);
    // Without the list element nothing changes at all. Otherwise the list
    // is emptied and every row deleted, "RewardsNotEmpty" pushed, and one
    // row per url made, in order: its layout loaded, its "IconImage" pushed
    // (a url naming no image as it comes) and its view added to the list.
    void setRewards(const Kiv::Base::Array<Kiv::Base::String>& urls);
    // The HUD's reward texts, each read as a url (UTF-8).
    void setRewards(const Kiv::Base::Array<Kiv::Base::WString>& rewards);
    const Kiv::Base::Array<HUDPortalTooltipReward*>& rewardRows() const { return mRewardRows; }
    // Empties the list and deletes the rows; an owner calls it while the
    // tooltip's tree is whole, before tearing its own down.
    void releaseRows();

    // A press of the info button from the device.
    void pressInfoButton(int32_t device)
    {
        Kiv::Composite::ValueEvent info(Kiv::Composite::eventIdFromName(kInfoButtonEvent), device);
        sendEvent(info, false);
    }

    // What the HUD asked last.
    Kiv::Base::WString mHeader;
    bool mbHeaderVisible = false;
    uint32_t mRewardCount = 0;
    uint32_t mRewardLists = 0;

private:
    void deleteRows();
    // "HeaderVisible" alone: only setHeader pushes it, with its text.
    void setHeaderVisible(bool on);

    Kiv::Base::Array<HUDPortalTooltipReward*> mRewardRows;
};

} // namespace Kiv::Solvane
