#pragma once
// Our stand-in for UIKit's impact feedback generator. Like every UIKit
// object it belongs to the main thread; each impact is written to the haptic
// recorder together with the thread that triggered it.
#include <cstdint>

namespace Kiv::Platform {

enum UIImpactFeedbackStyle : int32_t {
    kImpactLight = 0,
    kImpactMedium = 1,
    kImpactHeavy = 2,
};

class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style) : mStyle(style) {}

    void impactOccurred();

private:
    UIImpactFeedbackStyle mStyle;
};

} // namespace Kiv::Platform
