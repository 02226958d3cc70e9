#pragma once
// One item of the won run's summary: a view of
// "build://UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml" showing the
// item's icon ("WidgetIcon", atlas ":" icon; an empty icon is
// "Item_PowerSlot", an empty atlas "build://MenuImages.atlas"), its name
// ("WidgetText"), its level ("WidgetLevel" "Lv %u", "LevelVisible") and
// duration ("WidgetDuration", "DurationVisible"). Values reach the layout
// only while it is shown. The layout's "OnWidgetButtonClicked" event is
// the item's button, counted here. Frame thread only.
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/Views/EndRunVictory/ItemIconSize.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class EndRunVictoryWidget : public Kiv::UI::ViewController, public ItemIconCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml";
    static constexpr const char* kDefaultIcon = ItemContent::kDefaultIcon;
    static constexpr const char* kDefaultAtlas = ItemContent::kDefaultAtlas;

    EndRunVictoryWidget();

    void setIconSize(IconSize size) { Kiv::Solvane::setIconSize(*this, mIconSize, size); }
    void setItemIconSize(uint32_t width, uint32_t height) override { setIconSize({width, height}); }
    // Stores the three values and refreshes.
    void setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                 const Kiv::Base::WString& name) override;
    void refresh();
    // The markup element's creator over this view; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();
    uint32_t buttonClicks() const { return mButtonClicks; }

    IconSize mIconSize{0, 0};
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::WString mName;
    // 0: no level shown.
    uint32_t mLevel = 0;
    // Seconds; 0: no duration shown.
    float mDuration = 0.0f;

private:
    void onWidgetButton(Kiv::Composite::Event& event, uint64_t);

    uint32_t mButtonClicks = 0;
};

} // namespace Kiv::Solvane
