#pragma once
// What a client may send to the server: one row per packet id. A packet
// without a row is dropped unread; a row names how it is checked and where
// it goes. Later game tables add their requests with addRow.
//
// A relayed packet goes on with exactly its row's size: an enciphered frame
// pads the packet with up to 7 bytes to whole cipher blocks, and anything
// longer than that padding is dropped ("long"). Its float fields must be
// numbers ("not-finite"): the other clients would place, aim or time things
// at NaN or infinity.
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kiv::Gameplay {

class ClientOriginPolicy {
public:
    enum class Rule : uint8_t {
        kHello,          // the first packet only
        kLeave,          // the peer leaves
        kPingEcho,       // answered to the sender, never relayed
        kServerOnly,     // for the dedicated server alone: accepted, not relayed
        kOwnSourceAt2,   // as kServerOnly; the actor at 2 is the sender's
        kOwnActorAt2,    // the actor at 2 is the sender's bound actor; relayed
        kOwnRequestAt2,  // the actor at 2 is the sender's bound actor; read here, never relayed
        kOwnRequestAt3,  // as kOwnRequestAt2 with the actor at 3 (after a one-byte field)
        kLevelVariable,  // a level variable (name at 2) the clients may change; relayed
        kTeamVariable,   // a team variable (name at 3) the clients may change; relayed
        kClientBuff,     // an apply-buff of an allowed buff (at 26) from the sender's actor (at 10) to a
                         // target (at 18) bearing the buff's required marker, its world id (at 2)
                         // inside the sender's id block or that of the same buff the target bears;
                         // relayed
        kOwnPlayerAt2,   // the player's UUID at 2 (37 bytes) is the sender's own; relayed
        kPlayerRequest,  // a joined player's request naming no actor (its own set-up); read here,
                         // never relayed
        kLeaderRequest,  // a request only the match's leader may make (the leader check answers);
                         // read here, never relayed
    };

    enum class Verdict : uint8_t {
        kDrop,
        kHello,
        kLeave,
        kPingEcho,
        kServerOnly, // accepted and not relayed; its reader is the dedicated server
        kRelay,      // handled here and relayed to the other peers
        kHandle,     // handled here only: a request whose answer the server sends itself
    };

    struct Decision {
        Verdict mVerdict;
        const char* mpReason;      // why a packet is dropped; null otherwise
        uint32_t mRelayLength = 0; // kRelay: the bytes to relay, the row's size
    };

    // Consecutive float fields of a packet: `count` values from offset `at`,
    // halves or 32-bit floats.
    struct FloatFields {
        uint8_t mAt;
        uint8_t mCount;
        bool mbHalves;
    };

    // The bytes a cipher block pads a packet to.
    static constexpr uint32_t kPadding = 8;

    // The rows of the engine's protocol.
    ClientOriginPolicy();

    // `size`: the registered size, the least length the packet must have;
    // `floats`: the float fields a relayed packet must hold numbers in.
    void addRow(uint16_t packetId, Rule rule, uint32_t size, std::initializer_list<FloatFields> floats = {});
    // A script variable (its name hash) that clients may change.
    void allowClientVariable(uint32_t nameHash) { mClientVariables.insert(nameHash); }

    // A buff that clients may apply from their own actor, only to targets
    // that bear `targetMarker` (a buff name hash).
    void allowClientBuff(uint32_t buff, uint32_t targetMarker) { mClientBuffs[buff] = targetMarker; }
    // Answers whether the actor (world id) bears the buff; the default looks
    // the actor up in the world.
    using BearsBuff = bool (*)(uint64_t actor, uint32_t buff);
    void setBearsBuff(BearsBuff test) { mpfnBearsBuff = test; }
    // Answers whether the actor bears an active buff of this definition
    // under this world id: a client that applies a buff its target already
    // bears reapplies that one and names it; the default looks in the world.
    using HoldsBuff = bool (*)(uint64_t actor, uint32_t buff, uint64_t buffId);
    void setHoldsBuff(HoldsBuff test) { mpfnHoldsBuff = test; }
    // Answers whether the joined player (its UUID) leads the match; without
    // a check nobody does, and every leader request is dropped.
    using IsLeader = bool (*)(void* context, const char* uuid);
    void setLeaderCheck(IsLeader test, void* context)
    {
        mpfnIsLeader = test;
        mpLeaderContext = context;
    }

    // The decision for a packet from a peer whose bound actor is `peerActor`
    // (0: none), whose world ids continue from `peerIdBlock` times 2^32
    // (0: it holds no block and may make no new buff) and whose hello named
    // it `peerUuid` (null or empty: unknown, it names no player).
    Decision decide(const uint8_t* packet, uint32_t length, uint64_t peerActor, uint32_t peerIdBlock = 0,
                    const char* peerUuid = nullptr) const;

    // The packet ids whose rows may answer kServerOnly, ascending.
    std::vector<uint16_t> serverOnlyIds() const;

private:
    struct Row {
        Rule mRule;
        uint32_t mSize;
        std::vector<FloatFields> mFloats;
    };

    // kRelay with the row's size, or the drop of a packet too long or
    // carrying a float that is not a number.
    static Decision relayed(const Row& row, const uint8_t* packet, uint32_t length);

    std::unordered_map<uint16_t, Row> mRows;
    std::unordered_set<uint32_t> mClientVariables;
    std::unordered_map<uint32_t, uint32_t> mClientBuffs;
    BearsBuff mpfnBearsBuff = nullptr;
    HoldsBuff mpfnHoldsBuff = nullptr;
    IsLeader mpfnIsLeader = nullptr;
    void* mpLeaderContext = nullptr;
};

} // namespace Kiv::Gameplay
