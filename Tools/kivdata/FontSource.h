#pragma once
// Font sources: a font set the game loads from build://<path>, written as
// text and compiled into a ".font" document of kind 2 (glyphs found on
// demand in font files), the face files packed beside it.
//
//   # a comment
//   size <pixels>                        the set's pixel size, 1 to 1024 (once)
//   face <native path> [<first>-<last> ...]
//                                        a TrueType or OpenType file of this
//                                        machine and the character ranges it
//                                        covers (hexadecimal, at most 16;
//                                        default 0000-FFFF); faces are tried
//                                        in order, at most 16
//
// Each face file is packed under the source's folder by its own file name
// (UI/Fonts/Sans.font naming /usr/share/fonts/x/DejaVuSans.ttf packs
// UI/Fonts/DejaVuSans.ttf), and the document names it by its hashed name.
// The set's and each face's ascent, descent and line advance come from the
// face's own vertical metrics at the pixel size (the first face's for the
// set), rounded to whole pixels.
#include "Tools/kivdata/ContentBuild.h"

#include <string>
#include <vector>

namespace Kiv::Tools {

// The document, then in `faces` the face files to pack with it (path below
// the data folder, bytes); false with "<name>:<line>: <problem>" in `error`.
bool compileFontSource(const std::string& text, const std::string& name, std::string& document,
                       std::vector<ContentFile>& faces, std::string& error);

} // namespace Kiv::Tools
