#include "Common/Models/SaveFile.h"
#include "KivBase/Memory/Memory.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Testing::TempDir;

namespace {

// About 1 MB of JSON text shaped like a save: records with long texts.
std::string documentText(int32_t version)
{
    SaveFile file;
    file.writeInt("version", version);
    file.beginArray("rooms", true);
    for (int32_t i = 0; i < 2000; ++i) {
        std::string note = "room " + std::to_string(i) + (version == 1 ? " visited;" : " cleared;");
        while (note.size() < 480)
            note += " wave " + std::to_string(note.size() % 13);
        file.appendString(note);
        file.appendInt(i * version);
        file.appendFloat3(Float3{float(i % 8), 0.5f, float(version)});
    }
    file.endArray();
    return file.toJsonText();
}

std::string readText(const std::string& path)
{
    uint32_t length = 0;
    char* text = SaveFile::read(path, length);
    if (!text)
        return "<no text>";
    std::string bytes(text, length);
    Kiv::Base::memFreeArray(text);
    return bytes;
}

// A document loaded and filled ahead, so that a forked child spends its
// time writing; the parent's own copy is never written.
class PreparedSave : public SaveFile {
public:
    PreparedSave(const std::string& path, const std::string& text)
        : SaveFile(path, true, false)
    {
        loadText(text);
    }
    void discard() { mbSaved = true; }
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A process that dies at any moment of a write leaves the old save or the
// new one, whole; the temporaries of killed writes are never read.
TEST(SaveFileCrash, KilledWritersLeaveTheOldOrTheNewDocument)
{
    TempDir dir;
    const std::string path = dir.file("GameState1.json");
    const std::string texts[2] = {documentText(1), documentText(2)};
    ASSERT_GT(texts[0].size(), 900000u);
    const auto started = std::chrono::steady_clock::now();
    PreparedSave(path, texts[0]).write();
    const double writeMilliseconds = millisecondsSince(started);

    // The child writes the other document, then the first again, and so on.
    constexpr int kWrites = 2;
    std::vector<std::unique_ptr<PreparedSave>> prepared;
    for (int i = 0; i < kWrites; ++i)
        prepared.push_back(std::make_unique<PreparedSave>(path, texts[(i + 1) % 2]));

    std::mt19937 random(20261217);
    const uint32_t maxDelayMicroseconds = uint32_t(std::clamp(writeMilliseconds * kWrites, 5.0, 100.0) * 1000);
    const auto deadline = started + std::chrono::seconds(5);
    int rounds = 0;
    int changes = 0;
    std::string last = texts[0] + '\0';
    // At least 30 rounds however slow the machine; more while time allows.
    constexpr int kMinimumRounds = 30;
    for (; rounds < 300 && (rounds < kMinimumRounds || std::chrono::steady_clock::now() < deadline); ++rounds) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (auto& save : prepared)
                save->write();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % maxDelayMicroseconds));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string now = readText(path);
        const bool whole = now == texts[0] + '\0' || now == texts[1] + '\0';
        ASSERT_TRUE(whole) << "round " << rounds << ": " << now.substr(0, 40);
        changes += now != last;
        last = now;
        if (rounds % 16 == 0) {
            SaveFileReader reader(path, true);
            ASSERT_TRUE(reader.isValid()) << "round " << rounds;
        }
    }
    for (auto& save : prepared)
        save->discard();
    RecordProperty("rounds", rounds);
    EXPECT_GT(changes, 0) << "one write took " << writeMilliseconds << " ms";
}
