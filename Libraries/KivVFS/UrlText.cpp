/*
 * Works on the raw text around the first "://", taking the scheme before it or hashing the path
 * after it with MD5; neither function applies the character and path checks that Url makes.
 */
#include "KivVFS/UrlText.h"

#include "KivBase/Codec/Md5.h"

#include <cstdint>
#include <cstring>

namespace Kiv::VFS {

bool schemeOf(const char* url, Kiv::Base::String& out)
{
    const char* separator = url ? std::strstr(url, "://") : nullptr;
    if (!separator)
        return false;
    out.assign(url, static_cast<size_t>(separator - url));
    return true;
}

bool hashedPath(const char* url, Kiv::Base::String& out)
{
    const char* separator = url ? std::strstr(url, "://") : nullptr;
    if (!separator)
        return false;
    const char* path = separator + 3;

    Kiv::Base::Md5 md5;
    md5.update(path, static_cast<int32_t>(std::strlen(path)));
    uint8_t digest[Kiv::Base::Md5::kDigestSize];
    md5.finish(digest);
    Kiv::Base::String hex;
    Kiv::Base::Md5::toHex(digest, hex, 0);

    // Built in a separate string and swapped in last, so url may point into the text of out.
    Kiv::Base::String result(url, static_cast<size_t>(path - url));
    result.append(hex, 0, 2);
    result.push_back('/');
    result.append(hex);
    out.swap(result);
    return true;
}

} // namespace Kiv::VFS
