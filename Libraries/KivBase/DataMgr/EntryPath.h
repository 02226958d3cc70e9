#pragma once
// The URL of a selected bundle entry.
//   digest entry (flags bit 1 clear): "build://" + the first two characters
//     of the digest's 32 upper-case hexadecimal characters + "/" + all 32,
//     the same form as a hashed path;
//   name-tree entry (bit 1 set): the texts of the node's ancestors from the
//     topmost down, then its own text (a parent of 0 ends the climb).
// Nodes must lie inside section 1 and texts inside section 2 with their
// terminator; a climb longer than section 1 has nodes is a loop. An entry
// that breaks any of this, or has no data, gives the empty text (with a
// Warning for the broken ones).
#include "KivBase/Strings/String.h"

namespace Kiv::DataMgr {

struct EntrySelection;

Kiv::Base::String entryPath(const EntrySelection& selection);

} // namespace Kiv::DataMgr
