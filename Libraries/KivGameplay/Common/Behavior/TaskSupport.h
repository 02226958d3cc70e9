#pragma once
// Helpers the leaf tasks share: memory entries holding actors and points,
// the visibility rule of target selection and the health fraction.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;
class CActor;
class WeakHandle;

namespace TaskSupport {

constexpr float kMaxFloat = 3.4028235e38f;
// rand() scaled to [0, 1): 2^-31, and to a full turn in radians.
constexpr float kRandUnit = 4.6566128730773926e-10f;
constexpr float kRandRadians = 2.9258362e-9f;

// The live actor remembered under the key. A stale handle in the entry is
// cleared in place. Null when the entry is missing or the actor is gone;
// outFound (when given) tells whether the entry exists.
CActor* recallActor(BehaviorMemory& memory, uint32_t key, bool* outFound = nullptr);
// Writes the handle under the key (creating the entry); false when the
// memory has no room.
bool rememberHandle(BehaviorMemory& memory, uint32_t key, const WeakHandle& handle);
// The three floats remembered under the key; false when there is no entry.
bool recallPoint(BehaviorMemory& memory, uint32_t key, Kiv::Math::Vector3* out);
bool rememberPoint(BehaviorMemory& memory, uint32_t key, const Kiv::Math::Vector3& point);

// How well a candidate's visibility to an observer is known.
enum class Sight : uint8_t {
    Visible,    // its CVisibility has the observer's channel
    NotVisible, // its CVisibility lacks the observer's channel
    Unverified, // it has no CVisibility
};

// The candidate's CVisibility against the observer's channel. An observer
// without a CVisibility of its own sees every candidate that has one.
Sight sightOf(CActor* candidate, CActor* observer);

// Attribute 0 divided by attribute 1 of the actor's CAttributeSet (0 for a
// maximum of 0 or less); false when it has none.
bool healthFraction(CActor* actor, float* out);

// Whether the actor's CBuffSet holds an active buff with the id (false
// without a buff set).
bool hasBuff(CActor* actor, uint32_t buffId);

} // namespace TaskSupport

} // namespace Kiv::Gameplay
