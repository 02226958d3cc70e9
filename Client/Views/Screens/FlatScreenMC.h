#pragma once
// A front-end screen in its least form: a flat view of its own colour and
// its analytics screen name, published as "clientevent_AnalyticsScreenEnter"
// when it is made and "clientevent_AnalyticsScreenClosed" when it goes (no
// name publishes nothing). Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class FlatScreenMC : public Kiv::UI::ScreenModelController {
public:
    FlatScreenMC(uint32_t colour, const char* analyticsName);
    ~FlatScreenMC() override;

    const char* analyticsName() const { return mpAnalyticsName; }
    // The view node, or null.
    Kiv::Composite::LayoutNode* viewNode() const;

private:
    const char* mpAnalyticsName;
};

// The screens' analytics events on the client bus.
void publishScreenEnter(const char* screenName);
void publishScreenClosed(const char* screenName);

} // namespace Kiv::Solvane
