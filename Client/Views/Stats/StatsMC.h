#pragma once
// The statistics screen: every run and lifetime statistic of the current
// save slot ("Run/<name>", "Lifetime/<name>", "Lifetime/Total/Clears") and
// the slot's summary pushed into the statistics layout, whose rows decide
// what shows. The view fills again whenever its layout is re-instantiated;
// nothing is kept between fills or openings. Without the layout it shows a
// flat rectangle. Frame thread only.
#include "Client/Views/ScreenViewBase.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

// What the statistics view calls on its owner.
class StatsDelegate {
public:
    virtual ~StatsDelegate() = default;
    virtual void refresh() = 0;
};

class StatsVC : public ScreenViewBase<StatsDelegate> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Stats/Stats.xaml";
    static constexpr uint16_t kLayoutFlags = 0x1877;
    static constexpr uint32_t kScrollerName = 0xc8dd3e16u; // "StatsScroller"
    static constexpr uint32_t kFocusEngineType = 0x19dc307eu; // "Default"

    // Loads the layout, sets the layout flags and gives "StatsScroller" the
    // default focus engine (a layout without it gets none, with a Warning
    // naming the layout).
    StatsVC();
    ~StatsVC() override = default;

protected:
    void onAfterReload() override;
};

class StatsMC : public Kiv::UI::ScreenModelController, public StatsDelegate {
public:
    static constexpr const char* kLayoutPath = StatsVC::kLayoutPath;
    static constexpr uint32_t kColour = 0xff3c5a3cu;

    // Builds the view and fills it.
    StatsMC();
    ~StatsMC() override;

    // Fills the view again from the current game state.
    void refresh() override;

    StatsVC* view() const { return mpView; }

private:
    StatsVC* mpView = nullptr;
};

} // namespace Kiv::Solvane
