#pragma once
// The icon size and content of an item view (the end-of-run item and the
// run details' items): the width and height published as "IconWidth" and
// "IconHeight" while the view's layout is shown, and the item's texts.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <utility>

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Solvane {

using IconSize = std::pair<uint32_t, uint32_t>;

// Stores the size and publishes it.
void setIconSize(Kiv::UI::ViewController& view, IconSize& stored, IconSize size);

// An item view's content as it publishes it while its layout is shown:
// "WidgetIcon" (atlas ":" icon; an empty icon is "Item_PowerSlot", an empty
// atlas "build://MenuImages.atlas"), "WidgetText", "WidgetLevel" ("Lv %u")
// with "LevelVisible" (level not 0), and "WidgetDuration" with
// "DurationVisible" (duration above 0).
struct ItemContent {
    static constexpr const char* kDefaultIcon = "Item_PowerSlot";
    static constexpr const char* kDefaultAtlas = "build://MenuImages.atlas";

    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::WString mName;
    uint32_t mLevel = 0;
    // Seconds.
    float mDuration = 0.0f;
};
void publishItemContent(Kiv::UI::ViewController& view, const ItemContent& content);

} // namespace Kiv::Solvane
