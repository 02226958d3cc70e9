#pragma once
// One item of a run's details (a power, a power slot or a modifier): a view
// of "build://UI/Layouts/RunDetails/RunDetailsWidget.xaml" showing the
// item's icon at its icon size, its name and, as the run details screens
// fill them, its level and duration (the names of ItemContent). New content
// clears the level and duration. "WidgetAcceptsFocus" tells the layout
// whether the item can take focus. Values reach the layout only while it is
// shown. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/Views/EndRunVictory/ItemIconSize.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class RunDetailsWidget : public Kiv::UI::ViewController, public ItemIconCard, public ItemFocusCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/RunDetails/RunDetailsWidget.xaml";

    RunDetailsWidget();

    void setIconSize(IconSize size) { Kiv::Solvane::setIconSize(*this, mIconSize, size); }
    void setItemIconSize(uint32_t width, uint32_t height) override { setIconSize({width, height}); }
    // Stores the three values, clears level and duration, and refreshes.
    void setContent(const Kiv::Base::String& atlas, const Kiv::Base::String& icon, const Kiv::Base::WString& name);
    void setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                 const Kiv::Base::WString& name) override
    {
        setContent(atlas, icon, name);
    }
    void setAcceptsFocus(bool on) override;
    void refresh();
    // The markup element's creator over this view; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();

    IconSize mIconSize{0, 0};
    ItemContent mContent;
};

} // namespace Kiv::Solvane
