#pragma once
// The arena's player-details view over
// "build://UI/Layouts/ArenaMode/ArenaRunDetails.xaml": one player at a time
// (the hero's ink and portrait, name, arena level, health bar, four power
// slots, a page of 12 powers, a page of 6 modifiers and the artifact) with
// the run details' stats page (run time and currencies, fading in and out)
// and description panel (with the details of the selected item's reward).
// It reads nothing of the world: the model pushes every value, and every
// user action goes back to it as a RunDetailsListener call, only while the
// listener says input counts. The widgets, panels and the health line are
// the run details view's. A place missing from the layout is skipped. A
// tooltip request from the layout shows the screen's tooltip, hidden 5 s
// after the last request. Frame thread only.
#include "Client/Views/ArenaMode/RunDetailsListener.h"
#include "Client/Views/RunDetails/RunDetailsDescriptionState.h"
#include "Client/Views/RunDetails/RunDetailsVC.h"
#include "KivUI/Controls/Tooltip.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class RewardsDetailWidget;

class ArenaRunDetailsVC : public RunDetailsVC {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ArenaMode/ArenaRunDetails.xaml";
    static constexpr float kTooltipSeconds = 5.0f;

    // Built inactive: nothing counts until the model shows it.
    ArenaRunDetailsVC();
    ~ArenaRunDetailsVC() override;

    void setListener(RunDetailsListener* listener) { mpListener = listener; }
    RunDetailsListener* listener() const { return mpListener; }

    // The view's active flag and its focus engine together.
    void setActive(bool on);
    bool isActive() const;
    // A side-panel button's active flag and focus engine; an inactive one
    // ignores clicks.
    void setSidePanelLeftButtonActive(bool on) { setSidePanelButtonActive("SidePanelLeftButton", on); }
    void setSidePanelRightButtonActive(bool on) { setSidePanelButtonActive("SidePanelRightButton", on); }
    // "CharacterName", "ShowCharacter_<i>" and the hero's ink and portrait
    // for heroes 0 to 5; every "ShowCharacter_<i>" false for another.
    void showHero(uint32_t hero);
    void showArenaLevel(int32_t level);
    void showPlatformFamily(uint32_t family);

    // The user's actions, as the layout's handlers run them.
    void onItemSelected(RunDetailsWidget& widget);
    void toggleStats();
    void toggleDetails();
    void hideTooltip();

    bool statsShown() const { return mbStatsShown; }
    const RunDetailsDescriptionState& descriptionPanel() const { return mPanel; }
    Kiv::UI::Tooltip* tooltip() const { return mpTooltip; }
    RewardsDetailWidget* details() const;
    Kiv::Composite::LayoutNode* descriptionNode() const { return mpDescription; }
    Kiv::Composite::LayoutNode* mainPanel() const { return mpMainPanel; }

protected:
    void onBeforeReload() override;
    void onAfterReload() override;
    void onDeviceKindChanged(uint16_t kind) override;

private:
    void setUp();
    void bindHandlers();
    void unbindHandlers();
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    void onTooltipRequested(Kiv::Composite::Event& event, uint64_t);
    void onBackgroundPressed(Kiv::Composite::Event& event, uint64_t);
    void onBackgroundReleased(Kiv::Composite::Event& event, uint64_t);
    void pageClicked(bool powers, bool forwards);
    void sidePanelClicked(bool forwards);
    void hoverChanged(const Kiv::Composite::Event& event, const char* property);
    void closeDescription();
    void refreshGamepadFlags();
    void pushStatsButtons();
    void setSidePanelButtonActive(const char* name, bool on);
    bool canInteract() const;
    template <class T>
    void putOn(Kiv::UI::ViewController* document, const char* name, const T& value);

    RunDetailsListener* mpListener = nullptr;
    Kiv::UI::TooltipHolder mTooltips;
    Kiv::UI::Tooltip* mpTooltip = nullptr;
    Kiv::Composite::LayoutNode* mpMainPanel = nullptr;
    Kiv::Composite::LayoutNode* mpDescription = nullptr;
    Kiv::Composite::LayoutNode* mpDescriptionBackground = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    RunDetailsDescriptionState mPanel;
    std::vector<uint32_t> mBoundHandlers;
    bool mbTooltipHidePending = false;
    bool mbStatsShown = false;
};

} // namespace Kiv::Solvane
