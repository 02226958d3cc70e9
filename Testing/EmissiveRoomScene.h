#pragma once
// The emissive room: the lit room's floor and boxes (Testing/LitRoomScene.h)
// without lights, each glowing with 0.6 of its albedo through the luminance
// pass (its fixed state replaces the attachments, culls back faces and
// tests depth less or equal, so the function adds to what it reads in
// place); a blue pane in front, a thin box whose faces each blend at half
// opacity, drawn with the transparents (its material has no G-buffer pass);
// and an orange box whose faces are added over the frame as an effect. The
// device tests and the deferred frame benchmarks share it.
#include "Testing/LitRoomScene.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Kiv::Testing {

namespace LitRoom {

inline constexpr char kEmissiveBoxCodeName[] = "scEmissiveBox";
inline constexpr char kLuminanceBoxCodeName[] = "scLuminanceBox";
inline constexpr char kForwardBoxCodeName[] = "scForwardBox";
inline constexpr uint64_t kColourWrites =
    R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha;

struct BoxProgram {
    uint64_t mState[2];
    const char* mpCode;
    std::vector<uint32_t> mPasses;
};

// A material of the fixture box programs given, each for its passes.
inline void buildBoxShader(R::ShaderRecord& record, const std::vector<BoxProgram>& programs, const char* path)
{
    ShaderDataSection section;
    section.mId = uint8_t(R::shaderSectionId(R::getBackendKind()));
    for (const BoxProgram& program : programs) {
        ShaderDataProgram data;
        data.mStateWords[0] = program.mState[0];
        data.mStateWords[1] = program.mState[1];
        data.mCode = shaderCodeNaming(program.mpCode);
        for (const uint32_t pass : program.mPasses)
            section.mPasses.push_back({pass, uint32_t(section.mPrograms.size())});
        section.mPrograms.push_back(data);
    }
    const std::vector<uint8_t> file = writeShaderData({section});
    R::ParsedShader parsed;
    R::parseShaderData(file.data(), file.size(), section.mId, path, parsed);
    R::buildShader(parsed, &record);
}

struct EmissiveScene {
    std::vector<RoomBox>* mpOpaque = nullptr;
    RoomBox* mpTransparent = nullptr;
    RoomBox* mpEffect = nullptr;
};

inline uint32_t emissiveQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t,
                              void* userData)
{
    const auto& scene = *static_cast<EmissiveScene*>(userData);
    uint32_t count = 0;
    if (kind == G::kScenePassOpaque) {
        for (RoomBox& box : *scene.mpOpaque) {
            if (count < capacity)
                out[count++] = &box.mHead;
        }
        if (count < capacity)
            out[count++] = &scene.mpTransparent->mHead;
    } else if (kind == G::kScenePassEffects && capacity > 0) {
        out[count++] = &scene.mpEffect->mHead;
    }
    return count;
}

// The emissive room's materials, pane and glow, put into a started lit
// room: its box engine draws the boxes emissive from then on, and its
// scene query becomes the emissive room's. release() after the room's
// stop().
class EmissiveRoom {
public:
    EmissiveRoom() = default;
    EmissiveRoom(const EmissiveRoom&) = delete;
    EmissiveRoom& operator=(const EmissiveRoom&) = delete;

    // False when a function library is missing.
    bool install(LitRoomScene& room)
    {
        if (!putLibrary(*room.mpDevice, "Testing/EmissiveBox.mtlb", kEmissiveBoxCodeName) ||
            !putLibrary(*room.mpDevice, "Testing/LuminanceBox.mtlb", kLuminanceBoxCodeName) ||
            !putLibrary(*room.mpDevice, "Testing/ForwardBox.mtlb", kForwardBoxCodeName))
            return false;
        const uint64_t gBuffer = kColourWrites | R::kStateDepthWrite |
                                 (uint64_t(R::kCompareLessEqual) << R::kStateDepthCompareShift) |
                                 (uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift) |
                                 (uint64_t(R::kBlendOne) << R::kStateSourceColorShift) |
                                 (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift);
        const uint64_t added = (uint64_t(R::kBlendOne) << R::kStateSourceColorShift) |
                               (uint64_t(R::kBlendOne) << R::kStateDestColorShift) |
                               (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift) |
                               (uint64_t(R::kBlendOne) << R::kStateDestAlphaShift);
        const uint64_t untested = (uint64_t(R::kCompareAlways) << R::kStateDepthCompareShift) |
                                  (uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift);
        const uint64_t blended = kColourWrites | untested |
                                 (uint64_t(R::kBlendSourceAlpha) << R::kStateSourceColorShift) |
                                 (uint64_t(R::kBlendOneMinusSourceAlpha) << R::kStateDestColorShift) |
                                 (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift) |
                                 (uint64_t(R::kBlendOneMinusSourceAlpha) << R::kStateDestAlphaShift);
        // The luminance pass draws with its own fixed state.
        buildBoxShader(mOpaque.mRecord,
                       {{{gBuffer, 0}, kEmissiveBoxCodeName, {R::kPassDeferredGeometry}},
                        {{gBuffer, 0}, kLuminanceBoxCodeName, {R::kPassDeferredLuminance}}},
                       "build://sc/emissiveBox");
        buildBoxShader(mPane.mRecord, {{{blended, 0}, kForwardBoxCodeName, {R::kPassDeferredTransparent}}},
                       "build://sc/paneBox");
        buildBoxShader(mGlow.mRecord, {{{kColourWrites | untested | added, 0}, kForwardBoxCodeName,
                                        {R::kPassForwardHigh}}},
                       "build://sc/glowBox");
        room.mpEngine->mpShader = &mOpaque.mMaterial;
        room.mpEngine->mpBinding = &mOpaque.mBinding;
        mpPaneEngine = std::make_unique<RoomBoxEngine>(&room.mArenas);
        mpPaneEngine->mpShader = &mPane.mMaterial;
        mpPaneEngine->mpBinding = &mPane.mBinding;
        mpGlowEngine = std::make_unique<RoomBoxEngine>(&room.mArenas);
        mpGlowEngine->mpShader = &mGlow.mMaterial;
        mpGlowEngine->mpBinding = &mGlow.mBinding;
        const auto place = [](RoomBox& box, R::GeometryEngine* engine, const float corners[6], const float colour[4]) {
            box.mHead.mpEngine = engine;
            for (int k = 0; k < 3; ++k) {
                box.mMin[k] = corners[k];
                box.mMax[k] = corners[3 + k];
            }
            std::memcpy(box.mAlbedo, colour, sizeof box.mAlbedo);
        };
        const float pane[6] = {-2.5f, 0.2f, 2.0f, 1.5f, 1.8f, 2.05f};
        const float paneColour[4] = {0.2f, 0.6f, 1.0f, 0.5f};
        place(mPaneBox, mpPaneEngine.get(), pane, paneColour);
        const float glow[6] = {1.0f, 0.5f, 1.0f, 2.0f, 1.5f, 1.6f};
        const float glowColour[4] = {0.6f, 0.35f, 0.1f, 1.0f};
        place(mGlowBox, mpGlowEngine.get(), glow, glowColour);
        mScene = {&room.mBoxes, &mPaneBox, &mGlowBox};
        room.mSettings.mpSceneQuery = &emissiveQuery;
        room.mSettings.mpQueryUserData = &mScene;
        return true;
    }

    void release()
    {
        mpPaneEngine.reset();
        mpGlowEngine.reset();
        for (SingleSubMeshBinding* mesh : {&mOpaque, &mPane, &mGlow}) {
            mesh->mBinding.clear();
            freeShaderPrograms(mesh->mRecord);
        }
    }

    SingleSubMeshBinding mOpaque;
    SingleSubMeshBinding mPane;
    SingleSubMeshBinding mGlow;
    std::unique_ptr<RoomBoxEngine> mpPaneEngine;
    std::unique_ptr<RoomBoxEngine> mpGlowEngine;
    RoomBox mPaneBox;
    RoomBox mGlowBox;
    EmissiveScene mScene;
};

} // namespace LitRoom

} // namespace Kiv::Testing
