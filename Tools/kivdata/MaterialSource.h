#pragma once
// Material sources: one mesh material as text, compiled into the shader data
// file the renderer's "shaderData" store reads (parseShaderData): the
// material's program, drawn in each pass listed, and one program more for
// each other code a pass names, in the Metal back end's section.
//
//   # a comment
//   pass <name> [code]        a pass the material draws in: forward_high,
//                             forward_low, shadow_caster,
//                             shadow_caster_second, deferred_geometry,
//                             deferred_transparent or reflective (the
//                             reflections' mask; at least one, each
//                             once), with the material's code or the one
//                             named (same state and colour)
//   code <name>               the program's code name, as a program library
//                             packs it (ProgramLibrarySource.h); once, required
//   colour <r> <g> <b> <a>    constant 0, "Material.mColour": 0 to 1 each
//                             (once; default 1 1 1 1)
//   depth <compare> [write]   the depth test: never, less, less-equal, equal,
//                             greater-equal, greater, not-equal or always;
//                             "write" writes the depth (once; default
//                             "less write")
//   cull <none|front|back>    the faces not drawn (once; default none)
//   parameter <name> <v>...   a named parameter of 1 to 4 numbers: the next
//                             constant (1, 2, ... in the order given, at
//                             most 15), under the hash of the name
//                             (letters, digits, '_' and '.'); an effect
//                             drawn with the material sets it by that name
//
// Colours are written on all four channels, blending is off (source one,
// destination zero) and the stencil test passes always.
#include <cstdint>
#include <string>

namespace Kiv::Tools {

// False with "<name>:<line>: <problem>" in `error`.
bool compileMaterial(const std::string& text, const std::string& name, std::string& bytes, std::string& error);

} // namespace Kiv::Tools
