/*
 * Keeps one renderer vision source per instance in step with its actor. init claims the source and
 * packs its context, index and mask into one word; the batch unpacks that word for each instance,
 * sends position and radius to the renderer and then starts the visibility work. The destructor
 * and a repeated init both give the source back through releaseSource, so an instance holds at
 * most one.
 */
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"

namespace Kiv::Gameplay {

namespace Fog = Kiv::Rasterizer::FogOfWar;

namespace {

constexpr uint32_t kContextBits = 0xfu;
constexpr uint32_t kSourceShift = 4;
constexpr uint32_t kSourceBits = 0x3ffu << kSourceShift;
constexpr uint32_t kMaskShift = 14;

} // namespace

uint32_t CFogOfWarRep::sTypeIndex = kNoTypeIndex;

uint32_t CFogOfWarRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CFogOfWarRep>(registry, "CFogOfWarRep", kDefaultCapacity);
    registry.setBatchHandler(3, &CFogOfWarRep::updateSources);
    return index;
}

CFogOfWarRep::~CFogOfWarRep() { releaseSource(); }

int32_t CFogOfWarRep::contextIndex() const
{
    // Bit 3 is the sign of the 4-bit field: 0xf reads as 15 - 16 = -1, while 0x7 stays 7.
    const int32_t bits = int32_t(mPacked & kContextBits);
    return bits & 0x8 ? bits - 0x10 : bits;
}

int32_t CFogOfWarRep::sourceIndex() const
{
    // Bit 9 is the sign here: 0x3ff reads as 1023 - 1024 = -1, so valid indices run from 0 to 511.
    const int32_t bits = int32_t((mPacked & kSourceBits) >> kSourceShift);
    return bits & 0x200 ? bits - 0x400 : bits;
}

void CFogOfWarRep::releaseSource()
{
    // All ten source bits set means that no source is held, which makes a repeated call harmless.
    if ((mPacked & kSourceBits) == kSourceBits)
        return;
    // Needs the context the source was claimed in, so init must call this before it overwrites the
    // context bits.
    Fog::removeSource(contextIndex(), sourceIndex());
    mPacked |= kSourceBits;
}

void CFogOfWarRep::init(int32_t context, CActor* actor, float radius)
{
    // A second init would otherwise leave its first source claimed for good.
    releaseSource();
    // The source bits kept here are all ones after the release, so the early return below leaves
    // the source at -1.
    mPacked = (uint32_t(context) & kContextBits) | (mPacked & kSourceBits) | (0xffu << kMaskShift);
    mpActor = actor;
    mRadius = radius;
    if (context & 0x8)
        return;
    const int32_t source = Fog::addSource(int32_t(uint32_t(context) & kContextBits));
    // An answer of -1 packs to all ones again and so reads as unclaimed.
    mPacked = (mPacked & ~kSourceBits) | ((uint32_t(source) << kSourceShift) & kSourceBits);
}

float CFogOfWarRep::visionRadius() const
{
    // A radius of 0 or below passes the choice on to the attribute set.
    if (mRadius > 0.0f)
        return mRadius;
    // Looked up each time: an attribute set may go before its actor.
    if (const CAttributeSet* attributes = mpActor ? findChild<CAttributeSet>(mpActor) : nullptr)
        return attributes->getValue(CVisibility::kVisionRangeAttribute);
    return kDefaultRadius;
}

void CFogOfWarRep::updateSources(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || !type)
        return;
    for (uint32_t i = 0; i < usedCount; ++i) {
        const auto* rep = static_cast<const CFogOfWarRep*>(type->instanceAt(usedSlots[i]));
        // An instance whose source was never claimed has no slot to move.
        if (!rep->mpActor || rep->contextIndex() < 0 || rep->sourceIndex() < 0)
            continue;
        const Kiv::Math::Vector3 position = rep->mpActor->getPosition();
        Fog::setSource(rep->contextIndex(), rep->sourceIndex(), position.x, position.z, int32_t(rep->sourceMask()),
                       true, rep->visionRadius());
    }
    Fog::computeVisibility();
}

} // namespace Kiv::Gameplay
