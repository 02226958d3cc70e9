/*
 * Describes the client blocks as one constant table and finds a row by its key. The table is built
 * at compile time, so lookups need no setup, and the span and row pointers handed out stay valid
 * for the whole run. A compile-time check ties each named row's key to its name. Rows only
 * describe blocks and create none, so a change to a class's key or overrides has to be made in its
 * row too.
 */
#include "KivGameplay/Client/Presentation/ClientBlockCatalogue.h"

#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Gameplay {

namespace {

using K = ClientBlockKind;

// Shorthands for hook sets that several rows share. The bits combine by OR, so kRunEnd is 0x01 |
// 0x02 = 0x03.
constexpr uint8_t kRunEnd = kHookRun | kHookEnd;
constexpr uint8_t kBeginEnd = kHookBegin | kHookEnd;
constexpr uint8_t kExecuteBeginEnd = kHookExecute | kHookBegin | kHookEnd;
// Comes to 0x04 | 0x08 | 0x02 | 0x10 = 0x1e. The run bit stays out because buff blocks have no run
// hook.
constexpr uint8_t kAllBuffHooks = kHookExecute | kHookBegin | kHookEnd | kHookRepeat;

// Row order is what callers of clientBlockCatalogue see. A row has either a name or, when only its
// key is known, a role text in the second column. Keys must be unique, because the lookup stops at
// the first match.
constexpr ClientBlockEntry kCatalogue[] = {
    // Animation, mesh and shader parameters.
    {"AB_PlayAnimation", nullptr, 0xd06b7545, K::kTimeline, kHookRun},
    {"BB_PlayAnimation", nullptr, 0x1353bcae, K::kBuff, kHookExecute},
    {nullptr, "idle-return animation block", 0xa5a14ec3, K::kBuff, kBeginEnd},
    {"BB_OverrideAnimation", nullptr, 0x45c6913c, K::kBuff, kBeginEnd},
    {"AB_LockAnimations", nullptr, 0x93018c0f, K::kTimeline, kHookRun},
    {"AB_ShakeMesh", nullptr, 0x1899530e, K::kTimeline, kHookRun},
    {"AB_HideMesh", nullptr, 0x02574712, K::kTimeline, kRunEnd},
    {"BB_HideMesh", nullptr, 0x3b036877, K::kBuff, kExecuteBeginEnd},
    {"BB_ConfigMesh", nullptr, 0x267be00d, K::kBuff, kHookExecute},
    {"BB_SetShaderParam", nullptr, 0xbafc7b6c, K::kBuff, kHookExecute},
    // The camera.
    {"LB_AnimateCamera", nullptr, 0x33d37d9c, K::kLevelLogic, kHookRun},
    {"LB_CameraFollowActor", nullptr, 0x6e557607, K::kLevelLogic, kHookRun},
    {"LB_RotateCamera", nullptr, 0xcce399dc, K::kLevelLogic, kHookRun},
    {"LB_ShakeCamera", nullptr, 0x550c1101, K::kLevelLogic, kHookRun},
    {"LB_ZoomCamera", nullptr, 0x857bf360, K::kLevelLogic, kHookRun},
    {"AB_ShakeCamera", nullptr, 0x7132c0fc, K::kTimeline, kHookRun},
    {"BB_ShakeCamera", nullptr, 0x2e906377, K::kBuff, kHookExecute},
    {"BB_ZoomCamera", nullptr, 0x079491a6, K::kBuff, kHookBegin | kHookEnd | kHookRepeat},
    {"AB_OverrideCamera", nullptr, 0xd8755cd0, K::kTimeline, kRunEnd},
    {"BB_OverrideCamera", nullptr, 0x4e230a3d, K::kBuff, kAllBuffHooks},
    // Haptics.
    {"AB_Haptics", nullptr, 0x697b7571, K::kTimeline, kHookRun},
    {"BB_Haptics", nullptr, 0x172d3efa, K::kBuff, kHookExecute},
    // Particle effects.
    {"AB_PlayPfx", nullptr, 0xd25eb241, K::kTimeline, kRunEnd},
    {"BB_PlayPfx", nullptr, 0x8592148e, K::kBuff, kAllBuffHooks},
    {"AB_PausePfx", nullptr, 0x85a02bab, K::kTimeline, kRunEnd},
    {"AB_AttachPfx", nullptr, 0xcbffeeb0, K::kTimeline, kHookRun},
    {"BB_AttachPfx", nullptr, 0xa667aa13, K::kBuff, kHookExecute},
    // Sounds.
    {"AB_Sound2D", nullptr, 0x8cdf42d8, K::kTimeline, kRunEnd},
    {"AB_Sound3D", nullptr, 0xb2e1bd41, K::kTimeline, kRunEnd},
    {"BB_Sound2D", nullptr, 0x78a365eb, K::kBuff, kExecuteBeginEnd},
    {"BB_Sound3D", nullptr, 0xdaa02e9a, K::kBuff, kExecuteBeginEnd},
    {"LB_Sound2D", nullptr, 0xe6e05685, K::kLevelLogic, kHookRun},
    {"SB_Sound3D", nullptr, 0x3add032b, K::kShot, kHookRun},
    // Scene events, plaques and the fog of war.
    {"AB_CompositeEvent", nullptr, 0x2a9801fe, K::kTimeline, kHookRun},
    {"BB_CompositeEvent", nullptr, 0x074d157f, K::kBuff, kHookExecute},
    {"BB_SetPlaqueTextOverlay", nullptr, 0x0a6a8b4b, K::kBuff, kHookExecute},
    {"BB_SetPlaqueName", nullptr, 0x7e467f0d, K::kBuff, kHookExecute},
    {"BB_SetPlaqueIcon", nullptr, 0x6d1b32cb, K::kBuff, kHookExecute},
    {"BB_HidePlaque", nullptr, 0x1c5dc7b6, K::kBuff, kBeginEnd},
    {nullptr, "fog-of-war reveal block", 0xb1569356, K::kBuff, kBeginEnd},
};

// Hashes every name again while compiling, so a mistyped key or a renamed block stops the build
// instead of failing a lookup at run time. The null test comes first in the condition, which keeps
// nameless rows away from the hash.
constexpr bool namedKeysMatch()
{
    for (const ClientBlockEntry& entry : kCatalogue)
        if (entry.mpName && Kiv::Base::hashFnv1a(entry.mpName) != entry.mKey)
            return false;
    return true;
}
static_assert(namedKeysMatch(), "a named block's key is the FNV-1a hash of its name");

} // namespace

std::span<const ClientBlockEntry> clientBlockCatalogue() { return kCatalogue; }

// Scans the rows one by one, which suits a table this small. The pointer leads into the constant
// table, so the caller neither frees nor changes it.
const ClientBlockEntry* findClientBlock(uint32_t key)
{
    for (const ClientBlockEntry& entry : kCatalogue)
        if (entry.mKey == key)
            return &entry;
    // An unknown key is a normal answer here and is not logged; the caller must test for null.
    return nullptr;
}

} // namespace Kiv::Gameplay
