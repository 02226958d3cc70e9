#pragma once
// The run details screen's view: "build://UI/Layouts/RunDetails/RunDetails.xaml"
// with its widgets for modifiers (6), powers (12), power slots (4) and the
// artifact, found by name ("ModifierWidget_%d", "PowerWidget_%d",
// "PowerSlotWidget_%d", "ArtifactWidget"); a widget the layout lacks stays
// null and is passed over. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "KivUIML/Elements/ViewController.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class RunDetailsWidget;

// A panel of the screen: a view over its own layout.
class RunDetailsPanelView : public Kiv::UI::ViewController {
public:
    explicit RunDetailsPanelView(const char* layoutPath) { setLayout(layoutPath); }
};

class RunDetailsVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/RunDetails/RunDetails.xaml";
    static constexpr uint32_t kModifierWidgetCount = 6;
    static constexpr uint32_t kPowerWidgetCount = 12;
    static constexpr uint32_t kPowerSlotWidgetCount = 4;
    static constexpr const char* kDescriptionsLayoutPath = "build://UI/Layouts/RunDetails/RunDetailsDescriptions.xaml";
    static constexpr const char* kStatsLayoutPath = "build://UI/Layouts/RunDetails/Stats.xaml";

    // The layout, its two panels inside "DescriptionsBox" and
    // "StatsLayoutBox", and its widgets.
    RunDetailsVC();
    ~RunDetailsVC() override;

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
    // Another screen over the same panels and widgets: its own layout.
    explicit RunDetailsVC(const char* layoutPath);

    // A new instance of the layout: the widgets are found again.
    void onAfterReload() override { buildChildren(); }
    // The two panels made again and attached, the widgets found.
    void buildChildren();
    RunDetailsWidget* widgetNamed(const char* name) const;
    template <class T>
    void put(const char* name, const T& value);

private:
    void findWidgets();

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
