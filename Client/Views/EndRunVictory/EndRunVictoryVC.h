#pragma once
// The end-of-run victory screen's view: one player of the finished run at a
// time over "build://UI/Layouts/EndRunVictory/EndRunVictory.xaml" (the
// hero's name, the platform family icon, the run time, four power slots, a
// page of 12 powers, a page of 6 modifiers and the artifact), with the
// stats page ("EndRunVictoryStats.xaml", in "StatsLayoutBox") that fades in
// and out, and the description panel ("EndRunVictoryDescriptions.xaml", in
// "DescriptionsBox") of the item the player taps. Every user action goes to
// the model as an EndRunListener call; paging and player buttons only
// while the view is active. The two on-screen stats toggles show only
// while no gamepad is in use; with one the call-to-action of the element
// tagged "2" toggles the page. A tooltip request from the layout shows the
// screen's tooltip, hidden again 5 s after the last request. A place
// missing from the layout is skipped.
// Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/EndRunVictory/EndRunListener.h"
#include "Client/Views/ScreenViewBase.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUI/Controls/Tooltip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class Node;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class EndRunVictoryWidget;

class EndRunVictoryVC : public ScreenViewBase<EndRunListener>, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/EndRunVictory/EndRunVictory.xaml";
    static constexpr const char* kDescriptionsPath = "build://UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml";
    static constexpr const char* kStatsPath = "build://UI/Layouts/EndRunVictory/EndRunVictoryStats.xaml";
    static constexpr uint32_t kModifierPlaces = 6;
    static constexpr uint32_t kPowerPlaces = 12;
    static constexpr uint32_t kSlotPlaces = 4;
    static constexpr uint32_t kCurrencyCount = 20;
    // The currency that this screen does not show.
    static constexpr uint32_t kHiddenCurrency = 18;

    EndRunVictoryVC();
    ~EndRunVictoryVC() override;

    void setPowerUpsLeftButtonState(bool on);
    void setPowerUpsRightButtonState(bool on);
    void setModifiersLeftButtonState(bool on);
    void setModifiersRightButtonState(bool on);
    void setSidePanelLeftButtonActive(bool on);
    void setSidePanelRightButtonActive(bool on);
    // Entry i to power (modifier) place i; the places past the page are
    // cleared.
    void showPowerPage(const std::vector<RunDetailsPowerEntry>& page);
    void showModifierPage(const std::vector<RunDetailsModifierEntry>& page);
    // The four slot places cleared, then each slot 0 to 3 of the map shown.
    void showSlotPowers(const std::map<int32_t, RunDetailsPowerEntry>& slots);
    void clearAllWidgets();
    // Cleared, then shown when the entry has any text.
    void showArtifact(const RunDetailsModifierEntry& entry);
    // Hero 0 to 5 on the stats page; another index pushes nothing.
    void setHeroState(uint32_t heroIndex);
    // Every count but the hidden one to its stats page property.
    void setCurrencyValues(const int32_t (&counts)[kCurrencyCount]);
    void setTimeInGame(const Kiv::Base::String& text);
    // The hero's localized name as "Alias" (0 to 5 only; the player's alias
    // is not shown), then the platform family icon's family.
    void setPlayerInfo(const Kiv::Base::WString& alias, uint32_t platformFamily, uint32_t heroIndex);

    // The currency property of a count; null for the hidden one and past
    // the end.
    static const char* currencyProperty(uint32_t index);

    EndRunVictoryWidget* artifactWidget() const { return mpArtifactWidget; }
    const std::vector<EndRunVictoryWidget*>& powerWidgets() const { return mPowerWidgets; }
    const std::vector<EndRunVictoryWidget*>& modifierWidgets() const { return mModifierWidgets; }
    const std::vector<EndRunVictoryWidget*>& slotWidgets() const { return mSlotWidgets; }
    Kiv::UI::ViewController* statsDocument() const { return mpStats.get(); }
    Kiv::UI::ViewController* descriptionsDocument() const { return mpDescriptions.get(); }
    bool isDescriptionOpen() const { return mbDescriptionOpen; }
    Kiv::UI::Tooltip* tooltip() const { return mpTooltip; }
    // The scheduled hide of the tooltip.
    void hideTooltip();
    bool isViewStatsButtonShown() const { return mbViewStatsShown; }
    bool isHideStatsButtonShown() const { return mbHideStatsShown; }
    // The item the player taps: opens its description or closes an open one.
    void onItemSelected(EndRunVictoryWidget& widget);

protected:
    // Another end-of-run screen: its own layout, with or without the stats
    // page (without it: no stats buttons, no top button on the console
    // bar, and the call-to-action does nothing).
    EndRunVictoryVC(const char* layoutPath, bool withStats);

    void onBeforeReload() override;
    void onAfterReload() override;
    void onDeviceKindChanged(uint16_t kind) override;
    virtual void refreshGamepadFlags();
    // The handlers this view binds; the arena binds its own.
    virtual void bindHandlers();
    void bindHandler(const char* name, uint64_t handler);
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    // A handler's effect.
    virtual void runHandler(Kiv::Composite::Event& event, uint32_t handler);
    void showStats();
    void hideStats();
    void fadeIn(const std::vector<EndRunVictoryWidget*>& widgets);
    bool isActive() const;
    EndRunListener* listener() const { return ScreenViewBase<EndRunListener>::owner(); }
    template <class T>
    void put(const char* name, const T& value);
    template <class T>
    static void putOn(Kiv::UI::ViewController* document, const char* name, const T& value);

    Kiv::UI::TooltipHolder mTooltips;
    Kiv::UI::Tooltip* mpTooltip = nullptr;
    bool mbTooltipHidePending = false;
    std::unique_ptr<Kiv::UI::ViewController> mpStats;
    std::unique_ptr<Kiv::UI::ViewController> mpDescriptions;
    std::vector<EndRunVictoryWidget*> mModifierWidgets;
    std::vector<EndRunVictoryWidget*> mPowerWidgets;
    std::vector<EndRunVictoryWidget*> mSlotWidgets;
    EndRunVictoryWidget* mpArtifactWidget = nullptr;
    Kiv::Composite::LayoutNode* mpDescription = nullptr;
    Kiv::Composite::LayoutNode* mpDescriptionBackground = nullptr;
    Kiv::Composite::LayoutNode* mpMainPanel = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    std::vector<uint32_t> mBoundHandlers;
    bool mbBackgroundPressed = false;
    bool mbDescriptionOpen = false;
    bool mbGamepadVisible = false;
    bool mbGamepadHidden = false;
    bool mbViewStatsShown = false;
    bool mbHideStatsShown = false;

private:
    void setUp();
    void collectWidgets(std::vector<EndRunVictoryWidget*>& list, const char* pattern, uint32_t count);
    void setSidePanelButtonActive(const char* name, bool on);
    void onTooltipRequested(Kiv::Composite::Event& event, uint64_t);
    void onBackgroundPressed(Kiv::Composite::Event& event, uint64_t);
    void onBackgroundReleased(Kiv::Composite::Event& event, uint64_t);
    void detachDocuments();
};

} // namespace Kiv::Solvane
