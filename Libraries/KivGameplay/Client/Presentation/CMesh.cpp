/*
 * Keeps one mesh findable by the renderer by mirroring its box and flags into the scene registry.
 * The constructor inserts an entry with a default box; setMesh binds geometry and registers the
 * component as observer, and onMeshState computes the real box when loading ends. From then on
 * setTransform refreshes the box, while the flag setters go through changeFlags and setSceneFlags
 * to sendFlags.
 */
#include "KivGameplay/Client/Presentation/CMesh.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

uint32_t CMesh::sTypeIndex = kNoTypeIndex;

namespace {

// The registry wants centre and half extents: an axis running from 2 to 6 becomes centre 4 and
// half extent 2.
VolumeBox toVolume(const BoundsBox& box)
{
    const Kiv::Math::Vector3& lo = box.mMinimum;
    const Kiv::Math::Vector3& hi = box.mMaximum;
    return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f},
            {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f}};
}

Kiv::Rasterizer::FrameListener* staticEngine() { return Kiv::Rasterizer::getStaticMeshEngine(); }
Kiv::Rasterizer::FrameListener* skinnedEngine() { return Kiv::Rasterizer::getSkinnedMeshEngine(); }

} // namespace

uint32_t CMesh::registerClass(ComponentRegistry& registry)
{
    return registerComponentClass<CMesh>(registry, "CMesh", kDefaultCapacity);
}

CMesh::CMesh()
{
    mFlags = kInitialRenderWord;
    // The render word and engine are set before the insert, because the geometry engine reads both
    // through the item pointer handed over there.
    mpEngine = staticEngine();
    if (VolumeHandlePool* scene = getVolumeHandlePool())
        mEntry = scene->insert(toVolume(mBounds), uint16_t(mSceneFlags),
                               static_cast<Kiv::Rasterizer::GeometryItem*>(this));
}

CMesh::~CMesh()
{
    // The entry goes first, so no pass can find the mesh while its geometry is being released.
    if (mEntry != kNoEntry) {
        if (VolumeHandlePool* scene = getVolumeHandlePool())
            scene->remove(mEntry);
        mEntry = kNoEntry;
    }
    // Listening ends before the release, so no state change can reach a half-destroyed component.
    mGeometry.removeObserver(this);
    if (mGeometry.hasMesh())
        Kiv::Rasterizer::releaseMesh(mGeometry);
    mGeometry.freeOverrides();
}

void CMesh::setMesh(const char* name)
{
    if (!name)
        return;
    mGeometry.removeObserver(this);
    Kiv::Rasterizer::acquireMesh(mGeometry, name, this);
}

void CMesh::setTransform(const float* matrix)
{
    // The comparison is bytewise, so 0.0 and -0.0 count as different; that costs only an extra
    // bounds update.
    if (!matrix || std::memcmp(matrix, mTransform, sizeof mTransform) == 0)
        return;
    std::memcpy(mTransform, matrix, sizeof mTransform);
    if (mGeometry.hasMesh())
        updateBounds();
}

void CMesh::updateBounds()
{
    const float* local = mGeometry.getBounds();
    if (!local)
        return;
    const float* lo = local;
    const float* hi = local + 3;
    float out[6];
    for (int j = 0; j < 3; ++j) {
        // Each axis starts at the translation and adds the smaller and larger product per row,
        // which keeps the box ordered under negative scale. With factor -2, translation 10 and a
        // local range of 1 to 3, the products are -2 and -6, giving 4 to 8.
        float minimum = mTransform[12 + j];
        float maximum = mTransform[12 + j];
        for (int i = 0; i < 3; ++i) {
            const float a = mTransform[i * 4 + j] * lo[i];
            const float b = mTransform[i * 4 + j] * hi[i];
            minimum += std::min(a, b);
            maximum += std::max(a, b);
        }
        out[j] = minimum;
        out[3 + j] = maximum;
    }
    mBounds = {{out[0], out[1], out[2]}, {out[3], out[4], out[5]}};
    ++mBoundsUpdates;
    if (mEntry == kNoEntry)
        return;
    if (VolumeHandlePool* scene = getVolumeHandlePool()) {
        const VolumeBox box = toVolume(mBounds);
        scene->update(mEntry, &box, nullptr);
    }
}

void CMesh::onMeshState(uint32_t state)
{
    if (state != Kiv::Rasterizer::kMeshLoaded)
        return;
    mGeometry.remakeOverrides();
    // A transform set during loading was only stored, so the world box is first worked out here.
    updateBounds();
}

void CMesh::sendFlags(uint32_t flags)
{
    if (mEntry == kNoEntry)
        return;
    if (VolumeHandlePool* scene = getVolumeHandlePool()) {
        const uint16_t mask = uint16_t(flags);
        scene->update(mEntry, nullptr, &mask);
    }
}

// Clearing comes before setting, which lets a setter swap exclusive bits: setSkinned(true) on
// flags 257 clears 24 and sets 16, giving 273.
void CMesh::changeFlags(uint32_t clear, uint32_t set) { setSceneFlags((mSceneFlags & ~clear) | set); }

void CMesh::setSceneFlags(uint32_t flags)
{
    mSceneFlags = flags;
    if (!mbHidden)
        sendFlags(mSceneFlags);
}

void CMesh::setSkinned(bool skinned)
{
    mpEngine = skinned ? skinnedEngine() : staticEngine();
    changeFlags(kSceneStatic | kSceneSkinned, skinned ? kSceneSkinned : kSceneStatic);
}

void CMesh::setStatic(bool isStatic)
{
    // Unlike setSkinned, this swaps the scene bits only and leaves mpEngine alone.
    changeFlags(kSceneStatic | kSceneSkinned, isStatic ? kSceneStatic : kSceneSkinned);
}

void CMesh::setCastsShadows(bool casts) { changeFlags(kSceneCastsShadows, casts ? kSceneCastsShadows : 0); }

void CMesh::setReflective(bool reflective) { changeFlags(kSceneReflective, reflective ? kSceneReflective : 0); }

void CMesh::setDepthReading(bool reads)
{
    changeFlags(kSceneMainPass | kSceneReadsDepth, reads ? kSceneReadsDepth : kSceneMainPass);
}

void CMesh::setExcludedFromSsao(bool excluded)
{
    changeFlags(kSceneWithAmbientOcclusion | kSceneWithoutAmbientOcclusion,
                excluded ? kSceneWithoutAmbientOcclusion : kSceneWithAmbientOcclusion);
}

bool CMesh::usesDepthBuffer() const { return mGeometry.mpEntry && mGeometry.mpEntry->usesDepthBuffer(); }

void CMesh::setParameters(Kiv::Rasterizer::ShaderParamBlock* block)
{
    if (!mGeometry.hasMesh())
        return;
    mGeometry.freeOverrides();
    mGeometry.setParameterOverrides(block);
}

void CMesh::hide()
{
    mbHidden = 1;
    // The zero goes straight to the entry and not into mSceneFlags, so show still has the flags to
    // restore.
    sendFlags(0);
}

void CMesh::show()
{
    mbHidden = 0;
    sendFlags(mSceneFlags);
}

} // namespace Kiv::Gameplay
