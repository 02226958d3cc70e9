#pragma once
// Bundle sources: the index of the definition documents the game loads by
// key or by group, written as text and compiled into a bundle in the hashed
// layout (each entry's data is the MD5 digest of its document's path).
//
//   # a comment (whole lines only: groups begin with '#' too)
//   <key> <document path> [#group ...]
//
// The document path is the document's path below the data folder (its URL
// is build://<path>); an entry belongs to at most four groups.
#include <string>
#include <vector>

namespace Kiv::Tools {

// The bundle file of the source, and the document paths it lists (in order)
// when `documents` is given; false with "<name>:<line>: <problem>" in
// `error` at the first problem.
bool compileBundle(const std::string& text, const std::string& name, std::string& bytes, std::string& error,
                   std::vector<std::string>* documents = nullptr);

} // namespace Kiv::Tools
