#pragma once
// The light view, projection and culling volume of a shadow-casting light:
// spot lights by their cone, box lights by their scaled transform, and
// directional lights fitted to a region and snapped to whole shadow-map
// texels. Matrices are column-major and multiply column vectors; columns
// 0 to 2 are the X, Y, Z axes and column 3 the translation. Stateless.
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Math/Frustum.h"

#include <cstdint>

namespace Kiv::Gameplay {

// What a shadowing technique renders a light's casters with.
struct LightShadowDescriptor {
    // Kinds of the culling volume.
    enum : int32_t {
        kVolumePerspective = 0,
        kVolumeBox = 1,
        kVolumeNone = 2,
    };

    Kiv::Math::Matrix4 mView;
    Kiv::Math::Matrix4 mProjection;
    int32_t mVolumeKind = kVolumeNone;
    Kiv::Math::Frustum mVolume;
    // Two floats handed to the variance map; the fits leave them alone.
    float mVsmParams[2] = {0.0f, 0.0f};

    // The culling volume, or null when it has none.
    const Kiv::Math::Frustum* volume() const { return mVolumeKind == kVolumeNone ? nullptr : &mVolume; }
};

// Orthographic extents in light-space units.
struct ShadowExtents {
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mTop = 0.0f;
    float mBottom = 0.0f;
    float mNear = 0.0f;
    float mFar = 0.0f;
};

namespace ShadowProjection {

// A spot light looking along its -Z axis: view = inverse(light), a square
// perspective projection of the field of view (degrees), and with a volume
// requested its perspective frustum.
void makeSpot(const Kiv::Math::Matrix4& light, Kiv::Math::Matrix4& outView, Kiv::Math::Matrix4& outProjection,
              Kiv::Math::Frustum* outVolume, float fovDegrees, float nearZ, float farZ);

// A box light: the light's axis lengths are the box (X and Y full widths,
// Z the depth); the view has the scale removed.
void makeBox(const Kiv::Math::Matrix4& light, Kiv::Math::Matrix4& outView, Kiv::Math::Matrix4& outProjection,
             Kiv::Math::Frustum* outVolume);

// A directional light fitted to eight corner points (the bounds box's
// corners when corners is null), stabilised: the extents are square, as
// wide as the points' diagonal whatever the direction, and snapped to whole
// texels of a map of resolution texels. A direction shorter than 1e-2 (or
// not finite) counts as UNIT_X. Answers outVolume, the oriented box.
const Kiv::Math::Frustum& fitDirectional(int32_t resolution, const Kiv::Math::Vector3& boundsMin,
                                         const Kiv::Math::Vector3& boundsMax, const Kiv::Math::Vector3* corners,
                                         const Kiv::Math::Vector3& direction, Kiv::Math::Matrix4& outView,
                                         ShadowExtents& outExtents, Kiv::Math::Frustum& outVolume);

// Fits the rotation's axes to the points: the light-space ranges, snapped
// to texels of the first-to-last point diagonal over the resolution (and
// with stabilise, X and Y widened to that diagonal first). When the texel
// is not a positive finite size the plain ranges are kept. outFitted is the
// rotation moved to the centre of the ranges, outView its inverse.
void fitToPoints(const Kiv::Math::Matrix4& rotation, const Kiv::Math::Vector3* points, int32_t count,
                 int32_t resolution, Kiv::Math::Matrix4& outFitted, Kiv::Math::Matrix4& outView, bool stabilise,
                 ShadowExtents& outExtents);

} // namespace ShadowProjection

} // namespace Kiv::Gameplay
