#pragma once
// Texture sources: a small RGBA picture described as text, made into texture
// data of one level in the form the renderer's texture manager reads (the
// texture header, the region records, the pixels).
//
//   # a comment
//   size <width> <height>          pixels, 1 to 1024 each (once, required)
//   colour <r> <g> <b> <a>         the picture's colour, 0 to 255 each
//                                  (default 255 255 255 255)
//   falloff <inner> <outer> <r> <g> <b> <a>
//                                  a radial blend from the colour to this
//                                  one: the distance from the centre, 1 at
//                                  the middle of each side (an ellipse over
//                                  the picture), keeps the colour up to
//                                  inner, reaches this one at outer and
//                                  keeps it beyond (corners lie at 1.414);
//                                  smooth between, 0 <= inner < outer
//   lookup <saturation> <r> <g> <b>
//                                  the picture becomes a colour look-up
//                                  table of edge n = its height (its width
//                                  must be n x n, n at least 2): n slices of
//                                  n x n side by side, red across a slice,
//                                  green down it, blue by slice; each entry
//                                  is its own colour moved toward its grey
//                                  (saturation 0 grey, 1 unchanged, up to 2)
//                                  and multiplied by the tint / 255, opaque;
//                                  colour and falloff are then not drawn
//   region <name> [<x> <y> <width> <height>]
//                                  a named sub-image, y from the top; the
//                                  whole picture without a rectangle
//
// The atlas kind reads the same source; there a region may instead be
//   region <name> <width> <height> <shape> <r> <g> <b> <a>
// a generated shape (ring, disc, square or glow) in the colour, drawn over
// the picture premultiplied by how much of each pixel it covers. Such
// regions are packed left to right in rows from the top-left corner, a row
// as tall as its tallest region, and must fit in the picture.
//
// Colours are stored as written. The composite blends pictures
// premultiplied: their colour channels should already be multiplied by
// their alpha.
#include <string>

namespace Kiv::Tools {

// False with "<name>:<line>: <problem>" in `error`.
bool compileTexture(const std::string& source, const std::string& name, std::string& bytes, std::string& error);
// The same with shaped regions allowed.
bool compileAtlas(const std::string& source, const std::string& name, std::string& bytes, std::string& error);

} // namespace Kiv::Tools
