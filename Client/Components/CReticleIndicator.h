#pragma once
// The reticle an aim indicator draws: a mesh on render layer 15 with a
// one-clip skeleton animation, one clip file authored per size (the size is
// in the file's name). It has no handlers; its aim indicator loads, shows,
// hides and places it. Its two tint blocks ("u_indicator_color": blue and
// red) are built with it and freed with it; no block is handed to the mesh.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class ShaderParamBlock;
}

namespace Kiv::Gameplay {
class CAnimation;
class CMesh;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// Puts the mesh on the render layer (the 7-bit layer of its render word).
void setMeshRenderLayer(Kiv::Gameplay::CMesh& mesh, uint32_t layer);

class CReticleIndicator : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kRenderLayer = 15;
    static constexpr uint32_t kTintCount = 2;
    // The tint choice the reticle starts with (no block is selected by it).
    static constexpr int32_t kInitialTintChoice = 2;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();

    // Makes the mesh and the animation children (the animation driving the
    // mesh) and the two tint blocks. A full pool leaves that child out.
    CReticleIndicator();
    ~CReticleIndicator() override;
    CReticleIndicator(const CReticleIndicator&) = delete;
    CReticleIndicator& operator=(const CReticleIndicator&) = delete;

    // Binds the mesh (render layer 15) and names the skeleton and the clip;
    // a null name binds nothing of that kind.
    void load(const char* meshName, const char* skeletonName, const char* clipName);
    // Whether load found a clip to play (a clip runtime is running).
    bool hasClip() const;
    // Starts the clip from its start with the default play settings (mode
    // 0, speed and weight 1, no trims).
    void playClip();
    void show();
    void hide();
    // Keeps the matrix (16 floats, row vectors, translation in 12 to 14) and
    // hands it to the mesh, which ignores a matrix equal to its own.
    void setWorldTransform(const float* matrix);

    // The first mesh and animation child, or null.
    Kiv::Gameplay::CMesh* mesh() const;
    Kiv::Gameplay::CAnimation* animation() const;

    float mWorldTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Kiv::Rasterizer::ShaderParamBlock* mpTints[kTintCount] = {};
    int32_t mTintChoice = kInitialTintChoice;
};

} // namespace Kiv::Solvane
