#pragma once
// A general picker: a popup view that shows text options as buttons in a
// grid and tells its listeners the index of the one the player activates,
// then closes at the next update pass. Directional navigation keeps the
// highlighted option scrolled into view. The layout's grid and scroll view
// may be missing: without the grid the texts are kept and shown once a
// rebuild finds one. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class LayoutGrid;
class Node;
class Updater;
} // namespace Kiv::Composite

namespace Kiv::UI {
class ScrollView;
}

namespace Kiv::Solvane {

class OptionsVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/Options.xaml";
    static constexpr uint32_t kGridName = 0xC1679F62u;
    static constexpr uint32_t kScrollViewName = 0xBBD01375u;
    static constexpr uint16_t kButtonLayoutFlags = 0x1877u;
    static constexpr const char* kButtonStyle = "OptionButtonStyle";
    // Centred both ways in its cell.
    static constexpr uint32_t kButtonAlignment = 36u;
    static constexpr float kScrollSeconds = 0.1f;

    // A listener: called with its object and a pointer to the option index.
    struct Listener {
        void* mpObject = nullptr;
        void* mpData = nullptr;
        void (*mpCallback)(void* object, const uint32_t* index) = nullptr;
        bool operator==(const Listener& other) const
        {
            return mpObject == other.mpObject && mpData == other.mpData && mpCallback == other.mpCallback;
        }
    };

    OptionsVC();
    ~OptionsVC() override;

    // The column count for the options added afterwards.
    void setColumns(uint8_t columns) { mColumns = columns; }
    // Stores the row count and stops it following the option count.
    void setRows(uint8_t rows);
    void addOption(const Kiv::Base::WString& text);
    // Appends the listener unless that very listener is there already.
    void addListener(const Listener& listener);
    // Finds the grid and the scroll view again and adds every option again.
    void rebuild();

    void onOptionActivated(uint32_t index);
    void onOptionHoverChanged(Kiv::Composite::Event& event, uint32_t index);
    void scrollIntoView(Kiv::Composite::Node* button);

    uint8_t columns() const { return mColumns; }
    uint8_t rows() const { return mRows; }
    bool automaticRows() const { return mbAutomaticRows; }
    const std::vector<Kiv::Base::WString>& options() const { return mOptions; }
    const std::vector<Listener>& listeners() const { return mListeners; }
    Kiv::Composite::LayoutGrid* grid() const { return mpGrid; }
    Kiv::UI::ScrollView* scrollView() const { return mpScrollView; }
    // The option buttons, in option order.
    const std::vector<Kiv::Composite::Node*>& buttons() const { return mButtons; }
    // An activation waits for its dismissal.
    bool isClosing() const { return mpDismissal != nullptr; }

protected:
    // A new instance of the layout: the options are placed again.
    void onAfterReload() override { rebuild(); }

private:
    friend class OptionsDismissal;
    void findElements();
    void placeOption(uint32_t index);
    void onButtonEvent(Kiv::Composite::Event& event, uint64_t index);

    std::vector<Listener> mListeners;
    Kiv::Composite::LayoutGrid* mpGrid = nullptr;
    Kiv::UI::ScrollView* mpScrollView = nullptr;
    std::vector<Kiv::Base::WString> mOptions;
    std::vector<Kiv::Composite::Node*> mButtons;
    Kiv::Composite::Updater* mpDismissal = nullptr;
    uint8_t mColumns = 1;
    uint8_t mRows = 1;
    bool mbAutomaticRows = true;
};

} // namespace Kiv::Solvane
