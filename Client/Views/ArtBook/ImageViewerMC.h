#pragma once
// The art-book image viewer in its least form: a flat view. Frame thread
// only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class ImageViewerMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff6a4a6au;

    ImageViewerMC() : FlatScreenMC(kColour, nullptr) {}
};

} // namespace Kiv::Solvane
