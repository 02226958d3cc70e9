#pragma once
// Definitions sources: design-data objects of registered record types,
// written as text and compiled into a DEF0 blob.
//
//   # a comment
//   object <Type> <Name>
//   <offset> <kind> <value>
//   end
//   list <Type> <Name>
//   <object name> <object name> ...
//   end
//
// Each object takes its type's size and alignment (objects are laid out in
// order, then the texts). Field kinds: u8, bool (true/false), i32, u32
// (decimal or 0x hex), f32, text (the rest of the line, a pointer to a
// zero-terminated copy), ref (a pointer to another object by name) and list
// (a T** field: the names of the objects it holds, separated by spaces, made
// into an array of pointers ended by a null pointer; no names give an empty
// list). Unset bytes are zero.
//
// A named list is a symbol of its own: a null-terminated array of pointers
// to objects of its type (in any order in the source), laid out after the
// objects and texts. Its lines hold object names separated by spaces; a list
// opened again under the same name and type adds its entries after the
// earlier ones, so separate blocks can feed one list.
#include <cstdint>
#include <string>

namespace Kiv::Tools {

// The DEF0 blob of the source; false with "<name>:<line>: <problem>" in
// `error` at the first problem.
bool compileDefinitions(const std::string& text, const std::string& name, uint8_t keyChoice, std::string& blob,
                        std::string& error);

} // namespace Kiv::Tools
