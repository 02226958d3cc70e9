/*
 * Moves the version and symbol members of saved records between a record and the open save
 * document. Each write has a matching read, and an unsigned symbol crosses as the signed integer
 * with the same bits.
 */
#include "Common/Models/SaveRecord.h"

#include "Common/Models/SaveFile.h"

#include <algorithm>

namespace Kiv::Solvane::SaveRecords {

int32_t writtenVersion(int32_t stored, int32_t current)
{
    // Single precision holds 24 significant bits, so larger versions round: 16777217 against 1
    // gives 16777216.
    const float larger = std::max(float(stored), float(current));
    // INT32_MAX rounds up to 2^31 in single precision.
    if (larger >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(larger);
}

void writeVersion(SaveFile& file, int32_t stored, int32_t current)
{
    file.writeInt("version", writtenVersion(stored, current));
}

bool readVersion(SaveFileReader& reader, int32_t& version)
{
    reader.readInt("version", version);
    return version >= 1;
}

void writeSymbol(SaveFile& file, const char* key, uint32_t symbol) { file.writeInt(key, int32_t(symbol)); }

void readSymbol(SaveFileReader& reader, const char* key, uint32_t& symbol)
{
    // Starts from zero, so the caller's old symbol never survives the call.
    int32_t value = 0;
    reader.readInt(key, value);
    symbol = uint32_t(value);
}

void appendSymbol(SaveFile& file, uint32_t symbol) { file.appendInt(int32_t(symbol)); }

void readSymbolAt(SaveFileReader& reader, int32_t index, uint32_t& symbol)
{
    int32_t value = 0;
    reader.readIntAt(index, value);
    symbol = uint32_t(value);
}


} // namespace Kiv::Solvane::SaveRecords
