#pragma once
// The display configuration the client opens its view with: filled by the
// client settings (initDisplayConfig, then loadDisplayConfig) and applied by
// the display controller.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct DisplayConfig {
    std::string title;
    // Not 0: a titled, resizable window; 0: a plain one.
    uint32_t windowStyle = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The interface's design resolution; 0 x 0 for none (the canvas is the
    // window).
    uint32_t designWidth = 0;
    uint32_t designHeight = 0;
    // 0 after initialisation, 1 once loaded.
    uint32_t displayFlag = 0;
    uint32_t marginLeft = 0;
    uint32_t marginTop = 0;
    uint32_t marginRight = 0;
    uint32_t marginBottom = 0;
    // The application's content scale.
    float scale = 0.0f;
    bool fullscreen = false;
};

} // namespace Kiv::Solvane
