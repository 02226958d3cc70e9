/*
 * Reads bone lines into a list in which every parent stands before its children, and turns that
 * list into a skeleton file. The order is kept by looking a parent up only among the bones already
 * read. Sources that refer to a skeleton come in through readSkeletonBeside, which fetches the
 * text and hands it to the same parser, and then use findSkeletonBone to turn names into indices.
 */
#include "Tools/kivdata/SkeletonSource.h"

#include "KivBase/Hash/Fnv1a.h"
#include "Testing/SkeletonWriter.h"
#include "Tools/kivdata/SourceLines.h"

#include <cmath>
#include <set>

namespace Kiv::Tools {

namespace {

constexpr float kMaxNumber = 1000.0f;

} // namespace

bool readSkeletonBeside(const std::string& path, const std::string& sourceName, const SourceFileReader& readFile,
                        const std::string& where, std::vector<SkeletonSourceBone>& bones, std::string& error)
{
    // The emptiness test comes first because path[0] is read after it.
    if (path.empty() || path[0] == '/') {
        error = where + "the skeleton's path is relative to this source's folder";
        return false;
    }
    std::string skeleton;
    // An empty reader function counts as an unreadable file; calling it would throw.
    if (!readFile || !readFile(path, skeleton)) {
        error = where + "cannot read the skeleton \"" + path + "\"";
        return false;
    }
    // The skeleton is parsed under its own folder and name, so its errors point at a line of the
    // skeleton and not at the line that named it.
    return readSkeletonSource(skeleton, folderOf(sourceName) + path, bones, error);
}

// Compares names one by one, exactly and with case. An empty list gives -1, which the parser
// relies on when it checks the first bone for a repeated name.
int findSkeletonBone(const std::vector<SkeletonSourceBone>& bones, const std::string& name)
{
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].mName == name)
            return int(i);
    }
    return -1;
}

// On failure bones still holds those read before the refused line, so callers must go by the
// return value.
bool readSkeletonSource(const std::string& text, const std::string& name, std::vector<SkeletonSourceBone>& bones,
                        std::string& error)
{
    bones.clear();
    std::set<uint32_t> hashes;
    const bool read = forEachSourceLine(text, name, [&](SourceLine& line) {
        if (line.keyword != "bone") {
            error = line.where + "unknown line \"" + line.keyword + "\"";
            return false;
        }
        SkeletonSourceBone bone;
        std::string parent;
        if (!(line.words >> bone.mName >> parent)) {
            error = line.where + "a bone needs a name and a parent";
            return false;
        }
        for (float& value : bone.mOffset) {
            std::string word;
            if (!(line.words >> word)) {
                error = line.where + "a bone needs x y z";
                return false;
            }
            char* end = nullptr;
            value = std::strtof(word.c_str(), &end);
            // No errno check is needed for large values: strtof gives infinity on overflow, and
            // isfinite refuses it.
            if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > kMaxNumber) {
                error = line.where + "\"" + word + "\" is not a number within -1000 to 1000";
                return false;
            }
        }
        std::string extra;
        if (line.words >> extra) {
            error = line.where + "unexpected \"" + extra + "\"";
            return false;
        }
        // With at most 256 bones an index is 255 or less, so it fits in one byte and cannot meet
        // the root's marker 0xFFFF.
        if (bones.size() == kMaxSkeletonBones) {
            error = line.where + "more than " + std::to_string(kMaxSkeletonBones) + " bones";
            return false;
        }
        if (parent == "-") {
            if (!bones.empty()) {
                error = line.where + "bone \"" + bone.mName + "\" has no parent; only the first bone is the root";
                return false;
            }
        } else {
            if (bones.empty()) {
                error = line.where + "the first bone is the root: its parent is \"-\"";
                return false;
            }
            // The new bone is not in the list yet, so naming itself or a later bone as parent
            // fails here. After "bone Hips - 0 1 0", the line "bone Spine Hips 0 0.2 0" gets
            // parent 0.
            const int found = findSkeletonBone(bones, parent);
            if (found < 0) {
                error = line.where + "parent \"" + parent + "\" is not a bone named above";
                return false;
            }
            bone.mParent = uint16_t(found);
        }
        if (findSkeletonBone(bones, bone.mName) >= 0) {
            error = line.where + "bone \"" + bone.mName + "\" is named twice";
            return false;
        }
        // Two different names can share a 32-bit hash. The names are compared first, so a plain
        // repeat gets the clearer message.
        if (!hashes.insert(Kiv::Base::hashFnv1a(bone.mName.c_str())).second) {
            error = line.where + "bone \"" + bone.mName + "\" has the hash of an earlier bone";
            return false;
        }
        bones.push_back(bone);
        return true;
    });
    if (!read)
        return false;
    if (bones.empty()) {
        error = name + ": no bones";
        return false;
    }
    return true;
}

bool compileSkeleton(const std::string& text, const std::string& name, std::string& file, std::string& error)
{
    std::vector<SkeletonSourceBone> bones;
    if (!readSkeletonSource(text, name, bones, error))
        return false;
    std::vector<Kiv::Testing::SkeletonBone> written;
    for (const SkeletonSourceBone& bone : bones) {
        // Starts from identity because a source gives only an offset; turn and scale keep their
        // neutral values.
        Kiv::Rasterizer::AnimTransform bind = Kiv::Rasterizer::AnimTransform::identity();
        for (int c = 0; c < 3; ++c)
            bind.mTranslation[c] = bone.mOffset[c];
        written.push_back({bone.mName, bone.mParent, bind});
    }
    file = Kiv::Testing::skeletonFile(written);
    return true;
}

} // namespace Kiv::Tools
