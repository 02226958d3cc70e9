#pragma once
// The game data this build packed (the build folder's Data/, the files under
// their hashed names), mounted and loaded the way the program loads its own:
// the "build" scheme on the folder, then every definition document the ROOT
// bundle lists into one definition pool. Test support only.
#include <cstdint>
#include <string>
#include <vector>

#include "KivRTTI/Data/DefinitionPool.h"

#include <memory>

namespace Kiv::Testing {

// A definition pool over 16-byte aligned memory of its own, for records read
// apart from a world's pools.
struct PrivateDefinitionPool {
    explicit PrivateDefinitionPool(uint32_t bytes) : memory(new Aligned[(bytes + 15) / 16])
    {
        pool.init(bytes, memory.get());
    }
    struct alignas(16) Aligned {
        uint8_t bytes[16];
    };
    std::unique_ptr<Aligned[]> memory;
    Kiv::Gameplay::DefinitionPool pool;
};

// The build's packed data folder.
std::string shippedDataFolder();

// Mounts the folder under "build" (making the file system when none exists)
// and loads each definition document of "build://ROOT.bundle" into the pool.
// False, with an Error naming what failed, when the bundle or a document did
// not load.
bool loadShippedDefinitions(int32_t poolIndex);

// The two steps of loadShippedDefinitions. The mount, once: false with an
// Error when the folder cannot be mounted.
bool mountShippedData();
// With the data mounted, each document of the ROOT bundle into the pool (its
// index names it in messages). When given, `urls` receives the URLs of the
// files read: the bundle's hashed URL, then each document's.
bool loadShippedDocuments(Kiv::Gameplay::DefinitionPool* pool, int32_t poolIndex,
                          std::vector<std::string>* urls = nullptr);

// Mounts the folder as loadShippedDefinitions does and loads the one
// shipped definition document at `url` (build://<path>) into the caller's
// pool. False, with an Error, when it did not load.
bool loadShippedDocument(const char* url, Kiv::Gameplay::DefinitionPool& pool);

// The shipped definition documents at `urls` (build://<path>), in order,
// into definition pool 0 of the running world; the data stays mounted only
// when a file system was there before. False, with an Error, when the pool
// is missing or a document did not load.
bool loadShippedDocumentsIntoWorld(const std::vector<std::string>& urls);

// With the data mounted, the shipped file at `url` (build://<path>): its
// hashed URL and its bytes. False when it is not there.
bool readShippedFile(const char* url, std::string& hashedUrl, std::string& bytes);

// The file the build packed for `url` (build://<path>), read from the
// build's data folder under its hashed name, no file system needed; empty
// when it is not there.
std::string packedDataFile(const char* url);

// A packed resource record's payload (the record's header, then the stored
// bytes), decoded as the loading chain decodes it; empty when the record is
// short or does not decode.
std::string decodedRecordPayload(const std::string& record);

// With the data mounted, the shipped record at `url` decoded; empty when it
// is missing, short or does not decode.
std::string shippedRecordPayload(const char* url);

// Destroys the file system when loadShippedDefinitions made it (a mount in a
// file system made elsewhere stays with it). While a ShippedDataHold lives
// the data stays: the unmount waits for the last hold to end.
void unmountShippedData();

// Keeps the packed data mounted while it lives, as the game keeps its data
// for a world's life: it mounts the data, an unmount asked for meanwhile
// waits, and the last hold to end unmounts what was made for it or asked
// to go.
class ShippedDataHold {
public:
    ShippedDataHold();
    ~ShippedDataHold();
    ShippedDataHold(const ShippedDataHold&) = delete;
    ShippedDataHold& operator=(const ShippedDataHold&) = delete;

    // False (with the Error of the mount) when the data could not be mounted.
    bool mounted() const { return mbMounted; }

private:
    bool mbMounted = false;
    bool mbMadeFileSystem = false;
};

} // namespace Kiv::Testing
