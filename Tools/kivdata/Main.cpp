// kivdata <manifest> <source folder> <pack folder> <data folder>
// The build runs it to make the game data's Pack/ and Data/ folders.
#include "Tools/kivdata/ContentBuild.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: kivdata <manifest> <source folder> <pack folder> <data folder>\n");
        return 2;
    }
    const Kiv::Tools::ContentFolders folders{argv[1], argv[2], argv[3], argv[4]};
    std::string error;
    if (!Kiv::Tools::buildContent(folders, error)) {
        std::fprintf(stderr, "kivdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
