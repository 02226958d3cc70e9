#pragma once
// The credits: a popup view that fills its layout's list with one label per
// row of the game's credits table (a gap for a row without text), then
// scrolls the list from top to end on its own, over a fixed time per row,
// while the credits music plays; the music that played before comes back
// when the view goes. A call to action from the element tagged "0" with
// kind 1 closes the popup. Shown as ScreenPopup<CreditsVC>. Frame thread
// only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutBox;
class Updater;
} // namespace Kiv::Composite

namespace Kiv::UI {
class Label;
class ScrollView;
} // namespace Kiv::UI

namespace Kiv::Solvane {

// One row of the credits: a label when it has a style and a text (the text
// a localisation key when localised), else a gap.
struct CreditsRow {
    const char* mpStyle;
    bool mbLocalized;
    const char* mpText;
};

class CreditsVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/Credits.xaml";
    static constexpr uint32_t kScrollViewName = 0xED7C6FE5u;
    static constexpr uint32_t kListName = 0x1EBFB0A8u;
    static constexpr uint32_t kSecondsPerRowName = 0xCAFA0EBEu;
    static constexpr const char* kTrack = "track_credits";
    static constexpr const char* kCallToAction = "OnCTA";
    static constexpr const char* kCloseClicked = "OnCloseClicked";
    static constexpr const char* kEnableAppleCredits = "EnableAppleCredits";
    static constexpr uint32_t kRowCount = 594;
    static constexpr float kDefaultSecondsPerRow = 0.2f;
    static constexpr uint32_t kGap = 40;
    // Centred both ways.
    static constexpr uint32_t kLabelAlignment = 36u;

    // The table, kRowCount rows in display order.
    static const CreditsRow* rows();

    // Switches the music to the credits track and builds the list.
    CreditsVC();
    // Destroys the labels and switches the music back.
    ~CreditsVC() override;

    // Finds the elements again and builds the list again.
    void refresh();

    Kiv::UI::ScrollView* scrollView() const { return mpScrollView; }
    Kiv::Composite::LayoutBox* list() const { return mpList; }
    float secondsPerRow() const { return mSecondsPerRow; }
    uint16_t previousTrack() const { return mPreviousTrack; }
    const std::vector<Kiv::UI::Label*>& labels() const { return mLabels; }
    // The scroll's time from top to end.
    float scrollSeconds() const { return mSecondsPerRow * float(kRowCount); }
    // The automatic scroll waits for the next update pass.
    bool isScrollPending() const { return mpScrollStart != nullptr; }

protected:
    // The labels go while the old list still holds them.
    void onBeforeReload() override;
    void onAfterReload() override { refresh(); }

private:
    friend class CreditsScrollStart;
    void findElements();
    void buildList();
    void destroyLabels();
    void cancelScrollStart();
    void startScroll();
    void onCallToAction(Kiv::Composite::Event& event, uint64_t userValue);

    Kiv::UI::ScrollView* mpScrollView = nullptr;
    Kiv::Composite::LayoutBox* mpList = nullptr;
    float mSecondsPerRow = kDefaultSecondsPerRow;
    uint16_t mPreviousTrack = 0;
    std::vector<Kiv::UI::Label*> mLabels;
    Kiv::Composite::Updater* mpScrollStart = nullptr;
};

} // namespace Kiv::Solvane
