#pragma once
// The player's settings of one test: an empty "User.ini" in a private
// folder, named by "--userdata" and resolved as the game's user settings
// path; the device root (the keychain) and the executable's folder (where
// "Defaults.ini" is looked for) point into the same folder. The store's
// per-process values start afresh. Everything goes back with the object.
//
// A test that sets the command line itself adds words() to it, so that a
// later resolution of the paths still finds this file.
#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

class UserSettingsFile {
public:
    UserSettingsFile()
    {
        mDir.write("User.ini", "");
        use({});
        Kiv::Platform::HostProfile::current().setDeviceRoot(mDir.file("device"));
        Kiv::Platform::HostProfile::current().setExecutableFolder(mDir.path());
        Kiv::Solvane::ClientSettings::forgetProcessState();
    }
    ~UserSettingsFile()
    {
        Kiv::Solvane::releaseBootConfigPaths();
        Kiv::Platform::HostProfile::current().setDeviceRoot("");
        Kiv::Platform::HostProfile::current().setExecutableFolder("");
        Kiv::Solvane::ClientSettings::forgetProcessState();
    }
    UserSettingsFile(const UserSettingsFile&) = delete;
    UserSettingsFile& operator=(const UserSettingsFile&) = delete;

    // Sets the command line to the words and this file's "--userdata", and
    // resolves the paths again.
    void use(std::vector<std::string> words)
    {
        for (const std::string& word : this->words())
            words.push_back(word);
        mArguments.set(std::move(words));
        Kiv::Solvane::releaseBootConfigPaths();
        Kiv::Solvane::userIniPathC();
    }
    std::vector<std::string> words() const { return {"--userdata", path()}; }

    std::string path() const { return mDir.file("User.ini"); }
    std::string text() const { return mDir.read("User.ini"); }
    bool write(const std::string& text) const { return mDir.write("User.ini", text); }
    // A file beside "User.ini" ("Defaults.ini", "Startup.ini").
    bool writeBeside(const std::string& name, const std::string& text) const { return mDir.write(name, text); }
    std::string fileBeside(const std::string& name) const { return mDir.file(name); }

private:
    TempDir mDir;
    ProgramArguments mArguments;
};

} // namespace Kiv::Testing
