#pragma once
// A button whose face is a main image with an overlay image and a caption
// laid over it (style class "imagebutton"). The three members are children
// of the button's content node, stretched to the button's size and centred;
// the button measures as its main image does. Callers reach the members
// directly. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

struct ImageButtonStyle : ButtonStyle {
    // The face, with its colour.
    ImageAsset mMainAsset;
    // Shown on the overlay image when it has content.
    ImageAsset mOverlayAsset;
    // A font id of TextStyle::kNoFont leaves the caption as it is.
    TextStyle mCaption;
};

struct ImageButtonStyleStates {
    static constexpr uint32_t kStateCount = 8;
    ImageButtonStyle mStates[kStateCount];
};

class ImageButton : public Button {
public:
    using Styles = ClassStyles<ImageButtonStyleStates>;
    static Styles& styles();

    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("imagebutton");

    ImageButton();
    ~ImageButton() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ImageButtonStyle* stateStyle(uint8_t state) const override;
    const ImageButtonStyle* currentImageButtonStyle() const { return stateStyle(getState()); }
    // The button's look, then the current record's main asset and colour,
    // overlay asset and caption text style.
    void refreshState() override;
    // The members take the button's size, centred.
    void arrangeChildren() override;
    // The main image's measures.
    Kiv::Composite::LayoutSize sizeHint() const override { return mMainImage.sizeHint(); }
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return mMainImage.minimumSizeHint(); }

    Image mMainImage;
    Image mOverlayImage;
    Label mOverlayLabel;
};

} // namespace Kiv::UI
