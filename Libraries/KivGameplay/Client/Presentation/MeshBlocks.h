#pragma once
// The client blocks that shake, hide, show and configure an actor's mesh.
// A show never reveals the mesh of an actor this client may not see.
#include "KivGameplay/Client/Presentation/ClientBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>

namespace Kiv::Gameplay {

class AB_ShakeMesh : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0x1899530e;
    void onRun(TimelineContext& context) override;
    ShakeMeshParams mParams; // duration, amplitude, frequency
};

// Run shows (visible bit set) or hides the owner actor's mesh; with the
// restore bit the end of the ability sets the opposite state. An interrupted
// ability does not end, so what run did stays.
class AB_HideMesh : public ClientTimelineElement {
public:
    static constexpr uint32_t kHash = 0x02574712;
    void onRun(TimelineContext& context) override;
    void onEnd(TimelineContext& context) override;
    HideMeshParams mParams; // mFirst: visible; mSecond: restore at the end
};

// Execute and begin set the visible bit's state on the bearer, end the
// opposite.
class BB_HideMesh : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x3b036877;
    void onExecute(EvalContext& context) override;
    void onBegin(EvalContext& context) override;
    void onEnd(EvalContext& context) override;
    HideMeshParams mParams; // mFirst: visible
};

// Pairs {apply bit, value bit}: bits 0 and 1 cast shadows, 2 and 3
// reflective, 4 and 5 excluded from ambient occlusion.
class BB_ConfigMesh : public ClientBuffBlock {
public:
    static constexpr uint32_t kHash = 0x267be00d;
    void onExecute(EvalContext& context) override;
    ConfigMeshParams mParams;
};

} // namespace Kiv::Gameplay
