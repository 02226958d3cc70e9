#pragma once
// The heroes' dash ability ("Mobility_001_Dash"): a short invulnerable move
// towards the aimed point, its values read from the ability's data record
// when the ability is set up.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class TimelineContext;
}

namespace Kiv::Solvane::Dash {

constexpr const char* kName = "Mobility_001_Dash";
constexpr uint32_t kDisableDash = Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisableDash");
static_assert(kDisableDash == 0x8e1361e5);
// Script variables that hold where the dash started and ended.
constexpr uint32_t kStartPositionVariable = 0x0b7ca449;
constexpr uint32_t kEndPositionVariable = 0xcc505898;

// The dash's fields in its data record, a "MobilityVariables" record.
namespace DataLayout {
constexpr uint32_t kDistance = 4;     // f32
constexpr uint32_t kDuration = 8;     // f32 seconds
constexpr uint32_t kStartVolume = 12; // f32
constexpr uint32_t kEndVolume = 16;   // f32
constexpr uint32_t kStartSound = 24;  // text: FMOD event path
constexpr uint32_t kEndSound = 32;    // text
} // namespace DataLayout

struct Data {
    float mDistance = 0.0f;
    float mDuration = 0.0f;
    const char* mpStartSound = nullptr;
    float mStartVolume = 1.0f;
    const char* mpEndSound = nullptr;
    float mEndVolume = 1.0f;
};

// The values of the ability's data record; the defaults above without one
// or with a record of another type.
Data readData(const Kiv::Gameplay::CAbility* ability);

// How long the dash keeps a second dash from starting: 0.1 s less than the
// dash, never below 0 (a negative time would mean the buff's own, unlimited
// one and would block the dash for good).
float disableTime(float duration);
// start + u x distance, u the direction from start to target (the unit x
// vector when the two nearly coincide).
Kiv::Math::Vector3 endPoint(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& target, float distance);
// The activation test: false while the owner carries the disabling buff.
bool canActivate(Kiv::Gameplay::CAbility* ability, uint32_t force);
// Whether the dash follows the plain path (hub game modes).
bool usesHubPath(Kiv::Gameplay::TimelineContext& context);
// The builder, with the data already read.
void build(Kiv::Gameplay::CAbility* ability, const Data& data);

} // namespace Kiv::Solvane::Dash
