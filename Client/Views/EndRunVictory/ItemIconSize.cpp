/*
 * Turns an item's size and texts into the named values that a view's layout binds to. Both
 * functions push values only while the view has a document. The size survives an early return
 * because it is stored in the caller's field first; the content is not kept here, so it has to be
 * published again once a layout exists.
 */
#include "Client/Views/EndRunVictory/ItemIconSize.h"

#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Kiv::Solvane {

void setIconSize(Kiv::UI::ViewController& view, IconSize& stored, IconSize size)
{
    // Stored ahead of the document check, so a size set before the layout is loaded is still there
    // for a later push.
    stored = size;
    if (!view.document())
        return;
    // The layout's sizes are signed; a size beyond them is clamped.
    const int32_t width = int32_t(std::min<uint32_t>(size.first, INT32_MAX));
    const int32_t height = int32_t(std::min<uint32_t>(size.second, INT32_MAX));
    view.setValue("IconWidth", &width, Kiv::RTTI::typeOf<int32_t>());
    view.setValue("IconHeight", &height, Kiv::RTTI::typeOf<int32_t>());
}

void publishItemContent(Kiv::UI::ViewController& view, const ItemContent& content)
{
    if (!view.document())
        return;
    const Kiv::Base::String atlas = content.mAtlas.empty() ? Kiv::Base::String(ItemContent::kDefaultAtlas)
                                                           : content.mAtlas;
    const Kiv::Base::String icon = content.mIcon.empty() ? Kiv::Base::String(ItemContent::kDefaultIcon)
                                                         : content.mIcon;
    const Kiv::Base::String source = atlas + ":" + icon;
    view.setValue("WidgetIcon", &source, Kiv::RTTI::typeOf<Kiv::Base::String>());
    view.setValue("WidgetText", &content.mName, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    // Room for the longest level text, "Lv 4294967295", 13 characters and the terminator.
    char level[24];
    std::snprintf(level, sizeof level, "Lv %u", unsigned(content.mLevel));
    const Kiv::Base::String levelText(level);
    view.setValue("WidgetLevel", &levelText, Kiv::RTTI::typeOf<Kiv::Base::String>());
    const bool levelVisible = content.mLevel != 0;
    view.setValue("LevelVisible", &levelVisible, Kiv::RTTI::typeOf<bool>());
    char duration[24];
    // Whole seconds, rounded: 12.6 reads "13s". A text longer than the buffer is cut by snprintf,
    // not written past its end.
    std::snprintf(duration, sizeof duration, "%.0fs", double(content.mDuration));
    const Kiv::Base::String durationText(duration);
    view.setValue("WidgetDuration", &durationText, Kiv::RTTI::typeOf<Kiv::Base::String>());
    // Decided on the unrounded value and not on the text, so 0.3 counts as visible.
    const bool durationVisible = content.mDuration > 0.0f;
    view.setValue("DurationVisible", &durationVisible, Kiv::RTTI::typeOf<bool>());
}

} // namespace Kiv::Solvane
