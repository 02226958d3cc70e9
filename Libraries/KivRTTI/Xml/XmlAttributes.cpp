/*
 * Keeps one element's attributes as a vector sorted by strcmp on the names, so that insert, get
 * and getInt all find a name by the same binary search. Names and values are held as the caller's
 * pointers, not copied, so the list must not outlive those texts.
 */
#include "KivRTTI/Xml/XmlAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Kiv::Base {

namespace {

struct NameLess {
    template <typename Entry>
    bool operator()(const Entry& entry, const char* name) const
    {
        return std::strcmp(entry.name, name) < 0;
    }
};

} // namespace

const char* XmlAttributes::get(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name, NameLess());
    if (it == mEntries.end() || std::strcmp(it->name, name) != 0)
        return nullptr;
    return it->value;
}

int32_t XmlAttributes::getInt(const char* name) const
{
    const char* value = get(name);
    if (value == nullptr)
        return 0;
    // atoi's reading (leading blanks, sign, digits, anything after ignored)
    // without its undefined result on overflow.
    const int savedErrno = errno;
    // "99999999999" comes back as INT32_MAX whether long has 32 bits, where strtol itself
    // saturates and sets errno, or 64, where the test below catches it.
    const long number = std::strtol(value, nullptr, 10);
    errno = savedErrno;
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

uint32_t XmlAttributes::count() const
{
    return static_cast<uint32_t>(mEntries.size());
}

std::set<const char*> XmlAttributes::names() const
{
    std::set<const char*> result;
    for (const Entry& entry : mEntries)
        result.insert(entry.name);
    return result;
}

void XmlAttributes::insert(const char* name, const char* value)
{
    if (name == nullptr)
        return;
    auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name, NameLess());
    if (it != mEntries.end() && std::strcmp(it->name, name) == 0)
        return;
    // Inserting at the lower bound keeps the order the searches need; a null value becomes empty
    // text, because null from get means the attribute is missing.
    mEntries.insert(it, Entry{name, value != nullptr ? value : ""});
}

} // namespace Kiv::Base
