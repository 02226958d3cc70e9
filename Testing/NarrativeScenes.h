/*
 * Both functions build from the bottom up: each child record is made and filled first, its
 * position is collected, and the parent then receives the positions as a list. A symbol on the
 * finished top record gives it a type and a name to be found by. Neither keeps state between
 * calls; everything goes into the image passed in.
 */
#pragma once
// Story scenes and speakers written into a design image as the definition
// loader lays them out: lines with speaker, pose, text id and voice-over
// variants, scenes with their flags and follow-up, and the speaker list
// "*NarrativeSpeakers*" with each speaker's poses.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/DesignImage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

// Speaker and pose are written as given, with no check against the list addSpeakers writes.
struct TestLine {
    int32_t mSpeaker;
    int32_t mPose;
    const char* mpTextId;
    // {language, sound name}
    std::vector<std::pair<std::string, std::string>> mVoice = {};
};

struct TestScene {
    const char* mpName;
    std::vector<TestLine> mLines;
    bool mbSkippable = false;
    bool mbAutoClose = false;
    const char* mpNext = nullptr;
};

struct TestSpeaker {
    int32_t mId;
    const char* mpNameId;
    // 0 hero side, 1 boss side.
    int32_t mSide;
    // {atlas, frame}; an empty frame is left unset.
    std::vector<std::pair<std::string, std::string>> mPoses;
};

// A follow-up is stored as this hash of its name rather than as a reference, so addScene accepts a
// next scene that is added later or never.
inline uint32_t sceneKey(const char* scene) { return Kiv::Base::hashFnv1a(scene); }

inline void addScene(Kiv::Testing::DesignImage& image, const TestScene& scene)
{
    std::vector<uint32_t> lines;
    for (const TestLine& line : scene.mLines) {
        const uint32_t at = image.record(NarrativeLineLayout::kSize);
        image.i32(at + NarrativeLineLayout::kSpeakerId, line.mSpeaker);
        image.i32(at + NarrativeLineLayout::kPoseIndex, line.mPose);
        image.text(at + NarrativeLineLayout::kTextId, line.mpTextId);
        std::vector<uint32_t> variants;
        for (const auto& [language, name] : line.mVoice) {
            // A variant holds the language text at offset 0 and, at offset 8, a name list with one
            // sound.
            const uint32_t variant = image.record(16);
            image.text(variant, language);
            image.names(variant + 8, {name});
            variants.push_back(variant);
        }
        // A line without voice-over gets no list at all, not an empty one.
        if (!variants.empty())
            image.list(at + NarrativeLineLayout::kVoiceOver, variants);
        lines.push_back(at);
    }
    const uint32_t at = image.record(NarrativeSceneLayout::kSize);
    if (!lines.empty())
        image.list(at + NarrativeSceneLayout::kLines, lines);
    image.text(at + NarrativeSceneLayout::kName, scene.mpName);
    // The cast keeps the hash's bits, so a key above 0x7FFFFFFF is stored as a negative number; 0
    // stands for no follow-up.
    image.i32(at + NarrativeSceneLayout::kNextScene, scene.mpNext ? int32_t(sceneKey(scene.mpNext)) : 0);
    // Two flags share this field, skippable in bit 0 and auto-close in bit 8, so a scene with both
    // stores 0x101.
    image.i32(at + NarrativeSceneLayout::kSkippable, (scene.mbSkippable ? 1 : 0) | (scene.mbAutoClose ? 0x100 : 0));
    image.symbol(at, "NarrativeDialogScene", scene.mpName);
}

inline void addSpeakers(Kiv::Testing::DesignImage& image, const std::vector<TestSpeaker>& speakers)
{
    std::vector<uint32_t> entries;
    for (const TestSpeaker& speaker : speakers) {
        const uint32_t at = image.record(NarrativeSpeakerLayout::kSize);
        image.i32(at + NarrativeSpeakerLayout::kId, speaker.mId);
        image.text(at + NarrativeSpeakerLayout::kNameTextId, speaker.mpNameId);
        image.i32(at + NarrativeSpeakerLayout::kSide, speaker.mSide);
        std::vector<uint32_t> poses;
        for (const auto& [atlas, frame] : speaker.mPoses) {
            const uint32_t pose = image.record(SpeakerPoseLayout::kSize);
            image.text(pose + SpeakerPoseLayout::kAtlas, atlas);
            if (!frame.empty())
                image.text(pose + SpeakerPoseLayout::kFrame, frame);
            poses.push_back(pose);
        }
        // Written even when the speaker has no poses, unlike the voice-over list of a line.
        image.list(at + NarrativeSpeakerLayout::kPoses, poses);
        entries.push_back(at);
    }
    // The symbol name is fixed, so one call should carry all the speakers of an image.
    const uint32_t list = image.record(8);
    image.list(list, entries);
    image.symbol(list, "NarrativeSpeakerList", "*NarrativeSpeakers*");
}

} // namespace Kiv::Solvane::Testing
