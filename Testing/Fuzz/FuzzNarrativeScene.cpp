// Story scenes as the dialogue reads them from the design data. The input
// describes up to three scenes (their lines with any speaker id, any pose
// index, text ids and voice-over variants, the follow-up scene, skippable
// and auto-close) and up to four speakers (any id and side, poses whose
// atlas or frame may be empty). They are written as a well-formed DEF0 blob
// (texts and lists are patched pointers, as the loader guarantees) into
// definition pool 0; then each scene is played and walked with taps,
// advances, reloads and hold-to-skip until it ends. A pose index past its
// speaker's list must never be read.
#include "FuzzSupport.h"

#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/DesignImage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;

constexpr const char* kSceneNames[3] = {"Fuzz_Scene_0", "Fuzz_Scene_1", "Fuzz_Scene_2"};

// Reads the input front to back; past its end every read is 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mpData(data), mSize(size) {}
    uint8_t byte() { return mAt < mSize ? mpData[mAt++] : 0; }
    int32_t i32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return int32_t(value);
    }
    // A short text: a length below 16 and its bytes (never a NUL inside).
    std::string text()
    {
        std::string out;
        const uint32_t length = byte() % 16;
        for (uint32_t i = 0; i < length; ++i)
            out += char(1 + byte() % 127);
        return out;
    }

private:
    const uint8_t* mpData;
    size_t mSize;
    size_t mAt = 0;
};

std::string blobOf(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    Kiv::Testing::DesignImage image;
    for (const char* sceneName : kSceneNames) {
        std::vector<uint32_t> lines;
        const uint32_t lineCount = in.byte() % 7;
        for (uint32_t l = 0; l < lineCount; ++l) {
            const uint32_t at = image.record(NarrativeLineLayout::kSize);
            // Small speaker ids meet the speakers below; any pose index.
            image.i32(at + NarrativeLineLayout::kSpeakerId, int32_t(in.byte() % 6));
            const uint8_t pose = in.byte();
            image.i32(at + NarrativeLineLayout::kPoseIndex, pose & 0x80 ? in.i32() : int32_t(pose % 5) - 1);
            const std::string textId = in.text();
            if (!textId.empty())
                image.text(at + NarrativeLineLayout::kTextId, textId);
            std::vector<uint32_t> variants;
            const uint32_t variantCount = in.byte() % 3;
            for (uint32_t v = 0; v < variantCount; ++v) {
                const uint32_t variant = image.record(16);
                image.text(variant, in.byte() & 1 ? "en" : "fr");
                std::vector<std::string> names;
                const uint32_t nameCount = in.byte() % 3;
                for (uint32_t n = 0; n < nameCount; ++n)
                    names.push_back(in.text());
                if (!names.empty())
                    image.names(variant + 8, names);
                variants.push_back(variant);
            }
            if (!variants.empty())
                image.list(at + NarrativeLineLayout::kVoiceOver, variants);
            lines.push_back(at);
        }
        const uint32_t at = image.record(NarrativeSceneLayout::kSize);
        if (!lines.empty() || in.byte() & 1)
            image.list(at + NarrativeSceneLayout::kLines, lines);
        const std::string name = in.text();
        if (!name.empty())
            image.text(at + NarrativeSceneLayout::kName, name);
        const uint8_t next = in.byte();
        image.i32(at + NarrativeSceneLayout::kNextScene,
                  next < 3 ? int32_t(Kiv::Base::hashFnv1a(kSceneNames[next])) : next < 8 ? in.i32() : 0);
        image.i32(at + NarrativeSceneLayout::kSkippable, in.byte() | in.byte() << 8);
        image.symbol(at, "NarrativeDialogScene", sceneName);
    }
    std::vector<uint32_t> speakers;
    const uint32_t speakerCount = in.byte() % 5;
    for (uint32_t s = 0; s < speakerCount; ++s) {
        const uint32_t at = image.record(NarrativeSpeakerLayout::kSize);
        image.i32(at + NarrativeSpeakerLayout::kId, int32_t(in.byte() % 6));
        std::vector<uint32_t> poses;
        const uint32_t poseCount = in.byte() % 4;
        for (uint32_t p = 0; p < poseCount; ++p) {
            const uint32_t pose = image.record(SpeakerPoseLayout::kSize);
            const std::string atlas = in.text();
            const std::string frame = in.text();
            if (!atlas.empty())
                image.text(pose + SpeakerPoseLayout::kAtlas, atlas);
            if (!frame.empty())
                image.text(pose + SpeakerPoseLayout::kFrame, frame);
            poses.push_back(pose);
        }
        if (!poses.empty())
            image.list(at + NarrativeSpeakerLayout::kPoses, poses);
        const std::string name = in.text();
        if (!name.empty())
            image.text(at + NarrativeSpeakerLayout::kNameTextId, name);
        image.i32(at + NarrativeSpeakerLayout::kSide, in.byte() & 0x80 ? in.i32() : int32_t(in.byte() % 2));
        speakers.push_back(at);
    }
    const uint32_t list = image.record(8);
    image.list(list, speakers);
    image.symbol(list, "NarrativeSpeakerList", "*NarrativeSpeakers*");
    return image.blob();
}

// Plays the scene and walks it: each step taps, advances (fast or not),
// reloads or holds, as the input's tail says, for at most 64 steps.
void walk(uint32_t sceneKey, Reader& steps)
{
    NarrativeDialogMC controller;
    controller.playScene(sceneKey);
    for (uint32_t step = 0; step < 64 && controller.isActive(); ++step) {
        switch (steps.byte() % 5) {
        case 0: controller.onClickedScreen(); break;
        case 1: controller.advance(false); break;
        case 2: controller.advance(true); break;
        case 3: controller.replayCurrent(); break;
        default: controller.onEndNarrativeSequence(); break;
        }
        HUDNarrativeDialog* view = controller.view();
        if (view && view->visibleCharacters() > view->message().length())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    registerStartupTypes();
    Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    Kiv::Gameplay::initGameplayWorld(16u << 20, &Kiv::Gameplay::registerGameplayComponents, false, 1u << 20, 1u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    if (!pool)
        std::abort();
    Kiv::Gameplay::resetDefinitionPool(0);
    const std::string blob = blobOf(data, size);
    if (!pool->loadBlob(blob.data(), blob.size()))
        return 0;
    // The walk reads the input again from its start: the same bytes steer
    // the records and the steps.
    Reader steps(data, size);
    for (const char* scene : kSceneNames)
        walk(Kiv::Base::hashFnv1a(scene), steps);
    walk(0, steps);
    return 0;
}
