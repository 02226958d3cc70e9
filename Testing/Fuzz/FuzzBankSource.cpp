// A bank source as the content tool packs it ("*.bank.json"): refused with
// the bad field named and nothing written, or packed into a bank that the
// event layer's reader takes back as the same content, whose source written
// again packs into that content once more.
#include "FuzzSupport.h"

#include "Platform/FMOD/Studio/BankFile.h"
#include "Testing/BankWriter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace Studio = Kiv::Platform::FMOD::Studio;

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string source = Kiv::Fuzz::asString(data, size);
    std::vector<uint8_t> bank{1, 2, 3}; // whatever the caller held goes
    std::string error;
    if (!Kiv::Testing::packBank(source, bank, error)) {
        if (!bank.empty() || error.empty())
            std::abort(); // a refusal writes nothing and says why
        return 0;
    }
    // The header, then the source as given.
    if (bank.size() != Studio::kBankHeaderBytes + source.size() || std::memcmp(bank.data(), "KBNK", 4) != 0 ||
        u32At(bank, 4) != Studio::kBankVersion || u32At(bank, 8) != source.size() ||
        std::memcmp(bank.data() + Studio::kBankHeaderBytes, source.data(), source.size()) != 0)
        std::abort();
    Studio::BankContent packed, read;
    if (!Studio::parseBankJson(source, packed, error) || !Studio::readBankFile(bank.data(), bank.size(), read, error))
        std::abort(); // what the tool packs, the event layer reads
    const std::string written = Kiv::Testing::bankJson(read);
    if (written != Kiv::Testing::bankJson(packed))
        std::abort();
    // The content written out again is a source the tool packs to the same
    // content.
    std::vector<uint8_t> again;
    Studio::BankContent reread;
    if (!Kiv::Testing::packBank(written, again, error) || !Studio::readBankFile(again.data(), again.size(), reread, error) ||
        Kiv::Testing::bankJson(reread) != written)
        std::abort();
    return 0;
}
