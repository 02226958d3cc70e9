#pragma once
// The run details screen's view: "build://UI/Layouts/RunDetails/RunDetails.xaml"
// with its widgets for modifiers (6), powers (12), power slots (4) and the
// artifact, found by name ("ModifierWidget_%d", "PowerWidget_%d",
// "PowerSlotWidget_%d", "ArtifactWidget"); a widget the layout lacks stays
// null and is passed over. The presses reach the model (its listener); a
// pressed widget opens the description panel beside it, and tooltips show
// for 5 s. The view takes no input until the model shows it. Another screen
// over the same panels and widgets (the arena's player details) derives
// from it with its own layout, hero elements and console bar, and answers
// the presses through its own listener. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/RunDetails/RunDetailsDescriptionState.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUIML/Elements/ViewController.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class RewardsDetailWidget;
class RunDetailsMC;
class RunDetailsWidget;

// A panel of the screen: a view over its own layout.
class RunDetailsPanelView : public Kiv::UI::ViewController {
public:
    explicit RunDetailsPanelView(const char* layoutPath) { setLayout(layoutPath); }
};

class RunDetailsVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/RunDetails/RunDetails.xaml";
    static constexpr uint32_t kModifierWidgetCount = 6;
    static constexpr uint32_t kPowerWidgetCount = 12;
    static constexpr uint32_t kPowerSlotWidgetCount = 4;
    static constexpr const char* kDescriptionsLayoutPath = "build://UI/Layouts/RunDetails/RunDetailsDescriptions.xaml";
    static constexpr const char* kStatsLayoutPath = "build://UI/Layouts/RunDetails/Stats.xaml";

    static constexpr float kTooltipSeconds = 5.0f;

    // The layout, its two panels inside "DescriptionsBox" and
    // "StatsLayoutBox", its widgets and its handlers; inactive.
    RunDetailsVC();
    ~RunDetailsVC() override;

    // The model the presses reach (not owned).
    void setListener(RunDetailsMC* listener) { mpListener = listener; }
    RunDetailsMC* listener() const { return mpListener; }

    // On the statistics panel: the currency counts by name, the run time.
    void showCurrencies(const std::array<int32_t, 20>& counts);
    void showTimeInGame(const std::string& text);
    RunDetailsPanelView* descriptionsView() const { return mpDescriptionsView.get(); }
    RunDetailsPanelView* statsView() const { return mpStatsView.get(); }

    // Every modifier, power and slot widget shows the empty slot; the
    // artifact's is left as it is.
    void resetWidgets();
    // Widget i shows entry i of the page, the empty slot past its end.
    void showModifiersPage(const std::vector<RunDetailsModifierEntry>& page);
    void showPowersPage(const std::vector<RunDetailsPowerEntry>& page);
    // All four slots empty, then each slot of the map on its own widget.
    void showPowerSlots(const std::map<uint32_t, RunDetailsPowerEntry>& slots);
    // Empty, unless the entry names, shows or describes something.
    void showArtifact(const RunDetailsModifierEntry& artifact);

    // "ShowCharacter_0" to "_5" cleared; for heroes 0 to 5 the name, the
    // hero's own flag and its model and portrait shown.
    void showCharacter(uint32_t hero);
    void showPlayerPlatformFamily(int32_t family);
    // The side button active (with its focus engine) or not; nothing
    // without the button.
    void setSidePanelLeftButtonActive(bool on) { setSidePanelButtonActive("SidePanelLeftButton", on); }
    void setSidePanelRightButtonActive(bool on) { setSidePanelButtonActive("SidePanelRightButton", on); }
    bool isSidePanelButtonActive(const char* name) const;

    // The description panel: a pressed widget opens it beside the widget,
    // or closes it when open; the info button shows or hides the details
    // of the selected power while it is open; a click on the panel, or a
    // release of a press begun on its background, closes it.
    void selectWidget(RunDetailsWidget& widget);
    void onDescriptionPanelClicked();
    void onInfoClicked();
    void onBackgroundPressed(Kiv::Composite::Event& event, uint64_t);
    void onBackgroundReleased(Kiv::Composite::Event& event, uint64_t);
    const RunDetailsDescriptionState& description() const { return mDescription; }
    Kiv::Composite::LayoutNode* descriptionNode() const { return mpDescription; }

    // A tooltip shown over the view, hidden 5 s after the last request.
    void onTooltipRequested(Kiv::Composite::Event& event, uint64_t);
    void hideTooltip();
    Kiv::UI::Tooltip* tooltip() const { return mpTooltip; }
    bool isTooltipHidePending() const { return mbTooltipHidePending; }

    bool statsShown() const { return mbStatsShown; }
    // The model's answer, false without one.
    virtual bool acceptsInput() const;
    // The view's active flag and its focus engine together: the model makes
    // the view active when it shows it.
    void setActive(bool on);
    bool isActive() const;
    // "Details" of the descriptions panel (the selected reward's tips).
    RewardsDetailWidget* details() const;
    Kiv::Composite::LayoutNode* mainPanel() const { return mpMainPanel; }

    void setHideHealthBar(bool hide) { mbHideHealthBar = hide; }
    bool hideHealthBar() const { return mbHideHealthBar; }
    void setModifiersRightButtonState(bool on) { put("ModifiersRightButtonState", on); }
    void setModifiersLeftButtonState(bool on) { put("ModifiersLeftButtonState", on); }
    void setPowerUpsRightButtonState(bool on) { put("PowerUpsRightButtonState", on); }
    void setPowerUpsLeftButtonState(bool on) { put("PowerUpsLeftButtonState", on); }
    // "Alias": the name of heroes 0 to 5; nothing for any other.
    void showAlias(uint32_t hero);
    // Hidden for another player's record or while hidden; else, with a
    // "HealthBar" in the layout (a plaque bar or a progress bar), the bar at
    // the health over the maximum and "Health" as their line. Without the
    // bar nothing is set.
    void showHealth(uint32_t maxHealth, uint32_t health, bool localPlayer);

    RunDetailsWidget* modifierWidget(uint32_t i) const { return i < kModifierWidgetCount ? mModifierWidgets[i] : nullptr; }
    RunDetailsWidget* powerWidget(uint32_t i) const { return i < kPowerWidgetCount ? mPowerWidgets[i] : nullptr; }
    RunDetailsWidget* powerSlotWidget(uint32_t i) const
    {
        return i < kPowerSlotWidgetCount ? mPowerSlotWidgets[i] : nullptr;
    }
    RunDetailsWidget* artifactWidget() const { return mpArtifactWidget; }

protected:
    // What another screen over the same panels and widgets sets apart.
    struct Screen {
        const char* mpLayoutPath;
        // The console bar's top button: the stats toggle ("UI_VIEW_STATS"),
        // or hidden.
        bool mbConsoleStatsButton;
        // The name of each hero's large element (a format taking the hero
        // index) and the action played on it (restarted); then the action
        // played on "Portrait_<hero>" (not restarted).
        const char* mpHeroElementFormat;
        uint32_t mHeroAction;
        uint32_t mPortraitAction;
        // The description background's press and release count only when
        // they come from a pointer.
        bool mbBackgroundPointerOnly;
    };
    // What the user asks of the model, in the listener's terms.
    enum class Request : uint8_t {
        Refresh,
        Close,
        PreviousPowersPage,
        NextPowersPage,
        PreviousModifiersPage,
        NextModifiersPage,
        PreviousPlayer,
        NextPlayer,
        StatsOpened,
        StatsClosed,
        CurrencyInfo,
        Back,
    };

    // The view with that screen's layout and parts: built as the run
    // details screen is.
    explicit RunDetailsVC(const Screen& screen);
    // Passes the request to the model; nothing without one.
    virtual void request(Request request);

    // A new instance of the layout: the children are built again and the
    // model refreshes.
    void onBeforeReload() override { detachChildren(); }
    void onAfterReload() override;
    void onDeviceKindChanged(uint16_t kind) override;

private:
    // The tooltip and the two panels made again and attached, the widgets,
    // the console bar and the panel presses found.
    void buildChildren();
    RunDetailsWidget* widgetNamed(const char* name) const;
    template <class T>
    void put(const char* name, const T& value);
    void detachChildren();
    void findWidgets();
    void bindHandlers();
    void onHandler(Kiv::Composite::Event& event, uint64_t handler);
    void pageWidgets(const RunDetailsWidget* const* widgets, uint32_t count, Request page);
    void toggleStats();
    void showStatsButtons();
    void updateGamepadFlags();
    void hideDetails();
    void setSidePanelButtonActive(const char* name, bool on);
    Kiv::Composite::LayoutNode* member(const char* name) const;
    template <class T>
    void putOnDescriptions(const char* name, const T& value);

    Screen mScreen;
    RunDetailsMC* mpListener = nullptr;
    Kiv::UI::TooltipHolder mTooltips;
    Kiv::UI::Tooltip* mpTooltip = nullptr;
    bool mbTooltipHidePending = false;
    std::vector<uint32_t> mBoundHandlers;
    Kiv::Composite::LayoutNode* mpMainPanel = nullptr;
    Kiv::Composite::LayoutNode* mpDescriptionBackground = nullptr;
    Kiv::Composite::LayoutNode* mpDescription = nullptr;
    Kiv::Composite::LayoutNode* mpConsoleBar = nullptr;
    RunDetailsDescriptionState mDescription;
    // The widget whose description shows (one of this view's widgets).
    RunDetailsWidget* mpSelectedWidget = nullptr;

    std::array<RunDetailsWidget*, kModifierWidgetCount> mModifierWidgets = {};
    std::array<RunDetailsWidget*, kPowerWidgetCount> mPowerWidgets = {};
    std::array<RunDetailsWidget*, kPowerSlotWidgetCount> mPowerSlotWidgets = {};
    RunDetailsWidget* mpArtifactWidget = nullptr;
    std::unique_ptr<RunDetailsPanelView> mpDescriptionsView;
    std::unique_ptr<RunDetailsPanelView> mpStatsView;
    bool mbHideHealthBar = false;
    bool mbStatsShown = false;
};

} // namespace Kiv::Solvane
