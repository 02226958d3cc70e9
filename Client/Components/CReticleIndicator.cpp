/*
 * Builds and drives a reticle out of two child components, a mesh and an animation. The
 * constructor creates the children and compiles the tint blocks, load gives the children their
 * assets, and the remaining calls forward to whichever child is there. Children are looked up on
 * each call and not cached, so a missing one turns its calls into no-ops.
 */
#include "Client/Components/CReticleIndicator.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include <cstring>

namespace Kiv::Solvane {

uint32_t CReticleIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

namespace R = Kiv::Rasterizer;
using Kiv::Gameplay::CAnimation;
using Kiv::Gameplay::CMesh;

// The tints, 0-255 per channel: blue and red.
constexpr float kTints[CReticleIndicator::kTintCount][3] = {{0.0f, 80.0f, 225.0f}, {208.0f, 0.0f, 0.0f}};

// The parameter table is only a workspace: it is compiled into a block and destroyed before
// returning. The caller owns the block, and gets null if no table could be created.
R::ShaderParamBlock* buildTint(const float* colour)
{
    R::ShaderParamTable* table = R::ShaderParamTable::create();
    if (!table)
        return nullptr;
    table->setValueByName(0, colour, 3, true, "u_indicator_color");
    R::ShaderParamBlock* block = table->compile();
    R::ShaderParamTable::destroy(&table);
    return block;
}

} // namespace

// Clears the old layer bits before setting the new ones, leaving the other flags as they were. The
// layer is masked to its 7 bits so that a large value can't spill into neighbouring flags: 130
// would land on layer 2.
void setMeshRenderLayer(CMesh& mesh, uint32_t layer)
{
    constexpr uint32_t kLayerBits = R::GeometryItem::kLayerMask << R::GeometryItem::kLayerShift;
    mesh.mFlags = (mesh.mFlags & ~kLayerBits) | (layer & R::GeometryItem::kLayerMask) << R::GeometryItem::kLayerShift;
}

void CReticleIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CReticleIndicator>(*registry, "CReticleIndicator", 16);
}

CReticleIndicator::CReticleIndicator()
{
    Kiv::Gameplay::createComponent(this, CMesh::sTypeIndex);
    // The mesh child is created first, so it is already in place when the animation attaches.
    Kiv::Gameplay::Component* made = Kiv::Gameplay::createComponent(this, CAnimation::sTypeIndex);
    if (auto* clip = Kiv::Gameplay::componentAs<CAnimation>(made))
        clip->attach();
    for (uint32_t i = 0; i < kTintCount; ++i)
        mpTints[i] = buildTint(kTints[i]);
}

CReticleIndicator::~CReticleIndicator()
{
    for (R::ShaderParamBlock*& block : mpTints) {
        // A tint that failed to build is null and has nothing to free. For the others, release has
        // to come before delete, since it works on the live block.
        if (!block)
            continue;
        block->release();
        delete block;
        block = nullptr;
    }
}

CMesh* CReticleIndicator::mesh() const { return Kiv::Gameplay::findChild<CMesh>(this); }

CAnimation* CReticleIndicator::animation() const { return Kiv::Gameplay::findChild<CAnimation>(this); }

void CReticleIndicator::load(const char* meshName, const char* skeletonName, const char* clipName)
{
    CMesh* drawn = mesh();
    if (drawn && meshName) {
        drawn->setMesh(meshName);
        setMeshRenderLayer(*drawn, kRenderLayer);
    }
    CAnimation* clip = animation();
    // The skeleton and the clip are set as a pair, so giving only one of them leaves the animation
    // unchanged. The mesh is handled separately and can be loaded without either.
    if (clip && skeletonName && clipName)
        clip->setClip(skeletonName, clipName);
}

bool CReticleIndicator::hasClip() const
{
    CAnimation* clip = animation();
    return clip && clip->mpClip;
}

void CReticleIndicator::playClip()
{
    // hasClip has already found the animation child, so the second lookup needs no null check.
    if (hasClip())
        animation()->play(0, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

void CReticleIndicator::show()
{
    if (CMesh* drawn = mesh())
        drawn->show();
}

void CReticleIndicator::hide()
{
    if (CMesh* drawn = mesh())
        drawn->hide();
}

void CReticleIndicator::setWorldTransform(const float* matrix)
{
    if (!matrix)
        return;
    // The matrix is kept even when there is no mesh to receive it; a null matrix changes neither
    // copy.
    std::memcpy(mWorldTransform, matrix, sizeof mWorldTransform);
    if (CMesh* drawn = mesh())
        drawn->setTransform(matrix);
}

} // namespace Kiv::Solvane
