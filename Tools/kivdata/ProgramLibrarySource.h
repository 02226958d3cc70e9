#pragma once
// Program library sources: the GLSL functions of one material program,
// compiled at build time into the shader library container the Metal back
// end reads and packed at build://<first two letters of the code>/<code>,
// where the back end looks a material's program code up.
//
//   # a comment
//   code <name>        the code name materials give the program: 2 to 63
//                      letters, digits or '_' (once, required)
//   vertex <file>      the vertex function's GLSL 450 source (once, required)
//   fragment <file>    the fragment function's (once, required)
//
// Files are named relative to the source's folder and lie inside it (no
// root, no ".." step); a file's #include "..." lines are named relative to
// its own folder. The functions are packed under the names the back end
// asks for, "vertex_program" and "fragment_program".
#include <string>

namespace Kiv::Tools {

// 2 to 63 letters, digits or '_': a name the back end finds a library by.
bool isProgramCodeName(const std::string& word);

// `folder`: the folder of this machine the source's files are named from.
// The code name and the library's bytes; false with "<name>:<line>: <problem>"
// in `error` (a compile failure gives the compiler's own text after it).
bool compileProgramLibrary(const std::string& text, const std::string& name, const std::string& folder,
                           std::string& code, std::string& bytes, std::string& error);

} // namespace Kiv::Tools
