// kivfxkernels: writes the particle library's kernel table from every effect
// source it is given.
//   kivfxkernels <output.cpp> <effect source>...
// The output is rewritten only when its text changes, so an unchanged set
// of kernels rebuilds nothing.
#include "Testing/EffectWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kivfxkernels <output.cpp> <effect source>...\n");
        return 2;
    }
    std::vector<Kiv::Testing::EffectKernel> kernels;
    for (int i = 2; i < argc; ++i) {
        std::string source, bytes, error;
        if (!readText(argv[i], source)) {
            std::fprintf(stderr, "kivfxkernels: %s cannot be read\n", argv[i]);
            return 1;
        }
        if (!Kiv::Testing::compileEffect(source, bytes, error, &kernels)) {
            std::fprintf(stderr, "kivfxkernels: %s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    std::string table, error;
    if (!Kiv::Testing::writeKernelTable(kernels, table, error)) {
        std::fprintf(stderr, "kivfxkernels: %s\n", error.c_str());
        return 1;
    }
    std::string current;
    if (readText(argv[1], current) && current == table)
        return 0;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << table;
    if (!out) {
        std::fprintf(stderr, "kivfxkernels: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
