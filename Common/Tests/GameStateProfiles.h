/*
 * Builds complete GameStateRecord values from a handful of counts. makeProfile fills the level
 * itself, then uses fillRun and fillLifetime for the host and again, with peerShape's smaller
 * statistics, for guests and co-op players. Values are computed from loop indices and a salt, with
 * no random draws, so the same shape gives the same record each time.
 */
#pragma once
// Game states shaped like real save slots, for the record tests and the save
// benchmark: statistics in several contexts, rooms, guests, co-op players
// with lifetimes, upgrades and narrative facts.
#include "Common/Models/GameStateRecord.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Kiv::Solvane::Testing {

// Tests fill this with a plain brace list, so the order of the fields matters: {3, 2, 2, 1} means
// 3 attributes, 2 contexts, 2 rooms and 1 guest, and the fields left out keep their defaults.
struct ProfileShape {
    // Statistics of the host's run and lifetime, and of the others'.
    uint32_t mAttributes = kAttributeCount;
    uint32_t mContexts = 3;
    uint32_t mRooms = 24;
    uint32_t mGuests = 4;
    uint32_t mCoop = 4;
    uint32_t mUpgrades = 64;
    uint32_t mFacts = 64;
    uint32_t mEnhancements = 8;
    uint32_t mArtifacts = 12;
    uint32_t mPeerAttributes = 32;
};

// The shape of a guest's or co-op player's records.
inline ProfileShape peerShape(ProfileShape shape)
{
    // Only ever lowers the count: a shape with 3 attributes keeps 3, although the limit for peers
    // is 32.
    shape.mAttributes = std::min(shape.mAttributes, shape.mPeerAttributes);
    return shape;
}

inline void fillStats(AttributeSet& stats, const ProfileShape& shape, uint32_t salt)
{
    // The first context always has key 0. The others multiply by an odd constant and wrap at 32
    // bits, so keys within one attribute differ but need not come in ascending order. Attribute 2
    // in context 1 gets the value 3.5.
    for (uint32_t id = 0; id < shape.mAttributes; ++id)
        for (uint32_t context = 0; context < shape.mContexts; ++context)
            stats.setValue(id, context == 0 ? 0 : 0x9e3779b9u * (id + context + salt), float(id + context) + 0.5f);
}

// The salt tells the owners apart: 1 for the host, from 10 for guests and from 20 for co-op
// players, which stay distinct for up to ten guests.
inline void fillRun(PlayerRunRecord& run, const ProfileShape& shape, uint32_t salt)
{
    run.mHero = 0xd0000000u + salt;
    run.mPlayerHealth = 87.5f;
    run.mPlayerMaxHealth = 120.0f;
    fillStats(run.mStats, shape, salt);
    for (uint32_t i = 0; i < shape.mEnhancements; ++i) {
        EnhancementRecord* enhancement = run.mEnhancements.add();
        enhancement->mBuffSymbol = 0x81000000u + i;
        enhancement->mEnhancementSymbol = 0x42000000u + i * 17;
        enhancement->mLevel = int32_t(i % 4);
        enhancement->mAux = int32_t(i);
    }
}

inline void fillLifetime(MetaRecord& lifetime, const ProfileShape& shape, uint32_t salt)
{
    lifetime.mFtue = 7;
    // Shifted by 1000, so that a lifetime's context keys differ from those of the same player's
    // run.
    fillStats(lifetime.mStats, shape, salt + 1000);
    for (uint32_t i = 0; i < FactsRecord::kBitBytes; ++i)
        lifetime.mNarrative.mBits[i] = uint8_t(0x11 * (i + 1));
    for (uint32_t i = 0; i < shape.mFacts; ++i) {
        // Values start at -3, so negative numbers are covered as soon as there is one fact.
        lifetime.mNarrative.addFact(0xf0000000u + i, int32_t(i) - 3, 0.0f);
        lifetime.mNarrative.addNumericFact(0x70000000u + i, 0.0f, float(i) * 0.25f);
        lifetime.mNarrative.addActiveInteraction(0xa0000000u + i);
        lifetime.mNarrative.addCompletedInteraction(0xb0000000u + i);
    }
    lifetime.mArtifact.mArtifactSymbol = 0xd91d7c30u;
    lifetime.mArtifact.mLevel = 2;
    lifetime.mArtifact.mAux = 5;
    for (uint32_t i = 0; i < shape.mArtifacts; ++i)
        lifetime.mArtifactInventory.add(0x10000000u * (i % 16) + i / 16 + salt, uint8_t(i + 1));
    for (uint32_t i = 0; i < shape.mUpgrades; ++i)
        lifetime.mUpgrades.add(0xc0000000u + i * 3, int32_t(i % 4));
}

inline GameStateRecord makeProfile(const ProfileShape& shape = ProfileShape())
{
    GameStateRecord state;
    RunRecord& level = state.mLevel;
    level.mCurrentChapter = 2;
    level.mCurrentRoom = 5;
    level.mCurrentRoomSequenceIndex = 5;
    level.mRoomSequenceSymbol = 0xe1234567u;
    level.mRoomState = 3;
    level.mSlainEnemyPos = {12.5f, -3.25f, 0.0f};
    level.mLevelName = "Rooftops_Chapter2";
    level.mHasActivated = 0x5;
    for (uint32_t i = 0; i < shape.mRooms; ++i) {
        level.mRooms.add(0x80000000u + i * 7919);
        RoomRecord* room = level.mRoomSequenceElements.add();
        room->mRoomId = int32_t(i);
        room->mRoomType = int32_t(i % 5);
        room->mEncounterOverride = 0xfeed0000u + i;
    }
    fillRun(state.mRun, shape, 1);
    fillLifetime(state.mLifetime, shape, 1);
    for (uint32_t i = 0; i < shape.mGuests; ++i) {
        RunIdRecord guest;
        guest.mUuid = "guest-" + std::to_string(i);
        fillRun(guest.mRun, peerShape(shape), 10 + i);
        // The map key repeats the id inside the record. The two must agree, and the co-op map
        // below follows the same rule with its hash.
        state.mGuests.emplace(guest.mUuid, guest);
    }
    for (uint32_t i = 0; i < shape.mCoop; ++i) {
        RunHashRecord player;
        player.mHash = 0x90000000u + i * 0x01000193u;
        player.mValid = 1;
        fillRun(player.mRun, peerShape(shape), 20 + i);
        fillLifetime(player.mLifetime, peerShape(shape), 20 + i);
        state.mCoop.emplace(player.mHash, player);
    }
    return state;
}

} // namespace Kiv::Solvane::Testing
