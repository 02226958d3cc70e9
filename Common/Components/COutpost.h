#pragma once
// An outpost of a level: its "Outpost" entry and the capture points placed
// for it.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class COutpost : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Appends the capture point; the list grows to the larger of twice its
    // capacity and one more than its count.
    void addCapturePoint(Kiv::Gameplay::WeakTarget* capturePoint);

    const void* mpDefinition = nullptr;
    std::vector<Kiv::Gameplay::WeakHandle> mCapturePoints;
};

} // namespace Kiv::Solvane
