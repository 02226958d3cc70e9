#pragma once
// The run details screen's description panel as state: whether it is open,
// whether the details box shows, the widget it was opened for and whether a
// press on its background is under way. Each step says what the screen must
// do to its layout; the screen applies it. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane {

class RunDetailsDescriptionState {
public:
    enum class Selection : uint8_t {
        Ignored, // the model takes no input: nothing changes
        Closed, // the open panel closed (whichever widget was pressed)
        Opened, // the panel opened for the pressed widget
    };
    enum class Details : uint8_t { Unchanged, Show, Hide };

    // A pressed widget: the details box is hidden first (unless ignored);
    // an open panel closes, a closed one opens for the widget.
    Selection select(bool acceptsInput, const void* widget)
    {
        if (!acceptsInput)
            return Selection::Ignored;
        mbDetailsShown = false;
        if (mbDescriptionShown) {
            mbDescriptionShown = false;
            return Selection::Closed;
        }
        mbDescriptionShown = true;
        mpSelectedWidget = widget;
        return Selection::Opened;
    }

    // The info button: toggles the details box, only while the panel is
    // open for a widget and the layout has the box.
    Details toggleDetails(bool hasDetailsBox)
    {
        if (!mpSelectedWidget || !hasDetailsBox || !mbDescriptionShown)
            return Details::Unchanged;
        mbDetailsShown = !mbDetailsShown;
        return mbDetailsShown ? Details::Show : Details::Hide;
    }

    // A click on the panel closes it.
    void closeFromPanel()
    {
        mbBackgroundPressed = false;
        mbDescriptionShown = false;
    }

    void pressBackground() { mbBackgroundPressed = true; }
    // A release over the background: the details box always hides and the
    // flags clear; true when the press started there, so the panel closes.
    bool releaseBackground()
    {
        const bool closes = mbBackgroundPressed;
        mbBackgroundPressed = false;
        mbDescriptionShown = false;
        mbDetailsShown = false;
        return closes;
    }

    // The info button's text key.
    const char* detailsButtonKey() const { return mbDetailsShown ? "UI_LESS" : "UI_MORE"; }

    bool descriptionShown() const { return mbDescriptionShown; }
    bool detailsShown() const { return mbDetailsShown; }
    bool backgroundPressed() const { return mbBackgroundPressed; }
    const void* selectedWidget() const { return mpSelectedWidget; }

private:
    const void* mpSelectedWidget = nullptr;
    bool mbBackgroundPressed = false;
    bool mbDescriptionShown = false;
    bool mbDetailsShown = false;
};

} // namespace Kiv::Solvane
