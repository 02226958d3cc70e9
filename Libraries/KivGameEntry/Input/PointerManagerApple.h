#pragma once
// The platform's pointer device: installs the touch callback that the game
// view calls with every touch set, and removes it again when destroyed.
// One exists at a time.
#include "KivGameEntry/Input/PointerManager.h"

namespace Kiv::Input {

class PointerManagerApple : public PointerManager {
public:
    PointerManagerApple();
    ~PointerManagerApple() override;

private:
    static void onTouches(const PlatformTouch* touches, uint32_t count, float scale);
};

} // namespace Kiv::Input
