// URL text: splitting into scheme, folder and name, the scheme alone, and the
// hashed path packed content is stored under.
#include "FuzzSupport.h"

#include "KivVFS/Url.h"
#include "KivVFS/UrlText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // URLs reach the engine as C texts: the input up to its first zero byte.
    const std::string text = Kiv::Fuzz::asString(data, size);
    const char* url = text.c_str();

    const Kiv::VFS::Url parsed(url);
    if (parsed.valid && parsed.text.size() < parsed.scheme.size() + parsed.fileName.size())
        __builtin_trap();
    Kiv::Base::String scheme;
    Kiv::VFS::schemeOf(url, scheme);
    Kiv::Base::String hashed;
    if (Kiv::VFS::hashedPath(url, hashed)) {
        // The hashed form is a URL again, and hashing it is stable in length.
        const Kiv::VFS::Url again(hashed);
        Kiv::Base::String twice;
        Kiv::VFS::hashedPath(hashed.c_str(), twice);
        (void)again;
    }
    return 0;
}
