#pragma once
// Definitions sources: design-data objects of registered record types,
// written as text and compiled into a DEF0 blob.
//
//   # a comment
//   object <Type> <Name> [local | key=<id>]
//   <Field> <value>
//   end
//   list <Type> <Name>
//   <object name> <object name> ...
//   end
//
// Each object takes its type's size and alignment (objects are laid out in
// order, then the texts) and is a symbol of the blob under its name, unless
// it is "local": then only the source's references reach it (a blob holds
// at most 512 symbols, any number of local objects). A field is named as the type's field-name table
// names it (DesignFieldNames.h): "Name"; "Name[i]" for field i of a run of
// fields; "Outer.Inner" for a field of a record embedded by value, named by
// the embedded type's table. A name that lands on an embedded record sets
// the record's first field. Each field is set at most once per object. An
// object given a key (a 32-bit unsigned id, decimal or 0x hex, unique in the
// source) is found under that id as well as under its name: for the records
// the code looks up by a fixed id.
//
// The value's form follows the registered type of the field: an int (i32)
// or unsigned int (u32) in decimal or 0x hex and in range; a float,
// finite; a bool, true or false; an enumeration, a whole number below its
// value count; text (char*), the rest of the line, stored as a pointer to a
// zero-terminated copy; a reference (T*), the name of an object of type T
// in the source; a list (T**), the names of objects of type T separated by
// spaces, made into an array of pointers ended by a null pointer (no names
// give an empty list). Unset bytes are zero.
//
// Besides its layout's fields a record type may take companion fields
// (CompanionValues.h), named and written like its own scalar and text
// fields; they go into the companion table under the object's name, never
// into the blob. A local object takes none (the game cannot find it by
// name).
//
// A named list is a symbol of its own: a null-terminated array of pointers
// to objects of its type (in any order in the source), laid out after the
// objects and texts. Its lines hold object names separated by spaces; a list
// opened again under the same name and type adds its entries after the
// earlier ones, so separate blocks can feed one list.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {
class CompanionValues;
}

namespace Kiv::Tools {

// The DEF0 blob of the source; false with "<name>:<line>: <problem>" in
// `error` at the first problem. The objects' companion values go into
// `companions` when given; one that the table holds already (another
// source's) is a problem.
bool compileDefinitions(const std::string& text, const std::string& name, uint8_t keyChoice, std::string& blob,
                        std::string& error, Kiv::Solvane::CompanionValues* companions = nullptr);

} // namespace Kiv::Tools
