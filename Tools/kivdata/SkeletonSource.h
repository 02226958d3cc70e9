#pragma once
// Skeleton sources: a skinned mesh's bones written as text, made into the
// skeleton file the animation system loads by URL (AnimSkeleton::load).
//
//   # a comment
//   bone <name> <parent> <x> <y> <z>
//                   a bone whose bind pose stands at x y z from its parent
//                   (no turn, scale 1); the parent is a bone named on an
//                   earlier line, or "-" for the root
//
// The first bone is the root and the only one without a parent. Names are
// unique (and so are their hashes); at most kMaxSkeletonBones bones;
// numbers lie within -1000 to 1000. Bones keep the source's order: a
// clip's track i moves bone i.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Tools {

constexpr uint32_t kMaxSkeletonBones = 256;

struct SkeletonSourceBone {
    std::string mName;
    uint16_t mParent = 0xFFFF; // 0xFFFF for the root
    float mOffset[3] = {};
};

// The bones of the source; false with "<name>:<line>: <problem>" (or
// "<name>: <problem>") in `error`.
bool readSkeletonSource(const std::string& text, const std::string& name, std::vector<SkeletonSourceBone>& bones,
                        std::string& error);

// The skeleton file's bytes of the source; false as readSkeletonSource.
bool compileSkeleton(const std::string& text, const std::string& name, std::string& file, std::string& error);

// Reads a file named relative to the source's folder; false when it cannot.
using SourceFileReader = std::function<bool(const std::string& path, std::string& text)>;

// The bones of the skeleton a source names on one of its lines (`where` is
// that line's "<name>:<line>: "), read beside the source: the path is
// relative to the source's folder. False with the reason in `error`.
bool readSkeletonBeside(const std::string& path, const std::string& sourceName, const SourceFileReader& readFile,
                        const std::string& where, std::vector<SkeletonSourceBone>& bones, std::string& error);

// The index of the named bone, or -1.
int findSkeletonBone(const std::vector<SkeletonSourceBone>& bones, const std::string& name);

} // namespace Kiv::Tools
