#pragma once
// One clip on one skinned mesh, for simple animated props (the aim and
// reticle indicators): the caller names a skeleton and a clip once, then
// starts the clip with explicit playback settings. No slots, no cross-fade,
// no chaining. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivRasterizer/Animation/AnimClipList.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CMesh;
class ComponentRegistry;

class CAnimation : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;

    // Registers the type and its phase-4 handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4: advances the clip list by the frame delta.
    static void update(Component* component);

    CAnimation();
    // Removes the instance and releases the clip and the skeleton.
    ~CAnimation() override;

    // Binds the parent when it is a CMesh, else the first CMesh among the
    // parent's children; without one the clip still advances.
    void attach();
    void detach();
    void onDetached() override { detach(); }

    // Acquires the skeleton (for the component and its list) and the clip.
    void setClip(const char* skeletonName, const char* clipName);
    // Replaces the playing instance by a new one of the clip: play mode 1
    // loops; the time starts at the fraction of the clip's duration.
    void play(uint32_t playMode, float speed, float weight, float startTrim, float endTrim, float startFraction);

    CMesh* mpMesh = nullptr;
    Kiv::Rasterizer::AnimClipList mList;
    Kiv::Rasterizer::AnimSkeleton* mpSkeleton = nullptr;
    Kiv::Rasterizer::AnimClipResource* mpClip = nullptr;
    Kiv::Rasterizer::AnimClipInstance* mpInstance = nullptr;
};

} // namespace Kiv::Gameplay
