/*
 * Counts by stepping readdir through the folder until it returns null, whatever the entries'
 * names.
 */
#include "Testing/OpenDescriptors.h"

#include <dirent.h>

namespace Kiv::Testing {

int openDescriptorCount()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder))
            ++count;
        closedir(folder);
    }
    return count;
}

} // namespace Kiv::Testing
