#pragma once
// A strings source: the text of a localisation table, one record a line,
//
//   <key> <text>
//
// The key is the line's first word (at most 255 bytes); the text is the rest
// of the line after the blanks that follow the key, up to the end of the
// line (a carriage return before the end is dropped). A key "#" followed by
// eight hexadecimal digits names a text known only by its id; the table
// stores it under that number. Inside a text, "\n" is a line break, "\t" a
// tab and "\\" a backslash; no other escape is taken. Blank lines are
// skipped, and a line whose first word is "#" alone, or starts with "# "
// ("#" then a blank), is a comment. A text must be valid UTF-8 without
// control characters (a tab is allowed), not empty and at most 65535 bytes;
// each key appears once (an id once, whatever the case of its digits).
//
// Compiled into the table file the game loads: the records, in the source's
// order, as Base64 text.
#include <string>

namespace Kiv::Tools {

// False with "<name>:<line>: <problem>" in `error`, and `bytes` left empty,
// for the first line that is not a valid record.
bool compileStrings(const std::string& source, const std::string& name, std::string& bytes, std::string& error);

} // namespace Kiv::Tools
