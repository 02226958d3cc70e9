/*
 * Turns stick input and screen points into world vectors, and copies artifact and power records
 * from design data into summaries. The two summary readers share textOr() and localizedKey(), so a
 * missing text ends as an empty string and not as a null pointer. No function here keeps state of
 * its own: the pools, the device info and the view's camera are read again on each call.
 */
#include "Client/Helpers/SharedHelpers.h"

#include "Common/Actions/AbilitySlots.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Node/WorldTransform.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Solvane {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr int32_t kClientPool = 0;

// The power tags that name a slot category, with the category.
struct CategoryTag {
    uint32_t mTag;
    uint32_t mCategory;
};
constexpr CategoryTag kCategoryTags[] = {{62, 2}, {63, 0}, {64, 1}, {67, 3}};

// Callers hash the result or assign it to a std::string, and neither can take a null pointer.
const char* textOr(const DesignRecord& record, uint32_t offset)
{
    const char* text = record.readText(offset);
    return text ? text : "";
}

Kiv::Base::WString localizedKey(const DesignRecord& record, uint32_t offset)
{
    return Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(textOr(record, offset)));
}

} // namespace

Kiv::Math::Vector3 rotateByCameraHeading(const Kiv::Gameplay::CameraState& camera, float x, float z)
{
    // The heading is in degrees and rotateXZ() takes radians: a yaw of 90 becomes about 1.5708 and
    // turns the input (0, 1) into (-1, 0, 0).
    return rotateXZ({x, 0.0f, z}, camera.mAngles.y * kDegreesToRadians);
}

Kiv::Math::Vector3 rotateXZ(const Kiv::Math::Vector3& vector, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {vector.x * c - vector.z * s, 0.0f, vector.z * c + vector.x * s};
}

bool projectScreenPointToGround(Kiv::Math::Vector3& point, Kiv::Gameplay::GameWorldView& view, float screenX,
                                float screenY)
{
    // resolve() clears a stale handle.
    auto* camera = dynamic_cast<Kiv::Gameplay::Camera*>(view.mCamera.resolve());
    if (!camera)
        return false;
    const Kiv::Composite::WorldTransform& world = view.getWorldTransform();
    // The camera gets the point relative to the view's own corner: with the view at (100, 50), the
    // screen point (300, 250) becomes (200, 200).
    const Kiv::Math::Vector3 local{screenX - world.mTopLeft.x, screenY - world.mTopLeft.y, 0.0f};
    const Kiv::Math::Vector2 size = view.getSize();
    Kiv::Math::Vector3 p{};
    if (!camera->screenToWorld(p, local, uint32_t(size.x), uint32_t(size.y)))
        return false;
    const Kiv::Math::Matrix4 toWorld = camera->getCameraToWorldMatrix();
    // Elements 12 to 14 are the matrix's translation, which is the camera's position and the start
    // of the ray.
    const Kiv::Math::Vector3 e{toWorld.m[12], toWorld.m[13], toWorld.m[14]};
    Kiv::Math::Vector3 d{p.x - e.x, p.y - e.y, p.z - e.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated comparison so that a NaN length is refused too; a zero length would
    // divide by zero below.
    if (!(length > 0.0f))
        return false;
    d = {d.x / length, d.y / length, d.z / length};
    // The ground: normal (0, 1, 0) through the origin.
    const float facing = d.y;
    // d has length 1 here, so facing runs from -1 to 1 and a value near 0 means a ray almost
    // parallel to the ground. The negated form also refuses NaN.
    if (!(std::fabs(facing) >= 1e-6f))
        return false;
    // Solves e.y + t * d.y = 0. From height 10 with d.y = -0.5, t is 20 and the ground lies ahead;
    // with d.y = 0.5, t is -20 and the point would be behind the camera.
    const float t = -e.y / facing;
    if (!(t >= 0.0f))
        return false;
    point = {e.x + t * d.x, e.y + t * d.y, e.z + t * d.z};
    return true;
}

bool findArtifactSummary(uint32_t idHash, ArtifactSummary& out)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return false;
    const auto* const* entries =
        static_cast<const void* const*>(pools->find(kClientPool, kArtifactSummaryListSymbol, nullptr));
    if (!entries)
        return false;
    // A null entry ends the list. An entry without a name, or one whose record is not found, is
    // passed over and the search goes on.
    for (; *entries; ++entries) {
        const char* name = static_cast<const char* const*>(*entries)[0];
        if (!name)
            continue;
        const DesignRecord artifact(pools->find(kClientPool, Kiv::Base::hashFnv1a(name), nullptr),
                                    ArtifactSummaryLayout::kSize);
        if (!artifact.isValid())
            continue;
        const char* id = textOr(artifact, ArtifactSummaryLayout::kId);
        if (!*id && idHash != 0)
            continue;
        // An empty id counts as 0 instead of being hashed, which lets a search for 0 match an
        // artifact without an id.
        if ((*id ? Kiv::Base::hashFnv1a(id) : 0u) != idHash)
            continue;
        // The first match ends the search, and out is written from here on, so a failed search
        // leaves it untouched.
        out.mTitle = localizedKey(artifact, ArtifactSummaryLayout::kTitleKey);
        out.mDescription = localizedKey(artifact, ArtifactSummaryLayout::kDescriptionKey);
        out.mId = id;
        out.mBuffName = textOr(artifact, ArtifactSummaryLayout::kBuffName);
        out.mIconName = textOr(artifact, ArtifactSummaryLayout::kIconName);
        return true;
    }
    return false;
}

void addPowerSummary(const void* powerDefinition, PowerSummaryMap& map)
{
    const DesignRecord power(powerDefinition, PowerSummaryLayout::kSize);
    if (!power.isValid())
        return;
    uint32_t category = kPowerCategoryNone;
    const uint32_t tags = power.listCount(PowerSummaryLayout::kTags);
    for (uint32_t i = 0; i < tags; ++i) {
        const uint32_t tag = DesignRecord(power.listAt(PowerSummaryLayout::kTags, i), 4).readU32(0);
        // There is no break, so a later tag overwrites an earlier one: the tags 62 and then 64
        // give category 2 and then 1.
        for (const CategoryTag& entry : kCategoryTags)
            if (entry.mTag == tag)
                category = entry.mCategory;
    }
    // Checked before the summary is built, so a power whose category is taken costs no text
    // lookups. The first power added for a category stays.
    if (map.count(category))
        return;
    PowerSummary summary;
    summary.mTitle = localizedKey(power, PowerSummaryLayout::kTitleKey);
    summary.mDescription = localizedKey(power, PowerSummaryLayout::kDescriptionKey);
    summary.mName = textOr(power, PowerSummaryLayout::kName);
    summary.mIconName = textOr(power, PowerSummaryLayout::kIconName);
    summary.mBuffName = textOr(power, PowerSummaryLayout::kBuffName);
    // Copies the 8 bytes as they are, without assuming that the record is aligned for a uint64_t.
    std::memcpy(&summary.mValue, power.data() + PowerSummaryLayout::kValue, sizeof summary.mValue);
    summary.mCategory = category;
    map.emplace(category, std::move(summary));
}

std::string controllerName(int32_t index)
{
    // The prefix takes 11 characters, the longest int32_t another 11 and the terminator 1: 23 of
    // the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "Controller:%d", index);
    return name;
}

std::string getTitleId()
{
    const char* id = Kiv::Base::gDeviceInfo.mTitleId;
    // The length is bounded by the field's size, so an id that fills the field without a
    // terminator is not read past its end.
    return std::string(id, strnlen(id, sizeof Kiv::Base::gDeviceInfo.mTitleId));
}

} // namespace Kiv::Solvane
