#pragma once
// The small badge an actor's plaque can carry: a text element (a counter,
// say) over a badge element. It has no style of its own; both elements are
// styled by id. The elements are built with the widget but become its
// children only in setup. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"

#include <cstdint>

namespace Kiv::Gameplay {

class TextOverlayWidget : public Kiv::UI::Control {
public:
    static constexpr float kBadgeSize = 250.0f;

    explicit TextOverlayWidget(const char* name = nullptr);
    ~TextOverlayWidget() override;

    // Asks for a layout; the text element (text set, anchored at its
    // bottom centre) and the badge element (styled by id unless 0, 250 x
    // 250, anchored at its top centre) become the widget's children; the
    // style value is kept.
    void setup(int32_t styleValue, const Kiv::Base::WString& text, uint32_t badgeStyleId);
    void setText(const Kiv::Base::WString& text);
    void setTextStyle(uint32_t styleId);
    void setBadgeStyle(uint32_t styleId);

    // The text element's size plus the badge element's, per axis.
    Kiv::Math::Vector2 preferredSize() const;
    Kiv::Composite::LayoutSize sizeHint() const override;

    int32_t styleValue() const { return mStyleValue; }

    int32_t mStyleValue = 0;
    Kiv::UI::Label mText;
    // Declared after the text: destroyed first.
    Kiv::UI::Image mBadge;
};

} // namespace Kiv::Gameplay
