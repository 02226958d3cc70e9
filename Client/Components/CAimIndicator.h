#pragma once
// The aiming aid of one ability of the locally controlled hero: a child of
// the ability that owns one reticle, chooses the reticle's mesh and clip
// from the ability's aim shape (1 circle, 2 line, 3 cone; the clip file
// names the size) and keeps it 0.6 above the hero every frame (phase 4).
// The indicators start hidden; nothing in the game shows them yet. Frame
// thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
struct AbilityDefinition;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CReticleIndicator;

// The shapes of an ability's aim indicator.
enum AimIndicatorShape : int32_t {
    kAimIndicatorNone = 0,
    kAimIndicatorCircle = 1,
    kAimIndicatorLine = 2,
    kAimIndicatorCone = 3,
};

// A size in tenths of a world unit on a grid of half units: 5 x
// truncate(2 x clamp(value, low, high) + 0.5). A NaN value clamps to high.
int32_t aimSizeCode(float value, float low, float high);
// The cone's spread in degrees: the angle clamped to [10, 180] (NaN gives
// 180), snapped to the nearest of 10, 20, 30, 40, 45, 60, 75, 90, 135 and
// 180; of two equally near the smaller.
int32_t snapConeSpread(float angle);

// The files of a reticle: its mesh, skeleton and clip (names of at most 255
// bytes). False, every name empty, for a shape without a reticle.
struct ReticleFiles {
    static constexpr size_t kNameSize = 256;
    char mMesh[kNameSize] = {};
    char mSkeleton[kNameSize] = {};
    char mClip[kNameSize] = {};
};
bool reticleFilesFor(int32_t shape, float width, float angle, float radius, float range, ReticleFiles& out);

class CAimIndicator : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    static constexpr float kHeight = 0.6f;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 4: the reticle over the hero while the hero lives.
    static void update(Kiv::Gameplay::Component* component);

    // Makes the reticle child (none when its pool is full).
    CAimIndicator();

    // Follows the hero, takes the ability's definition, loads the reticle of
    // its aim shape, shows the reticle's mesh and starts its clip when one
    // was found. A shape other than 1 to 3 loads nothing.
    void setUp(Kiv::Gameplay::CActor* hero, Kiv::Gameplay::CAbility* ability);
    // Shows (non-zero) or hides the reticle's mesh; false, doing nothing,
    // without a reticle or a mesh.
    bool setVisible(int32_t visible);
    CReticleIndicator* reticle() const;

    const Kiv::Gameplay::AbilityDefinition* mpAbilityDefinition = nullptr;
    Kiv::Gameplay::WeakHandle mHero;
    float mHeight = kHeight;
};

} // namespace Kiv::Solvane
