#pragma once
// The client side of a flex-hex run choice: the icons of the offered flex
// and hex side by side over the choice actor, and below them up to four
// portraits of the players voting for it, both groups on the screen's
// "plaques-top" layer and moved every frame to where the camera sees the
// actor. Built by the first usable offer; the votes are read every frame
// from the flex-hex manager. Frame thread only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
}
namespace Kiv::UI {
class Image;
}

namespace Kiv::Gameplay {

class GameWorldView;

class CFlexHexChoiceClient : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kPortraits = 4;
    static constexpr const char* kHudAtlas = "build://HudImages.atlas";
    static constexpr const char* kEmptyPortrait = "whiteSquare";
    static constexpr const char* kFallbackPortrait = "portrait_zev";

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t key, ...);

    CFlexHexChoiceClient() = default;
    // Removes both groups with what they hold.
    ~CFlexHexChoiceClient() override;
    CFlexHexChoiceClient(const CFlexHexChoiceClient&) = delete;
    CFlexHexChoiceClient& operator=(const CFlexHexChoiceClient&) = delete;

    // The offer (flex and hex definition ids): refreshes the view, and
    // builds the nodes once both ids are set and a view and the layer exist.
    void onInitChoice(uint32_t flexId, uint32_t hexId);
    void updateFrame();
    // The portraits of this choice's voters, in the manager's order.
    void updateVoters();

    GameWorldView* mpGameView = nullptr;
    Kiv::Composite::LayoutNode* mpChoiceGroup = nullptr;
    Kiv::UI::Image* mpFlexIcon = nullptr;
    Kiv::UI::Image* mpHexIcon = nullptr;
    Kiv::Composite::LayoutNode* mpVoterGroup = nullptr;
    Kiv::UI::Image* mpVoterPortraits[kPortraits] = {};
    bool mbBuilt = false;
};

} // namespace Kiv::Gameplay
