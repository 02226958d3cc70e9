#pragma once
// Named script variables: the process's registry of variables (their value
// type and whether changes go to the peers), the modification requests of
// the five scopes (ability, actor, buff, level, team) and the change of one
// variable in a variable table (BehaviorMemory's interface), which every
// peer applies.
//
// Operation codes: 0 removes the variable, 1 sets it, 2 adds to it; any
// other code acts as 1.
//
// Replication flags of a registration: 0 never replicated, 1 replicated
// when this process is the server, 2 replicated when it is not the server.
//
// Frame thread; the registry is filled at start-up and only read afterwards.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;
class Component;

// A variable holding the name hash of a text. It has no addition: adding
// sets it.
using HashedString = Kiv::Base::HashedString;

namespace ScriptVariables {

constexpr uint8_t kOpRemove = 0;
constexpr uint8_t kOpSet = 1;
constexpr uint8_t kOpAdd = 2;

// The value types, as registered.
constexpr uint8_t kTypeInt = 0;
constexpr uint8_t kTypeUint64 = 1;
constexpr uint8_t kTypeFloat = 2;
constexpr uint8_t kTypeHashedString = 3;
constexpr uint8_t kTypeVec2 = 4;
constexpr uint8_t kTypeVec3 = 5;

constexpr uint8_t kReplicateNever = 0;
constexpr uint8_t kReplicateFromServer = 1;
constexpr uint8_t kReplicateFromClient = 2;

// replicationOf: the bit telling a registered variable from an unknown one,
// and the replicate bit.
constexpr uint16_t kRegistered = 0x100;
constexpr uint16_t kReplicateBit = 0x1;

// Inserts the FNV-1a hash of the name at its sorted place (no check for an
// entry of the same hash) and answers the hash.
uint32_t registerVariable(const char* name, uint8_t type, uint8_t replication);
// The same for a variable known only by its hash.
void registerVariableKey(uint32_t hash, uint8_t type, uint8_t replication);
// 0 for an unregistered hash; else kRegistered plus the replicate bit as the
// variable's flag and this process's role decide.
uint16_t replicationOf(uint32_t hash);
// The registered type of the hash; false when it is not registered.
bool typeOf(uint32_t hash, uint8_t* outType);
uint32_t registeredCount();
// True when no hash is registered twice.
bool registryIsUnique();
// Empties the registry (a game module taken down, and tests).
void clearRegistry();

// Requests. The ability and buff forms find the first CActor above the
// component and make no request without one; the actor form needs a CActor.
// The tag (the requesting context's owner id) travels with the action. A
// registered variable replicates as registered, an unregistered one as
// defaultReplicate says. Ability requests of hashed strings and vectors are
// always sent as sets.
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                           bool defaultReplicate);
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                           bool defaultReplicate);
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, float value, uint64_t tag,
                           bool defaultReplicate);
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                           bool defaultReplicate);
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                           uint64_t tag, bool defaultReplicate);
void modifyAbilityVariable(Component* ability, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                           uint64_t tag, bool defaultReplicate);

void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                         bool defaultReplicate);
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                         bool defaultReplicate);
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, float value, uint64_t tag,
                         bool defaultReplicate);
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                         bool defaultReplicate);
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                         uint64_t tag, bool defaultReplicate);
void modifyActorVariable(Component* actor, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                         uint64_t tag, bool defaultReplicate);

void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, int32_t value, uint64_t tag,
                        bool defaultReplicate);
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, uint64_t value, uint64_t tag,
                        bool defaultReplicate);
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, float value, uint64_t tag,
                        bool defaultReplicate);
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, HashedString value, uint64_t tag,
                        bool defaultReplicate);
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value,
                        uint64_t tag, bool defaultReplicate);
void modifyBuffVariable(Component* buff, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value,
                        uint64_t tag, bool defaultReplicate);

// Level and team variables replicate only when registered as replicated.
void modifyLevelVariable(uint8_t op, uint32_t hash, int32_t value);
void modifyLevelVariable(uint8_t op, uint32_t hash, uint64_t value);
void modifyLevelVariable(uint8_t op, uint32_t hash, float value);
void modifyLevelVariable(uint8_t op, uint32_t hash, HashedString value);
void modifyLevelVariable(uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value);
void modifyLevelVariable(uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value);

// Team requests of hashed strings and vectors are always sent as sets. A
// team request of a type other than Int needs a registered hash: without one
// it logs an error and makes no request.
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, int32_t value);
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, uint64_t value);
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, float value);
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, HashedString value);
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value);
void modifyTeamVariable(uint8_t team, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value);

// 1 when the table changed, else 0. Removing answers the table's answer.
// Adding a zero amount (Int, Uint64, Float, Vec3; not Vec2) changes nothing
// and creates no variable; a new variable takes the value whatever the
// operation; setting the value a variable already holds changes nothing.
// Integers wrap on overflow. A null table, or a full one that cannot take a
// new variable, changes nothing.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, int32_t value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, uint64_t value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, float value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, HashedString value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, const Kiv::Math::Vector2& value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, const Kiv::Math::Vector3& value);

} // namespace ScriptVariables

} // namespace Kiv::Gameplay
