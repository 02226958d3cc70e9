/*
 * Stores the local player's achievements as a JSON file under the host profile's cloud root, in a
 * folder per player. Load, report and reset each work out the path when called and queue the file
 * work, which runs under one process-wide mutex. Reporting is a read, merge and write under a
 * single lock, so reports in this process do not lose each other's progress. Completions run from
 * the queued operation after the lock is released, and get a null error on success.
 */
#include "Platform/GameKit/GKAchievement.h"

#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Log/Log.h"
#include "Platform/Foundation/HostProfile.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>

namespace Kiv::Platform {

namespace {

// One writer at a time within the process; the atomic write keeps the file
// whole for other processes.
std::mutex gFileMutex;

GKError failure(int32_t code, const char* description)
{
    GKError out;
    out.mCode = code;
    out.mDescription = description;
    return out;
}

// A player id as one folder name: '/' and NUL become '_', "." and ".." are
// not names.
std::string folderName(std::string id)
{
    // For example "a/b" becomes "a_b", which keeps the id from adding a folder level.
    for (char& c : id)
        if (c == '/' || c == '\0')
            c = '_';
    if (id == "." || id == "..")
        id = "_" + id;
    return id;
}

// Creates the folders above a file, outermost first, and leaves the last component alone:
// "/a/b/f.json" makes "/a" and then "/a/b". Starting at 1 skips a leading '/', which would give an
// empty folder name.
bool makeFolders(const std::string& path)
{
    for (size_t at = 1; at < path.size(); ++at) {
        if (path[at] != '/')
            continue;
        const std::string folder = path.substr(0, at);
        // A folder that already exists is the usual case after the first write, so EEXIST does not
        // count as failure.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// False when the file exists and is not a list of achievement records; a
// missing file is an empty list.
bool readRecords(const std::string& path, std::vector<GKAchievement>& out)
{
    out.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return true;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return GKAchievements::parseFile(bytes.str(), out);
}

// Writes the identifier and percentage only. The completed flag is left out because parseFile
// derives it from the percentage.
bool writeRecords(const std::string& path, const std::vector<GKAchievement>& records)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("achievements");
    writer.StartArray();
    for (const GKAchievement& record : records) {
        writer.StartObject();
        writer.Key("identifier");
        // Passes the length, so an identifier containing NUL is written whole.
        writer.String(record.mIdentifier.c_str(), rapidjson::SizeType(record.mIdentifier.size()));
        writer.Key("percentComplete");
        writer.Double(record.mPercentComplete);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // The folders must exist before the file can be written; if they cannot be made, the write is
    // not tried.
    return makeFolders(path) && Kiv::Base::writeFileAtomically(path, buffer.GetString(), buffer.GetSize());
}

} // namespace

bool GKAchievements::parseFile(const std::string& bytes, std::vector<GKAchievement>& out)
{
    out.clear();
    rapidjson::Document document;
    document.Parse(bytes.c_str(), bytes.size());
    // The order matters: HasMember needs an object, and indexing needs a member that exists.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("achievements")
        || !document["achievements"].IsArray())
        return false;
    for (const rapidjson::Value& entry : document["achievements"].GetArray()) {
        // A malformed entry is skipped, so one bad record does not cost the player the others.
        if (!entry.IsObject() || !entry.HasMember("identifier") || !entry["identifier"].IsString()
            || !entry.HasMember("percentComplete") || !entry["percentComplete"].IsNumber())
            continue;
        GKAchievement record;
        record.mIdentifier.assign(entry["identifier"].GetString(), entry["identifier"].GetStringLength());
        // Stored values are brought into 0..100, so 130 reads as 100 and counts as completed.
        record.mPercentComplete = std::fmin(100.0, std::fmax(0.0, entry["percentComplete"].GetDouble()));
        record.mbCompleted = record.mPercentComplete >= 100.0;
        out.push_back(record);
    }
    return true;
}

std::string GKAchievements::filePath()
{
    const std::string root = HostProfile::current().cloudRoot();
    const std::string player = GKLocalPlayer::local().teamPlayerID();
    // An empty path tells the queued operations that there is nowhere to store anything, and they
    // report it as not signed in.
    if (root.empty() || player.empty())
        return std::string();
    return root + "gamekit/" + folderName(player) + "/achievements.json";
}

void GKAchievements::load(OperationQueue& queue, LoadCompletion completion)
{
    // Loading has no effect besides its completion, so without one nothing is queued.
    if (!completion)
        return;
    // Fixed before queuing, so a change of player in the meantime does not redirect the operation.
    const std::string path = filePath();
    queue.addOperation([completion = std::move(completion), path] {
        if (path.empty()) {
            const GKError error = failure(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
            // The error is a local of the operation; a completion that needs it later must copy
            // it.
            completion({}, &error);
            return;
        }
        std::vector<GKAchievement> records;
        bool ok;
        {
            // The scope ends the lock before the completion, which may take its time or wait on
            // other file work.
            std::lock_guard<std::mutex> lock(gFileMutex);
            ok = readRecords(path, records);
        }
        if (!ok) {
            KIV_LOG(Kiv::Base::kLogWarning, "GameKit: the achievements file %s is not readable", path.c_str());
            const GKError error = failure(3, "The achievements could not be read.");
            completion({}, &error);
            return;
        }
        completion(records, nullptr);
    });
}

// Merges reported progress into the stored records and rewrites the file. The achievements are
// copied into the operation, so the caller's vector need not outlive the call.
void GKAchievements::report(OperationQueue& queue, const std::vector<GKAchievement>& achievements,
                            Completion completion)
{
    const std::string path = filePath();
    queue.addOperation([completion = std::move(completion), path, achievements] {
        // Prepared for the empty path; a failed write replaces it, and success passes null
        // instead.
        GKError error = failure(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
        bool ok = false;
        if (!path.empty()) {
            std::lock_guard<std::mutex> lock(gFileMutex);
            std::vector<GKAchievement> records;
            // A file that is not achievements is replaced by what is reported.
            readRecords(path, records);
            for (const GKAchievement& reported : achievements) {
                double percent = reported.mPercentComplete;
                percent = std::isnan(percent) ? 0.0 : std::fmin(100.0, std::fmax(0.0, percent));
                bool found = false;
                for (GKAchievement& record : records) {
                    if (record.mIdentifier == reported.mIdentifier) {
                        // Progress never goes down: a stored 60 with 40 reported stays 60, and 75
                        // raises it.
                        record.mPercentComplete = std::fmax(record.mPercentComplete, percent);
                        found = true;
                    }
                }
                // Appended at once, so a repeated identifier later in the same report merges with
                // this record.
                if (!found)
                    records.push_back(GKAchievement{reported.mIdentifier, percent, false, percent >= 100.0});
            }
            ok = writeRecords(path, records);
            if (!ok)
                error = failure(3, "The achievements could not be written.");
        }
        // Outside the block above, so the file lock is already released.
        if (completion)
            completion(ok ? nullptr : &error);
    });
}

void GKAchievements::reset(OperationQueue& queue, Completion completion)
{
    const std::string path = filePath();
    queue.addOperation([completion = std::move(completion), path] {
        GKError error = failure(kGKErrorNotAuthenticated, "The local player is not signed in to Game Center.");
        bool ok = false;
        if (!path.empty()) {
            std::lock_guard<std::mutex> lock(gFileMutex);
            // Writes an empty list in place of the old records; the file itself stays.
            ok = writeRecords(path, {});
            if (!ok)
                error = failure(3, "The achievements could not be written.");
        }
        if (completion)
            completion(ok ? nullptr : &error);
    });
}

} // namespace Kiv::Platform
