#pragma once
// The arena options screen's view: up to three challenge widgets (the
// layout's "ChallengeWidget_0" ... "ChallengeWidget_2", each an embedded
// view whose own values are "ChallengeTitle", "DiffImage",
// "ChallengeHasBoss", "Complete", "Locked", "ChallengeCostIcon",
// "ChallengeCost" and the theme's four images), the screen's values
// "PrevEnabled", "NextEnabled", "IsLocalCoop", "Gamepad_Visible" and
// "Gamepad_Hidden", the close and page buttons and the console bar. A
// release on a shown, enabled widget chooses its challenge; a locked one is
// disabled. The widgets are looked up by name whenever they are used, so a
// reload of the layout leaves nothing stale. Every handler does nothing
// while the view has no owner. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/ScreenViewBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class DesignRecord;

class ArenaModeOptionsVC : public ScreenViewBase<ArenaModeOptionsDelegate> {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ArenaMode/ArenaModeOptions.xaml";
    static constexpr const char* kConsoleBarName = "ConsoleBar";
    static constexpr uint32_t kSelectText = 0xA0982914u;
    static constexpr uint32_t kMaxWidgets = 3;
    // The difficulty images of difficulties 0 to 3.
    static constexpr const char* kDifficultyImages[4] = {
        "build://MenuImages.atlas:SpiceDiff_1", "build://MenuImages.atlas:SpiceDiff_2",
        "build://MenuImages.atlas:SpiceDiff_3", "build://MenuImages.atlas:SpiceDiff_4"};

    ArenaModeOptionsVC();
    ~ArenaModeOptionsVC() override;

    // The theme's header, inner background and background images on every
    // widget, shown or not; nothing without widgets.
    void applyTheme(const DesignRecord& theme);
    // Hides every widget, then shows the page's entries in the first
    // widgets and sets the three screen values; an empty page only hides.
    void showChallenges(const std::vector<ArenaChallengeEntry>& page, bool isLocalCoop, bool prevEnabled,
                        bool nextEnabled);
    // "Gamepad_Visible" and "Gamepad_Hidden" from the binding list.
    virtual void refreshGamepadVisibility();
    // Chooses the slot's challenge when its widget is enabled.
    void onChallengeClicked(uint32_t slot);

    // The challenge widgets the layout holds (at most three).
    uint32_t widgetCount() const;
    // The embedded view of widget `slot`, or null.
    Kiv::UI::ViewController* widget(uint32_t slot) const;
    Kiv::Composite::LayoutNode* widgetNode(uint32_t slot) const;
    bool isWidgetEnabled(uint32_t slot) const { return slot < kMaxWidgets && mbEnabled[slot]; }

protected:
    // The widgets are found by name on use: nothing to do after a load.
    void onAfterReload() override {}

private:
    void bindChallengeWidgets();
    void onClose(Kiv::Composite::Event& event, uint64_t userValue);
    void onPrev(Kiv::Composite::Event& event, uint64_t userValue);
    void onNext(Kiv::Composite::Event& event, uint64_t userValue);
    void onWidgetReleased(Kiv::Composite::Event& event, uint64_t slot);
    void hideWidget(uint32_t slot);

    // The prompts' list; a change of the device kinds refreshes the two
    // gamepad values.
    class Bindings final : public Kiv::UI::ActionBindingList {
    public:
        explicit Bindings(ArenaModeOptionsVC* view) : mpView(view) {}
        void onDeviceKindChanged(uint16_t kind) override;

    private:
        ArenaModeOptionsVC* mpView;
    };

    Bindings mBindings{this};
    std::array<bool, kMaxWidgets> mbEnabled{};
};

} // namespace Kiv::Solvane
