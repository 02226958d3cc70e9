/*
 * Builds the whole page in the constructor: a horizontal layout receives a new vertical one for
 * every eleven buttons, and each glyph gets its size from the screen as it is at that moment.
 */
#include "Client/Views/GlyphGallery/ControllerGlyphGallery.h"

#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr uint32_t kOpaqueWhite = 0xffffffffu;

} // namespace

uint32_t ControllerGlyphGallery::glyphSize(float width, float height)
{
    // A 1920 by 1080 screen gives min(120, 213.3), so 120. The check below keeps a negative side
    // from being cast to unsigned.
    const double side = std::floor(std::min(double(height) / kScreenFraction, double(width) / kScreenFraction));
    return side > 0.0 ? uint32_t(side) : 0u;
}

ControllerGlyphGallery::ControllerGlyphGallery()
{
    C::LayoutBox* row = C::LayoutBox::createHorizontal();
    if (!row)
        return;
    setLayout(row);
    const Kiv::Math::Vector2 screen = C::getScreenSize();
    const uint32_t size = glyphSize(screen.x, screen.y);
    C::LayoutBox* column = nullptr;
    for (uint32_t button = 0; button < kButtonCount; ++button) {
        // Button 11 starts the second column; 106 buttons make ten columns, the last with 7.
        if (button % kGlyphsPerColumn == 0) {
            if (column)
                column->addStretch(1, 0);
            column = C::LayoutBox::createVertical();
            if (!column)
                return;
            row->addLayout(column, C::Alignment(0));
        }
        auto* glyph = new Kiv::UI::InputDeviceButtonImage();
        // The flag leaves the glyph's lifetime to its parent, so no pointer is kept here.
        static_cast<C::Node*>(glyph)->setFlag(C::kNodeOwnedByParent, true);
        glyph->setColor(kOpaqueWhite);
        glyph->mMinWidth = size;
        glyph->setFixedHeight(size);
        glyph->setGamepadButton(button);
        column->addNode(glyph);
        // The input system's button names.
        glyph->mKeyLabel.setText(Kiv::Base::WString(Kiv::Input::getKeyName(button)), true);
    }
    row->addStretch(1, 0);
}

} // namespace Kiv::Solvane
