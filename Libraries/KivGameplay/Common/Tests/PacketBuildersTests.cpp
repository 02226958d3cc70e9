// Every packet builder: id, size, each field at its offset, the bytes no
// field covers left zero, and the send rule.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Testing::RecordingPacketSink;
using Kiv::Testing::SentPacket;

// The top two bytes are zero, so this id goes onto the wire unchanged. Its other bytes all differ,
// so a swapped or shifted byte shows up in the comparison.
constexpr uint64_t kActor = 0x0000A1B2C3D4E5F6ull;
// The top two bytes are not part of a world id and never reach the wire.
constexpr uint64_t kActorWithJunk = 0xFFFF0102030405A6ull;
// kActorWithJunk with its top two bytes cleared: 0xFFFF0102030405A6 becomes 0x00000102030405A6.
// The actor field still takes 8 bytes in the packet, the last two of them zero.
constexpr uint64_t kActorWire = 0x00000102030405A6ull;
constexpr uint64_t kOther = 0x0000000000000777ull;
// Unlike an actor id this value uses its top bytes, so a builder that masked the header as if it
// were an actor would be caught.
constexpr uint64_t kHeader = 0x8877665544332211ull;
constexpr uint64_t kBig = 0x0123456789ABCDEFull;
// These components fit a half float exactly, so no rounding is involved wherever this vector is
// packed as halves.
const Vector3 kV1{1.0f, -2.0f, 0.5f};
// 70000 is above 65504, the largest finite half float, so fields packed as halves run into the
// conversion's overflow case. Fields packed as full floats must carry 70000 unchanged.
const Vector3 kV2{3.0f, 70000.0f, -0.25f};

// The expected packet, field by field.
class Expect {
public:
    // Takes the size and the id from the layout and starts with zeroed bytes. Whatever a row does
    // not set is therefore expected to be zero, which is how gaps and unused text space are
    // checked. The constructor is implicit, so a layout alone is enough where an Expect is wanted.
    Expect(const PacketLayout& layout) : mBytes(layout.mSize) { u16(0, layout.mId); }
    Expect& u8(size_t at, uint8_t v) { return put(at, &v, 1); }
    Expect& u16(size_t at, uint16_t v) { return le(at, v, 2); }
    // Signed values are passed as their unsigned bit pattern: -9 cast to uint32_t is 0xFFFFFFF7
    // and is stored as F7 FF FF FF.
    Expect& u32(size_t at, uint32_t v) { return le(at, v, 4); }
    Expect& u64(size_t at, uint64_t v) { return le(at, v, 8); }
    // Copies the float's bits instead of converting the value, so 1.0f is written as 0x3F800000
    // and the sign of a zero would survive.
    Expect& f32(size_t at, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(at, bits);
    }
    // Uses the library's own half conversion, so a row checks where a half is stored and which
    // value went in, not whether the conversion itself is right.
    Expect& half(size_t at, float v) { return u16(at, Kiv::Base::halfFromFloat(v)); }
    // Three halves take 6 bytes, so a field after a vector at 10 begins at 16.
    Expect& half3(size_t at, const Vector3& v) { return half(at, v.x).half(at + 2, v.y).half(at + 4, v.z); }
    // Three full floats take 12 bytes. The layouts use this form in some packets and halves in
    // others, so a row has to pick the one its packet has.
    Expect& vec3(size_t at, const Vector3& v) { return f32(at, v.x).f32(at + 4, v.y).f32(at + 8, v.z); }
    // Writes the characters without a terminator. The zeroed buffer supplies it, together with the
    // padding up to the end of the field.
    Expect& text(size_t at, const std::string& v) { return put(at, v.data(), v.size()); }
    const std::vector<uint8_t>& bytes() const { return mBytes; }

private:
    // Writes the low byte first whatever the machine's own order: 0xBEEF with width 2 becomes EF,
    // then BE. It returns the object so that calls can be chained.
    Expect& le(size_t at, uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            mBytes.at(at + i) = uint8_t(v >> (8 * i));
        return *this;
    }
    Expect& put(size_t at, const void* v, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            mBytes.at(at + i) = static_cast<const uint8_t*>(v)[i];
        return *this;
    }
    std::vector<uint8_t> mBytes;
};

// One builder with the call that exercises it and the bytes it must give. A new packet of fixed
// size needs just one more row in rows(), while packets of variable size have tests of their own.
struct Row {
    const char* builder;
    // Supplies the name, id and size that the sent packet is compared with.
    PacketLayout layout;
    // True when the builder takes an originator. The row's send function ignores its second
    // argument otherwise, and the packet must then go to the target both times.
    bool hasOriginator;
    // Binds the sample values, so the test loop has just the routing left to choose.
    std::function<void(int32_t target, int32_t originator)> send;
    Expect expected;
};

// The part shared by the three projectile builders. The values differ from one another, so two
// fields written in each other's place cannot cancel out.
ProjectileFields projectile()
{
    ProjectileFields f;
    f.mShotId = kBig;
    f.mOwner = kActor;
    f.mShooter = kOther;
    // Negative on purpose: the packet must hold the same 32 bits, 0xFFFFFFFB, which
    // projectileExpect() gets by casting -5 to unsigned.
    f.mDefinitionHash = -5;
    f.mLocatorHash = 0xABCDEF01u;
    f.mAbilityReference = 77;
    f.mDesignId = 88;
    for (uint8_t i = 0; i < 16; ++i)
        f.mExtra[i] = uint8_t(0xE0 + i);
    f.mFlags = 0x5A;
    f.mRadius = 1.5f;
    f.mHeight = 2.5f;
    f.mHeader = kHeader;
    return f;
}

// Fills in what the three projectile packets have in common. The ids sit at fixed offsets, but the
// rest begins at `at`, because the target before it differs in size: an 8-byte actor at 26 puts it
// at 34, and a position of three halves (6 bytes) puts it at 32.
Expect& projectileExpect(Expect& e, uint32_t at)
{
    e.u64(2, kBig).u64(10, kActor).u64(18, kOther).u32(at, uint32_t(-5)).u32(at + 4, 0xABCDEF01u).u32(at + 8, 77).u32(at + 12, 88);
    for (uint8_t i = 0; i < 16; ++i)
        e.u8(at + 16 + i, uint8_t(0xE0 + i));
    // The flags byte is the last shared one, at 34 + 32 = 66 or 32 + 32 = 64. Callers carry on
    // from the next byte, 67 or 65, with no padding to align the floats that follow.
    return e.u8(at + 32, 0x5A);
}

// Values for the long buff packet. The fields that ApplyBuffPicksItsForm changes one by one are
// non-zero here; with all of them zero the builder would send the shorter packet and the row in
// the table would fail.
ApplyBuffFields fullBuff()
{
    ApplyBuffFields f;
    f.mBuffId = kBig;
    f.mSource = kActor;
    f.mTarget = kOther;
    f.mDefinitionHash = 0x11223344u;
    f.mA = 0xA0A0A0A0u;
    f.mI = 0x1111u;
    f.mJ = 0x2222u;
    f.mF = 1.0f;
    f.mG = -2.0f;
    f.mH = 0.5f;
    f.mD = -3;
    f.mE = 4;
    f.mB = 3.0f;
    f.mC = -7;
    f.mHeader = kHeader;
    return f;
}

// Builds the table anew on each call. Expected bytes that need a loop or a helper are put together
// first, and the others are written in the row itself.
std::vector<Row> rows()
{
    // 76 bytes counting up from 1. None of them is zero, so a tail that was cut short would differ
    // from the zeroed expectation.
    const uint8_t damageTail[kReceiveDamageRecordTail] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                                           34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                                           49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                                                           64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76};
    // The tail starts right after the second float, at 22 + 4 = 26, and its byte i holds i + 1.
    Expect damage(Packets::kReceiveDamage);
    damage.u64(2, kActor).u64(10, kOther).f32(18, 1.25f).f32(22, -8.0f);
    for (uint8_t i = 0; i < kReceiveDamageRecordTail; ++i)
        damage.u8(26 + i, uint8_t(i + 1));
    // Four values, although the row that uses them passes a count of 2. The packet must then leave
    // out 0x30 and 0x40 and keep their places zero.
    const uint32_t shaderValues[4] = {0x10, 0x20, 0x30, 0x40};
    // 36 characters, written from offset 2 up to 37. The next field in the packets that have one
    // starts at 39, which leaves byte 38 as the terminating zero.
    const std::string uuid = "123e4567-e89b-12d3-a456-426614174000";
    const ProjectileFields shot = projectile();
    Expect atActor(Packets::kFireProjectileAtActor);
    // After the flags at 66 come three floats at 67, 71 and 75 and the header at 79. The target at
    // 26 is set here because the shared helper does not know its kind.
    projectileExpect(atActor, 34).u64(26, kOther).f32(67, 45.0f).f32(71, 1.5f).f32(75, 2.5f).u64(79, kHeader);
    Expect toLocation(Packets::kFireProjectileToLocation);
    // Without the extra float of the packet aimed at an actor, the radius follows the flags
    // directly at 65, and the header is at 73.
    projectileExpect(toLocation, 32).half3(26, kV1).f32(65, 1.5f).f32(69, 2.5f).u64(73, kHeader);
    Expect inDirection(Packets::kFireProjectileInDirection);
    // Has the same offsets as the packet sent to a location; just the id and the meaning of the
    // vector at 26 differ. The component of 70000 also takes this vector through the half float's
    // overflow.
    projectileExpect(inDirection, 32).half3(26, kV2).f32(65, 1.5f).f32(69, 2.5f).u64(73, kHeader);
    const ApplyBuffFields buff = fullBuff();
    const Vector2 v2{1.5f, -4.0f};

    using P = int32_t;
    // The lambdas run after this function has returned, so they capture locals by value; a
    // reference to uuid, shot or damageTail would dangle. Columns are the builder's name, its
    // layout, whether it takes an originator, the call and the expected bytes. Offsets are written
    // as numbers and not taken from the library, so a moved field shows up. Negative arguments are
    // expected as two's complement in the field's width: -1 in one byte is 0xFF, -3 is 0xFD, and
    // -300 in two bytes is 0xFED4.
    return {
        {"sendPeerLeft", Packets::kPeerLeft, false, [=](P t, P) { sendPeerLeft(t, uuid.c_str()); },
         Expect(Packets::kPeerLeft).text(2, uuid)},
        {"sendPeerSetActor", Packets::kPeerSetActor, false, [=](P t, P) { sendPeerSetActor(t, uuid.c_str(), kBig, 9); },
         Expect(Packets::kPeerSetActor).text(2, uuid).u64(39, kBig).u8(47, 9)},
        {"sendEmptyPacket5", Packets::kLeaveRequest, false, [](P t, P) { sendEmptyPacket5(t); },
         Expect(Packets::kLeaveRequest)},
        {"sendPlayerLeave", Packets::kPlayerLeave, false, [=](P t, P) { sendPlayerLeave(t, uuid.c_str(), kBig, 3); },
         Expect(Packets::kPlayerLeave).text(2, uuid).u64(39, kBig).u8(47, 3)},
        {"sendNetworkPing", Packets::kNetworkPing, false, [](P t, P) { sendNetworkPing(t, 12.5f); },
         Expect(Packets::kNetworkPing).f32(2, 12.5f)},
        {"sendActorCreate", Packets::kActorCreate, false,
         [](P t, P) { sendActorCreate(t, kActor, 0x01020304u, 0x05060708u, 0x090A0B0Cu, kV1, kV2, 0x81); },
         Expect(Packets::kActorCreate).u64(2, kActor).u32(10, 0x01020304u).u32(14, 0x05060708u).u32(18, 0x090A0B0Cu)
             .half3(22, kV1).half3(28, kV2).u8(34, 0x81)},
        {"sendActorDestroy", Packets::kActorDestroy, false, [](P t, P) { sendActorDestroy(t, kActorWithJunk); },
         Expect(Packets::kActorDestroy).u64(2, kActorWire)},
        {"sendActorSpawn", Packets::kActorSpawn, false, [](P t, P) { sendActorSpawn(t, kActor, kV1, kV2, 6); },
         Expect(Packets::kActorSpawn).u64(2, kActor).half3(10, kV1).half3(16, kV2).u8(22, 6)},
        {"sendHeroReady", Packets::kHeroReady, false, [](P t, P) { sendHeroReady(t, kActor); },
         Expect(Packets::kHeroReady).u64(2, kActor)},
        {"sendModifyVisibility", Packets::kModifyVisibility, false,
         [](P t, P) { sendModifyVisibility(t, kActor, kOther, 2); },
         Expect(Packets::kModifyVisibility).u64(2, kActor).u64(10, kOther).u8(18, 2)},
        {"sendModifyAttribute", Packets::kModifyAttribute, true,
         [](P t, P o) { sendModifyAttribute(t, kActor, -1, 7, 3, 2.5f, kHeader, o); },
         Expect(Packets::kModifyAttribute).u64(2, kActor).u8(10, 0xFF).u8(11, 7).u8(12, 3).f32(13, 2.5f).u64(17, kHeader)},
        {"sendPostReceiveDamage", Packets::kPostReceiveDamage, true,
         [](P t, P o) { sendPostReceiveDamage(t, kActor, kOther, 12.0f, kBig, o); },
         Expect(Packets::kPostReceiveDamage).u64(2, kActor).u64(10, kOther).f32(18, 12.0f).u64(22, kBig)},
        {"sendReceiveDamage", Packets::kReceiveDamage, false,
         [=](P t, P) { sendReceiveDamage(t, kActor, kOther, 1.25f, -8.0f, damageTail); }, damage},
        {"sendPostReceiveHeal", Packets::kPostReceiveHeal, false,
         [](P t, P) { sendPostReceiveHeal(t, kActor, kOther, 4.0f); },
         Expect(Packets::kPostReceiveHeal).u64(2, kActor).u64(10, kOther).f32(18, 4.0f)},
        {"sendSetUniformColor", Packets::kSetUniformColor, false,
         [](P t, P) { sendSetUniformColor(t, kActor, 1.0f, 0.5f, 0.25f); },
         Expect(Packets::kSetUniformColor).u64(2, kActor).half(10, 1.0f).half(12, 0.5f).half(14, 0.25f)},
        {"sendMoveTo", Packets::kMoveTo, false, [](P t, P) { sendMoveTo(t, kActor, kV1, kV2, 42); },
         Expect(Packets::kMoveTo).u64(2, kActor).half3(10, kV1).half3(16, kV2).u32(22, 42)},
        {"sendStopAt", Packets::kStopAt, false, [](P t, P) { sendStopAt(t, kActor, kV2, kV1, 43); },
         Expect(Packets::kStopAt).u64(2, kActor).half3(10, kV2).half3(16, kV1).u32(22, 43)},
        {"sendMoveToCorrection", Packets::kMoveToCorrection, false,
         [](P t, P) { sendMoveToCorrection(t, kActor, kV1, kV2); },
         Expect(Packets::kMoveToCorrection).u64(2, kActor).half3(10, kV1).half3(16, kV2)},
        {"sendAutoMoveTo", Packets::kAutoMoveTo, false,
         [](P t, P) { sendAutoMoveTo(t, kActor, kV2, kV1, kV2, 6.5f, 1, -2, kOther); },
         Expect(Packets::kAutoMoveTo).u64(2, kActor).half3(10, kV2).half3(16, kV1).half3(22, kV2).half(28, 6.5f)
             .u8(30, 1).u8(31, 0xFE).u64(32, kOther)},
        {"sendTeleport", Packets::kTeleport, false, [](P t, P) { sendTeleport(t, kActor, kV1, kV2, 0.75f); },
         Expect(Packets::kTeleport).u64(2, kActor).half3(10, kV1).half3(16, kV2).f32(22, 0.75f)},
        {"sendJump", Packets::kJump, false, [](P t, P) { sendJump(t, kActor, kV2, kV1, 9.0f); },
         Expect(Packets::kJump).u64(2, kActor).half3(10, kV2).half3(16, kV1).f32(22, 9.0f)},
        {"sendActorDie", Packets::kActorDie, false, [](P t, P) { sendActorDie(t, kActor, kOther, -9, 3.5f, kV2); },
         Expect(Packets::kActorDie).u64(2, kActor).u64(10, kOther).u32(18, uint32_t(-9)).f32(22, 3.5f).vec3(26, kV2)},
        {"sendActorRevive", Packets::kActorRevive, false, [](P t, P) { sendActorRevive(t, kActor, 1); },
         Expect(Packets::kActorRevive).u64(2, kActor).u8(10, 1)},
        {"sendSetInitialActorFlags", Packets::kSetInitialActorFlags, false,
         [](P t, P) { sendSetInitialActorFlags(t, kActor, kBig); },
         Expect(Packets::kSetInitialActorFlags).u64(2, kActor).u64(10, kBig)},
        {"sendSetTeam", Packets::kSetTeam, false, [](P t, P) { sendSetTeam(t, kActor, -1); },
         Expect(Packets::kSetTeam).u64(2, kActor).u8(10, 0xFF)},
        {"sendEnterVisibilityVolume", Packets::kEnterVisibilityVolume, false,
         [](P t, P) { sendEnterVisibilityVolume(t, kActor); }, Expect(Packets::kEnterVisibilityVolume).u64(2, kActor)},
        {"sendLeaveVisibilityVolume", Packets::kLeaveVisibilityVolume, false,
         [](P t, P) { sendLeaveVisibilityVolume(t, kActor); }, Expect(Packets::kLeaveVisibilityVolume).u64(2, kActor)},
        {"sendLockNavigation", Packets::kLockNavigation, true,
         [](P t, P o) { sendLockNavigation(t, kActor, -300, kHeader, 3, o); },
         Expect(Packets::kLockNavigation).u64(2, kActor).u16(10, uint16_t(-300)).u64(12, kHeader).u8(20, 3)},
        {"sendStateChanged", Packets::kStateChanged, false, [](P t, P) { sendStateChanged(t, kActor, 11, 22); },
         Expect(Packets::kStateChanged).u64(2, kActor).u32(10, 11).u32(14, 22)},
        {"sendActorDebugString", Packets::kActorDebugString, false,
         [](P t, P) { sendActorDebugString(t, kActor, "debug text", 1.5f); },
         Expect(Packets::kActorDebugString).u64(2, kActor).text(10, "debug text").f32(266, 1.5f)},
        {"sendShowFlyoutText", Packets::kShowFlyoutText, false,
         [](P t, P) { sendShowFlyoutText(t, kActor, kHeader, -150, 4); },
         Expect(Packets::kShowFlyoutText).u64(2, kActor).u64(10, kHeader).u32(18, uint32_t(-150)).u8(22, 4)},
        {"sendLevelCreate", Packets::kLevelCreate, false, [](P t, P) { sendLevelCreate(t, kBig, 5, 6); },
         Expect(Packets::kLevelCreate).u64(2, kBig).u32(10, 5).u32(14, 6)},
        {"sendSetLevelMeshShaderParam", Packets::kSetLevelMeshShaderParam, false,
         [=](P t, P) { sendSetLevelMeshShaderParam(t, 0xAAAA, 0xBBBB, shaderValues, 2); },
         Expect(Packets::kSetLevelMeshShaderParam).u32(2, 0xAAAA).u32(6, 0xBBBB).u32(10, 0x10).u32(14, 0x20)
             .u8(26, 2).u8(27, 255)},
        {"sendSetLevelMeshShaderParamSingle", Packets::kSetLevelMeshShaderParam, false,
         [](P t, P) { sendSetLevelMeshShaderParamSingle(t, 0xAAAA, 0xBBBB, 7); },
         Expect(Packets::kSetLevelMeshShaderParam).u32(2, 0xAAAA).u32(6, 0xBBBB).u8(26, 0).u8(27, 7)},
        {"sendSwitchGameMode", Packets::kSwitchGameMode, false, [](P t, P) { sendSwitchGameMode(t, "Mode_Arena"); },
         Expect(Packets::kSwitchGameMode).text(2, "Mode_Arena")},
        {"sendMatchEnd", Packets::kMatchEnd, false, [](P t, P) { sendMatchEnd(t, 1, -1); },
         Expect(Packets::kMatchEnd).u8(2, 1).u8(3, 0xFF)},
        {"sendPostMatchCelebration", Packets::kPostMatchCelebration, false,
         [](P t, P) { sendPostMatchCelebration(t); }, Expect(Packets::kPostMatchCelebration)},
        {"sendCloseGame", Packets::kCloseGame, false, [](P t, P) { sendCloseGame(t); }, Expect(Packets::kCloseGame)},
        {"sendPlaySoundResponse", Packets::kPlaySoundResponse, false,
         [](P t, P) { sendPlaySoundResponse(t, "VO_Line", 99, 0.5f, 2.0f); },
         Expect(Packets::kPlaySoundResponse).text(2, "VO_Line").u32(130, 99).f32(134, 0.5f).f32(138, 2.0f)},
        {"sendSoundResponseFinished", Packets::kSoundResponseFinished, false,
         [](P t, P) { sendSoundResponseFinished(t); }, Expect(Packets::kSoundResponseFinished)},
        {"sendFireProjectileAtActor", Packets::kFireProjectileAtActor, true,
         [=](P t, P o) { sendFireProjectileAtActor(t, shot, kOther, 45.0f, o); }, atActor},
        {"sendFireProjectileToLocation", Packets::kFireProjectileToLocation, true,
         [=](P t, P o) { sendFireProjectileToLocation(t, shot, kV1, o); }, toLocation},
        {"sendFireProjectileInDirection", Packets::kFireProjectileInDirection, true,
         [=](P t, P o) { sendFireProjectileInDirection(t, shot, kV2, o); }, inDirection},
        {"sendDetonateProjectile", Packets::kDetonateProjectile, true,
         [](P t, P o) { sendDetonateProjectile(t, kBig, kV1, 3, kHeader, o); },
         Expect(Packets::kDetonateProjectile).u64(2, kBig).half3(10, kV1).u8(16, 3).u64(17, kHeader)},
        {"sendPlayAbility", Packets::kPlayAbility, true,
         [](P t, P o) { sendPlayAbility(t, kActor, kOther, kV1, 0xCAFE, -3, 4, 5, 6, kHeader, o); },
         Expect(Packets::kPlayAbility).u64(2, kActor).u64(10, kOther).half3(18, kV1).u32(24, 0xCAFE).u8(28, 0xFD)
             .u8(29, 4).u8(30, 5).u8(31, 6).u64(32, kHeader)},
        {"sendSetAbilityCostIsFree", Packets::kSetAbilityCostIsFree, false,
         [](P t, P) { sendSetAbilityCostIsFree(t, kActor, 0xCAFE, -2); },
         Expect(Packets::kSetAbilityCostIsFree).u64(2, kActor).u32(10, 0xCAFE).u16(14, uint16_t(-2))},
        {"sendModifyAbilityMaxCooldowns", Packets::kModifyAbilityMaxCooldowns, true,
         [](P t, P o) { sendModifyAbilityMaxCooldowns(t, kActor, 2, 0xCAFE, 1.5f, kHeader, 5, o); },
         Expect(Packets::kModifyAbilityMaxCooldowns).u64(2, kActor).u8(10, 2).u32(11, 0xCAFE).half(15, 1.5f)
             .u64(17, kHeader).u8(25, 5)},
        {"sendModifyAbilityMaxCharges", Packets::kModifyAbilityMaxCharges, true,
         [](P t, P o) { sendModifyAbilityMaxCharges(t, kActor, 1, 0xCAFE, 3.0f, kHeader, o); },
         Expect(Packets::kModifyAbilityMaxCharges).u64(2, kActor).u8(10, 1).u32(11, 0xCAFE).half(15, 3.0f)
             .u64(17, kHeader)},
        {"sendModifyAbilityRange", Packets::kModifyAbilityRange, true,
         [](P t, P o) { sendModifyAbilityRange(t, kActor, 0, 0xCAFE, 8.0f, kHeader, o); },
         Expect(Packets::kModifyAbilityRange).u64(2, kActor).u8(10, 0).u32(11, 0xCAFE).half(15, 8.0f).u64(17, kHeader)},
        {"sendSwapAbilityAlias", Packets::kSwapAbilityAlias, false,
         [](P t, P) { sendSwapAbilityAlias(t, kActor, 1, 2); },
         Expect(Packets::kSwapAbilityAlias).u64(2, kActor).u32(10, 1).u32(14, 2)},
        {"sendApplyBuff", Packets::kApplyBuff, true, [=](P t, P o) { sendApplyBuff(t, buff, o); },
         Expect(Packets::kApplyBuff).u64(2, kBig).u64(10, kActor).u64(18, kOther).u32(26, 0x11223344u)
             .u32(30, 0xA0A0A0A0u).u32(34, 0x1111u).u32(38, 0x2222u).half(42, 1.0f).half(44, -2.0f).half(46, 0.5f)
             .u16(48, uint16_t(-3)).u16(50, 4).half(52, 3.0f).u16(54, uint16_t(-7)).u64(56, kHeader)},
        {"sendCancelBuff", Packets::kCancelBuff, true, [](P t, P o) { sendCancelBuff(t, kBig, kActor, kHeader, o); },
         Expect(Packets::kCancelBuff).u64(2, kBig).u64(10, kActor).u64(18, kHeader)},
        {"sendCancelBuffByName", Packets::kCancelBuffByName, true,
         [](P t, P o) { sendCancelBuffByName(t, 0x5555, kActor, kHeader, o); },
         Expect(Packets::kCancelBuffByName).u32(2, 0x5555).u64(6, kActor).u64(14, kHeader)},
        {"sendModifyBuffDuration", Packets::kModifyBuffDuration, true,
         [](P t, P o) { sendModifyBuffDuration(t, kBig, kActor, -1.0f, kHeader, o); },
         Expect(Packets::kModifyBuffDuration).u64(2, kBig).u64(10, kActor).half(18, -1.0f).u64(20, kHeader)},
        {"sendModifyBuffStacks", Packets::kModifyBuffStacks, true,
         [](P t, P o) { sendModifyBuffStacks(t, kBig, kActor, -2, kHeader, o); },
         Expect(Packets::kModifyBuffStacks).u64(2, kBig).u64(10, kActor).u32(18, uint32_t(-2)).u64(22, kHeader)},
        {"sendSignalBuffEvent", Packets::kSignalBuffEvent, false,
         [](P t, P) { sendSignalBuffEvent(t, kActor, kBig, 0xE7E7, 9, -1, 2, 0.5f, -0.5f, 77); },
         Expect(Packets::kSignalBuffEvent).u64(2, kActor).u64(10, kBig).u32(18, 0xE7E7).u8(22, 9).u32(23, uint32_t(-1))
             .u32(27, 2).f32(31, 0.5f).f32(35, -0.5f).u32(39, 77)},
        {"sendTimeoutBuff", Packets::kTimeoutBuff, false, [](P t, P) { sendTimeoutBuff(t, kBig, kActor); },
         Expect(Packets::kTimeoutBuff).u64(2, kBig).u64(10, kActor)},

        {"sendModifyAbilityScriptInt", Packets::kModifyAbilityScriptInt, true,
         [](P t, P o) { sendModifyAbilityScriptInt(t, kActor, 0xAB, 0xCD, -5, 2, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptInt).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).u32(18, uint32_t(-5))
             .u8(22, 2).u64(23, kHeader)},
        {"sendModifyAbilityScriptUint64", Packets::kModifyAbilityScriptUint64, true,
         [](P t, P o) { sendModifyAbilityScriptUint64(t, kActor, 0xAB, 0xCD, kBig, 1, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptUint64).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).u64(18, kBig)
             .u8(26, 1).u64(27, kHeader)},
        {"sendModifyAbilityScriptFloat", Packets::kModifyAbilityScriptFloat, true,
         [](P t, P o) { sendModifyAbilityScriptFloat(t, kActor, 0xAB, 0xCD, 2.5f, 1, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptFloat).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).f32(18, 2.5f)
             .u8(22, 1).u64(23, kHeader)},
        {"sendModifyAbilityScriptHashedString", Packets::kModifyAbilityScriptHashedString, true,
         [](P t, P o) { sendModifyAbilityScriptHashedString(t, kActor, 0xAB, 0xCD, 0xEF, 0, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptHashedString).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).u32(18, 0xEF)
             .u8(22, 0).u64(23, kHeader)},
        {"sendModifyAbilityScriptVector2", Packets::kModifyAbilityScriptVector2, true,
         [=](P t, P o) { sendModifyAbilityScriptVector2(t, kActor, 0xAB, 0xCD, v2, 1, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptVector2).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).f32(18, 1.5f)
             .f32(22, -4.0f).u8(26, 1).u64(27, kHeader)},
        {"sendModifyAbilityScriptVector3", Packets::kModifyAbilityScriptVector3, true,
         [](P t, P o) { sendModifyAbilityScriptVector3(t, kActor, 0xAB, 0xCD, kV2, 2, kHeader, o); },
         Expect(Packets::kModifyAbilityScriptVector3).u64(2, kActor).u32(10, 0xAB).u32(14, 0xCD).vec3(18, kV2)
             .u8(30, 2).u64(31, kHeader)},
        {"sendModifyActorScriptInt", Packets::kModifyActorScriptInt, true,
         [](P t, P o) { sendModifyActorScriptInt(t, kActor, 0xCD, 6, 1, kHeader, o); },
         Expect(Packets::kModifyActorScriptInt).u64(2, kActor).u32(10, 0xCD).u32(14, 6).u8(18, 1).u64(19, kHeader)},
        {"sendModifyActorScriptUint64", Packets::kModifyActorScriptUint64, true,
         [](P t, P o) { sendModifyActorScriptUint64(t, kActor, 0xCD, kBig, 1, kHeader, o); },
         Expect(Packets::kModifyActorScriptUint64).u64(2, kActor).u32(10, 0xCD).u64(14, kBig).u8(22, 1)
             .u64(23, kHeader)},
        {"sendModifyActorScriptFloat", Packets::kModifyActorScriptFloat, true,
         [](P t, P o) { sendModifyActorScriptFloat(t, kActor, 0xCD, -1.5f, 2, kHeader, o); },
         Expect(Packets::kModifyActorScriptFloat).u64(2, kActor).u32(10, 0xCD).f32(14, -1.5f).u8(18, 2)
             .u64(19, kHeader)},
        {"sendModifyActorScriptHashedString", Packets::kModifyActorScriptHashedString, true,
         [](P t, P o) { sendModifyActorScriptHashedString(t, kActor, 0xCD, 0xEF, 1, kHeader, o); },
         Expect(Packets::kModifyActorScriptHashedString).u64(2, kActor).u32(10, 0xCD).u32(14, 0xEF).u8(18, 1)
             .u64(19, kHeader)},
        {"sendModifyActorScriptVector2", Packets::kModifyActorScriptVector2, true,
         [=](P t, P o) { sendModifyActorScriptVector2(t, kActor, 0xCD, v2, 1, kHeader, o); },
         Expect(Packets::kModifyActorScriptVector2).u64(2, kActor).u32(10, 0xCD).f32(14, 1.5f).f32(18, -4.0f)
             .u8(22, 1).u64(23, kHeader)},
        {"sendModifyActorScriptVector3", Packets::kModifyActorScriptVector3, true,
         [](P t, P o) { sendModifyActorScriptVector3(t, kActor, 0xCD, kV1, 1, kHeader, o); },
         Expect(Packets::kModifyActorScriptVector3).u64(2, kActor).u32(10, 0xCD).vec3(14, kV1).u8(26, 1)
             .u64(27, kHeader)},
        {"sendModifyBuffScriptInt", Packets::kModifyBuffScriptInt, true,
         [](P t, P o) { sendModifyBuffScriptInt(t, kActor, kBig, 0xCD, 6, 1, kHeader, o); },
         Expect(Packets::kModifyBuffScriptInt).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).u32(22, 6).u8(26, 1)
             .u64(27, kHeader)},
        {"sendModifyBuffScriptUint64", Packets::kModifyBuffScriptUint64, true,
         [](P t, P o) { sendModifyBuffScriptUint64(t, kActor, kBig, 0xCD, kHeader, 1, kHeader, o); },
         Expect(Packets::kModifyBuffScriptUint64).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).u64(22, kHeader)
             .u8(30, 1).u64(31, kHeader)},
        {"sendModifyBuffScriptFloat", Packets::kModifyBuffScriptFloat, true,
         [](P t, P o) { sendModifyBuffScriptFloat(t, kActor, kBig, 0xCD, 0.25f, 2, kHeader, o); },
         Expect(Packets::kModifyBuffScriptFloat).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).f32(22, 0.25f).u8(26, 2)
             .u64(27, kHeader)},
        {"sendModifyBuffScriptHashedString", Packets::kModifyBuffScriptHashedString, true,
         [](P t, P o) { sendModifyBuffScriptHashedString(t, kActor, kBig, 0xCD, 0xEF, 0, kHeader, o); },
         Expect(Packets::kModifyBuffScriptHashedString).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).u32(22, 0xEF)
             .u8(26, 0).u64(27, kHeader)},
        {"sendModifyBuffScriptVector2", Packets::kModifyBuffScriptVector2, true,
         [=](P t, P o) { sendModifyBuffScriptVector2(t, kActor, kBig, 0xCD, v2, 1, kHeader, o); },
         Expect(Packets::kModifyBuffScriptVector2).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).f32(22, 1.5f)
             .f32(26, -4.0f).u8(30, 1).u64(31, kHeader)},
        {"sendModifyBuffScriptVector3", Packets::kModifyBuffScriptVector3, true,
         [](P t, P o) { sendModifyBuffScriptVector3(t, kActor, kBig, 0xCD, kV2, 1, kHeader, o); },
         Expect(Packets::kModifyBuffScriptVector3).u64(2, kActor).u64(10, kBig).u32(18, 0xCD).vec3(22, kV2).u8(34, 1)
             .u64(35, kHeader)},
        {"sendModifyLevelScriptInt", Packets::kModifyLevelScriptInt, false,
         [](P t, P) { sendModifyLevelScriptInt(t, 0xCD, -6, 1); },
         Expect(Packets::kModifyLevelScriptInt).u32(2, 0xCD).u32(6, uint32_t(-6)).u8(10, 1)},
        {"sendModifyLevelScriptUint64", Packets::kModifyLevelScriptUint64, false,
         [](P t, P) { sendModifyLevelScriptUint64(t, 0xCD, kBig, 2); },
         Expect(Packets::kModifyLevelScriptUint64).u32(2, 0xCD).u64(6, kBig).u8(14, 2)},
        {"sendModifyLevelScriptFloat", Packets::kModifyLevelScriptFloat, false,
         [](P t, P) { sendModifyLevelScriptFloat(t, 0xCD, 4.0f, 1); },
         Expect(Packets::kModifyLevelScriptFloat).u32(2, 0xCD).f32(6, 4.0f).u8(10, 1)},
        {"sendModifyLevelScriptHashedString", Packets::kModifyLevelScriptHashedString, false,
         [](P t, P) { sendModifyLevelScriptHashedString(t, 0xCD, 0xEF, 1); },
         Expect(Packets::kModifyLevelScriptHashedString).u32(2, 0xCD).u32(6, 0xEF).u8(10, 1)},
        {"sendModifyLevelScriptVector2", Packets::kModifyLevelScriptVector2, false,
         [=](P t, P) { sendModifyLevelScriptVector2(t, 0xCD, v2, 1); },
         Expect(Packets::kModifyLevelScriptVector2).u32(2, 0xCD).f32(6, 1.5f).f32(10, -4.0f).u8(14, 1)},
        {"sendModifyLevelScriptVector3", Packets::kModifyLevelScriptVector3, false,
         [](P t, P) { sendModifyLevelScriptVector3(t, 0xCD, kV1, 1); },
         Expect(Packets::kModifyLevelScriptVector3).u32(2, 0xCD).vec3(6, kV1).u8(18, 1)},
        {"sendModifyTeamScriptInt", Packets::kModifyTeamScriptInt, false,
         [](P t, P) { sendModifyTeamScriptInt(t, 5, 0xCD, 6, 1); },
         Expect(Packets::kModifyTeamScriptInt).u8(2, 5).u32(3, 0xCD).u32(7, 6).u8(11, 1)},
        {"sendModifyTeamScriptUint64", Packets::kModifyTeamScriptUint64, false,
         [](P t, P) { sendModifyTeamScriptUint64(t, 5, 0xCD, kBig, 1); },
         Expect(Packets::kModifyTeamScriptUint64).u8(2, 5).u32(3, 0xCD).u64(7, kBig).u8(15, 1)},
        {"sendModifyTeamScriptFloat", Packets::kModifyTeamScriptFloat, false,
         [](P t, P) { sendModifyTeamScriptFloat(t, -1, 0xCD, 1.0f, 2); },
         Expect(Packets::kModifyTeamScriptFloat).u8(2, 0xFF).u32(3, 0xCD).f32(7, 1.0f).u8(11, 2)},
        {"sendModifyTeamScriptHashedString", Packets::kModifyTeamScriptHashedString, false,
         [](P t, P) { sendModifyTeamScriptHashedString(t, 5, 0xCD, 0xEF, 1); },
         Expect(Packets::kModifyTeamScriptHashedString).u8(2, 5).u32(3, 0xCD).u32(7, 0xEF).u8(11, 1)},
        {"sendModifyTeamScriptVector2", Packets::kModifyTeamScriptVector2, false,
         [=](P t, P) { sendModifyTeamScriptVector2(t, 5, 0xCD, v2, 1); },
         Expect(Packets::kModifyTeamScriptVector2).u8(2, 5).u32(3, 0xCD).f32(7, 1.5f).f32(11, -4.0f).u8(15, 1)},
        {"sendModifyTeamScriptVector3", Packets::kModifyTeamScriptVector3, false,
         [](P t, P) { sendModifyTeamScriptVector3(t, 5, 0xCD, kV2, 1); },
         Expect(Packets::kModifyTeamScriptVector3).u8(2, 5).u32(3, 0xCD).vec3(7, kV2).u8(19, 1)},
    };
}

// Runs the whole table. A row passes when the name, size, id and bytes match and when the packet
// went to the right peers for both kinds of origin.
TEST(PacketBuilders, EveryBuilderPacksItsLayoutAndFollowsTheSendRule)
{
    for (Row& row : rows()) {
        // Adds the builder's name to a failure message, since the assertions below are the same
        // lines for all rows.
        SCOPED_TRACE(row.builder);
        // The builders are not handed the sink: while it is alive it receives what they send. A
        // new one for each row makes its count start at zero.
        RecordingPacketSink sink;
        // The same packet twice: first as made here, with no originator (-1), then as if it came
        // from peer 3. The bytes must be equal in both cases, as the originator affects just the
        // routing.
        row.send(7, -1);
        row.send(7, 3);
        const std::vector<SentPacket> sent = sink.packets();
        // Fatal, because sent[0] and sent[1] are read below and the builder may have sent nothing.
        ASSERT_EQ(sent.size(), 2u);
        for (const SentPacket& packet : sent) {
            EXPECT_EQ(packet.name, row.layout.mpName);
            // Also fatal: the id is read from the first two bytes next, which needs a packet of
            // the right length.
            ASSERT_EQ(packet.bytes.size(), row.layout.mSize);
            EXPECT_EQ(Kiv::Base::readU16(packet.bytes.data()), row.layout.mId);
            // Compares the complete packet, so stray bytes in gaps or after a short text fail as
            // well as wrong fields.
            EXPECT_EQ(packet.bytes, row.expected.bytes());
        }
        // Made here (originator -1): to the target.
        EXPECT_EQ(sent[0].peer, 7);
        EXPECT_EQ(sent[0].mode, PacketSink::kToPeer);
        if (row.hasOriginator) {
            // From peer 3: to everybody but 3.
            EXPECT_EQ(sent[1].peer, 3);
            EXPECT_EQ(sent[1].mode, PacketSink::kAllButPeer);
        } else {
            // No originator parameter, so the second call is a plain repeat of the first and goes
            // to the target again.
            EXPECT_EQ(sent[1].peer, 7);
            EXPECT_EQ(sent[1].mode, PacketSink::kToPeer);
        }
    }
}

TEST(PacketBuilders, HelloCutsTheUuidAndPutsThePortLast)
{
    RecordingPacketSink sink;
    const uint8_t signatureBytes[] = "0123456789ABCDEF0123456789ABCDEF";
    // The literal has a terminating zero as its 33rd byte; the length of 32 keeps it out of the
    // signature.
    const SecretBytes signature(signatureBytes, 32);
    // 40 characters for a field that holds 36 and a terminator. The four at the end must be
    // dropped and must not run into the name at 39.
    const std::string uuid40 = "123e4567-e89b-12d3-a456-426614174000ABCD";
    sendHello(2, uuid40.c_str(), "Player", signature, "1234", "game.example", 0xBEEF);
    ASSERT_EQ(sink.count(), 1u);
    const SentPacket packet = sink.packets()[0];
    EXPECT_EQ(packet.peer, 2);
    EXPECT_EQ(packet.mode, PacketSink::kToPeer);
    // The four texts after the uuid start 128 bytes apart, at 39, 167, 295 and 423. The port
    // follows the last of them at 423 + 128 = 551 and ends the packet at 553.
    const std::vector<uint8_t> expected = Expect(Packets::kHello)
                                              .text(2, uuid40.substr(0, 36))
                                              .text(39, "Player")
                                              .text(167, "0123456789ABCDEF0123456789ABCDEF")
                                              .text(295, "1234")
                                              .text(423, "game.example")
                                              .u16(551, 0xBEEF)
                                              .bytes();
    EXPECT_EQ(packet.bytes, expected);
    EXPECT_EQ(packet.bytes.size(), 553u);
    // Reads the port back as little endian, with EF at 551 and BE at 552. This also guards the
    // offset itself, in case the expectation above is edited along with the builder.
    EXPECT_EQ(Kiv::Base::readU16(packet.bytes.data() + 551), 0xBEEF);
}

// sendApplyBuff() has two packets, a short one with id 46 and a long one with id 47. Changing one
// optional field at a time shows that each of them alone is enough to call for the long one.
TEST(PacketBuilders, ApplyBuffPicksItsForm)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(ApplyBuffFields&);
        uint16_t id;
    };
    // The floats are the delicate cases. -0.0 equals 0, so it keeps the short form, while NaN
    // equals nothing, not even 0, and needs the long one. 1e-30 would become 0 as a half but is
    // not 0 as a float, so the choice has to be made before the conversion.
    const Case cases[] = {
        {"all zero", [](ApplyBuffFields&) {}, 46},
        {"I = 1", [](ApplyBuffFields& f) { f.mI = 1; }, 47},
        {"J = 1", [](ApplyBuffFields& f) { f.mJ = 1; }, 47},
        {"D = -1", [](ApplyBuffFields& f) { f.mD = -1; }, 47},
        {"E = 1", [](ApplyBuffFields& f) { f.mE = 1; }, 47},
        {"F = -0", [](ApplyBuffFields& f) { f.mF = -0.0f; }, 46},
        {"G = NaN", [](ApplyBuffFields& f) { f.mG = std::numeric_limits<float>::quiet_NaN(); }, 47},
        {"H = 1e-30 (zero as a half)", [](ApplyBuffFields& f) { f.mH = 1e-30f; }, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the struct's defaults, which the first case relies on: the optional fields
        // it leaves alone have to be zero for the short form to be chosen.
        ApplyBuffFields fields;
        fields.mBuffId = kBig;
        fields.mSource = kActor;
        fields.mTarget = kOther;
        fields.mDefinitionHash = 0x11223344u;
        // This field and the two below are in both packets, so their non-zero values must not lead
        // to the long form.
        fields.mA = 5;
        fields.mB = 2.0f;
        fields.mC = -1;
        fields.mHeader = kHeader;
        // Applied after the common values, so that the case has the last word on the field it
        // changes.
        c.change(fields);
        RecordingPacketSink sink;
        sendApplyBuff(-1, fields, -1);
        ASSERT_EQ(sink.count(), 1u);
        const SentPacket packet = sink.packets()[0];
        // The id decides which layout the bytes are compared with, so a wrong one ends the test
        // here instead of giving a confusing byte difference.
        ASSERT_EQ(Kiv::Base::readU16(packet.bytes.data()), c.id);
        if (c.id == 46) {
            EXPECT_EQ(packet.name, "PktApplyBuffBasic");
            // The first 34 bytes match the long form. The optional fields are then missing
            // altogether, so the half moves from 52 up to 34, the 16-bit value from 54 to 36 and
            // the header from 56 to 38.
            EXPECT_EQ(packet.bytes, Expect(Packets::kApplyBuffBasic)
                                        .u64(2, kBig)
                                        .u64(10, kActor)
                                        .u64(18, kOther)
                                        .u32(26, 0x11223344u)
                                        .u32(30, 5)
                                        .half(34, 2.0f)
                                        .u16(36, uint16_t(-1))
                                        .u64(38, kHeader)
                                        .bytes());
        } else {
            EXPECT_EQ(packet.name, "PktApplyBuff");
            // Its header starts at 56 and takes 8 bytes, which gives 64. The contents of the long
            // form are covered by the sendApplyBuff row of the table.
            EXPECT_EQ(packet.bytes.size(), 64u);
        }
    }
}

TEST(PacketBuilders, MeshShaderValueListIsClampedToFour)
{
    RecordingPacketSink sink;
    const uint32_t values[6] = {1, 2, 3, 4, 5, 6};
    // Asks for six values where the packet has room for four. The first four are kept and the
    // count in the packet says 4, not 6.
    sendSetLevelMeshShaderParam(-1, 9, 8, values, 6);
    // A negative count must be treated as 0. Converted to unsigned it would become huge and read
    // far past the array.
    sendSetLevelMeshShaderParam(-1, 9, 8, values, -3);
    const std::vector<SentPacket> sent = sink.packets();
    ASSERT_EQ(sent.size(), 2u);
    // The values fill 10 to 25 and the count follows at 26, so a fifth value would overwrite the
    // count and the byte after it.
    EXPECT_EQ(sent[0].bytes, Expect(Packets::kSetLevelMeshShaderParam)
                                 .u32(2, 9)
                                 .u32(6, 8)
                                 .u32(10, 1)
                                 .u32(14, 2)
                                 .u32(18, 3)
                                 .u32(22, 4)
                                 .u8(26, 4)
                                 .u8(27, 255)
                                 .bytes());
    // Nothing is set from 10 to 26, so the value places and the count are expected to be zero. The
    // 255 at 27 is there even when the list is empty.
    EXPECT_EQ(sent[1].bytes, Expect(Packets::kSetLevelMeshShaderParam).u32(2, 9).u32(6, 8).u8(27, 255).bytes());
}

// The packet's length depends on how well the data compresses, so it has no row in the table. The
// header is checked field by field, and the rest is unpacked and compared with the input.
TEST(PacketBuilders, CameraAnimateCompressesItsKeyframes)
{
    RecordingPacketSink sink;
    uint8_t keyframes[2 * kCameraKeyframeSize];
    // A pattern that repeats every 7 bytes, which compresses easily, so the packet stays within
    // its limit.
    for (size_t i = 0; i < sizeof(keyframes); ++i)
        keyframes[i] = uint8_t(i % 7);
    ASSERT_TRUE(sendCameraAnimate(4, -1, 2, 3, keyframes, 2));
    ASSERT_EQ(sink.count(), 1u);
    const SentPacket packet = sink.packets()[0];
    EXPECT_EQ(packet.name, "PktCameraAnimate");
    EXPECT_EQ(packet.peer, 4);
    // The head is 13 bytes: a 2-byte id, three single bytes and two 32-bit lengths. The size is
    // checked before the reads below, which are made through a plain pointer.
    ASSERT_GE(packet.bytes.size(), 13u);
    const uint8_t* bytes = packet.bytes.data();
    EXPECT_EQ(Kiv::Base::readU16(bytes), 107);
    // The second argument, -1, as a single byte.
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 2);
    EXPECT_EQ(bytes[4], 3);
    // The compressed length is at 5 and the unpacked one at 9. Two keyframes of 80 bytes make the
    // 160 expected there.
    const uint32_t compressed = Kiv::Base::readU32(bytes + 5);
    EXPECT_EQ(Kiv::Base::readU32(bytes + 9), 160u);
    // The compressed data must end exactly where the packet does, with no padding or leftover
    // buffer behind it.
    ASSERT_EQ(packet.bytes.size(), 13u + compressed);
    uint8_t inflated[160];
    // Goes in as the room available and comes out as the number of bytes unpacked, which is why it
    // is checked again after the call.
    uint32_t length = sizeof(inflated);
    ASSERT_TRUE(Kiv::Base::zUncompress(inflated, length, bytes + 13, compressed));
    EXPECT_EQ(length, 160u);
    EXPECT_EQ(std::memcmp(inflated, keyframes, 160), 0);
}

// Covers data that compression cannot shrink enough for one packet. The builder must then return
// false and send nothing, rather than pass on a cut-off animation.
TEST(PacketBuilders, IncompressibleCameraAnimationIsRefused)
{
    RecordingPacketSink sink;
    Kiv::Testing::LogCapture log;
    // 32 KiB of noise, rounded up to whole keyframes (410 of them).
    const uint32_t count = (32 * 1024 + kCameraKeyframeSize - 1) / kCameraKeyframeSize;
    std::vector<uint8_t> noise(count * kCameraKeyframeSize);
    // A fixed seed gives the same bytes on each run, as the standard defines this generator's
    // output. Pseudo-random bytes have no pattern for the compressor to use, so the 410 x 80 =
    // 32800 bytes stay about as large as they are.
    std::mt19937 random(11);
    for (uint8_t& byte : noise)
        byte = uint8_t(random());
    EXPECT_FALSE(sendCameraAnimate(-1, 0, 0, 0, noise.data(), count));
    // Checked apart from the result, since a builder could report the failure and still have sent
    // a packet.
    EXPECT_EQ(sink.count(), 0u);
    EXPECT_TRUE(log.contains("sendCameraAnimate"));
}

TEST(PacketWire, FixedTextReadsAtMostTheFieldLessOne)
{
    // Has no zero at all. The reader keeps the last byte of a field for the terminator, so it
    // returns seven characters and never looks beyond the eight.
    const uint8_t unterminated[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    EXPECT_EQ(Wire::readFixedText(unterminated, 8), "abcdefg");
    // Text ends at the first zero; the x characters behind it stand for leftovers in the field and
    // must not appear.
    const uint8_t shortText[8] = {'h', 'i', 0, 'x', 'x', 0, 0, 0};
    EXPECT_EQ(Wire::readFixedText(shortText, 8), "hi");
    // With a size of 0, "the field less one" would wrap around to a huge unsigned length, so an
    // empty field needs an answer of its own.
    EXPECT_EQ(Wire::readFixedText(shortText, 0), "");
    uint8_t packed[8];
    // The top two bytes, 0xFF each here, are gone after writing and reading back. Ids that differ
    // just there become the same id on the wire.
    Wire::writeActor(packed, kActorWithJunk);
    EXPECT_EQ(Wire::readActor(packed), kActorWire);
}

} // namespace
