/*
 * Compiles clip text into an animation item by sampling sine waves over a skeleton's bones. A
 * first pass over the source lines gathers the skeleton, rate, key count and a list of checked
 * motions. The header values have to be complete before the first motion, since a motion resolves
 * its bone name against the loaded skeleton at once. A second pass starts each key from the bind
 * offsets, lays the motions over them in source order and hands the result to the clip writer. The
 * error string is filled where a check fails.
 */
#include "Tools/kivdata/ClipSource.h"

#include "Testing/AnimClipWriter.h"
#include "Tools/kivdata/SkeletonSource.h"
#include "Tools/kivdata/SourceLines.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Kiv::Tools {

namespace {

using Kiv::Rasterizer::AnimTransform;

// Bounds the components of a motion's vector and the degrees of a turn, in either direction.
constexpr float kMaxNumber = 1000.0f;
constexpr float kMaxPhase = 360.0f;
constexpr double kPi = 3.14159265358979323846;

// One checked "turn" or "move" line. For a turn the vector is a unit axis and the degrees are the
// peak swing; for a move the vector is the peak displacement and the degrees stay 0. The bone is
// an index into the skeleton's bone list, which also places it within each key.
struct Motion {
    bool mTurn = false;
    int mBone = 0;
    float mVector[3] = {};
    float mDegrees = 0.0f;
    unsigned mCycles = 1;
    float mPhase = 0.0f;
};

// Takes the next word of the line as a finite number whose magnitude is at most the limit, both
// ends included. The whole word must be consumed, so "1.5x" is refused, as are "inf" and "nan",
// which strtof itself accepts.
bool readNumber(SourceLine& line, float limit, float& value, std::string& error)
{
    std::string word;
    if (!(line.words >> word)) {
        error = line.where + "\"" + line.keyword + "\" needs more numbers";
        return false;
    }
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > limit) {
        error = line.where + "\"" + word + "\" is not a number within -" + std::to_string(int(limit)) + " to " +
                std::to_string(int(limit));
        return false;
    }
    return true;
}

// Takes the next word as a decimal number from low to high, both included. The minus sign is
// tested separately because strtoul accepts it and wraps the value. A number too large for strtoul
// comes back as its maximum, which the upper bound then refuses.
bool readWhole(SourceLine& line, unsigned low, unsigned high, unsigned& value, std::string& error)
{
    std::string word;
    if (!(line.words >> word)) {
        error = line.where + "\"" + line.keyword + "\" needs a whole number";
        return false;
    }
    char* end = nullptr;
    const unsigned long read = std::strtoul(word.c_str(), &end, 10);
    if (*end != '\0' || word[0] == '-' || read < low || read > high) {
        error = line.where + "\"" + word + "\" is not a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    value = unsigned(read);
    return true;
}

// Run after the last expected word of a line, so that surplus words are an error instead of being
// ignored.
bool noMore(SourceLine& line, std::string& error)
{
    std::string extra;
    if (line.words >> extra) {
        error = line.where + "unexpected \"" + extra + "\"";
        return false;
    }
    return true;
}

// a then b: the rotation b applied first.
void multiply(float* out, const float* a, const float* b)
{
    // The product is built in a local array because the caller passes the same rotation as both b
    // and out; writing directly would overwrite components still to be read.
    const float r[4] = {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    for (int i = 0; i < 4; ++i)
        out[i] = r[i];
}

} // namespace

bool compileClip(const std::string& text, const std::string& name, const SourceFileReader& readFile, std::string& item,
                 std::string& error)
{
    std::vector<SkeletonSourceBone> bones;
    bool haveSkeleton = false;
    unsigned rate = 0;
    unsigned keys = 0;
    std::vector<Motion> motions;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        const std::string& keyword = line.keyword;
        if (keyword == "skeleton" || keyword == "rate" || keyword == "keys") {
            // Rate and key count need no flag of their own: their smallest accepted values are 1
            // and 2, so zero means not given yet.
            if ((keyword == "skeleton" && haveSkeleton) || (keyword == "rate" && rate) || (keyword == "keys" && keys)) {
                error = line.where + "\"" + keyword + "\" is given twice";
                return false;
            }
            if (!motions.empty()) {
                error = line.where + "\"" + keyword + "\" comes before the motions";
                return false;
            }
            if (keyword == "rate")
                return readWhole(line, 1, kMaxClipRate, rate, error) && noMore(line, error);
            if (keyword == "keys")
                return readWhole(line, 2, kMaxClipKeys, keys, error) && noMore(line, error);
            std::string path;
            if (!(line.words >> path)) {
                error = line.where + "\"skeleton\" needs a path";
                return false;
            }
            if (!noMore(line, error))
                return false;
            if (!readSkeletonBeside(path, name, readFile, line.where, bones, error))
                return false;
            haveSkeleton = true;
            return true;
        }
        if (keyword != "turn" && keyword != "move") {
            error = line.where + "unknown line \"" + keyword + "\"";
            return false;
        }
        if (!haveSkeleton || !rate || !keys) {
            error = line.where + "\"skeleton\", \"rate\" and \"keys\" come before the motions";
            return false;
        }
        Motion motion;
        motion.mTurn = keyword == "turn";
        std::string bone;
        if (!(line.words >> bone)) {
            error = line.where + "\"" + keyword + "\" needs a bone";
            return false;
        }
        motion.mBone = findSkeletonBone(bones, bone);
        if (motion.mBone < 0) {
            error = line.where + "the skeleton has no bone \"" + bone + "\"";
            return false;
        }
        for (float& value : motion.mVector) {
            if (!readNumber(line, kMaxNumber, value, error))
                return false;
        }
        // Scaling the axis to unit length keeps the quaternion built from it at unit length too.
        // An axis of length 1e-6 or less has no usable direction and is refused before the
        // division.
        if (motion.mTurn) {
            const float length = std::sqrt(motion.mVector[0] * motion.mVector[0] +
                                           motion.mVector[1] * motion.mVector[1] +
                                           motion.mVector[2] * motion.mVector[2]);
            if (!(length > 1e-6f)) {
                error = line.where + "the axis of a turn is not zero";
                return false;
            }
            for (float& value : motion.mVector)
                value /= length;
            if (!readNumber(line, kMaxNumber, motion.mDegrees, error))
                return false;
        }
        if (!readWhole(line, 1, kMaxClipCycles, motion.mCycles, error))
            return false;
        // The phase is the one optional word. When it is absent the default of 0 stays and the
        // check for surplus words simply finds nothing.
        std::string word;
        if (line.words >> word) {
            char* end = nullptr;
            motion.mPhase = std::strtof(word.c_str(), &end);
            if (*end != '\0' || !std::isfinite(motion.mPhase) || std::fabs(motion.mPhase) > kMaxPhase) {
                error = line.where + "\"" + word + "\" is not a phase within -360 to 360";
                return false;
            }
        }
        if (!noMore(line, error))
            return false;
        motions.push_back(motion);
        return true;
    });
    if (!read)
        return false;
    // Catches a source that ends before its header is complete, such as an empty one, which no
    // single line could report. A source with a full header and no motions is accepted and holds
    // the bind pose.
    if (!haveSkeleton || !rate || !keys) {
        error = name + ": a clip needs \"skeleton\", \"rate\" and \"keys\"";
        return false;
    }

    Kiv::Testing::AnimMotion clip;
    clip.mRate = float(rate);
    clip.mKeyCount = keys;
    clip.mTrackCount = uint32_t(bones.size());
    // Keys are stored one after another with a transform per bone. Each starts from the bind
    // offsets and the identity rotation, so the motions below add to a complete pose.
    for (unsigned k = 0; k < keys; ++k) {
        for (const SkeletonSourceBone& bone : bones) {
            AnimTransform key = AnimTransform::identity();
            for (int c = 0; c < 3; ++c)
                key.mTranslation[c] = bone.mOffset[c];
            clip.mKeys.push_back(key);
        }
        for (const Motion& motion : motions) {
            // With 4 keys, 1 cycle and no phase the waves are 0, 1, 0 and -1. Key 4 would equal
            // key 0 again, so dividing by the key count, not by one less, closes the loop without
            // a doubled key.
            const double angle = 2.0 * kPi * double(motion.mCycles) * double(k) / double(keys) +
                                 double(motion.mPhase) * kPi / 180.0;
            const float wave = float(std::sin(angle));
            AnimTransform& key = clip.mKeys[size_t(k) * bones.size() + size_t(motion.mBone)];
            if (motion.mTurn) {
                // A quaternion takes half the angle: degrees times pi / 360 is half of it in
                // radians. 90 degrees at wave 1 gives pi / 4.
                const double half = double(motion.mDegrees) * wave * kPi / 360.0;
                const float s = float(std::sin(half));
                const float turn[4] = {motion.mVector[0] * s, motion.mVector[1] * s, motion.mVector[2] * s,
                                       float(std::cos(half))};
                // The new turn goes on the left, so it acts after the turns already gathered for
                // this bone; swapping lines in the source can change the pose.
                multiply(key.mRotation, turn, key.mRotation);
            } else {
                for (int c = 0; c < 3; ++c)
                    key.mTranslation[c] += motion.mVector[c] * wave;
            }
        }
        clip.mRoot.push_back(AnimTransform::identity());
    }
    // 60 keys at rate 30 last 2 seconds; the stretch from the last key back to the first is
    // counted.
    const float duration = float(keys) / float(rate);
    item = Kiv::Testing::animDataItem({duration, 0, Kiv::Testing::animClipData(clip, 0)});
    if (item.empty()) {
        error = name + ": the record could not be made";
        return false;
    }
    return true;
}

} // namespace Kiv::Tools
