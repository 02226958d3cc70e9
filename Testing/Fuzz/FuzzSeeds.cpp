// Writes the seed corpus of every fuzz target, each seed a small valid input
// made by the fixture writers: fuzz_seeds <corpus folder>. The seeds are
// checked in; run this again only when a format changes.
#include "FuzzSupport.h"

#include "Common/Behaviors/Destructibles.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/SaveFile.h"
#include "Client/App/GamePackets.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Codec/Base64.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "Platform/Metal/MTLLibrary.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/EffectWriter.h"
#include "Testing/TempDir.h"
#include "KivBase/Zip/Zip.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/BlobWriter.h"
#include "Testing/BundleWriter.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/PackWriter.h"
#include "Testing/ResourceWriter.h"
#include "Testing/WebpWriter.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/SkeletonWriter.h"
#include "Testing/UimlWriter.h"
#include "Testing/VideoWriter.h"
#include "Testing/WavWriter.h"
#include "Testing/BankWriter.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace Kiv::Testing;

namespace {

using Seeds = std::map<std::string, std::string>; // file name -> bytes

std::string pattern(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

Seeds packSeeds()
{
    const std::vector<std::string>& urls = Kiv::Fuzz::packProbeUrls();
    const std::string prefix = PackWriter::hashedName(urls[0]).substr(0, 2);
    PackWriter all;
    all.addFile(urls[0], "");
    all.addFile(urls[1], "1");
    all.addFile(urls[2], pattern(100, 2));
    all.addFile(urls[3], pattern(700, 3));
    PackWriter one;
    one.addFile(urls[1], "one entry");
    return {{"four-entries", all.packBytes(prefix)}, {"one-entry", one.packBytes(prefix)}};
}

Seeds bundleSeeds()
{
    BundleWriter writer;
    writer.addDocument("Fuzz", "build://Definitions/Fuzz.def", {"Level", "Boss"});
    writer.addNamedDocument("Named", {"build://", "Definitions/", "Named.def"}, {"Level"});
    writer.addNamedDocument("Sibling", {"build://", "Definitions/", "Sibling.def"});
    writer.addEmpty("Empty", {"Boss"});
    writer.addDocument("Other", "build://Other.bin", {}, 7);
    BundleWriter small;
    small.addDocument("Fuzz", "build://a.def");
    return {{"five-entries", writer.bytes()}, {"one-entry", small.bytes()}};
}

std::string blobImage()
{
    std::string image(40, '\0');
    const float x = 1.5f;
    const float y = -2.0f;
    std::memcpy(image.data(), &x, 4);
    std::memcpy(image.data() + 4, &y, 4);
    std::memcpy(image.data() + 32, "Wall", 5);
    return image;
}

Seeds blobSeeds()
{
    Seeds seeds;
    for (uint8_t key : {uint8_t(0), uint8_t(3)}) {
        BlobWriter writer;
        writer.setKeyChoice(key);
        writer.addImage(blobImage());
        writer.addPatches({{8, 0}, {24, 32}});
        writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
        writer.addSymbol(16, BlobWriter::typeHash("Color"), "Wall");
        seeds["document-key" + std::to_string(key)] = definitionDocument(writer.bytes());
    }
    BlobWriter bare;
    bare.addImage(blobImage());
    bare.addPatches({});
    seeds["bare-blob"] = bare.bytes();
    return seeds;
}

// A payload whose counts keep every reader's records small.
std::string recordPayload()
{
    std::string payload = pattern(1200, 7);
    for (size_t i = 0; i < payload.size(); ++i)
        if (i % 4 != 0)
            payload[i] = static_cast<char>(payload[i] & 0x03);
    return payload;
}

Seeds recordSeeds()
{
    Seeds seeds;
    const std::string payload = recordPayload();
    for (uint8_t reader = 0; reader < 13; ++reader) {
        RecordOptions options;
        options.compress = reader % 2 == 0;
        options.keyChoice = reader % 3 == 0 ? uint8_t(1 + reader % 15) : 0;
        seeds["reader" + std::to_string(reader)] = std::string(1, char(reader)) + resourceRecord(payload, options);
    }
    return seeds;
}

std::string compressed(const std::string& text)
{
    std::string out(Kiv::Base::zCompressBound(uint32_t(text.size())), '\0');
    uint32_t length = uint32_t(out.size());
    Kiv::Base::zCompress(out.data(), length, text.data(), uint32_t(text.size()), Kiv::Base::kZDefaultLevel);
    out.resize(length);
    return out;
}

Seeds zlibSeeds()
{
    const std::string text = "The quick brown fox jumps over the lazy dog. " + pattern(200, 9);
    const uint32_t size = uint32_t(text.size());
    const std::string exact{char(size & 0xFF), char(size >> 8)};
    return {{"exact-capacity", exact + compressed(text)}, {"small-capacity", std::string("\x10\x00", 2) + compressed(text)}};
}

Seeds uimlPropertySeeds()
{
    return {{"literal", "Hello world"},
            {"resource", "{Resource {onidiom phone=Style default=Alias}}"},
            {"localize", "{localize MENU_PLAY, the play button}"},
            {"idiom", "{onidiom phone=0.5 tablet=0.75 default=1}"},
            {"binding", "{binding path=Title converter=Upper default={localize TITLE, heading}}"},
            {"element", "{Move X=10 Count={Resource Count} Name={r Style} Axis=roll}"},
            {"arguments", "a={x {y z}} a=2  b=3 c={open"},
            {"enum", "Yaw"},
            {"easing", "ease_out_quad"},
            // The first byte picks the inline action tag (9: "MoveTo").
            {"inlinemove", "\x09X=10 Y=20 Duration=0.25 Easing=ease_out_back"},
            {"sequence", "{Actions Looping=true Repeat=3 Key=intro}"}};
}

Seeds uimlDocumentSeeds()
{
    return {{"page", "build://UI/Fuzz\n<Page Name=\"Main\"><Label Text=\"{Resource Title}\"/><Grid/></Page>"},
            {"other", "build://UI/Other.xaml\n<Broken"},
            {"escape", "build://UI/../UI/Other\n<Page/>"},
            {"no-scheme", "Fuzz\n<Page></Page>"}};
}

// The texts of C++ source: each run of adjacent string literals (with only
// white space and comments between them) joined, their escapes read. Raw
// literals are taken as written; a literal's suffix ("..."s) is skipped.
std::vector<std::string> stringLiteralRuns(const std::string& code)
{
    std::vector<std::string> runs;
    std::string run;
    bool inRun = false;
    const size_t n = code.size();
    size_t i = 0;
    const auto endRun = [&]() {
        if (inRun)
            runs.push_back(run);
        run.clear();
        inRun = false;
    };
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = code[i];
        if (c == '/' && i + 1 < n && code[i + 1] == '/') {
            i = code.find('\n', i);
            i = i == std::string::npos ? n : i;
        } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            i = i == std::string::npos ? n : i + 2;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == 'R' && i + 1 < n && code[i + 1] == '"' && (i == 0 || !isWord(code[i - 1]))) {
            const size_t open = code.find('(', i + 2);
            if (open == std::string::npos)
                break;
            const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
            const size_t end = code.find(close, open + 1);
            if (end == std::string::npos)
                break;
            run += code.substr(open + 1, end - open - 1);
            inRun = true;
            i = end + close.size();
        } else if (c == '"') {
            ++i;
            while (i < n && code[i] != '"') {
                if (code[i] != '\\' || i + 1 >= n) {
                    run += code[i++];
                    continue;
                }
                const char e = code[i + 1];
                i += 2;
                switch (e) {
                case 'n': run += '\n'; break;
                case 't': run += '\t'; break;
                case 'r': run += '\r'; break;
                case 'x': {
                    unsigned value = 0;
                    while (i < n && std::isxdigit(static_cast<unsigned char>(code[i])))
                        value = value * 16 + unsigned(std::stoi(std::string(1, code[i++]), nullptr, 16));
                    run += char(value);
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        unsigned value = unsigned(e - '0');
                        for (int digits = 1; digits < 3 && i < n && code[i] >= '0' && code[i] <= '7'; ++digits)
                            value = value * 8 + unsigned(code[i++] - '0');
                        run += char(value);
                    } else {
                        run += e; // \" \\ \' \?
                    }
                }
            }
            inRun = true;
            ++i;
            while (i < n && isWord(code[i]))
                ++i;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1])))) {
            // A character literal (a quote after a digit separates digits).
            endRun();
            ++i;
            while (i < n && code[i] != '\'')
                i += code[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            endRun();
            ++i;
        }
    }
    endRun();
    return runs;
}

// The markup documents the tests, the shared test pages and the markup
// scenarios use, taken from their sources: every run of adjacent string
// literals that forms a whole document the compiler accepts, named after
// its file and its place there; then the game's shipped layouts. The
// checkout is where the sources lie.
// The text seeds and one of the game's widget states, whose member texts the
// widgets' enumerations read in any letter case.
Seeds withStoreStates(Seeds seeds)
{
    seeds["store-states"] = "<ContentPage><StackLayout><ArtifactsWidget PriceState=\"not_affordable\"/><ArtifactsWidget PriceStat"
        "e=\"MAX\"/><ArtifactsWidget PriceState=\"Affordable\"/><UpgradeStationWidget State=\"locked\" Curren"
        "cyState=\"Dragon_Coin\" PriceState=\"NOT_AFFORDABLE\"/><UpgradeStationWidget State=\"LIT_UP\" Curren"
        "cyState=\"DREAMER_COIN\" PriceState=\"max\"/><UpgradeStationWidget State=\"max_level_reached\" Curre"
        "ncyState=\"3\" PriceState=\"2\"/><StoreItemWidgetV2 BonusType=\"bonus_scrap_coin\"/><StoreItemWidget"
        "V2 BonusType=\"BONUS_DRAGON_COIN\"/><StoreItemWidgetV2 BonusType=\"Bonus_Dreamer_Coin\"/><StoreItemW"
        "idgetV2 BonusType=\"3\"/></StackLayout></ContentPage>";
    return seeds;
}

Seeds uimlTextSeeds(const std::filesystem::path& checkout)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    const auto addFolder = [&](const fs::path& folder, const std::string& prefix) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(checkout / folder, error)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && name.compare(0, prefix.size(), prefix) == 0 &&
                (extension == ".cpp" || extension == ".h"))
                sources.push_back(entry.path());
        }
    };
    for (const char* module : {"Core", "Elements", "Registration"}) {
        addFolder(fs::path("Libraries/KivUIML") / module / "Tests", "");
        addFolder(fs::path("Libraries/KivUIML") / module / "Tests/Gpu", "");
    }
    addFolder("Testing", "Markup");
    addFolder("Testing/Scenarios", "Markup");
    std::sort(sources.begin(), sources.end());

    Seeds seeds;
    std::set<std::string> seen;
    for (const fs::path& source : sources) {
        std::ifstream file(source, std::ios::binary);
        const std::string code((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int place = 0;
        for (const std::string& text : stringLiteralRuns(code)) {
            const size_t first = text.find_first_not_of(" \t\r\n");
            if (first == std::string::npos || text[first] != '<' || text.find('>') == std::string::npos)
                continue;
            std::string bytes, error;
            if (!compileUiml(text, bytes, error) || !seen.insert(text).second)
                continue;
            seeds[source.stem().string() + "-" + std::to_string(++place)] = text;
        }
    }
    // The game's own layouts, whole files, named after their place under
    // Data/UI ("shipped-Layouts-Core-SaveIcon").
    std::vector<fs::path> layouts;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(checkout / "Data/UI", error))
        if (entry.is_regular_file() && entry.path().extension() == ".xaml")
            layouts.push_back(entry.path());
    std::sort(layouts.begin(), layouts.end());
    for (const fs::path& layout : layouts) {
        std::ifstream file(layout, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string bytes, compileError;
        if (!compileUiml(text, bytes, compileError) || !seen.insert(text).second)
            continue;
        std::string name = fs::relative(layout, checkout / "Data/UI").replace_extension().generic_string();
        std::replace(name.begin(), name.end(), '/', '-');
        seeds["shipped-" + name] = text;
    }
    return seeds;
}

// The same layouts compiled, once with the smallest and once with the
// widest index.
Seeds uimlBinarySeeds(const Seeds& texts)
{
    Seeds seeds;
    for (const auto& [name, xml] : texts) {
        for (uint8_t width : {0, 4}) {
            std::string bytes, error;
            UimlWriteOptions options;
            options.mIndexWidth = width;
            if (!compileUiml(xml, bytes, error, options))
                continue;
            seeds[name + (width ? "-wide" : "")] = bytes;
        }
    }
    return seeds;
}

Seeds xmlSeeds()
{
    return {{"layout.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<Page Name=\"Main\" Width=\"12px\" Height=\"-3\">\n"
                           "  <!-- a comment -->\n"
                           "  <Button Name=\"Play\" Text=\"Play &amp; go\" Width=\"2147483648\"/>\n"
                           "  <Text Name=\"Title\">Hello &lt;world&gt;</Text>\n"
                           "  <![CDATA[raw <text>]]>\n"
                           "</Page>\n"}};
}

Seeds iniSeeds()
{
    return {{"settings.ini", "; leading comment\n"
                             "unnamed = 1\n"
                             "[Video]\n"
                             "Width = 1280\n"
                             "Volume = 0x1F ; hex\n"
                             "Enabled = yes\n"
                             "Name = \"quoted \\\" value ; here\"  \n"
                             "[ Audio ]\n"
                             "Volume: 0.75\n"
                             "# comment\n"
                             "Enabled=F\n"
                             "[empty]\n"}};
}

std::string locRecord(const std::string& key, const std::string& value)
{
    std::string bytes;
    bytes += static_cast<char>(key.size());
    bytes += static_cast<char>(value.size() & 0xFF);
    bytes += static_cast<char>(value.size() >> 8);
    return bytes + key + value;
}

Seeds localizationSeeds()
{
    const std::string table = locRecord("MENU_PLAY", "Play") + locRecord("MENU_QUIT", "Quitter \xC3\xA9") +
                              locRecord("TITLE", "\xE2\x9C\x93 \xF0\x9F\x98\x80") + locRecord("", "x");
    Kiv::Base::String text;
    Kiv::Base::base64EncodeString(text, table.data(), uint32_t(table.size()));
    return {{"plain", std::string(1, '\0') + table},
            {"encoded", "\x01" + text.substr(0, 10) + "\r\n" + text.substr(10)},
            // A text known only by its id, and a near miss hashed as a name.
            {"id-record", std::string(1, '\0') + locRecord("#2D357EE7", "Hint") + locRecord("#2D357EE", "Near")}};
}

// A text of language codes, a NUL, and the chosen language's file.
Seeds clientLocalizationSeeds()
{
    auto encoded = [](const std::string& table, size_t lineBreakAt) {
        Kiv::Base::String text;
        Kiv::Base::base64EncodeString(text, table.data(), uint32_t(table.size()));
        return lineBreakAt < text.size() ? text.substr(0, lineBreakAt) + "\r\n" + text.substr(lineBreakAt) : text;
    };
    const std::string french =
        locRecord("PLAY", "Jouer") + locRecord("QUIT", "") + locRecord("TITLE", "Caf\xC3\xA9 \xE2\x9C\x93");
    const std::string chinese = locRecord("PLAY", "\xE9\x96\x8B\xE5\xA7\x8B") + locRecord("PLAY", "");
    return {{"english-empty", std::string("en-US\0", 6)},
            {"french-list", std::string("pl-PL fr-FR\0", 12) + encoded(french, 12)},
            {"no-file", "  de-DE "},
            {"traditional-chinese", std::string("zh-HK\0", 6) + encoded(chinese, 1000)}};
}

Seeds navMeshSeeds()
{
    NavMeshBuilder builder;
    builder.setCellSize(0.5f);
    builder.addFloor(0.0f, 0.0f, 6.0f, 4.0f);
    builder.addFloor(6.0f, 0.0f, 8.0f, 8.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    return {{"two-floors", std::string(blob.begin(), blob.end())}};
}

Seeds responseSeeds()
{
    return {{"rules.json", "\xEF\xBB\xBF{\n"
                           "  \"rules\": { \"r1\": { \"event\": \"Hello\" }, \"r2\": { \"event\": \"Bye\" } },\n"
                           "  \"criteria\": { \"c1\": { \"name\": \"IsDay\", \"fact\": \"Day\", \"type\": \"bool\", "
                           "\"op\": \"=\", \"value\": true } },\n"
                           "  \"responses\": { \"l1\": { \"name\": \"Lines\", \"lines\": [1, 2.5e3, null, \"\\u00e9\"] } },\n"
                           "  \"events\": {}\n"
                           "}\n"}};
}

// Frames of the given packets through a plain or an enciphered codec.
std::string frames(const std::vector<std::string>& packets, bool enciphered, const char* key)
{
    Kiv::Gameplay::FrameCodec codec;
    if (enciphered)
        codec.setCipher(true, key);
    std::string bytes;
    for (const std::string& packet : packets) {
        std::vector<uint8_t> frame(Kiv::Gameplay::FrameCodec::kMaxFrameSize);
        uint32_t total = 0;
        if (codec.encode(reinterpret_cast<const uint8_t*>(packet.data()), uint32_t(packet.size()), frame.data(), total))
            bytes.append(reinterpret_cast<const char*>(frame.data()), total);
    }
    return bytes;
}

std::string packet(uint16_t id, size_t size, uint32_t seed)
{
    std::string bytes = pattern(size, seed);
    bytes[0] = char(id & 0xff);
    bytes[1] = char(id >> 8);
    return bytes;
}

Seeds frameSeeds()
{
    const char* key = "0123456789ABCDEF0123456789ABCDEF";
    return {{"plain", std::string(1, '\0') + frames({"\xAB\xCD", pattern(40, 4)}, false, key)},
            {"enciphered", "\x01" + frames({pattern(5, 5), pattern(16, 6)}, true, key)},
            {"short", std::string("\0\x0a\0", 3) + pattern(9, 7)},
            {"oversized", std::string("\0\x40\x9c", 3) + pattern(64, 8)}};
}

// A "PktInitializePlayer" as a client's online start sends it, for the
// record; empty when the record does not fit.
std::string initializePlayerPacket(const Kiv::Solvane::GameStateRecord& record)
{
    using namespace Kiv::Solvane::SaveRecordPackets;
    std::string join(kInitializePlayerHeader + kInitializePlayerCapacity, '\0');
    auto* joinBytes = reinterpret_cast<uint8_t*>(join.data());
    uint32_t c = 0;
    uint32_t u = 0;
    if (!Kiv::Solvane::SaveRecords::packForNetwork(record, joinBytes + kInitializePlayerHeader,
                                                   kInitializePlayerCapacity, c, u))
        return {};
    Kiv::Base::writeU16(joinBytes, kInitializePlayerId);
    std::memcpy(joinBytes + kNameOffset, "Anonymous#0000", 14);
    Kiv::Base::writeU32(joinBytes + kSizesOffset, c);
    Kiv::Base::writeU32(joinBytes + kSizesOffset + 4, u);
    join.resize(kInitializePlayerHeader + c);
    return join;
}

// A run naming its hero, as the server's match reads a joining player's.
Kiv::Solvane::GameStateRecord heroRun()
{
    Kiv::Solvane::GameStateRecord record;
    record.mRun.mHero = Kiv::Base::hashFnv1a("*Praxton*");
    record.mLevel.mCurrentRoomSequenceIndex = 0;
    return record;
}

// A client's stream to the game server, enciphered with the built-in
// secrets and the empty session: a hello with the right signature, then a
// move of its actor (the first bound is 1), a ping and a leave; and a
// stream whose first packet is not a hello. Then a hello followed by what
// the server drops: a move longer than its padded size, a move to NaN, and
// the buff the game lets clients apply under a world id of the server's.
Seeds gameServerSeeds()
{
    const Kiv::Gameplay::NetworkSecrets secrets = Kiv::Gameplay::builtInNetworkSecrets();
    const std::string key(Kiv::Gameplay::deriveSessionKey(secrets, "").text());
    const std::string signature(Kiv::Gameplay::deriveHelloSignature(secrets, "").text());
    std::string hello(553, '\0');
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    hello.replace(2, uuid.size(), uuid);
    hello.replace(39, 4, "Name");
    hello.replace(167, signature.size(), signature);
    hello.replace(295, 2, "12");
    std::string move(26, '\0');
    move[0] = 18;
    move[2] = 1;
    std::string ping("\x61\0\0\0\x20\x41", 6);
    const std::string longMove = move + std::string(64, '\x55');
    std::string nanMove = move;
    nanMove[11] = '\x7e'; // half 0x7E00 at 10
    std::string foreignBuff(46, '\0');
    foreignBuff[0] = 46;
    foreignBuff[2] = 5;  // buff world id 5
    foreignBuff[10] = 1; // from actor 1
    foreignBuff[18] = 2; // to actor 2
    Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(foreignBuff.data()) + 26, Kiv::Solvane::Destructibles::kDestroyedBuff);
    foreignBuff[35] = '\xbc'; // duration -1
    // A joining player's set-up, then the leader's kick of another player
    // and its give-up of actor 1, as the server's match reads them.
    const std::string setUp = initializePlayerPacket(heroRun());
    std::string kick(39, '\0');
    kick[0] = '\xc4'; // 196
    kick.replace(2, 36, "7c9e6679-7425-40de-944b-e07fc1f90ae7");
    std::string giveUp(10, '\0');
    giveUp[0] = '\xdd'; // 221
    giveUp[2] = 1;
    return {{"session", frames({hello, move, ping, std::string("\x05\0", 2)}, true, key.c_str())},
            {"player-setup", frames({hello, setUp, setUp, kick, giveUp}, true, key.c_str())},
            {"nohello", frames({ping, hello}, true, key.c_str())},
            {"long-move", frames({hello, longMove}, true, key.c_str())},
            {"nan-move", frames({hello, nanMove}, true, key.c_str())},
            {"foreign-buff-id", frames({hello, foreignBuff}, true, key.c_str())}};
}

// The PIN path: an origin byte, then the typed text: a PIN in lower case, a
// short one, three two-byte characters and a seven-byte one.
Seeds pinEntrySeeds()
{
    return {{"pin", std::string("\x01" "ab12cd")},
            {"short", std::string("\x00" "ab1", 4)},
            {"two-byte", std::string("\x02" "\xc3\xa9\xc3\xa9\xc3\xa9")},
            {"seven", std::string("\x03" "AB12CDE")}};
}

Seeds routerSeeds()
{
    const std::vector<std::string> packets = {packet(63, 21, 1), packet(18, 26, 2), packet(0, 41, 3), packet(7, 3, 4)};
    return {{"plain", std::string("\0\x01", 2) + frames(packets, false, "fuzz-key")},
            {"enciphered", std::string("\x01\0", 2) + frames(packets, true, "fuzz-key")}};
}

// Movement, aim and jump packets about actor 1 (half-float vectors).
template <class Put>
std::vector<std::string> movementPackets(const Put& put)
{
    std::vector<std::string> packets;
    for (const auto& [id, size] : {std::pair{18, 26}, {19, 26}, {20, 22}, {21, 40}, {22, 26}, {23, 26}, {24, 21}, {25, 10}}) {
        std::string bytes(size_t(size), '\0');
        put(bytes, 0, uint64_t(id), 2);
        put(bytes, 2, 1, 8);
        for (size_t at = 10; at + 2 <= size_t(size) && at < 22; at += 2)
            put(bytes, at, 0x3C00 + at, 2); // small positive halves
        packets.push_back(bytes);
    }
    return packets;
}

// Script-variable changes of actor 1: of its ability 0xc9e2562e, of itself,
// of its buff 0x100, then of the level and of team 2, each an integer set, a
// float add and a hashed string; a two-float actor change (no receiver) ends
// the list.
template <class Put>
std::vector<std::string> scriptVariablePackets(const Put& put, uint32_t key)
{
    std::vector<std::string> packets;
    // {first id, key offset, operand offset, address writer}
    const auto add = [&](uint16_t firstId, size_t keyAt, size_t operandAt, size_t tail,
                         const std::function<void(std::string&)>& address) {
        const uint32_t operands[3] = {7, 0x40200000u /* 2.5 */, 0x6c94b6b3u};
        const uint8_t operations[3] = {1, 2, 1};
        for (int type = 0; type < 3; ++type) {
            const uint16_t id = uint16_t(firstId + (type == 0 ? 0 : type + 1));
            std::string bytes(operandAt + 4 + 1 + tail, '\0');
            put(bytes, 0, id, 2);
            address(bytes);
            put(bytes, keyAt, key, 4);
            put(bytes, operandAt, operands[type], 4);
            put(bytes, operandAt + 4, operations[type], 1);
            packets.push_back(bytes);
        }
    };
    add(67, 14, 18, 8, [&](std::string& bytes) {
        put(bytes, 2, 1, 8);
        put(bytes, 10, 0xc9e2562e, 4);
    });
    add(73, 10, 14, 8, [&](std::string& bytes) { put(bytes, 2, 1, 8); });
    add(79, 18, 22, 8, [&](std::string& bytes) {
        put(bytes, 2, 1, 8);
        put(bytes, 10, 0x100, 8);
    });
    add(85, 2, 6, 0, [](std::string&) {});
    add(91, 3, 7, 0, [&](std::string& bytes) { put(bytes, 2, 2, 1); });
    std::string vector(31, '\0');
    put(vector, 0, 77, 2);
    put(vector, 2, 1, 8);
    put(vector, 10, key, 4);
    put(vector, 14, 0x3f800000, 4);
    put(vector, 22, 1, 1);
    packets.push_back(vector);
    return packets;
}

// The actor state, damage report, death and health packets about actors 1
// and 2, ending with the destroy of actor 2.
template <class Put>
std::vector<std::string> combatPackets(const Put& put)
{
    const auto packet = [](uint16_t id, size_t size) {
        std::string bytes(size, '\0');
        bytes[0] = char(id & 0xff);
        bytes[1] = char(id >> 8);
        return bytes;
    };
    std::string spawn = packet(10, 23);
    put(spawn, 2, 1, 8);
    put(spawn, 10, 0x3c00, 2);
    put(spawn, 22, 3, 1);
    std::string hero = packet(11, 10);
    put(hero, 2, 1, 8);
    std::string visibility = packet(12, 19);
    put(visibility, 2, 1, 8);
    put(visibility, 10, 2, 8);
    put(visibility, 18, 1, 1);
    std::string damage = packet(14, 30);
    put(damage, 2, 1, 8);
    put(damage, 10, 2, 8);
    put(damage, 18, 0x41200000, 4); // 10
    put(damage, 22, 7, 8);
    std::string heal = packet(16, 22);
    put(heal, 2, 2, 8);
    put(heal, 10, 1, 8);
    put(heal, 18, 0x40a00000, 4); // 5
    std::string colour = packet(17, 16);
    put(colour, 2, 1, 8);
    put(colour, 10, 0x7c00, 2);
    std::string die = packet(54, 38);
    put(die, 2, 2, 8);
    put(die, 10, 1, 8);
    put(die, 18, 9, 4);
    put(die, 22, 0x42b40000, 4); // 90
    put(die, 34, 0xbf800000, 4);
    std::string revive = packet(55, 11);
    put(revive, 2, 2, 8);
    put(revive, 10, 1, 1);
    std::string flags = packet(56, 18);
    put(flags, 2, 1, 8);
    put(flags, 10, 0x4000, 8);
    std::string team = packet(57, 11);
    put(team, 2, 1, 8);
    put(team, 10, 200, 1);
    std::string state = packet(65, 18);
    put(state, 10, 42, 4);
    put(state, 14, 1, 4);
    std::string sync = packet(106, 22);
    put(sync, 2, 2, 8);
    put(sync, 10, 0xc1200000, 4); // -10
    put(sync, 14, 0x42480000, 4); // 50
    std::string destroy = packet(9, 10);
    put(destroy, 2, 2, 8);
    return {spawn, hero, visibility, damage, heal, colour, die, revive, flags, team, state, sync, destroy};
}

// The client's buff and attribute packets with values the fuzz world knows:
// actors 1 and 2, the buffs "FuzzWard", "FuzzBleed" and "FuzzDoom".
// A projectile from actor 1 at actor 2, to a location and in a direction,
// its detonation, the visibility-volume, close-game and debug packets.
template <class Put>
std::vector<std::string> projectilePackets(const Put& put)
{
    std::string atActor(87, '\0');
    put(atActor, 0, 32, 2);
    put(atActor, 2, 0x500, 8);
    put(atActor, 10, 1, 8);
    put(atActor, 18, 1, 8);
    put(atActor, 26, 2, 8);
    put(atActor, 66, 1, 1);
    put(atActor, 71, 0x40400000, 4); // 3.0
    put(atActor, 79, 1, 8);
    std::string toLocation(81, '\0');
    put(toLocation, 0, 33, 2);
    put(toLocation, 2, 0x501, 8);
    put(toLocation, 10, 1, 8);
    put(toLocation, 18, 2, 8);
    put(toLocation, 26, 0x4000, 2); // x 2.0
    put(toLocation, 65, 0x40000000, 4);
    std::string inDirection = toLocation;
    put(inDirection, 0, 34, 2);
    put(inDirection, 2, 0x502, 8);
    std::string detonate(25, '\0');
    put(detonate, 0, 35, 2);
    put(detonate, 2, 0x500, 8);
    put(detonate, 10, 0x3C00, 2);
    std::string enter(10, '\0');
    put(enter, 0, 61, 2);
    put(enter, 2, 1, 8);
    std::string leave = enter;
    put(leave, 0, 62, 2);
    std::string close(2, '\0');
    put(close, 0, 60, 2);
    std::string debugString(270, '\0');
    put(debugString, 0, 103, 2);
    put(debugString, 2, 2, 8);
    debugString.replace(10, 5, "hello");
    std::string circle(16, '\0');
    put(circle, 0, 98, 2);
    return {atActor, toLocation, inDirection, detonate, enter, leave, close, debugString, circle};
}

Seeds actorPacketSeeds()
{
    const auto put = [](std::string& bytes, size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = char(value >> (8 * i));
    };
    const auto fnv = [](const char* text) {
        uint32_t hash = 0x811c9dc5u;
        for (; *text; ++text)
            hash = (hash ^ uint8_t(*text)) * 0x01000193u;
        return hash;
    };
    std::string basic(46, '\0');
    put(basic, 0, 46, 2);
    put(basic, 2, 0x100, 8);
    put(basic, 10, 2, 8);
    put(basic, 18, 1, 8);
    put(basic, 26, fnv("FuzzWard"), 4);
    put(basic, 34, 0x4000, 2); // 2 s
    put(basic, 36, 2, 2);
    std::string full(64, '\0');
    put(full, 0, 47, 2);
    put(full, 2, 0x101, 8);
    put(full, 18, 2, 8);
    put(full, 26, fnv("FuzzBleed"), 4);
    put(full, 34, 7, 4);
    put(full, 42, 0x3E00, 2);
    put(full, 52, 0x3C00, 2); // 1 s
    put(full, 54, 3, 2);
    std::string stacks(30, '\0');
    put(stacks, 0, 51, 2);
    put(stacks, 2, 0x100, 8);
    put(stacks, 18, uint32_t(-1), 4);
    std::string duration(28, '\0');
    put(duration, 0, 50, 2);
    put(duration, 2, 0x101, 8);
    put(duration, 18, 0xBC00, 2);
    std::string timeOut(18, '\0');
    put(timeOut, 0, 53, 2);
    put(timeOut, 2, 0x100, 8);
    std::string cancel(22, '\0');
    put(cancel, 0, 49, 2);
    put(cancel, 2, fnv("FuzzBleed"), 4);
    put(cancel, 6, 2, 8);
    std::string attribute(25, '\0');
    put(attribute, 0, 13, 2);
    put(attribute, 2, 1, 8);
    put(attribute, 10, 1, 1);
    put(attribute, 12, 200, 1);
    // The ability modifiers (every ability of actor 1), the free uses, a key
    // swap and a custom buff event to every buff of actor 1.
    std::string charges(25, '\0');
    put(charges, 0, 44, 2);
    put(charges, 2, 1, 8);
    put(charges, 10, 3, 1);
    put(charges, 11, 0xc9e2562e, 4);
    put(charges, 15, 0x4000, 2);
    std::string cooldowns = charges + '\x07';
    put(cooldowns, 0, 43, 2);
    std::string range = charges;
    put(range, 0, 45, 2);
    std::string free(16, '\0');
    put(free, 0, 42, 2);
    put(free, 2, 1, 8);
    put(free, 10, 0xc9e2562e, 4);
    put(free, 14, uint16_t(-1), 2);
    std::string swap(18, '\0');
    put(swap, 0, 64, 2);
    put(swap, 2, 1, 8);
    put(swap, 10, fnv("Primary"), 4);
    put(swap, 14, fnv("Special"), 4);
    std::string event(43, '\0');
    put(event, 0, 52, 2);
    put(event, 2, 1, 8);
    put(event, 18, fnv("FuzzCustomEvent"), 4);
    put(event, 22, 1, 1);
    return {{"apply-and-change", frames({basic, full, stacks, duration, timeOut}, false, "")},
            {"cancel-and-attribute", frames({full, cancel, attribute}, false, "")},
            {"ability-modifiers", frames({basic, charges, cooldowns, range, free, swap, event}, false, "")},
            {"movement", frames(movementPackets(put), false, "")},
            {"script-variables", frames(scriptVariablePackets(put, fnv("FuzzVar")), false, "")},
            {"combat", frames(combatPackets(put), false, "")},
            {"projectiles", frames(projectilePackets(put), false, "")}};
}

// The session, peer and match-end packets as the server sends them.
// "PktCameraAnimate" with two keyframes.
std::string cameraAnimate()
{
    const std::string frames(160, '\x11');
    uint32_t compressed = Kiv::Base::zCompressBound(160);
    std::string data(compressed, '\0');
    Kiv::Base::zCompress(data.data(), compressed, frames.data(), 160, -1);
    std::string packet(13, '\0');
    packet[0] = 107;
    packet[5] = char(compressed);
    packet[9] = char(160);
    return packet + data.substr(0, compressed);
}

Seeds clientPacketSeeds()
{
    std::string setActor(48, '\0');
    setActor[0] = 4;
    setActor.replace(2, 36, "00000000-0000-4000-8000-000000000001");
    setActor[39] = 5;
    setActor[47] = 1;
    std::string leave = setActor;
    leave[0] = 6;
    std::string left(39, '\0');
    left[0] = 2;
    left.replace(2, 36, "00000000-0000-4000-8000-000000000002");
    std::string mode(66, '\0');
    mode[0] = 31;
    mode.replace(2, 5, "Siege");
    const std::string matchEnd("\x3a\0\x02\0", 4);
    const std::string celebration("\x3b\0", 2);
    std::string joined(56, '\0');
    joined[0] = 1;
    joined.replace(2, 36, "00000000-0000-4000-8000-000000000003");
    joined[39] = 7;
    joined[43] = 2;
    joined[47] = 1;
    joined[50] = 1;
    std::string sync(51, '\0');
    sync[0] = 3;
    sync[2] = 4;
    sync.replace(6, 36, "00000000-0000-4000-8000-000000000004");
    const std::string ping("\x61\0\0\0\x20\x41", 6);
    std::string zoom(21, '\0');
    zoom[0] = 112;
    zoom[13] = 0x3f; // 0.5 at 10
    const auto put = [](std::string& bytes, size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = char(value >> (8 * i));
    };
    // An actor created under the level with the server's id, spawned, killed
    // and destroyed.
    std::string create(35, '\0');
    create[0] = 8;
    create[2] = 0x10;
    create[3] = 0x70;
    create.replace(10, 4, "\x0a\xd7\xfa\xdd", 4); // the standard actor archetype
    create[34] = 1;
    std::string spawn(23, '\0');
    spawn[0] = 10;
    spawn[2] = 0x10;
    spawn[3] = 0x70;
    spawn[22] = 3;
    std::string die(38, '\0');
    die[0] = 54;
    die[2] = 0x10;
    die[3] = 0x70;
    std::string destroy(10, '\0');
    destroy[0] = 9;
    destroy[2] = 0x10;
    destroy[3] = 0x70;
    // The server's seen mark for the created actor's player.
    std::string seen(15, '\0');
    seen[0] = char(223);
    seen[2] = 0x10;
    seen[3] = 0x70;
    seen[14] = 1;
    return {{"session", frames({setActor, matchEnd, celebration, leave, left}, false, "fuzz-key")},
            {"actor-life", frames({create, spawn, die, destroy}, false, "fuzz-key")},
            {"seen-mark", frames({create, spawn, seen}, false, "fuzz-key")},
            {"switch", frames({mode, matchEnd}, false, "fuzz-key")},
            {"peers", frames({joined, sync, ping, left}, false, "fuzz-key")},
            {"camera", frames({cameraAnimate(), zoom}, false, "fuzz-key")},
            {"level-variables", frames(scriptVariablePackets(put, 0x2f1a5c3du), false, "fuzz-key")}};
}

// A save written by the save layer itself, in the given form.
std::string savedFile(const std::string& text, bool compressed)
{
    Kiv::Testing::TempDir folder;
    {
        Kiv::Solvane::SaveFile file(folder.file("seed"), compressed, false);
        file.loadText(text);
        file.write();
    }
    return folder.read("seed.json");
}

Seeds saveFileSeeds()
{
    const std::string text = "{\"version\":3,\"name\":\"x\",\"rooms\":[1,[0.5,1.0,2.0]]}";
    return {{"compressed", savedFile(text, true)},
            {"plain", text},
            {"nested", std::string(200, '[') + std::string(200, ']')}};
}

// A run of chapter 2 in its main-boss challenge with the room cleared and
// `elements` rooms, the last the chapter's end, at the sequence index.
std::string runAt(int32_t index, int32_t elements)
{
    Kiv::Solvane::GameStateRecord record;
    record.mLevel.mCurrentChapter = 2;
    record.mLevel.mCurrentRoomSequenceIndex = index;
    record.mLevel.mRoomState = 3;
    record.mLevel.mCurrentRoomChallenge = 2;
    for (int32_t i = 0; i < elements; ++i) {
        Kiv::Solvane::RoomRecord* room = record.mLevel.mRoomSequenceElements.add();
        room->mRoomId = 100 + i;
        room->mRoomType = i == elements - 1 ? 6 : 0;
        room->mChapterState = i;
    }
    Kiv::Solvane::SaveFile file;
    record.toJson(file);
    return file.toJsonText();
}

// A fresh state, and runs whose room index is the last room, the room count
// and below 0 (the analytics read the room list only inside it).
Seeds gameStateSeeds()
{
    Kiv::Solvane::GameStateRecord record;
    Kiv::Solvane::SaveFile file;
    record.toJson(file);
    return {{"fresh", file.toJsonText()},
            {"run-last-room-cleared", runAt(2, 3)},
            {"run-index-at-count", runAt(3, 3)},
            {"run-index-negative", runAt(-2, 3)}};
}

// Save documents as the save screens read them: a run with health and
// statistics, a fresh state, and values beyond what a save should hold.
Seeds saveSummarySeeds()
{
    Kiv::Solvane::ProgressionDocument document;
    document.mDevice = "Phone";
    document.mPlayerId = "player-7";
    document.mHandle = Kiv::Base::WString("Ada");
    document.mState.mLevel.mCurrentRoomSequenceIndex = 2;
    document.mState.mLevel.mLevelName = "Level_Sewers_01";
    document.mState.mRun.mPlayerHealth = 12.2f;
    document.mState.mRun.mPlayerMaxHealth = 10.0f;
    document.mState.mRun.mStats.setPlainValue(11, 3.0f);
    document.mState.mLifetime.mStats.setValue(11, 0x22391967, 2.0f);
    Kiv::Solvane::SaveFile run;
    document.write(run, 1700000000);
    Kiv::Solvane::ProgressionDocument fresh;
    Kiv::Solvane::SaveFile empty;
    fresh.write(empty, 0);
    return {{"saved-run", run.toJsonText()},
            {"fresh", empty.toJsonText()},
            {"huge", R"({"timestamp":9223372036854775808,"state":{"run":{"player_health":1e30,)"
                     R"("player_max_health":-1e30,"stats":{"clears":1e30}}}})"}};
}

Seeds gearItemSeeds()
{
    Kiv::Solvane::GearItem item;
    item.mXp = 5;
    item.mLevel = 2;
    item.mDefinitionId = "Sword";
    item.mDebugDefinitionSymbol = 9;
    Kiv::Solvane::SaveFile file;
    item.toJson(file);
    return {{"written", file.toJsonText()},
            {"hash", R"({"xp":5,"level":2,"def_hash":77,"definition_id":"Sword"})"},
            {"debug", R"({"def_hash":0,"definition_id_debug":9})"},
            {"empty", R"({"definition_id":""})"}};
}

// A save-game-state packet and a join packet around a fresh game state.
Seeds saveRecordPacketSeeds()
{
    using namespace Kiv::Solvane::SaveRecordPackets;
    Kiv::Solvane::GameStateRecord record;
    std::string save(kSaveGameStateHeader + kSaveGameStateCapacity, '\0');
    uint32_t c = 0;
    uint32_t u = 0;
    auto* saveBytes = reinterpret_cast<uint8_t*>(save.data());
    if (!Kiv::Solvane::SaveRecords::packForNetwork(record, saveBytes + kSaveGameStateHeader, kSaveGameStateCapacity,
                                                   c, u))
        return {};
    Kiv::Base::writeU16(saveBytes, kSaveGameStateId);
    Kiv::Base::writeU32(saveBytes + 2, c);
    Kiv::Base::writeU32(saveBytes + 6, u);
    save.resize(kSaveGameStateHeader + c);
    return {{"save-game-state", save},
            {"initialize-player", initializePlayerPacket(record)},
            {"initialize-player-hero", initializePlayerPacket(heroRun())},
            {"save-cut", save.substr(0, save.size() / 2)}};
}

Seeds metalLibrarySeeds()
{
    // Two small functions compiled from source, packed as the build packs them.
    std::vector<Kiv::Platform::LibraryRecord> records;
    std::string error;
    const char source[] = "//! function fuzzVertex vertex\n"
                          "#version 450\n"
                          "layout(location = 0) in vec2 position;\n"
                          "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n"
                          "//! function fuzzFragment fragment\n"
                          "#version 450\n"
                          "layout(location = 0) out vec4 colour;\n"
                          "void main() { colour = vec4(1.0); }\n";
    if (!Kiv::Platform::compileLibrarySource(source, records, error))
        return {};
    const std::vector<uint8_t> bytes = Kiv::Platform::writeLibraryContainer(records);
    return {{"two-functions", std::string(bytes.begin(), bytes.end())}};
}

// The notification centre's file: reminders waiting, a repeating one and
// what was delivered.
Seeds pendingNotificationSeeds()
{
    std::vector<Kiv::Platform::UNNotificationRequest> pending;
    for (int i = 0; i < 3; ++i) {
        Kiv::Platform::UNNotificationRequest request;
        request.mIdentifier = "Kiv::Solvane::LocalNotification::" + std::to_string(i);
        request.mContent.mTitle = "The hex misses you";
        request.mContent.mBody = "Caf\xC3\xA9 \"quoted\"";
        request.mContent.mBadge = 1;
        request.mTrigger.mTimeInterval = 86400.0 * (1 + 2 * i);
        request.mTrigger.mbRepeats = i == 2;
        request.mFireDate = 1'800'000'000.0 + request.mTrigger.mTimeInterval;
        pending.push_back(request);
    }
    Kiv::Platform::UNNotification shown;
    shown.mIdentifier = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    shown.mTitle = "Back";
    shown.mDate = 1'799'990'000.0;
    return {{"reminders.json", Kiv::Platform::writePendingNotifications(pending, {shown})},
            {"empty.json", Kiv::Platform::writePendingNotifications({}, {})}};
}

Seeds eventScriptSeeds()
{
    return {{"script.txt", "# a comment\n"
                           "\n"
                           "frame 0: open-url \"solvane://start?a=1\"\n"
                           "frame 1: background\n"
                           "frame 2: foreground\n"
                           "frame 2: memory-warning 3\n"
                           "frame 3: call outgoing connected ended\n"
                           "frame 3: battery charging 0.5\n"
                           "frame 4: push-token abc\n"
                           "frame 4: remote-notification alert=\"Hi \\\"there\\\"\" m=1 u=x\n"
                           "frame 5: local-notification 7\n"
                           "frame 5: touch began 1 10.5 20 2\n"
                           "frame 6: layout 320 480\n"
                           "frame 6: key down 4 changed\n"
                           "frame 7: text begin\n"
                           "frame 7: text type \"hello world\"\n"
                           "frame 7: keyboard-will-show 0 200 320 280\n"
                           "frame 8: pad connect p1 extended 1\n"
                           "frame 8: pad press p1 buttonA 1\n"
                           "frame 8: pad stick p1 left -0.5 1\n"
                           "frame 8: pad trigger p1 right 0.25\n"
                           "frame 9: pad disconnect p1\n"
                           "frame 9: share-done\n"
                           "frame 9: gamecenter-login cancel\n"
                           "frame 9: gamecenter-login ok\n"
                           "frame 9: advance-clock 86400\n"
                           "frame 10: terminate\n"}};
}

Seeds hostOptionSeeds()
{
    const char options[] = "--frames\0" "10\0" "--fps\0" "0\0" "--set\0" "system_version=17.0\0"
                           "--events\0" "events.txt\0" "--trace\0" "trace.txt\0" "--launch-url\0" "solvane://x\0"
                           "--kiosk\0" "--config\0" "game.ini\0" "--userdata\0" "user";
    return {{"all-flags", std::string(options, sizeof options - 1)}, {"help", "--help"}};
}

// Colour texts, one a line: numeric, named in mixed case, and neither;
// the image source texts of the image element's tests, one a line; and the
// focus short forms of the focus tests, one a line.
Seeds uimlValueSeeds()
{
    return {{"focus-texts", "a,b,c,d\na,b\na,,c,d\n,a\n\n a , b\n" + std::string(300, 'x') + "\na,b,c,d,e\n" +
                                std::string(255, 'y') + ",z\n"},
            {"colours", "#FF0000\n255,0,0\n300,0,0,12\n#12\nClear\nMagenta\npurple\n"},
            {"names", std::string("black0\0Orange\nBROWN\0\0gray", 25)},
            {"image-sources", "icons:heart\nbuild://UI/Common:arrow\nbuild://UI/Common.atlas:arrow\n"
                              "build://icons:heart\nhud.old/icons:heart\nicons:big heart\nicons:\nheart\n:heart\n"
                              "icons:   \n://icons:heart\nbuild://:heart\n\n"},
            {"image-lengths", std::string(64, 'a') + ":heart\nicons:" + std::string(64, 'a') + "\n" +
                                  std::string(64, 'a') + "://icons:heart\nbuild://" + std::string(64, 'a') +
                                  ":heart\nicons:" + std::string(63, 'a') + "\n" + std::string(63, 'a') +
                                  ":heart\n" + std::string(63, 'a') + "://icons:heart\n" + std::string(63, 'a') +
                                  ":n\n"}};
}

Seeds textSeeds()
{
    return {{"date", std::string(1, '\0') + "2024-03-05T10:20:30.5+01:00"},
            {"date-z", std::string(1, '\0') + "2024-02-29t23:59:59Z"},
            {"colour-hex", "\x01#FF8000C0"},
            {"colour-list", "\x01" "12, 300, -4, 255"},
            {"version", "\x02" "15.4.1"},
            {"number", "\x03" "-9223372036854775808"}};
}

// A PCM WAV header with an odd-sized chunk before the data, and one whose
// data chunk comes without a format chunk.
Seeds wavHeaderSeeds()
{
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    };
    const std::string fmt = "fmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(8000) + u32(16000) +
                            std::string("\x02\x00\x10\x00", 4);
    const std::string list = "LIST" + u32(3) + std::string("abc\0", 4);
    const std::string data = "data" + u32(8) + std::string(8, '\0');
    const std::string body = "WAVE" + fmt + list + data;
    return {{"pcm", "RIFF" + u32(uint32_t(body.size())) + body}, {"no-fmt", "RIFF" + u32(12) + "WAVE" + data}};
}

Seeds base64Seeds()
{
    Kiv::Base::String text;
    const std::string bytes = "Base64 of any bytes \x01\x02\xFF";
    Kiv::Base::base64EncodeString(text, bytes.data(), uint32_t(bytes.size()));
    return {{"plain", std::string(1, '\0') + text}, {"spaced", "\x03" + text.substr(0, 8) + " \r\n\t!" + text.substr(8)}};
}

// Companion tables: the chapter modes' flags, one value of each kind, and
// an empty table.
Seeds companionValueSeeds()
{
    Kiv::Solvane::CompanionValues modes;
    for (const char* mode : {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_Docks*"})
        modes.setBool(Kiv::Solvane::CompanionValues::keyOf(mode), Kiv::Solvane::GameModeCompanion::kChapterCompletion,
                      true);
    Kiv::Solvane::CompanionValues kinds;
    const uint32_t key = Kiv::Solvane::CompanionValues::keyOf("Actor");
    kinds.setBool(key, "Flag", true);
    kinds.setInt(key, "Count", -3);
    kinds.setFloat(key, "Scale", 0.5f);
    kinds.setText(key, "Graph", "HeroGraph");
    return {{"modes", modes.encode()}, {"kinds", kinds.encode()}, {"empty", Kiv::Solvane::CompanionValues().encode()}};
}

// The flyout, level shader parameter and sound response packets: the
// shader's value form with a count beyond four, its index form, a flyout
// and a sound response whose text fills its field without a terminator.
// Compiled effects: parameters only, emitters with every kind of
// sub-record, one cut inside its first emitter, and the shipped and test
// effect sources of the checkout compiled.
Seeds effectDataSeeds(const std::filesystem::path& checkout)
{
    std::string standard, full, error;
    Kiv::Testing::compileEffect(R"({"parameters": [{"name": "Ally_Enemy"}, {"name": "Color", "value": [1, 1, 1]},
        {"name": "Radius"}, {"name": "Alpha"}, {"name": "SizeXY", "value": [1, 1]}, {"name": "Duration"}]})",
                                standard, error);
    Kiv::Testing::compileEffect(R"({"culling": 2, "parameters": [{"name": "beam_target", "value": [0, 1, 0]}],
        "emitters": [{"render": 5, "material": "Materials/Beam.mat", "condition": 1,
                      "parameters": [{"name": "Alpha"}], "lateParameters": [{"name": "Color", "value": [1, 0, 0]}],
                      "spawners": [{"shape": "cone", "rate": 10}, {"shape": "ring", "ringDirection": true}],
                      "attractors": [{"position": [0, 1, 0], "strength": 2}]},
                     {"render": 9, "condition": 2, "spawners": [{"shape": "box", "burst": 4}]}]})",
                                full, error);
    Seeds seeds = {{"standard", standard}, {"emitters", full}, {"cut", full.substr(0, 63 + 24 + 300)}};
    namespace fs = std::filesystem;
    std::error_code failed;
    for (const char* folder : {"Data/Effects", "Testing/Effects"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(checkout / folder, failed)) {
            const std::string file = entry.path().filename().string();
            if (file.size() < 8 || file.compare(file.size() - 8, 8, ".fx.json") != 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string bytes;
            if (Kiv::Testing::compileEffect(text, bytes, error))
                seeds[file.substr(0, file.size() - 8)] = bytes;
        }
    return seeds;
}

// Effect sources as the content tool reads them: the shipped and test
// sources as they are, one with every kernel family and shape, and refusals.
Seeds effectSourceSeeds(const std::filesystem::path& checkout)
{
    Seeds seeds = {
        {"every-family",
         R"({"position": [0, 1, 0], "rotation": {"kernel": "timeCurve", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
  "scale": [1, 1, 1], "culling": 3, "parameters": [{"name": "Color", "value": [1, 0.5, 0.25], "code": 2}, {"name": "Alpha"}],
  "emitters": [{"render": 6, "facing": 2, "blend": 1, "space": 1, "segments": 4, "ribbonToOrigin": true,
    "ribbonTail": true, "textureVLength": true, "skipState7": false, "cameraOffset": 0.5, "anchor": [1, 0],
    "offset": [0, 0.5], "light": [1, 1, 1, 1, 1, 1, 1, 1, 0.1], "lightMode": 2, "material": "Materials/Beam.mat",
    "condition": 1, "killOnStop": true, "startDelay": 0.5, "duration": 2,
    "drag": {"kernel": "parameter", "slot": 1, "scale": 2, "offset": 0.5}, "acceleration": [0, -9.8, 0],
    "renderOffset": {"kernel": "constant", "value": [0, 0.1, 0]}, "renderScale": {"kernel": "noise", "min": [1, 1],
    "max": [2, 3], "seed": 7}, "sizeGrowth": {"kernel": "fill", "value": 0.25},
    "spin": {"kernel": "random", "min": -90, "max": 90, "slot": 0, "component": 1},
    "colour": {"kernel": "curve", "keys": [[0, 1, 1, 1, 1], [1, 1, 0, 0, 0]]},
    "parameters": [{"name": "beam_target", "value": [0, 4, 0]}], "lateParameters": [{"name": "Width", "value": 2}],
    "spawners": [{"shape": "cone", "spread": 30, "radius": 0.5, "rate": 20, "burst": 3},
                 {"shape": "box", "direction": [0, 0, 1], "mode": 1, "rate": 4},
                 {"shape": "ring", "arc": 90, "radius": 2, "thickness": 0.5, "height": 1, "ringDirection": true,
                  "direction": [1, 0, 0], "lifetime": {"kernel": "random", "min": 1, "max": 2}},
                 {"shape": "rectangle", "size": [2, 2], "direction": [0, 1, 0], "speed": "inf",
                  "rotation": {"kernel": "id", "value": "0x0123456789abcdef"}}],
    "attractors": [{"position": [0, 2, 0], "strength": 4}]}]})"},
        {"not-json", "{\"emitters\": [{\"render\": 4,"},
        {"unknown-field", R"({"emitters": [{"render": 4, "sparkle": 1}]})"},
        {"bad-keys", R"({"emitters": [{"colour": {"kernel": "curve", "keys": [[1, 0, 0, 0, 0], [0, 1, 1, 1, 1]]}}]})"},
    };
    namespace fs = std::filesystem;
    std::error_code failed;
    for (const char* folder : {"Data/Effects", "Testing/Effects"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(checkout / folder, failed)) {
            const std::string file = entry.path().filename().string();
            if (file.size() < 8 || file.compare(file.size() - 8, 8, ".fx.json") != 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            seeds[file.substr(0, file.size() - 8)] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    return seeds;
}

Seeds effectPacketSeeds()
{
    std::string flyout(23, '\0');
    flyout[0] = 105;
    flyout[2] = 2;
    flyout[18] = 25;
    flyout[22] = 2;
    std::string values(28, '\0');
    values[0] = 28;
    for (int i = 10; i < 26; ++i)
        values[size_t(i)] = char(i);
    values[26] = 9;
    values[27] = char(0xff);
    std::string index = values;
    index[26] = 0;
    index[27] = 3;
    std::string sound(142, 'a');
    sound[0] = 37;
    sound[1] = 0;
    return {{"effects", frames({flyout, values, index, sound}, false, "fuzz-key")}};
}

// Both seed sets of one target.
// Every game packet at its size (the first byte opens the world packets'
// gate), each one byte short, and a save state announcing more than it holds.
Seeds gamePacketSeeds()
{
    uint32_t count = 0;
    const Kiv::Solvane::GamePacketRow* rows = Kiv::Solvane::gamePacketRows(count);
    std::vector<std::string> whole;
    std::vector<std::string> shortened;
    for (uint32_t i = 0; i < count; ++i) {
        std::string bytes = packet(rows[i].mId, rows[i].mSize, rows[i].mId);
        // Actors 1 and 2, team 1: ids the fuzzing world has.
        if (bytes.size() >= 10)
            bytes.replace(2, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
        whole.push_back(bytes);
        if (rows[i].mSize > 2)
            shortened.push_back(bytes.substr(0, rows[i].mSize - 1));
    }
    std::string save = packet(198, 40, 7);
    save.replace(2, 4, std::string("\xff\x7f\0\0", 4)); // n far beyond the packet
    // Pings and music: a ping of every team with lifetime 0 and halves that
    // read as infinity and NaN; a ping request, which nobody here accepts; a
    // music name filling its array without a terminator.
    std::string ping = packet(177, 23, 17);
    ping.replace(2, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
    ping[10] = 2;
    ping[11] = char(0xff);
    ping.replace(12, 6, std::string("\x00\x7c\xff\x7f\x00\xfc", 6));
    ping.replace(18, 4, std::string(4, '\0'));
    std::string teamPing = ping;
    teamPing[10] = 7;
    teamPing[11] = 2;
    // Pings of kinds no table row has (0, 5, 255) from the known actor, and
    // a known kind from actors nobody has.
    std::vector<std::string> oddPings;
    for (const uint8_t kind : {uint8_t(0), uint8_t(5), uint8_t(255)}) {
        std::string bytes = ping;
        bytes[10] = char(kind);
        oddPings.push_back(bytes);
    }
    for (const char actor : {char(0x77), char(0)}) {
        std::string bytes = ping;
        bytes.replace(2, 8, std::string(8, '\0'));
        bytes[2] = actor;
        oddPings.push_back(bytes);
    }
    std::string request = packet(178, 17, 18);
    request.replace(2, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
    std::string music = packet(188, 40, 19);
    music.replace(3, 4, std::string("\xff\x7b\x01\x80", 4));
    music.replace(7, 32, std::string(32, 'm'));
    // A server's reading of its client's reward and store requests for the
    // actor its peer plays (2), and one naming an actor nobody plays.
    std::vector<std::string> requests;
    for (const auto& [id, size] : std::vector<std::pair<uint16_t, uint32_t>>{
             {202, 11}, {203, 12}, {207, 18}, {197, 10}, {204, 12}, {222, 14}, {224, 10}, {213, 18}}) {
        std::string bytes = packet(id, size, id);
        bytes.replace(2, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
        requests.push_back(bytes);
    }
    requests[0][10] = 1; // the room offer
    requests[1][10] = 0; // the whole offer, with a die
    requests[1][11] = 0;
    std::string stranger = requests[0];
    stranger[2] = 3;
    requests.push_back(stranger);
    // The artifact chosen for another player's actor.
    std::string otherArtifact = requests[7];
    otherArtifact[2] = 3;
    requests.push_back(otherArtifact);
    // A seen mark for the peer's own actor and for another's.
    std::string seen = packet(223, 15, 23);
    seen.replace(2, 8, std::string("\x02\0\0\0\0\0\0\0", 8));
    seen[14] = 1;
    requests.push_back(seen);
    seen[2] = 3;
    requests.push_back(seen);
    // Run-choice offers: for actor 2 with flex id 0, with ids no definition
    // has, and for an actor nobody has.
    std::vector<std::string> offers;
    for (const auto& [actor, flex, hex] : std::vector<std::tuple<char, uint32_t, uint32_t>>{
             {2, 0, 0x11}, {2, 0xdeadbeef, 0xfeedface}, {char(0x77), 0x21, 0x22}}) {
        std::string bytes = packet(228, 18, 20);
        bytes.replace(2, 8, std::string(8, '\0'));
        bytes[2] = actor;
        for (int i = 0; i < 4; ++i) {
            bytes[10 + i] = char(flex >> (8 * i));
            bytes[14 + i] = char(hex >> (8 * i));
        }
        offers.push_back(bytes);
    }
    // Biome requests: the three biomes, numbers beside them, and one cut
    // short of its byte.
    std::vector<std::string> biomes;
    for (const uint8_t biome : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(4), uint8_t(255)})
        biomes.push_back(std::string("\xe8\x00", 2) + char(biome));
    biomes.push_back(std::string("\xe8\x00", 2));
    const std::string closed("\0", 1);
    const std::string open("\x01", 1);
    const std::string server("\x03", 1);
    const size_t half = whole.size() / 2;
    return {{"table-first", open + frames({whole.begin(), whole.begin() + half}, false, "")},
            {"table-second", open + frames({whole.begin() + half, whole.end()}, false, "")},
            {"table-before-sync", closed + frames(whole, false, "")},
            {"short", open + frames(shortened, false, "")},
            {"save-overlong", open + frames({save}, false, "")},
            {"ping-music", open + frames({ping, teamPing, request, music, ping.substr(0, 22), music.substr(0, 39)},
                                         false, "")},
            {"ping-kinds", open + frames(oddPings, false, "")},
            {"server-requests", server + frames(requests, false, "")},
            {"flexhex-offers", open + frames(offers, false, "")},
            {"arena-biomes", open + frames(biomes, false, "")},
            {"server-table", server + frames(whole, false, "")}};
}

Seeds merged(Seeds first, Seeds second)
{
    first.merge(second);
    return first;
}

// Descriptions of the value queries' design data (see
// FuzzUpgradeValues.cpp): each key's record type, then its contents.
Seeds upgradeValueSeeds()
{
    // Every key a tuning row (type byte 1), every key an upgrade (2), and
    // mixed contents.
    std::string rows(4 * 40, '\x02');
    std::string keyedRows;
    for (int key = 0; key < 30; ++key)
        keyedRows += std::string(1, '\x01') + pattern(112, uint32_t(key));
    return {{"mixed", pattern(1200, 11)}, {"rewards", rows + pattern(800, 5)}, {"rows", rows + keyedRows}};
}

// Story scenes in the order the target reads them: per scene its line
// count, each line's speaker, pose, text id and voice-over variants, then the
// scene's name, follow-up and switches; then the speakers with their poses,
// name and side. A text is its length and each character less one.
Seeds narrativeSceneSeeds()
{
    auto text = [](const std::string& value) {
        std::string bytes(1, char(value.size()));
        for (char c : value)
            bytes += char(c - 1);
        return bytes;
    };
    auto bytes = [](std::initializer_list<int> values) {
        std::string out;
        for (int value : values)
            out += char(value);
        return out;
    };
    // Scene 0: two lines of speaker 1, the first with an English voice-over;
    // follow-up scene 1, skippable. Scene 1: speaker 2 at pose 7 (past its
    // list), auto-close. Scene 2: an empty line list.
    const std::string scenes = bytes({2}) + bytes({1, 1}) + text("T1") + bytes({1, 1, 1}) + text("vo_a") +
                               bytes({1, 2}) + text("T2") + bytes({0}) + text("Intro") + bytes({1, 1, 0}) +
                               bytes({1}) + bytes({2, 0x85, 7, 0, 0, 0}) + text("T3") + bytes({0}) + text("") +
                               bytes({9, 0, 1}) + bytes({0, 1}) + text("") + bytes({9, 0, 0});
    const std::string speakers = bytes({2}) + bytes({1, 2}) + text("DialogueImages") + text("Hero") +
                                 text("DialogueImages") + text("") + text("N_HERO") + bytes({0, 0}) + bytes({2, 1}) +
                                 text("DialogueImages_Bosses") + text("Boss") + text("N_BOSS") + bytes({0, 1});
    return {{"scenes", scenes + speakers}, {"no-speakers", scenes + bytes({0})}, {"noise", pattern(600, 3)}};
}

// An analytics input: first run, last run and clock as 8 little-endian
// bytes each, then the texts separated by NUL bytes.
std::string analyticsSeed(int64_t firstRun, int64_t lastRun, int64_t now, const std::vector<std::string>& texts)
{
    std::string bytes;
    for (int64_t value : {firstRun, lastRun, now}) {
        for (int shift = 0; shift < 64; shift += 8)
            bytes.push_back(char((uint64_t(value) >> shift) & 0xff));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            bytes.push_back('\0');
        bytes += texts[i];
    }
    return bytes;
}

// Small videos of the player's kind: sixteen pixels square, six frames,
// with and without the tone; the muxer writes them through a scratch file.
Seeds videoSeeds()
{
    const std::string scratch = (std::filesystem::temp_directory_path() / "fuzz_seeds_video.mp4").string();
    VideoSpec spec;
    spec.mWidth = 16;
    spec.mHeight = 16;
    spec.mFrames = 6;
    Seeds seeds{{"h264-aac", writeTestVideo(spec, scratch)}};
    spec.mToneLevel = 0.0f;
    seeds["h264-only"] = writeTestVideo(spec, scratch);
    std::filesystem::remove(scratch);
    return seeds;
}

Seeds webTitleSeeds()
{
    return {{"titled", "<html><head><title> Hello \t Page </title></head><body><p>x</p></body></html>"},
            {"untitled", "<html><body><h1>No title</h1></body></html>"},
            {"entities", "<title>Caf\xC3\xA9 &amp; &#x2713;</title>"},
            {"nested", "<html><body><svg><title>inner</title></svg><title>late</title></body></html>"},
            {"broken", "<html><head><title>open <b>bold</head"}};
}

} // namespace

// Definitions sources: objects with fields of every kind by name, a field
// of an embedded record, list fields, a named list fed by two blocks, and a
// hero animation definition.
Seeds definitionSourceSeeds()
{
    return {{"objects", "# kinds\nobject Collider A\nTransform.Scale.X 1\nName Wall\nKind 0x1\nend\n"
                        "object Vector2 B\nX -1.5\nend\n"},
            {"named-list", "list Buff *AllBuffs*\nA\nend\nobject Buff A\nName A\nMaxStacks 1\nPersistent true\nend\n"
                           "object Buff B\nName B\nend\nlist Buff *AllBuffs*\nB A\nend\n"},
            {"list-field", "object GameMode M\nLevelLogicLists[0] S\nModeKind 2\nend\nobject StringEntry S\nText X\nend\n"},
            // A hero animation definition: the engine's lists by offset, the
            // weapon aliases with an empty list and a repeated weapon type.
            {"hero-animation",
                               "object AnimGraphParam T local\n"
                               "Name blend_time_oi01dsy\n"
                               "Value 0.15\n"
                               "end\n"
                               "object AnimClip I local\n"
                               "Name idle\n"
                               "Loops true\n"
                               "SyncGroup -1\n"
                               "SpeedGroup -1\n"
                               "Clip build://Animations/Hero_Idle.clip\n"
                               "Speed 1.0\n"
                               "Weight 1.0\n"
                               "end\n"
                               "object AnimClip R local\n"
                               "Name idle_armed\n"
                               "Loops false\n"
                               "Clip build://Animations/Hero_IdleArmed.clip\n"
                               "end\n"
                               "object AnimAlias A local\n"
                               "AliasName idle\n"
                               "ClipName idle_armed\n"
                               "end\n"
                               "object WeaponAlias W0 local\n"
                               "WeaponType 0\n"
                               "Aliases A\n"
                               "end\n"
                               "object WeaponAlias W3 local\n"
                               "WeaponType 3\n"
                               "Aliases\n"
                               "end\n"
                               "object WeaponAlias W0b local\n"
                               "WeaponType 0\n"
                               "Aliases A A\n"
                               "end\n"
                               "object HeroAnimGraphTuning HeroAnimation\n"
                               "TuningValues T\n"
                               "Animations I R\n"
                               "WeaponAliases W0 W3 W0b\n"
                               "end\n"},
            {"marker-buffs",
             "# marker descriptors and a despawn bound to its key\n"
             "object Buff Buff_GracefulDespawn\n"
             "Name Buff_GracefulDespawn\n"
             "MaxStacks 1\n"
             "end\n"
             "object Buff Buff_Boss_TW_HardMode_ElectricWall\n"
             "Name Buff_Boss_TW_HardMode_ElectricWall\n"
             "MaxStacks 1\n"
             "end\n"
             "object Ability GracefulDespawn_ThornKeep_Spear\n"
             "Name GracefulDespawn_ThornKeep_Spear\n"
             "Key GracefulDespawn\n"
             "Charge.MaxCharges 1\n"
             "end\n"
             "list Buff *AllBuffs*\n"
             "Buff_GracefulDespawn Buff_Boss_TW_HardMode_ElectricWall\n"
             "end\n"},
            // A boss's death under its key with the death flags, and the
            // two area records the Streets' bosses leave behind.
            {"boss-kit",
             "object Ability Tazlo_Entry_Death\n"
             "Name Boss_Tazlo_Death\n"
             "Key DeathAbility\n"
             "PlayOnDeath true\n"
             "UsableWhileDisabled true\n"
             "Charge.MaxCharges 1\n"
             "end\n"
             "object AOE *AOE_Oil_Zone_Default*\n"
             "ElementBuff Buff_AOE_Oil_Zone_Default\n"
             "DefaultDamage 0\n"
             "TickIntervalBase 0.5\n"
             "end\n"
             "object AOE *AOE_Flame_Strike_Tazlo*\n"
             "ElementBuff Buff_AOE_Flame_Strike_Tazlo\n"
             "DefaultDamage 8\n"
             "end\n"},
            // The two-boss gauntlet charge's expanding mortar zone.
            {"gauntlet-zone",
             "object AOE *AOE_Quellsyn_Mortar_Zone_Expanding*\n"
             "ElementBuff Buff_AOE_Quellsyn_Mortar_Zone_Expanding\n"
             "DefaultDamage 10\n"
             "TickIntervalBase 0.5\n"
             "ExpandingPfx true\n"
             "end\n"},
            // The astral wraith's despawn, an explosion actor, an element
            // marker and a mini-boss profile that gives it.
            {"wraith-kit",
             "# a wraith's despawn under its key, an explosion actor running its element's explosion under the\n"
             "# key its buff queues, an element marker's descriptor and a profile giving the marker\n"
             "object Ability AstralWraith_Entry_GracefulDespawn\n"
             "Name GracefulDespawn_AstralWraith\n"
             "Key GracefulDespawn\n"
             "UsableWhileDisabled true\n"
             "Charge.MaxCharges 1\n"
             "end\n"
             "object Ability AstralExplosion_Entry_Ooze local\n"
             "Name HeavyCast_Explosion_Ooze\n"
             "Key HeavyCast_Explosion\n"
             "Charge.MaxCharges 1\n"
             "end\n"
             "object Actor *AstralHeavyExplosionActor_Ooze*\n"
             "BodyRadius 0.1\n"
             "BodyScale 1\n"
             "Abilities.List AstralExplosion_Entry_Ooze\n"
             "end\n"
             "object Buff Buff_AstralWraith_Marker_Ooze\n"
             "Name Buff_AstralWraith_Marker_Ooze\n"
             "MaxStacks 1\n"
             "end\n"
             "object ActorScalingProfile *Profile_Miniboss_LurkingMenace* key=0xcdd2a067\n"
             "ActorName *Miniboss_AstralWraith*\n"
             "FirstBuff Buff_AstralWraith_Marker_Ooze\n"
             "Score 100\n"
             "end\n"
             "list Buff *AllBuffs*\n"
             "Buff_AstralWraith_Marker_Ooze\n"
             "end\n"},
            // An actor carrying its named locators, as the wraiths do.
            {"actor-locators",
             "# an actor with the two locators its kit fires and teleports from\n"
             "object Locator WraithLoc_Shot_Muzzle\n"
             "Name Shot_Muzzle\n"
             "Transform.Position.X 0\n"
             "Transform.Position.Y 1.2\n"
             "Transform.Position.Z 0.6\n"
             "Transform.Scale.X 1\n"
             "Transform.Scale.Y 1\n"
             "Transform.Scale.Z 1\n"
             "end\n"
             "object Locator WraithLoc_Teleport_Position\n"
             "Name Teleport_Position\n"
             "end\n"
             "object Actor *AstralWraith*\n"
             "BodyRadius 0.5\n"
             "BodyScale 1\n"
             "Locators WraithLoc_Shot_Muzzle WraithLoc_Teleport_Position\n"
             "end\n"}};
}

Seeds stringsSourceSeeds()
{
    return {{"records", "# texts\nPLAY Play\n#2D357EE7 Tip: keep moving.\nMULTI Two\\nlines\\t\\\\\n"},
            {"unicode", "UNICODE Jouer \xc3\xa0 nouveau\r\n\n#\n#abc Not an id\n"},
            {"refused", "A one\nA two\nB\n"}};
}

// Video sources: a small two-second clip, the shipped form, and a refused
// source.
Seeds videoSourceSeeds()
{
    return {{"clip", "# two seconds\nsize 16 8\nlength 2\nrate 5\ncolour 1 10 200 30\ncolour 0 250 0 0\n"},
            {"shipped", "size 160 90\nlength 1\nrate 30\ncolour 0 200 60 60\n"},
            {"refused", "size 15 8\nlength 0\n"}};
}

Seeds levelSourceSeeds()
{
    return {{"room", "level L\ncell 0.5\nlayout S\nfloor box -4 -4 4 4\nbounds box -4 -4 4 4\nlocator Entry 0 -3\n"
                     "locator Portal 0 3 180\ntrigger +Approach circle 0 2 1\nend\nroom R_ 0 0 S\n"
                     "wall -4 0 -1 0 0.5\nblocker poly 1 -1 3 -1 3 1\nend\n"},
            {"open", "level Open\nmesh Walk\nfloor poly 0 0 8 0 8 8 0 8\nlocator spawn 4 4 90\n"
                     "trigger Logic box 1 1 2 2\n"},
            {"reflective", "level Wet\nreflective\nfloor box -2 -2 2 2\nlocator spawn 0 0\n"},
            {"variables", "level Vars\nvariable Total int 6\nfloor box -4 -4 4 4\nvariable Rate float 0.5\n"
                          "variable Limit int -3 # a comment\n"}};
}

// Shape mesh sources: a stand-in of two parts with a turned shape, and one
// part of every shape with the most sides.
Seeds shapeMeshSeeds()
{
    return {{"stand-in", "# a hero\npart /Materials/Actor_Hero.material\nprism 0 0.65 0 0.35 1.3 12\n"
                         "box 0 1.55 0 0.4 0.5 0.4 30\npart /Materials/Actor_Prop.material\nbox 0.5 1 0 0.1 0.8 0.1\n"},
            {"shapes", "part /M\nbox -1 0 2 1 2 3 -90\nprism 1 1 1 0.5 2 64\nprism 0 0 0 1 1 3 45\n"}};
}

// Skeleton sources: a small body, and a chain with a comment.
Seeds skeletonSourceSeeds()
{
    return {{"body", "# a body\nbone root - 0 0 0\nbone hips root 0 0.75 0\nbone spine hips 0 0.45 0\n"
                     "bone arm_left spine 0.42 0 0\nbone leg_left hips 0.15 0 0\n"},
            {"chain", "bone a - 0 0 0\nbone b a 0 1 0 # up\nbone c b 0 1 0\nbone d c -1.5 0 2\n"}};
}

// Music sources: a loop with its tail, and a short part of every voice.
Seeds musicSourceSeeds()
{
    return {{"loop", "# a loop\nrate 8000\nbits 8\ntempo 120\nmeter 4\npart loop.ogg\n  length 2 bars\n"
                     "  note 1-2 1 4 pad C3 E3 G3\n  note * 2.5 0.5 lead Eb5\n  drum * 1 kick\n  drum 1-2/2 3 snare\n"
                     "part loop-tail.ogg\n  length 1.5 seconds\n  fade 1.5\n  note 1 1 4 pad C3 E3 G3\n"},
            {"voices", "rate 11025\nbits 16\ntempo 90\nmeter 3\npart a\ntempo 150\nlength 6 beats\ngain 0.8\n"
                       "note * 1 1 bass C2\nnote 1 2 0.5 pluck Gb4\nnote 2 1.5 2 bell A5\ndrum * 3 hat\n"
                       "drum 2 1 crash\n"}};
}

// Sound files of every format the mixer reads: a short tone each.
Seeds soundDecodeSeeds()
{
    using Kiv::Testing::SoundFileFormat;
    auto file = [](uint32_t rate, uint16_t channels, SoundFileFormat format) {
        const std::vector<uint8_t> bytes =
            Kiv::Testing::encodeSound(Kiv::Testing::sineSamples(440.0, 0.5f, rate, channels, rate / 20), rate, channels, format);
        return std::string(bytes.begin(), bytes.end());
    };
    return {{"pcm16-8k-mono.wav", file(8000, 1, SoundFileFormat::WavPcm16)},
            {"float-48k-stereo.wav", file(48000, 2, SoundFileFormat::WavFloat)},
            {"vorbis-22k.ogg", file(22050, 1, SoundFileFormat::OggVorbis)},
            {"layer3-44k.mp3", file(44100, 1, SoundFileFormat::Mp3)}};
}

// A bank of every field kind.
Kiv::Platform::FMOD::Studio::BankContent fullBankContent()
{
    using namespace Kiv::Platform::FMOD::Studio;
    BankContent full;
    full.buses = {{"bus:/Music", "bus:/", 1.0f}, {"bus:/SFX", "bus:/", 0.5f}};
    full.snapshots = {{"snapshot:/Pause", {{"bus:/Music", -6.0f}}}};
    BankParameter global;
    global.name = "PARAM_GLOBAL_SFX";
    global.defaultValue = 1.0f;
    global.curveBus = "bus:/SFX";
    global.curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    BankParameter local;
    local.name = "Intensity";
    local.global = false;
    local.curve = {{0.0f, 0.5f}, {1.0f, 1.0f}};
    full.parameters = {global, local};
    BankEvent event;
    event.path = "event:/UI/Click";
    event.bus = "bus:/SFX";
    event.sounds = {{"build://a.ogg", 1.0f}, {"build://a.ogg", 2.0f}};
    event.mode = BankEventMode::Random;
    event.parameters = {"Intensity"};
    BankEvent held = event;
    held.path = "event:/Ambience/Hum";
    held.is3D = true;
    held.sustain = true;
    held.fadeOut = 0.25f;
    held.mode = BankEventMode::Sequence;
    full.events = {event, held};
    return full;
}

// Banks of the mixer's format: every field kind, and an empty one.
Seeds bankSeeds()
{
    using Kiv::Platform::FMOD::Studio::BankContent;
    auto bytes = [](const BankContent& content) {
        const std::vector<uint8_t> out = Kiv::Testing::bankBytes(content);
        return std::string(out.begin(), out.end());
    };
    return {{"full.bank", bytes(fullBankContent())}, {"empty.bank", bytes(BankContent())}};
}

// Bank sources as the content tool reads them: every field written out, one
// that leaves every field at its default, and the least one.
Seeds bankSourceSeeds()
{
    return {{"full.bank.json", Kiv::Testing::bankJson(fullBankContent())},
            {"defaults.bank.json", "{\"buses\": [{\"path\": \"bus:/SFX\"}],\n"
                                   " \"parameters\": [{\"name\": \"PARAM_GLOBAL_SFX\", \"scope\": \"global\"}],\n"
                                   " \"events\": [{\"path\": \"event:/UI/Click\", \"sounds\": [{\"file\": \"build://a.ogg\"}]}]}\n"},
            {"least.bank.json", "{}"}};
}

// Clip sources over the fuzz target's skeleton: a sway and a swing.
Seeds clipSourceSeeds()
{
    return {{"idle", "skeleton Body.skeleton\nrate 20\nkeys 50\nmove hips 0 0.02 0 1\nturn spine 0 0 1 3 1 90\n"},
            {"run", "# legs\nskeleton Body.skeleton\nrate 30\nkeys 18\nturn leg 1 0 0 35 1\nturn leg 0 1 0 5 2 -90\n"
                    "turn arm 1 0 0 -30 1\nmove hips 0 0.04 0 2\n"}};
}

// Skinned shape sources over the fuzz target's skeleton: one part on three
// bones, and two parts sharing a bone.
Seeds skinnedShapeSeeds()
{
    return {{"body", "skeleton Body.skeleton\npart /Materials/Actor_HeroSkinned.material\nbone hips\n"
                     "prism 0 0.9 0 0.3 0.4 12\nbone head\nbox 0 1.5 0 0.4 0.4 0.4\nbone arm\nbox 0.4 1 0 0.1 0.5 0.1 20\n"},
            {"parts", "skeleton Body.skeleton\npart /A\nbone root\nbox 0 0 0 1 1 1\npart /B\nbone root\n"
                      "prism 0 1 0 1 1 3\nbone arm\nbox 1 1 1 1 1 1\n"}};
}

Seeds textureSourceSeeds()
{
    return {{"vignette", "size 32 16\ncolour 8 10 16 0\nfalloff 0.55 1.35 8 10 16 200\nregion default\n"},
            {"regions", "# two regions\nsize 8 8\nregion a 0 0 4 4\nregion B 4 4 4 4\n"},
            {"atlas-shapes", "# shaped regions in rows\nsize 64 48\ncolour 0 0 0 0\nregion ring 32 32 ring 255 255 255 255\n"
                             "region dot 16 16 disc 10 20 30 255\nregion wide 40 16 square 8 8 8 8\n"
                             "region halo 16 16 glow 255 200 100 200\nregion corner 60 44 4 4\n"},
            {"lookup", "# a graded colour table of edge 8\nsize 64 8\nlookup 0.35 200 215 255\nregion default\n"}};
}

// Material sources: the shipped floor's, and one with every key.
Seeds materialSourceSeeds()
{
    return {{"floor", "# stone\npass forward_high\npass forward_low\ncode msStaticMesh\ncolour 0.55 0.55 0.6 1\n"
                      "depth less write\n"},
            {"every-key", "pass forward_low\ncode ms_Other2\ncolour 0 1 0.5 0.25 # green\ndepth greater-equal\n"
                          "cull back\n"},
            {"reflective", "pass deferred_geometry msGBufferMesh\npass reflective msReflectiveMesh\ncode msStaticMesh\n"},
            {"named-parameters", "pass forward_high\ncode msParticleWater\ncolour 1 1 1 1\nparameter Freeze 0\n"
                                 "parameter Ice.Tint 0.8 0.9 1 1 # four values\ndepth less-equal\n"}};
}

// Program library sources over the fuzz target's folder of one vertex and
// one fragment function.
Seeds programLibrarySourceSeeds()
{
    return {{"both", "# rigid\ncode msFuzz\nvertex v.vert\nfragment f.frag\n"},
            {"outside", "code ms_2\nfragment f.frag\nvertex ../v.vert\n"}};
}

// Font sources over the DejaVu faces: one face, and a bold face for Latin
// before the regular one.
Seeds fontSourceSeeds()
{
    return {{"one-face", "# body\nsize 28\nface /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"},
            {"fallback", "size 12\nface /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf 0020-007E 00A0-00FF\n"
                         "face /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"}};
}

// Texture data: WebP levels with their size prefixes (the header's third
// word picks the RGBA output), RGBA levels after a region record, RGB
// levels and a PVRTC chain.
Seeds textureDataSeeds()
{
    const std::string large = losslessWebp(rgbaPattern(8, 4), 8, 4);
    const std::string small = losslessWebp(rgbaPattern(4, 2), 4, 2);
    std::string webp = textureData(2, 17, 8, 4, 0, prefixedLevel(large) + prefixedLevel(small));
    webp[8] = 1;
    return {{"webp-levels", webp},
            {"rgba-region", textureData(3, 1, 4, 4, 1, pattern(64 + 16 + 4, 11))},
            {"rgb", textureData(2, 0, 4, 2, 0, pattern(24 + 6, 12))},
            {"pvrtc", textureData(3, 8, 16, 16, 0, pattern(128 + 32 + 32, 13))}};
}

// A small clip in each encoding: two tracks over four keys, one holding
// still (encoding 2 drops keys, encoding 3 masks components), byte 0 the
// encoding and byte 1 the loop flag.
Seeds animClipSeeds()
{
    AnimMotion motion;
    motion.mRate = 10.0f;
    motion.mKeyCount = 4;
    motion.mTrackCount = 2;
    for (uint32_t k = 0; k < 4; ++k) {
        AnimTransform moving = {{0.0f, 0.1f * float(k), 0.0f, 1.0f}, {0.5f * float(k), 0.0f, 1.0f, 0.0f},
                                {1.0f, 1.0f, 1.0f, 0.0f}};
        AnimTransform still = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
        motion.mKeys.push_back(moving);
        motion.mKeys.push_back(still);
        AnimTransform root = still;
        root.mTranslation[2] = float(k);
        motion.mRoot.push_back(root);
    }
    Seeds seeds;
    for (uint8_t encoding = 0; encoding < 4; ++encoding) {
        seeds["encoding" + std::to_string(encoding)] =
            std::string(1, char(encoding)) + std::string(1, char(encoding % 2)) + animClipData(motion, encoding);
    }
    return seeds;
}

Seeds skeletonSeeds()
{
    std::vector<SkeletonBone> bones = skeletonChain({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0.5f, 0, 0}});
    bones[3].mParent = 1;
    bones[2].mBind.mScale[0] = 2.0f;
    return {{"four-bones", skeletonFile(bones, 1)}, {"no-bones", skeletonFile({})}};
}

// Shader records: a u16 record length, the record (u16 n at offset 2, the
// name at 4 + n), then the shader file: GLSL source, a compiled library, and
// a record whose name runs to its end.
Seeds shaderRecordSeeds()
{
    const char source[] = "//! function vertex_program vertex\n"
                          "#version 450\n"
                          "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n"
                          "//! function fragment_program fragment\n"
                          "#version 450\n"
                          "layout(location = 0) out vec4 colour;\n"
                          "void main() { colour = vec4(1.0); }\n";
    std::vector<Kiv::Platform::LibraryRecord> records;
    std::string error;
    if (!Kiv::Platform::compileLibrarySource(source, records, error))
        return {};
    const std::vector<uint8_t> library = Kiv::Platform::writeLibraryContainer(records);
    auto seed = [](const std::string& name, uint16_t skip, const std::string& file, bool terminated) {
        std::string record(4 + skip, '\x11');
        record[2] = char(skip);
        record[3] = 0;
        record += name;
        if (terminated)
            record += '\0';
        std::string bytes(2, '\0');
        bytes[0] = char(record.size());
        return bytes + record + file;
    };
    return {{"source", seed("abSource", 2, source, true)},
            {"library", seed("cdLibrary", 0, std::string(library.begin(), library.end()), true)},
            {"unterminated", seed("efOpen", 1, source, false)}};
}

// Shader data files: one program shared by two passes with a constant, a
// texture, a ramp, global references and tags; two sections with several
// programs; and a file whose pass entries outrun their section.
Seeds shaderDataSeeds()
{
    using namespace Kiv::Testing;
    const uint32_t kForwardHigh = 0x2b487593;
    const uint32_t kDeferredGeometry = 0x07f8ceaa;
    ShaderDataProgram rich;
    rich.mConstants = {{0, {1, 2, 3, 4}, 0x11}, {1, {5}, 0x22}, {2, {1, 2, 3, 4, 5}, 0x33}};
    rich.mTextures = {{"ab12cd", 0, 0x21, 1, 0x44}};
    rich.mRamps.resize(1);
    rich.mRamps[0].mSlot = 1;
    rich.mGlobals = {{3, 0, "Camera.Near"}, {4, 0, "FogOfWar.Texture"}, {5, 2, "Probe.Samples"}};
    rich.mTags = {0, 3};
    rich.mCode = shaderCodeNaming("abRich");
    ShaderDataSection shared;
    shared.mId = 1;
    shared.mPrograms = {rich};
    shared.mPasses = {{kForwardHigh, 0}, {kDeferredGeometry, 0}, {0x12345678, 0}};
    ShaderDataSection plain = shared;
    plain.mId = 0;
    plain.mPrograms = {ShaderDataProgram{}, rich};
    plain.mPasses = {{kForwardHigh, 1}, {kDeferredGeometry, 0}};
    ShaderDataSection outrun = shared;
    outrun.mPassCountOverride = 40;
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    return {{"shared", text(writeShaderData({shared}))},
            {"sections", text(writeShaderData({plain, shared}))},
            {"outrun", text(writeShaderData({outrun}))}};
}

Seeds meshRecordSeeds()
{
    MeshRecordSource skinned = fixtureMesh(4);
    skinned.mStreams[0].mStride = 36;
    skinned.mStreams[0].mBytes.assign(36 * 4, '\0');
    skinned.mAttributes.push_back(MeshRecordAttribute{9, 0, 4, 4, 12});
    skinned.mAttributes.push_back(MeshRecordAttribute{10, 0, 1, 4, 28});
    MeshRecordSource split = fixtureMesh(5);
    split.mNames.push_back("Materials/Second");
    split.mSubMeshes.push_back(split.mSubMeshes[0]);
    split.mSubMeshes[1].mMaterial = 1;
    split.mSubMeshes[1].mBoneCount = 2;
    split.mSubMeshes[1].mBones[1] = 7;
    MeshRecordStream bones;
    bones.mStride = 24;
    bones.mBytes.assign(24 * 5, '\1');
    split.mStreams.push_back(bones);
    split.mAttributes.push_back(MeshRecordAttribute{9, 1, 4, 4, 0});
    MeshRecordSource small = fixtureMesh(3);
    small.mIndexSizeCode = 0;
    return {{"positions", meshRecord(fixtureMesh(6))},
            {"skinned", meshRecord(skinned)},
            {"two-streams", meshRecord(split)},
            {"byte-indices", meshRecord(small)}};
}

// Probe grids as a level's probe text gives them.
Seeds probeTextSeeds()
{
    auto grid = [](const char* header, int probes) {
        std::string text = header;
        for (int probe = 0; probe < probes; ++probe) {
            text += "\n";
            for (int number = 0; number < 19; ++number)
                text += std::to_string(0.05 * (probe + number)) + " ";
        }
        return text;
    };
    return {{"one-probe", grid("-10 -10 10 10\n1 1", 1)},
            {"two-by-three", grid("-20.5 -30 20.5 30\n2 3", 6)},
            {"short", grid("0 0 8 8\n3 3", 2)}};
}

Seeds fontDocumentSeeds()
{
    using Writer = FontDocumentWriter;
    const std::string face = Writer::hashedName(Kiv::Fuzz::kFontFaceUrl);
    Writer::Metrics metrics;
    metrics.pixelSize = 24;
    metrics.ascent = 20.0f;
    metrics.descent = -5.0f;
    metrics.lineAdvance = 28.0f;
    std::vector<Writer::GlyphRecord> glyphs;
    for (uint16_t c : {uint16_t('A'), uint16_t('V'), uint16_t('0'), uint16_t('7')}) {
        Writer::GlyphRecord glyph;
        glyph.codepoint = c;
        glyph.advance = 12.0f;
        glyph.width = 10.0f;
        glyph.height = 14.0f;
        glyph.right = 0.25f;
        glyph.bottom = 0.5f;
        glyphs.push_back(glyph);
    }
    const std::vector<Writer::Pair> pairs = {{0, 1, -1.5f}, {1, 0, -1.0f}, {2, 9, 3.0f}};
    Writer::FaceRecord latin{metrics, face, {{0x20, 0x7e}, {0xa0, 0xff}}};
    Writer::FaceRecord rest{metrics, face, {{0, 0xffff}}};
    rest.metrics.pixelSize = 40;
    return {{"bitmap", Writer::tableDocument(0, metrics, "BITMAPFACE", glyphs, pairs)},
            {"table", Writer::tableDocument(1, metrics, face, glyphs, pairs)},
            {"ranges", Writer::rangesDocument(metrics, {latin, rest})}};
}

// Text layouts: flags, alignment and wrap width, language and limit, then
// UTF-16 code units.
Seeds textLayoutSeeds()
{
    auto seed = [](uint8_t flags, uint8_t layout, uint8_t extra, const std::u16string& text) {
        std::string out{char(flags), char(layout), char(extra)};
        for (char16_t unit : text) {
            out.push_back(char(unit & 0xff));
            out.push_back(char(unit >> 8));
        }
        return out;
    };
    return {{"markup", seed(0x04, 0x00, 0x00, u"{255,0,0,255}red{\\}blue \\{brace}")},
            {"wrapped", seed(0x1c, 0xa3, 0x00, u"Justified words wrap\nat the width")},
            {"japanese", seed(0x0c, 0x51, 0x00, u"\u65e5\u672c\u8a9e\u3002\u3042\u3083\u300d\u3044")},
            {"arabic", seed(0x0c, 0x40, 0x07, u"\u0627\u0628 \u062a\u062b")},
            {"masked", seed(0x01, 0x00, 0x0a, std::u16string(u"secret\u00a0") + char16_t(0xd800))}};
}

// Fog occluders: sources, then polygons as a point count and points.
Seeds fogOccluderSeeds()
{
    auto bytes = [](const std::vector<float>& sources, const std::vector<std::vector<float>>& polygons) {
        std::string out(1, char(sources.size() / 3));
        auto put = [&](float value) {
            uint8_t word[4];
            Kiv::Base::writeF32(word, value);
            out.append(reinterpret_cast<const char*>(word), 4);
        };
        for (float value : sources)
            put(value);
        for (const std::vector<float>& polygon : polygons) {
            const uint16_t count = uint16_t(polygon.size() / 2);
            out.push_back(char(count & 0xff));
            out.push_back(char(count >> 8));
            for (float value : polygon)
                put(value);
        }
        return out;
    };
    return {{"square-beside", bytes({0, 0, 10}, {{3, -1, 5, -1, 5, 1, 3, 1}})},
            {"l-shape", bytes({-4, -4, 12, 6, 6, 5}, {{0, 0, 4, 0, 4, 1, 1, 1, 1, 4, 0, 4}})},
            {"repeated-points", bytes({0, 0, 3, 9, 9, 2}, {{1, 1, 1, 1, 2, 1, 2, 1, 2, 2}, {7, 7}})}};
}

// Camera bounds: points as x, y, z.
Seeds cameraBoundsSeeds()
{
    auto bytes = [](const std::vector<float>& values) {
        std::string out;
        for (float value : values) {
            uint8_t word[4];
            Kiv::Base::writeF32(word, value);
            out.append(reinterpret_cast<const char*>(word), 4);
        }
        return out;
    };
    return {{"square", bytes({0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10})},
            {"repeated-point", bytes({0, 0, 0, 5, 0, 0, 5, 0, 0, 5, 0, 5})},
            {"one-point", bytes({3, 1, 4})}};
}

// Level fog settings: the rectangle, the texture size, then occluders as a
// point count and points.
Seeds levelFogSeeds()
{
    auto bytes = [](const std::vector<float>& rectangle, int32_t textureSize,
                    const std::vector<std::vector<float>>& polygons) {
        std::string out;
        auto put = [&](float value) {
            uint8_t word[4];
            Kiv::Base::writeF32(word, value);
            out.append(reinterpret_cast<const char*>(word), 4);
        };
        for (float value : rectangle)
            put(value);
        uint8_t size[4];
        Kiv::Base::writeU32(size, uint32_t(textureSize));
        out.append(reinterpret_cast<const char*>(size), 4);
        for (const std::vector<float>& polygon : polygons) {
            out.push_back(char(polygon.size() / 2));
            for (float value : polygon)
                put(value);
        }
        return out;
    };
    std::vector<float> ring;
    for (int i = 0; i < 65; ++i)
        ring.insert(ring.end(), {float(i % 7), float(i / 7)});
    return {{"two-walls", bytes({-50, -20, 50, 80}, 128, {{-10, 4, 10, 4, 10, 6, -10, 6}, {18, -2, 22, -2, 22, 2}})},
            {"long-ring", bytes({0, 0, 32, 32}, 64, {ring, {1, 1}})},
            {"flat-rectangle", bytes({5, 5, 5, 40}, 256, {{0, 0, 1, 0, 1, 1}})}};
}

int main(int argc, char** argv)
{
    using namespace std::string_literals;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> [<checkout>]\n"
                             "  the checkout (for the markup fixtures) defaults to three folders above the corpus\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path checkout =
        argc == 3 ? std::filesystem::path(argv[2])
                  : std::filesystem::weakly_canonical(std::filesystem::absolute(root)).parent_path().parent_path().parent_path();
    const Seeds uimlTexts = uimlTextSeeds(checkout);
    if (uimlTexts.empty()) {
        std::fprintf(stderr, "fuzz_seeds: no markup fixtures under %s\n", checkout.string().c_str());
        return 1;
    }
    const std::map<std::string, Seeds> targets = {
        {"pack", packSeeds()},
        {"platformjson",
         {{"envelope", "{\"code\": 0, \"returnValue\": {\"a\": 1, \"b\": \"x\", \"list\": [1, null, 2.5]}}"},
          {"error", "{\"error\": {\"message\": \"m\", \"code\": \"c\"}}"},
          {"array", "[10, {\"x\": 1}, 20, \"\\u00e9\\ud83d\\ude00\"]"},
          {"numbers", "{\"n\": 3000000000, \"m\": -3, \"f\": 1.5, \"u\": 18446744073709551615, \"t\": true}"},
          {"repeated", "{\"k\": \"text\", \"k\": 5, \"k\": {\"x\": 1}}"}}},
        {"platformreplies",
         {{"session", "{\"session_id\": \"s\", \"entity\": {\"object_id\": \"p\"}, \"game_id\": \"krvo\", \"handle\": \"J\\u00f6rg\", \"underage\": false, \"data_collecting_opt_in\": true, \"check_required\": false}"},
          {"messaging", "{\"multiplayer_clients\": {\"mqtt\": {\"scheme\": \"wss\", \"host\": \"h\", \"port\": 8883, \"keepalive\": 30, \"connecttimeout\": 5, \"retryinterval\": 2, \"module\": \"m\", \"username\": \"u\", \"password\": \"p\", \"topics\": [\"a\", \"b\"]}, \"empty\": {}}}"},
          {"started", "{\"data\": {\"token\": \"eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjE3MDAwMDAwMDB9.c2ln\", \"sessionID\": \"s-1\", \"vrelID\": \"pf1\"}}"},
          {"payload", "{\"exp\": 1700000000}"},
          {"expireat", "{\"expireAt\": \"2024-03-05T10:20:30Z\"}"},
          {"lockedids", "{\"lockedResourceIds\": [\"3\", \"x\", \"4294967296\", \"5\"]}"},
          {"ticketsession", "{\"host\": \"h\", \"port\": 9000, \"id\": \"gs\", \"pin\": \"ab1c\", \"shortExternalId\": \"sx9\", \"externalId\": \"e\"}"},
          {"ticketqueued", "{\"id\": \"t\", \"status\": \"queued\"}"},
          {"allocation", "{\"host\": \"h\", \"port\": 7777, \"gameSessionId\": \"gs-1\", \"gameSessionPin\": \"k7q2mx\", \"shortExternalId\": \"xab\", \"externalId\": \"e\"}"},
          {"pinsession", "{\"id\": \"s\", \"gameId\": \"krvo\", \"gameMode\": \"m\", \"host\": \"h\", \"port\": 1, \"state\": \"[{\\\"playerId\\\": \\\"p\\\"}]\", \"shortExternalId\": \"x1\", \"queueName\": \"q\", \"externalId\": \"e\", \"matchingAttributes\": {\"xPlayEnabled\": true, \"provider\": \"playfab\"}}"},
          {"login", "{\"data\": {\"code\": 200, \"data\": {\"PlayFabId\": \"P1\", \"SessionTicket\": \"t\", \"NewlyCreated\": true, \"LastLoginTime\": \"2024-03-05T10:20:30Z\", \"EntityToken\": {\"EntityToken\": \"e\", \"TokenExpiration\": \"2030-01-01T00:00:00Z\", \"Entity\": {\"Id\": \"E1\", \"Type\": \"title_player_account\"}}, \"InfoResultPayload\": {\"PlayerProfile\": {\"PlayerId\": \"P1\", \"DisplayName\": \"Zo\\u00eb\", \"Created\": \"1969-12-31T23:59:59Z\"}, \"UserData\": {\"k\": {\"Value\": \"v\", \"Permission\": \"Private\"}}, \"UserDataVersion\": 4294967296, \"UserReadOnlyData\": {}, \"UserReadOnlyDataVersion\": 3, \"TitleData\": {\"a\": \"1\", \"a\": \"2\"}}}}, \"PlayFabId\": \"P0\"}"},
          {"qos", "{\"data\": {\"data\": {\"QosServers\": [{\"Region\": \"EastUs\", \"ServerUrl\": \"127.0.0.2\"}, {\"Region\": \"EastUs\"}, {\"ServerUrl\": 3}]}}, \"QosServers\": [{\"Region\": \"A\", \"ServerUrl\": \"1\"}, {\"Region\": \"A\", \"ServerUrl\": \"2\"}]}"},
          {"playfaberror", "{\"code\": 400, \"status\": \"BadRequest\", \"error\": \"InvalidParams\", \"errorCode\": 1000, \"errorMessage\": \"m\", \"error_desc\": \"{\\\"errorCode\\\": 3000000000}\"}"}}},
        {"consentfailure",
         {{"nested", "{\"error\": {\"message\": \"account_locked\", \"code\": \"forbidden\"}}"},
          {"flat", "{\"message\": \"no_internet\", \"code\": \"x\"}"},
          {"raw", "no_game_center"},
          // A body without an error (libFuzzer tries the empty input itself).
          {"empty", "{}"}}},
        {"url", {{"build", "build://UI/App.xaml"}, {"hashed", "build://0E/0EA071485FE63EF633FADB3484FC36E9"},
                 {"deep", "appdata://a//b/c/"}, {"no-scheme", "file.txt"}}},
        {"bundle", bundleSeeds()},
        {"blob", blobSeeds()},
        {"record", recordSeeds()},
        {"zlib", zlibSeeds()},
        {"xml", xmlSeeds()},
        {"uimlproperty", uimlPropertySeeds()},
        {"uimldocument", uimlDocumentSeeds()},
        {"uimltext", withStoreStates(uimlTexts)},
        {"gamemarkup",
         {{"items.xml", "<ContentPage><StackLayout><LayoutNode><Badge Topic=\"a//b\" Scale=\"nan\" Image=\"PURPLE\""
                       " Alignment=\"9\" AlwaysVisible=\"yes\"><BadgeTopic Name=\"///\" Image=\"BLUE_CIRCLE\"/><Ba"
                       "dgeTopic/></Badge></LayoutNode><ArtifactsWidget Level=\"x\" PriceState=\"7\" Tag=\"{Bindin"
                       "g Path=T}\"/><UpgradeStationWidget Price=\"-1\" PriceState=\"maybe\" LayoutWhenHidden=\"fa"
                       "lse\"/><EndRunVictoryWidget IconHeight=\"nan\" IconWidth=\"1e39\" AtlasKey=\"\" IconKey=\""
                       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"/><RunDetailsWidge"
                       "t IconHeight=\"-1e12\" AcceptsFocus=\"{Binding Path=F}\" Source=\"build://Nowhere.xaml\" E"
                       "xtra=\"1\"/><PlatformFamilyIcon PlatformFamily=\"AMIGA\" Source=\":\"/><PlatformFamilyIcon"
                       " PlatformFamily=\"-4\"/><Gamertag PlayerHandle=\"{Binding Path=H}\"/><RewardsDetailWidget/"
                       "><TooltipWidget/><MultiplayerMatchWidget/><HUDPortrait/><PortraitCoins/><BasicPage Backgro"
                       "undSource=\"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff\"/><Gam"
                       "eCenterWidget Location=\"9\" UseCorner=\"true\" Padding=\"-8\"/></StackLayout></ContentPag"
                       "e>"},
          {"tiles.xml", "<ContentPage><StackLayout><ArtifactsWidget Name=\"A\" Level=\"3\" Price=\"-1\" "
                        "PriceState=\"MAX\" Locked=\"false\" UpgradeName=\"Up\"/>"
                        "<UpgradeStationWidget State=\"LIT_UP\" CurrencyState=\"DREAMER_COIN\" Level=\"x\"/>"
                        "<StoreItemWidgetV2 ItemName=\"{Binding Path=Name}\" Locked=\"1\"/>"
                        "</StackLayout></ContentPage>"},
          {"states.xml", "<ContentPage><ContentPage.Resources><Style Key=\"s\" TargetType=\"ArtifactsWidget\">"
                         "<Setter Property=\"PriceState\" Value=\"not_affordable\"/></Style></ContentPage.Resources>"
                         "<StackLayout><ArtifactsWidget PriceState=\"AFFORDABLE\"/><ArtifactsWidget PriceState=\"max\"/>"
                         "<ArtifactsWidget PriceState=\"NOT_AFFORDABLE\"/><UpgradeStationWidget State=\"MAX_LEVEL_REACHED\""
                         " CurrencyState=\"DRAGON_COIN\" PriceState=\"AFFORDABLE\"/><UpgradeStationWidget State=\"locked\""
                         " CurrencyState=\"dreamer_coin\" PriceState=\"Not_Affordable\"/><UpgradeStationWidget "
                         "State=\"LIT_UP\" PriceState=\"MAX\" CurrencyState=\"2\"/><StoreItemWidgetV2 "
                         "Tag=\"BONUS_SCRAP_COIN\" ItemName=\"BONUS_DRAGON_COIN\" ItemCategory=\"bonus_dreamer_coin\"/>"
                         "</StackLayout></ContentPage>"},
          {"page.xml", "<BasicPage BackgroundSource=\"MenuImages:fffffffffffffffffffffffffffffffffffffffffffffffff"
                       "fffffffffffffffffffff\" BackgroundLayout=\"build://Nowhere.xaml\" HealthBarVisible=\"1\""
                       " CurrencyVisible=\"true\"><StackLayout><GameCenterWidget Location=\"ACCESS_POINT_BOTTOM_"
                       "RIGHT\" UseCorner=\"{Binding Path=C}\" Padding=\"2147483647\"><GameCenterWidget.Backgroun"
                       "dImage Source=\"x:y\" Tint=\"#zz\"/></GameCenterWidget><PlatformFamilyIcon/></StackLayout>"
                       "<StackLayout><Gamertag/></StackLayout><BoxLayout/></BasicPage>"},
          {"station.xml", "<ContentPage><ContentPage.Resources><String Key=\"BadgeAffordable_gq7VYH\" Value=\"\"/>"
                          "</ContentPage.Resources><StackLayout><TabBar Name=\"TabBar\"/><UpgradeStationWidget "
                          "Name=\"UpgradeNode_0\" State=\"{Binding Path=State0}\" Tag=\"{Binding Path=Tag0}\" "
                          "Price=\"{Binding Path=Price0}\"/><UpgradeStationWidget Name=\"UpgradeNode_0\" "
                          "Level=\"-2147483648\"/><Label Name=\"PriceButtonLabel\" Text=\"{Binding Path=X}\"/>"
                          "<ConsoleBar Name=\"ConsoleBar\"/></StackLayout></ContentPage>"},
          {"artifacts.xml", "<ContentPage><StackLayout><ArtifactsWidget Name=\"ArtifactNode_0\" "
                            "Tag=\"{Binding Path=Tag0}\" Level=\"{Binding Path=Level0}\" PriceState=\"{Binding "
                            "Path=PriceState0}\"/><ArtifactsWidget Name=\"ArtifactNode_8\" Price=\"x\" "
                            "NewArtifact=\"2\"/><ArtifactsWidget Name=\"ArtifactNode_9\"/></StackLayout>"
                            "</ContentPage>"},
          {"badge.xml", "<ContentPage><StackLayout><LayoutNode><Badge Topic=\"news\" Offset=\"1,2\" "
                        "RefAlignment=\"ALIGN_TOP\"><BadgeTopic Name=\"other\"/></Badge></LayoutNode>"
                        "<BadgeTopic Name=\"loose\"/></StackLayout></ContentPage>"},
          {"mesh.xml", "<ContentPage><MeshView CameraPosition=\"0,1,2\" FOV=\"-5\" ContentScale=\"9\">"
                       "<DirLight Direction=\"0,0,0\" Intensity=\"2\"/><Mesh Name=\"m\" Source=\"none\">"
                       "<Anim Source=\"a\" Weight=\"0\"/></Mesh><ParticleEffect Timer=\"TIMER_GLOBAL_TIME\"/>"
                       "<Transform><Translate Value=\"1,2,3\"/><RotateAxis Value=\"90\"/><Scale Value=\"0,0,0\"/>"
                       "</Transform></MeshView></ContentPage>"},
          {"hold.xml", "<ContentPage><StackLayout><HoldButton HoldTime=\"0\" Enabled=\"false\" "
                       "DisabledTint=\"4294967295\"/><Gamertag PlayerHandle=\"\"/><StatsItem Value=\"7\"/>"
                       "<BasicPage/><GameCenterWidget Padding=\"-3\"/><HUDPortrait/><PortraitCoins/>"
                       "</StackLayout></ContentPage>"},
          {"scene.xml", "<ContentPage><MeshView ActiveMesh=\"70000\" PivotBone=\"-4\" ContentScale=\"nan\" "
                        "DynamicScale=\"inf\" Mask=\"::\"><Mesh Name=\"bar\" Source=\"a\" Skeleton=\"b\">"
                        "<Mesh.Transform><Translate Value=\"nan,1,2\"/><RotateAxis Axis=\"Q\" Value=\"1e39\"/>"
                        "<Mesh/></Mesh.Transform><Anim Source=\"c\" Weight=\"-1\" Speed=\"nan\"/>"
                        "<Mesh Source=\"nested\"/></Mesh><Mesh AttachMesh=\"bar\" BoneIndex=\"tip\" "
                        "Source=\"d\"/><ParticleEffect Source=\"e\" AttachMesh=\"bar\" Started=\"maybe\" "
                        "Timer=\"7\"><ParticleEffect.Transform><Scale/></ParticleEffect.Transform>"
                        "</ParticleEffect><OmniLight Color=\"300,-1,x\"/><Light/><Anim Source=\"loose\"/>"
                        "</MeshView><Mesh Source=\"outside\"/><DirLight/><Anim/><Translate/></ContentPage>"},
          {"holdparts.xml", "<ContentPage><StackLayout><HoldButton HoldTime=\"-1\" Enabled=\"perhaps\" "
                            "DisabledTint=\"#zz\"><HoldButton.Label Text=\"Hold\"/><HoldButton.HoldRing "
                            "Source=\"nowhere:ring\"/><HoldButton.HoldRing Tint=\"#FFFFFF\"/>"
                            "<HoldButton.InputDeviceButtonImage/><HoldButton.HoldImage><Mesh/></HoldButton.HoldImage>"
                            "</HoldButton><StoreItemWidgetV2 Locked=\"yes\" ItemCategory=\"\"/>"
                            "</StackLayout></ContentPage>"}}},
        {"uimlbinary", uimlBinarySeeds(uimlTexts)},
        {"ini", iniSeeds()},
        {"localization", localizationSeeds()},
        {"clientlocalization", clientLocalizationSeeds()},
        {"navmesh", navMeshSeeds()},
        {"response", responseSeeds()},
        {"eventscript", eventScriptSeeds()},
        {"userdefaults",
         {{"numbers", "{\"review_count\": 3, \"review_time\": 18446744073709551615, \"n\": -2, \"a\": 2.5}"},
          {"flags", "{\"flag\": true, \"b\": false, \"s\": \"text\", \"flag\": 0}"},
          {"nested", "{\"a\": [1, {\"b\": [true]}], \"n\": {\"x\": null}, \"review_count\": 1}"},
          {"broken", "[1"}}},
        {"gamekitachievements",
         {{"two", "{\"achievements\": [{\"identifier\": \"ach.1\", \"percentComplete\": 50}, "
                  "{\"identifier\": \"ach.2\", \"percentComplete\": 100}]}"},
          {"odd", "{\"achievements\": [{\"identifier\": 3}, {\"identifier\": \"x\", \"percentComplete\": 1e300}, "
                  "{\"identifier\": \"y\", \"percentComplete\": -4}]}"},
          {"broken", "{\"achievements\": {}}"}}},
        {"clientdocument",
         {{"consent", std::string("\x05{\"version\": 1, \"player_id\": \"G:1234\", \"handle\": \"Ada\", \"rev\": "
                                  "\"3f2a\", \"device\": \"d\", \"timestamp\": 1700000000, \"state\": {\"version\": 1, "
                                  "\"counter\": 1, \"state\": 1}}")},
          {"difficulty", std::string("\x07{\"version\": 1, \"player_id\": \"\", \"rev\": \"a\", \"device\": \"d\", "
                                     "\"timestamp\": -5, \"state\": {\"version\": 1, \"difficultyMode\": 2}}")},
          {"slot", std::string("\x03{\"version\": 2, \"fullVersion\": 65793, \"rev\": \"r\", \"installation\": \"i\", "
                               "\"timestamp\": 1e30, \"state\": {\"version\": 1, \"guests\": {\"g\": {}}}}")},
          {"broken", std::string("\x06{\"state\": [1, 2")}}},
        {"titleconfig",
         {{"versioned", "\x07{\"default\": {\"ticketTimeout\": 45, \"queueName\": \"q\"}, \"1\": {\"ticketTimeout\": 10}, "
                        "\"1.11.1\": 3, \"ticketTimeout\": 20}"},
          {"kinds", "\x06{\"ticketPollingFrequencyMs\": 2.5, \"queueName\": 7, \"xPlay\": true, \"n\": null, "
                    "\"ticketTimeout\": 2147483648, \"ticketTimeout\": -2147483648, \"e\": \"a\", \"t\": \"b\"}"},
          {"nested", "\x02{\"deep\": [[[[[[[[{\"a\": [1]}]]]]]]]], \"ticketTimeout\": 4}"},
          {"broken", "\x0f{\"default\": {\"ticketTimeout\": 45}"}}},
        {"sessionstate",
         {{"players", "[{\"HeroSymbol\": 17, \"Health\": 80, \"MaxHealth\": 100, \"PlayerAlias\": \"Ada\"}, "
                      "{\"HeroSymbol\": 23, \"Health\": 12.5, \"MaxHealth\": 90, \"PlayerAlias\": \"Bo\"}]"},
          {"kinds", "[{\"HeroSymbol\": -1}, {\"HeroSymbol\": 4294967296, \"Health\": 1e300}, "
                    "{\"HeroSymbol\": 2.5, \"PlayerAlias\": 4}, 3, null, {\"HeroSymbol\": 17}]"},
          {"nested", "[[[[[[[[{\"HeroSymbol\": [1]}]]]]]]]]"},
          {"broken", "[{\"HeroSymbol\": 3"}}},
        {"pendingnotifications", pendingNotificationSeeds()},
        {"hostoptions", hostOptionSeeds()},
        {"text", textSeeds()},
        {"uimlvalues", uimlValueSeeds()},
        {"base64", base64Seeds()},
        {"videoloader", videoSeeds()},
        {"webtitle", webTitleSeeds()},
        {"effectdata", effectDataSeeds(checkout)},
        {"effectsource", effectSourceSeeds(checkout)},
        {"wavheader", wavHeaderSeeds()},
        {"frame", frameSeeds()},
        {"router", routerSeeds()},
        {"gameserver", gameServerSeeds()},
        {"pinentry", pinEntrySeeds()},
        {"actorpackets", actorPacketSeeds()},
        {"clientpackets", merged(clientPacketSeeds(), effectPacketSeeds())},
        {"gamepackets", gamePacketSeeds()},
        {"savefile", saveFileSeeds()},
        {"gamestate", gameStateSeeds()},
        {"savesummary", saveSummarySeeds()},
        {"gearitem", gearItemSeeds()},
        {"saverecordpackets", saveRecordPacketSeeds()},
        {"metallibrary", metalLibrarySeeds()},
        {"upgradevalues", upgradeValueSeeds()},
        {"companionvalues", companionValueSeeds()},
        {"narrativescene", narrativeSceneSeeds()},
        {"definitionsource", definitionSourceSeeds()},
        {"stringssource", stringsSourceSeeds()},
        {"videosource", videoSourceSeeds()},
        {"levelsource", levelSourceSeeds()},
        {"texturesource", textureSourceSeeds()},
        {"shapemesh", shapeMeshSeeds()},
        {"skeletonsource", skeletonSourceSeeds()},
        {"clipsource", clipSourceSeeds()},
        {"musicsource", musicSourceSeeds()},
        {"sounddecode", soundDecodeSeeds()},
        {"bank", bankSeeds()},
        {"banksource", bankSourceSeeds()},
        {"skinnedshape", skinnedShapeSeeds()},
        {"materialsource", materialSourceSeeds()},
        {"programlibrarysource", programLibrarySourceSeeds()},
        {"fontsource", fontSourceSeeds()},
        {"texturedata", textureDataSeeds()},
        {"animclip", animClipSeeds()},
        {"skeleton", skeletonSeeds()},
        {"shaderrecord", shaderRecordSeeds()},
        {"shaderdata", shaderDataSeeds()},
        {"meshrecord", meshRecordSeeds()},
        {"probetext", probeTextSeeds()},
        {"fontdocument", fontDocumentSeeds()},
        {"fogoccluders", fogOccluderSeeds()},
        {"camerabounds", cameraBoundsSeeds()},
        {"levelfog", levelFogSeeds()},
        {"textlayout", textLayoutSeeds()},
        {"deeplink", {{"host-and-repeat", "x://a.b/c/d?k=v&k=w"}, {"path", "x://c/d"}, {"port", "x://host:80"},
                      {"bare-keys", "x://p?a&b="}, {"empty-key", "x://p?=v"}, {"ampersands", "x://p?a=1&&b=2&"},
                      {"dropin", "solvane://dropin/?matchPIN=1234&timestamp=1700000000"},
                      {"goto", "solvane://goto?screen=store&tab=2"}, {"no-scheme", "p?a=b"}}},
        {"serversettings", {{"every-key", "[Network]\nsession = match-7\n[Server]\nbind = 0.0.0.0\nrevision = 0x2A\n"
                                            "max_peers = 8\nidle_timeout_s = 30\nplayer_archetype = 3\n"
                                            "max_unidentified = 40\nmax_unidentified_per_address = \"40\"\n"},
                            {"not-numbers", "[Server]\nmax_unidentified = 1e3\nmax_peers = abc\nrevision =\n"},
                            {"out-of-range", "[Server]\nmax_peers = 99999999999\nidle_timeout_s = -1\n"}}},
        {"defaultsini", {{"two-ids", "[HW_ID_IPHONE_1 HW_ID_UNKNOWN]\nx=1\n[A]\ny=2\n"},
                         {"repeated", "[A A]\n[ A]\n[HW_ID_UNKNOWN]\n"},
                         {"long", "[" + std::string(1100, 'L') + " A]\n"}}},
        {"analyticsevent", {{"plain", analyticsSeed(1700000000, 1699900000, 1700000000, {"screen_entered", "ui_screen_id", "Home"})},
                            {"never-run", analyticsSeed(0, 0, 1710342000, {"ftux_step_complete", "ftux_chapter", "a\"b\\c", "k", "\x01\x7f\xc3\xa9"})},
                            {"far-times", analyticsSeed(INT64_MAX, INT64_MIN, 0, {"", "", ""})},
                            {"fixed-member-key", analyticsSeed(-1, 1, 86399, {"e", "session_id", "mine", "timestamp", "x"})}}},
        {"clientsettings",
         {{"first-start", std::string("\0[Common]\nrestore_defaults=1\n\0[Backend]\nbase_url=https://api.example/\n", 70)},
          // String literals with the suffix keep the NUL separators; a plain
          // character pointer would end each seed at its first one.
          {"known-player",
           "[environment:]\ncurrent_player=p1\nfirst_run=0\n[player: _p1]\nmusic_volume=0.3\nsession_count="
           "2147483647\nunread_items= b , ,a\nplayer_language=pt-BR\ndead_zone=9\n\0\0[Settings]\n"
           "resolution=0x0\nvolume_music=0.2\ngraphics_game_scale=-1\n[Debug]\nkiosk=1\n"s},
          {"odd-values", "[environment:]\ncurrent_player=\nfirst_run=x\n\0[Common]\nrestore_defaults="
                         "0x7fffffffffff\n\0[Settings]\nresolution=99999999999x-1\nlanguage=vi\n"s}}},
        {"gamedeeplink", {{"goto", "solvane://goto?screen=store&tab=2"},
                          {"dropin", "solvane://dropin/?matchPIN=1234&timestamp=1700000000"},
                          {"invite", "solvane://inviteAccept/?matchPIN=9&timestamp=-12x"},
                          {"activity", "solvane://activityJoin/?timestamp=3&matchPIN="},
                          {"unknown", "solvane://goto/?screen=store"},
                          {"overflow", "solvane://dropin/?matchPIN=1&timestamp=-99999999999999999999"}}},
    };
    for (const auto& [target, seeds] : targets) {
        std::filesystem::create_directories(root / target);
        for (const auto& [name, bytes] : seeds) {
            if (bytes.empty() || !writeWholeFile((root / target / name).string(), bytes)) {
                std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target.c_str(), name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
