#pragma once
// Plays a camera animation once on a free camera (CCamera3D): it takes the
// camera over (the camera's other controllers are switched off), reads the
// keyframes each frame as an orbit position, a look rotation and a field of
// view, blends in from where the camera was, and hands the camera back
// once the last keyframe has passed. Keyframes added while it plays run
// after the current last one.
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/CameraKeyframe.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Kiv::Gameplay {

class CCamera3D;

class CameraKeyframeController : public CameraController {
public:
    static constexpr uint32_t kId = Kiv::Base::hashLookup2(std::string_view("KFRMCTRL", 8), 0x12345678u);
    // A first keyframe without a distance starts from this distance.
    static constexpr float kDefaultDistance = 10.0f;

    CameraKeyframeController();

    // The camera's controller of this class, made and added when it has
    // none.
    static CameraKeyframeController* findOrCreate(CCamera3D& camera);
    // Appends copies of the records, their times after the current last
    // keyframe's.
    void addKeyframes(const CameraKeyframe* keyframes, uint32_t count);
    void update(float deltaSeconds) override;

    CCamera3D* camera() const;
    bool isPlaying() const { return mbPlaying != 0; }

    std::vector<CameraKeyframe> mKeyframes;
    uint8_t mbPlaying = 0;
    float mElapsed = 0.0f;
    float mBlendInTime = 0.0f;
    CameraKeyframe mBase;
    Kiv::Math::Vector3 mStartPosition{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mStartRotation{0.0f, 0.0f, 0.0f}; // degrees
    float mStartFieldOfView = 0.0f;

private:
    void begin(CCamera3D& camera);
    void evaluate(CCamera3D& camera);
    // Where a keyframe puts the camera, with the evaluated offset, angles
    // and distance.
    Kiv::Math::Vector3 orbitPoint(CameraKeyframe& record, const CameraKeyframe& evaluated, CCamera3D& camera) const;
};

} // namespace Kiv::Gameplay
