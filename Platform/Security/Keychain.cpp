#include "Platform/Security/Keychain.h"

#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Log/Log.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::Platform::Keychain {

namespace {

constexpr char kFolder[] = "keychain/";

std::string folder()
{
    const std::string root = HostProfile::current().deviceRoot();
    return root.empty() ? root : root + kFolder;
}

// The folder made 0700 when missing; refused unless it is a real folder of
// this user that nobody else may enter.
bool privateFolder(const std::string& path)
{
    if (path.empty() || !createFolderWithParents(path))
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string hex(const std::string& text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

} // namespace

std::string itemPath(const std::string& account)
{
    const std::string base = folder();
    return base.empty() || account.empty() ? std::string() : base + hex(account);
}

bool store(const std::string& service, const std::string& account, const std::string& secret)
{
    const std::string path = itemPath(account);
    if (service.empty() || path.empty() || !privateFolder(folder())) {
        KIV_LOG(Kiv::Base::kLogWarning, "Keychain: no private folder for the item of %s", service.c_str());
        return false;
    }
    // The service on the first line, the secret after it.
    if (!Kiv::Base::writeFileAtomically(path, service + "\n" + secret)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Keychain: the item of %s was not written", service.c_str());
        return false;
    }
    return true;
}

bool find(const std::string& service, const std::string& account, std::string& secret)
{
    secret.clear();
    const std::string path = itemPath(account);
    std::string bytes;
    if (service.empty() || path.empty() || !readTextFile(path, bytes))
        return false;
    if (bytes.size() <= service.size() || bytes.compare(0, service.size(), service) != 0 || bytes[service.size()] != '\n')
        return false;
    secret = bytes.substr(service.size() + 1);
    return true;
}

bool remove(const std::string& service, const std::string& account)
{
    std::string secret;
    if (!find(service, account, secret))
        return true;
    return ::unlink(itemPath(account).c_str()) == 0 || errno == ENOENT;
}

} // namespace Kiv::Platform::Keychain
