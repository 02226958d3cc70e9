#pragma once
// Clip sources: a looping animation of a skeleton's bones written as text,
// made into the "animData" item the animation manager loads by URL (an
// RSC0 record of one full-frame clip record, AnimStore.h).
//
//   # a comment
//   skeleton <path>   the skeleton source (SkeletonSource.h) the clip moves,
//                     relative to this source's folder
//   rate <n>          keys a second, 1 to 120
//   keys <n>          keys in the loop, 2 to 4096: it lasts keys / rate
//                     seconds, the last key blending back into the first
//   turn <bone> <x> <y> <z> <degrees> <cycles> [<phase>]
//                     the bone swings about the axis x y z (not zero) by
//                     degrees sin(2 pi cycles k / keys + phase) at key k
//   move <bone> <x> <y> <z> <cycles> [<phase>]
//                     the bone moves from its bind offset by x y z times
//                     sin(2 pi cycles k / keys + phase)
//
// "skeleton", "rate" and "keys" come once each, before any motion. Cycles
// are whole numbers from 1 to 64 (so the loop closes); the phase is in
// degrees, -360 to 360, 0 when left out; other numbers lie within -1000 to
// 1000. A bone's turns compose in source order; a bone no line names keeps
// its bind pose. Every key holds each bone's whole local transform (its
// bind offset included); the root-motion track stays at the identity.
#include "Tools/kivdata/SkeletonSource.h"

#include <string>

namespace Kiv::Tools {


constexpr unsigned kMaxClipRate = 120;
constexpr unsigned kMaxClipKeys = 4096;
constexpr unsigned kMaxClipCycles = 64;

// The "animData" item of the source; false with "<name>:<line>: <problem>"
// (or "<name>: <problem>") in `error`. A problem in the skeleton source is
// reported with the skeleton's own name and line.
bool compileClip(const std::string& text, const std::string& name, const SourceFileReader& readFile, std::string& item,
                 std::string& error);

} // namespace Kiv::Tools
