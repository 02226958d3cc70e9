#pragma once
// Reading of one response-rules JSON document (UTF-8, an optional byte-order
// mark first). The root object's sections "criteria", "events", "responses"
// and "rules" are objects whose member values are the entries; a section
// that is missing or is not an object holds none.
#include "KivGameplay/Common/Session/ResponseDatabase.h"

#include <cstddef>

namespace Kiv::Gameplay {

// False when the text is not valid JSON (a NUL byte ends the text); otherwise
// fills the entry counts of the four sections.
bool readResponseDocument(const void* bytes, size_t length, ResponseSectionCounts& counts);

} // namespace Kiv::Gameplay
