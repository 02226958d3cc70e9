#pragma once
// Localised text tables: named tables that map the 32-bit hash of a text
// identifier to the text in the current language. Loaded and read on the
// frame thread only; there is no lock.
#include <cstdint>

namespace Kiv::Base {

class WString;

namespace Localization {

// Creates the empty table store; current language 1, default table name empty.
void init();
// Current language 1, default table name empty; frees every table and text.
void shutdown();

// Parses a table file into the named table (null: the default name), creating
// the table when needed; loads merge and never empty a table. With `encoded`
// the data is base64 text (white space and stray characters skipped). The
// decoded data is a run of records {u8 key length K, u16 LE value length V,
// K key bytes, V UTF-8 bytes}; a record that would run past the end ends the
// parse. An empty value never replaces a text already loaded.
// False when the data is null, the size 0, or the store is not initialised.
// `recordCount`, when given, receives the number of whole records read (0
// on failure).
bool loadTable(const char* tableName, const void* data, uint32_t size, bool encoded,
               uint32_t* recordCount = nullptr);
// The name used when a caller passes none.
void setDefaultTable(const char* tableName);

} // namespace Localization

// The text of an identifier hash in the named table (null: the default
// table). The shared empty text when the hash is 0, the store or the table
// does not exist, or the hash is not in it. The reference stays valid until
// the table is freed or the entry is replaced by a later load.
const WString& getLocalizedText(uint32_t hash, const char* tableName = nullptr);

} // namespace Kiv::Base
