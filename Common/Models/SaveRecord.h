#pragma once
// The base of every saved record: it writes its members into a save document
// and reads them back from one.

namespace Kiv::Solvane {

class SaveFile;
class SaveFileReader;

class SaveRecord {
public:
    virtual ~SaveRecord() = default;
    virtual void toJson(SaveFile& file) const = 0;
    virtual void fromJson(SaveFileReader& reader) = 0;
};

} // namespace Kiv::Solvane
