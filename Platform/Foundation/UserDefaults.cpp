/*
 * Keeps named settings in an in-memory JSON object that mirrors one file. Public calls on the
 * values take the mutex and then use the Locked helpers, which expect it held; it is not
 * recursive, so a helper must not call a public method that locks. Lookups first make sure that
 * the object belongs to the current device root, loading the file if not. Changes do the same,
 * then write the whole object out.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Text/Utf8Dfa.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Platform {

namespace {

constexpr char kFileName[] = "defaults.json";
// A settings file is small; anything larger is not one.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;

// Null, arrays and objects fail this test and are dropped on loading, so they vanish from the file
// at the next write.
bool isKept(const rapidjson::Value& value) { return value.IsBool() || value.IsNumber() || value.IsString(); }

// A \u escape may name a lone surrogate, which the parser hands over as
// bytes that are not UTF-8; written back, they would leave the whole file
// unreadable.
bool isUtf8(const rapidjson::Value& text)
{
    return Kiv::Base::Utf8Dfa::isValid(text.GetString(), text.GetStringLength());
}

} // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    // Built at the first call; the language lets one thread construct it while others wait.
    static NSUserDefaults sDefaults;
    return sDefaults;
}

// A new Document is null, and member lookup and insertion need an object.
NSUserDefaults::NSUserDefaults() { mValues.SetObject(); }

std::string NSUserDefaults::filePath()
{
    const std::string root = HostProfile::current().deviceRoot();
    // Joined without a separator: the root has to end in a slash.
    return root.empty() ? root : root + kFileName;
}

void NSUserDefaults::clearLocked()
{
    // A fresh document, so the old one's memory goes with it.
    rapidjson::Document fresh;
    fresh.SetObject();
    // Swap exchanges the allocators as well, so the old pool is freed with `fresh`. Removing
    // members one by one would not return their memory.
    mValues.Swap(fresh);
}

void NSUserDefaults::loadLocked()
{
    clearLocked();
    // Set before anything can fail, so a missing or broken file is not read and warned about again
    // at each lookup.
    mbLoaded = true;
    mLoadedPath = filePath();
    if (mLoadedPath.empty())
        return;
    struct stat info {};
    if (stat(mLoadedPath.c_str(), &info) != 0) {
        // A missing file is the normal state of a new device and gives no warning.
        if (errno != ENOENT)
            KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: %s cannot be read; the defaults start empty",
                    mLoadedPath.c_str());
        return;
    }
    std::string bytes;
    // The checks run left to right, so something that is no regular file, such as a pipe that
    // could block, is never opened, and an oversized file is not read into memory.
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes || !readTextFile(mLoadedPath, bytes)) {
        KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: %s cannot be read; the defaults start empty",
                mLoadedPath.c_str());
        return;
    }
    // Iterative: a deeply nested file must not run the stack out.
    rapidjson::Document parsed;
    // Raw bytes that are not UTF-8 fail the whole parse; bad escapes pass it and are caught entry
    // by entry below.
    parsed.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(bytes.data(), bytes.size());
    if (parsed.HasParseError() || !parsed.IsObject()) {
        KIV_LOG(Kiv::Base::kLogWarning,
                "UserDefaults: %s is not a JSON object; the defaults start empty and the file is rewritten at the "
                "next change",
                mLoadedPath.c_str());
        return;
    }
    // A later entry of a name replaces an earlier one; values of kinds the
    // store does not keep are left out, and so are entries whose name or text
    // is not UTF-8.
    size_t broken = 0;
    for (auto& member : parsed.GetObject()) {
        if (!isKept(member.value))
            continue;
        if (!isUtf8(member.name) || (member.value.IsString() && !isUtf8(member.value))) {
            ++broken;
            continue;
        }
        // AddMember does not look for duplicates, so the older entry goes first: {"n": 3, "n": 4}
        // ends as 4. In {"n": 3, "n": [1]} the second entry was skipped above, and 3 stays.
        mValues.RemoveMember(member.name);
        // Name and value are copied into the store's own allocator, because the memory of `parsed`
        // ends with this call.
        rapidjson::Value name(member.name, mValues.GetAllocator());
        rapidjson::Value value(member.value, mValues.GetAllocator());
        mValues.AddMember(name, value, mValues.GetAllocator());
    }
    if (broken > 0)
        KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: %s has %zu entries that are not UTF-8; they are left out",
                mLoadedPath.c_str(), broken);
}

void NSUserDefaults::ensureLoadedLocked()
{
    // The path is worked out anew at each access, so a changed device root switches to that
    // device's file without any notice to the store.
    if (!mbLoaded || mLoadedPath != filePath())
        loadLocked();
}

const rapidjson::Value* NSUserDefaults::findLocked(const char* key)
{
    ensureLoadedLocked();
    const auto found = mValues.FindMember(key ? key : "");
    // Points into mValues: good only while the lock is held and until the next change or load.
    return found == mValues.MemberEnd() ? nullptr : &found->value;
}

void NSUserDefaults::writeLocked()
{
    if (mLoadedPath.empty()) {
        KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: the host has no device root; the change stays in memory");
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    mValues.Accept(writer);
    const std::string root = HostProfile::current().deviceRoot();
    // The profile does not create the root, so it is made here before writing. On failure the
    // change remains in memory, and the log is the only sign of it.
    if (!createFolderWithParents(root)
        || !Kiv::Base::writeFileAtomically(mLoadedPath, buffer.GetString(), buffer.GetSize()))
        KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: %s was not written", mLoadedPath.c_str());
}

void NSUserDefaults::setLocked(const char* key, rapidjson::Value& value)
{
    // Loading comes before the change. Otherwise a store whose first call is a setter would write
    // a file with that one key and lose the others.
    ensureLoadedLocked();
    const char* name = key ? key : "";
    mValues.RemoveMember(name);
    // The name is copied, so the caller's key need not outlive the call. AddMember then moves
    // `value` in and leaves it null.
    rapidjson::Value member(name, mValues.GetAllocator());
    mValues.AddMember(member, value, mValues.GetAllocator());
    writeLocked();
}

void NSUserDefaults::setBool(const char* key, bool value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    rapidjson::Value stored(value);
    setLocked(key, stored);
}

bool NSUserDefaults::boolForKey(const char* key, bool fallback)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const rapidjson::Value* value = findLocked(key);
    if (!value)
        return fallback;
    if (value->IsBool())
        return value->GetBool();
    // Any number but zero is true, so 0.5 and -3 both count; a text gives the fallback.
    if (value->IsNumber())
        return value->GetDouble() != 0.0;
    return fallback;
}

void NSUserDefaults::setUnsignedLongLong(const char* key, uint64_t value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    rapidjson::Value stored(value);
    setLocked(key, stored);
}

bool NSUserDefaults::unsignedLongLongForKey(const char* key, uint64_t& out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const rapidjson::Value* value = findLocked(key);
    if (!value || value->IsString())
        return false;
    if (value->IsBool()) {
        out = value->GetBool() ? 1 : 0;
    } else if (value->IsUint64()) {
        out = value->GetUint64();
    } else if (value->IsInt64()) {
        out = 0; // negative
    } else {
        // Fractions and numbers beyond the integer range arrive here. The upper limit is 2^64, the
        // first double that no longer fits; converting it or more would be undefined. So 2.75
        // gives 2 and 1e300 gives UINT64_MAX.
        const double number = value->GetDouble();
        if (!(number > 0.0))
            out = 0;
        else if (number >= 18446744073709551616.0)
            out = UINT64_MAX;
        else
            out = uint64_t(number);
    }
    return true;
}

bool NSUserDefaults::hasKey(const char* key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return findLocked(key) != nullptr;
}

void NSUserDefaults::removeObjectForKey(const char* key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    ensureLoadedLocked();
    // A key that is not there causes no write.
    if (mValues.RemoveMember(key ? key : ""))
        writeLocked();
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(mMutex);
    loadLocked();
    // Tells whether the file is there and readable, not whether its content parsed.
    return !mLoadedPath.empty() && access(mLoadedPath.c_str(), R_OK) == 0;
}

void NSUserDefaults::setString(const char* key, const std::string& value)
{
    // The file is JSON: a text that is not UTF-8 would make it unreadable.
    rapidjson::StringBuffer check;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteValidateEncodingFlag>
        validating(check);
    // A trial run into a scratch buffer, before the lock since it touches nothing shared. A
    // refused text leaves the key's earlier value in place.
    if (!validating.String(value.data(), rapidjson::SizeType(value.size()))) {
        KIV_LOG(Kiv::Base::kLogWarning, "UserDefaults: a text that is not UTF-8 is not stored");
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    rapidjson::Value stored(value.data(), rapidjson::SizeType(value.size()), mValues.GetAllocator());
    setLocked(key, stored);
}

bool NSUserDefaults::stringForKey(const char* key, std::string& value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const rapidjson::Value* stored = findLocked(key);
    if (!stored || !stored->IsString())
        return false;
    // The length is passed along, so zero bytes inside a text are kept.
    value.assign(stored->GetString(), stored->GetStringLength());
    return true;
}

void NSUserDefaults::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    clearLocked();
    // Counts as loaded from the current path, so the next lookup sees the empty store without
    // reading a file.
    mbLoaded = true;
    mLoadedPath = filePath();
    if (!mLoadedPath.empty())
        unlink(mLoadedPath.c_str());
}

} // namespace Kiv::Platform
