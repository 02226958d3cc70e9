#pragma once
// Definitions sources: design-data objects of registered record types,
// written as text and compiled into a DEF0 blob.
//
//   # a comment
//   object <Type> <Name>
//   <offset> <kind> <value>
//   end
//
// Each object takes its type's size and alignment (objects are laid out in
// order, then the texts). Field kinds: u8, bool (true/false), i32, u32
// (decimal or 0x hex), f32, text (the rest of the line, a pointer to a
// zero-terminated copy), ref (a pointer to another object by name) and list
// (a T** field: the names of the objects it holds, separated by spaces, made
// into an array of pointers ended by a null pointer; no names give an empty
// list). Unset bytes are zero.
#include <cstdint>
#include <string>

namespace Kiv::Tools {

// The DEF0 blob of the source; false with "<name>:<line>: <problem>" in
// `error` at the first problem.
bool compileDefinitions(const std::string& text, const std::string& name, uint8_t keyChoice, std::string& blob,
                        std::string& error);

} // namespace Kiv::Tools
