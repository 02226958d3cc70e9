/*
 * Keeps a free camera's matrices and frustum in step with its position, rotation and lens by
 * rebuilding them lazily. The setters store a value and raise a dirty bit; the getters for
 * matrices, frustum and axes run the rebuild first, so several changes in a row cost one rebuild,
 * paid by the first reader. Once per frame the update lets the enabled controllers move the
 * camera, rebuilds, and fills the render camera, whose callback binds the lights. The rebuild has
 * a fixed order, since the frustum takes its axes from the inverse of the view matrix.
 */
#include "KivGameplay/Client/Presentation/CCamera3D.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Projection.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Lighting/LightManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

uint32_t CCamera3D::sTypeIndex = kNoTypeIndex;

namespace {

constexpr float kDegreesToRadians = 0.017453294f;
// The light groups the free camera draws with.
constexpr uint16_t kCameraLightGroups = 2;

const Kiv::Math::Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct Quaternion {
    float x, y, z, w;
};

// Hamilton product: the result applies b first, then a. The order matters, since swapping the
// arguments gives a different rotation.
Quaternion multiply(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Kiv::Math::Vector3 row(const Kiv::Math::Matrix4& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }

} // namespace

// The identities are placeholders: mFlags starts with kDirty set, so the first getter or update
// replaces them.
CCamera3D::CCamera3D() : mViewMatrix(kIdentity), mCameraToWorld(kIdentity), mProjection(kIdentity)
{
    mFrustum.init();
}

CCamera3D::~CCamera3D() = default;

uint32_t CCamera3D::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CCamera3D>(registry, "CCamera3D", kDefaultCapacity);
    registry.setHandler(4, &CCamera3D::update, false);
    return index;
}

void CCamera3D::setPosition(const Kiv::Math::Vector3& position)
{
    mPosition = position;
    mFlags |= kDirty;
}

Kiv::Math::Vector3 CCamera3D::getRotationDegrees() const
{
    const float scale = 180.0f / std::numbers::pi_v<float>;
    return {mRotation.x * scale, mRotation.y * scale, mRotation.z * scale};
}

// The angles are stored in radians without being reduced, so 450 degrees reads back as about 450,
// not 90.
void CCamera3D::setRotationDegrees(const Kiv::Math::Vector3& degrees)
{
    mRotation = {degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians};
    mFlags |= kDirty;
}

void CCamera3D::setFieldOfView(float degrees)
{
    mFieldOfView = degrees;
    mFlags |= kDirty;
}

void CCamera3D::setAspectRatio(float aspect)
{
    // A zero-height view would give c / 0 in the projection.
    if (!(aspect > 0.0f)) {
        KIV_LOG(Kiv::Base::kLogWarning, "CCamera3D: aspect ratio %g refused; keeping %g", double(aspect),
                double(mAspectRatio));
        return;
    }
    if (aspect != mAspectRatio) {
        mAspectRatio = aspect;
        mFlags |= kDirty;
    }
}

// The one place that clears kDirty. The near and far planes have no setter here, so code that
// writes them, or any other input member directly, must raise the bit itself or the old matrices
// stay in use.
void CCamera3D::updateMatrices()
{
    if (!(mFlags & kDirty))
        return;
    // Half angles, as a unit quaternion needs: 90 degrees about X gives x = w = sin 45 = 0.7071.
    const Quaternion qx{std::sin(mRotation.x * 0.5f), 0.0f, 0.0f, std::cos(mRotation.x * 0.5f)};
    const Quaternion qy{0.0f, std::sin(mRotation.y * 0.5f), 0.0f, std::cos(mRotation.y * 0.5f)};
    const Quaternion qz{0.0f, 0.0f, std::sin(mRotation.z * 0.5f), std::cos(mRotation.z * 0.5f)};
    // Read from the right: X turns first, then Y, then Z.
    const Quaternion q = multiply(multiply(qz, qy), qx);

    // Row r is the image of axis r.
    Kiv::Math::Matrix4 rotation = kIdentity;
    rotation.m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    rotation.m[1] = 2.0f * (q.x * q.y + q.z * q.w);
    rotation.m[2] = 2.0f * (q.x * q.z - q.y * q.w);
    rotation.m[4] = 2.0f * (q.x * q.y - q.z * q.w);
    rotation.m[5] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    rotation.m[6] = 2.0f * (q.y * q.z + q.x * q.w);
    rotation.m[8] = 2.0f * (q.x * q.z + q.y * q.w);
    rotation.m[9] = 2.0f * (q.y * q.z - q.x * q.w);
    rotation.m[10] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    Kiv::Math::Matrix4 translation = kIdentity;
    translation.m[12] = -mPosition.x;
    translation.m[13] = -mPosition.y;
    translation.m[14] = -mPosition.z;

    // The translation comes first, so the world is moved to put the camera at the origin and then
    // turned about it. The rotation therefore takes world axes to view axes; the camera's own axes
    // in the world come from the inverse.
    Kiv::Math::Matrix4::multiply(mViewMatrix, translation, rotation);
    Kiv::Math::Matrix4::inverse(mCameraToWorld, mViewMatrix);

    // tan((pi - fov) / 2) equals 1 / tan(fov / 2): 90 degrees gives 1, and the default 35 degrees
    // gives about 3.17. A narrower field of view gives a larger scale.
    const float c = std::tan((std::numbers::pi_v<float> - mFieldOfView * std::numbers::pi_v<float> / 180.0f) / 2.0f);
    const float n = mNearPlane;
    const float f = mFarPlane;
    mProjection = Kiv::Math::Matrix4{};
    mProjection.m[0] = c / mAspectRatio;
    mProjection.m[5] = c;
    // Maps view depth to -1 at the near plane and 1 at the far plane after the divide by w = -z.
    // With n = 1.5 and f = 500, m[10] is about -1.006 and m[14] about -3.009, so z = -1.5 gives
    // (1.509 - 3.009) / 1.5 = -1. Equal planes would divide by zero.
    mProjection.m[10] = (f + n) / (n - f);
    mProjection.m[11] = -1.0f;
    mProjection.m[14] = 2.0f * n * f / (n - f);

    // The camera looks down its negative Z axis, so row 2 of camera-to-world points backwards and
    // the target lies one unit the other way.
    const Kiv::Math::Vector3 back = row(mCameraToWorld, 2);
    const Kiv::Math::Vector3 target{mPosition.x - back.x, mPosition.y - back.y, mPosition.z - back.z};
    mFrustum.setPerspective(mPosition, target, row(mCameraToWorld, 1), mNearPlane, mFarPlane, mAspectRatio,
                            mFieldOfView);
    mFlags &= uint8_t(~kDirty);
}

Kiv::Math::Matrix4 CCamera3D::getViewMatrix()
{
    updateMatrices();
    return mViewMatrix;
}

Kiv::Math::Matrix4 CCamera3D::getCameraToWorldMatrix()
{
    updateMatrices();
    return mCameraToWorld;
}

Kiv::Math::Matrix4 CCamera3D::getProjectionMatrix()
{
    updateMatrices();
    return mProjection;
}

// The reference is to the member itself, so its contents change with a later rebuild; copy it to
// keep one frame's frustum.
const Kiv::Math::Frustum& CCamera3D::getFrustum()
{
    updateMatrices();
    return mFrustum;
}

Kiv::Math::Vector3 CCamera3D::getForward()
{
    updateMatrices();
    return mFrustum.mForward;
}

Kiv::Math::Vector3 CCamera3D::getRight()
{
    updateMatrices();
    return mFrustum.mRight;
}

Kiv::Math::Vector3 CCamera3D::getUp()
{
    updateMatrices();
    return mFrustum.mUp;
}

bool CCamera3D::screenToWorld(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& screenPoint, uint32_t width,
                              uint32_t height)
{
    updateMatrices();
    return Kiv::Math::screenToWorld(out, screenPoint, mViewMatrix, mProjection, width, height);
}

bool CCamera3D::worldToScreen(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& worldPoint, uint32_t width,
                              uint32_t height)
{
    updateMatrices();
    return Kiv::Math::worldToScreen(out, worldPoint, mViewMatrix, mProjection, width, height);
}

void CCamera3D::pickGroundPoint(Kiv::Math::Vector3& point, float angles[2], float& distance)
{
    updateMatrices();
    const Kiv::Math::Vector3 p = mPosition;
    Kiv::Math::Vector3 d = mFrustum.mForward;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0.0f)
        d = {d.x / length, d.y / length, d.z / length};
    // The ground: normal (0, 1, 0) through the origin.
    const float w = d.y;
    // Solves p.y + t * d.y = 0. From height 10 with d = (0, -0.6, -0.8), t = 10 / 0.6 = 16.67 and
    // the hit is (0, 0, -13.33). A nearly level view gets -1, which sends it to the fallback below
    // instead of dividing by almost zero.
    const float t = std::fabs(w) >= 1e-6f ? -p.y / w : -1.0f;
    if (std::fabs(w) >= 1e-6f && t >= 0.0f) {
        point = {p.x + d.x * t, p.y + d.y * t, p.z + d.z * t};
        distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * t;
    } else {
        // Reads the caller's distance, which must therefore hold a usable value on entry.
        point = {p.x + d.x * distance, p.y + d.y * distance, p.z + d.z * distance};
    }
    const float toDegrees = 180.0f / std::numbers::pi_v<float>;
    angles[0] = std::atan2(-d.y, -d.z) * toDegrees;
    angles[1] = std::atan2(-d.x, -d.y) * toDegrees;
}

// A null controller is ignored. The controller keeps the enabled state it arrives with, and
// activate is not called here.
void CCamera3D::addController(std::unique_ptr<CameraController> controller)
{
    if (!controller)
        return;
    controller->mpOwner = this;
    mControllers.push_back(std::move(controller));
}

void CCamera3D::setControllersEnabled(const CameraController* excluded, bool enabled)
{
    const uint8_t wanted = enabled ? 1 : 0;
    for (const std::unique_ptr<CameraController>& controller : mControllers) {
        if (controller.get() == excluded || controller->mbEnabled == wanted)
            continue;
        // Set before the callback, so activate and deactivate already see the new state. Neither
        // may add a controller to this camera, since growing the vector would break the loop.
        controller->mbEnabled = wanted;
        if (enabled)
            controller->activate();
        else
            controller->deactivate();
    }
}

void CCamera3D::update(Component* component)
{
    auto* camera = static_cast<CCamera3D*>(component);
    const float delta = getFrameDelta();
    // Controllers run before the rebuild so that their moves show in this frame's matrices, not
    // the next one's.
    for (const std::unique_ptr<CameraController>& controller : camera->mControllers)
        if (controller->mbEnabled)
            controller->update(delta);
    camera->updateMatrices();

    Kiv::Rasterizer::RenderCamera& render = camera->mRenderCamera;
    std::copy(std::begin(camera->mViewMatrix.m), std::end(camera->mViewMatrix.m), render.mView);
    Kiv::Math::Matrix4 inverse;
    Kiv::Math::Matrix4::inverse(inverse, camera->mViewMatrix);
    std::copy(std::begin(inverse.m), std::end(inverse.m), render.mInverseView);
    std::copy(std::begin(camera->mProjection.m), std::end(camera->mProjection.m), render.mProjection);
    // The matrices are copied but the frustum is passed by address, so the camera must outlive any
    // use of it through the render camera.
    render.mpFrustum = &camera->mFrustum;
    render.setRenderCallback(&CCamera3D::renderCallback);
    CFacingOverride::setCameraDirection(camera->mFrustum.mForward);
}

bool CCamera3D::renderCallback(Kiv::Rasterizer::RenderCamera* camera, void*)
{
    if (!camera)
        return false;
    Kiv::Rasterizer::bindLightParams(kCameraLightGroups, Kiv::Rasterizer::getGlobalShaderParams(),
                                     camera->getViewMatrix());
    return true;
}

} // namespace Kiv::Gameplay
