#pragma once
// A video source: a short clip of solid colours described as text, made
// into the MPEG-4 file the video player plays (Testing/VideoWriter: H.264
// pictures, no sound track).
//
//   # a comment
//   size <width> <height>      pixels, even, 2 to 1920 each (once, required)
//   length <seconds>           1 to 60 (once, required)
//   rate <frames a second>     1 to 60 (once, required)
//   colour <second> <r> <g> <b>
//                              the picture of that second (0 to length - 1),
//                              0 to 255 each; every second once
//
// The clip is stored under the source's path with ".mp4" in place of its
// extension (its URL build://<folder>/<name>.mp4).
#include <string>

namespace Kiv::Testing {
struct VideoSpec;
}

namespace Kiv::Tools {

// The path the clip of a source at `path` is stored under.
std::string videoPathOf(const std::string& path);

// The clip a source describes, read without encoding it. False with
// "<name>:<line>: <problem>" in `error` (the line 0 for what the whole
// source lacks).
bool readVideoSource(const std::string& source, const std::string& name, Kiv::Testing::VideoSpec& spec,
                     std::string& error);
// readVideoSource, then the clip encoded. False with the reader's error, or
// one of line 0 when the clip could not be encoded, and `bytes` left empty.
bool compileVideo(const std::string& source, const std::string& name, std::string& bytes, std::string& error);

} // namespace Kiv::Tools
