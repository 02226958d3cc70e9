#pragma once
// A page of every game-controller button glyph, each labelled with the
// button's name, in columns of 11 from left to right; glyphs are a ninth
// of the smaller screen side. Built in code (no layout file, no handlers)
// as the content of a pushed screen that brings no view of its own.
// Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Solvane {

class ControllerGlyphGallery : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kButtonCount = 106;
    static constexpr uint32_t kGlyphsPerColumn = 11;
    static constexpr uint32_t kScreenFraction = 9;

    ControllerGlyphGallery();
    ~ControllerGlyphGallery() override = default;

    // The glyph side for a screen: floor(min(height / 9, width / 9)).
    static uint32_t glyphSize(float width, float height);

    // The creator's object; null until it is set.
    void* mpOwner = nullptr;
};

} // namespace Kiv::Solvane
