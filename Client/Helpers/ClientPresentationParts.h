#pragma once
// The game's small client presentation components that the actor
// decorators add: each holds what the decorators hand it and nothing more
// yet; the presentation that reads them builds on these fields.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {

class CAnimGraph;
class ComponentRegistry;
class GameWorldView;

// The game's delegate of an actor's representation.
class CFenActorRepDelegate : public Component {
public:
    static uint32_t sTypeIndex;
};

// The client transform of an actor that other representations attach to.
class CClientTransformation : public Component {
public:
    static uint32_t sTypeIndex;
};

// The platform-family icon of a plaque.
class CPlatformFamilyPlaqueIcon : public Component {
public:
    static uint32_t sTypeIndex;
    void setIconMode(uint32_t mode) { mIconMode = mode; }
    uint32_t mIconMode = 0;
};

// The presentation of a capture point: its definition record, the view its
// plaque projects through and the layer it joins.
class CCapturePointRep : public Component {
public:
    static uint32_t sTypeIndex;
    void setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer);
    const void* mpDefinition = nullptr;
    GameWorldView* mpView = nullptr;
    Kiv::Composite::Node* mpLayer = nullptr;
};

// The client side of a flex-hex run choice.
class CFlexHexChoiceClient : public Component {
public:
    static uint32_t sTypeIndex;
};

// Registers the six classes (after the engine's client components).
void registerClientPresentationParts(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
