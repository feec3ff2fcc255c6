/*
 * Writes and reads bundles that pack named assets into one file: an 8-byte magic, version and
 * header length as 32-bit numbers, a JSON header, the asset bytes and a closing SHA-256 over all
 * of that. Encode builds this layout and LoadFromMemory takes it apart, so the two must change
 * together, along with kVersion. Loading either yields a complete bundle or returns null with a
 * reason in error. LoadJson and LoadImage then decode single assets from the bundle's own copies.
 */
#include "engine/services/AssetBundle.h"

#include <openssl/evp.h>
#include <stb/stb_image.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Settings.h"

namespace {
constexpr char kMagic[8] = {'H', 'H', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr std::size_t kHashSize = 32;
// Counts files read in full, even if their content is rejected afterwards; bundles loaded straight
// from memory do not count.
std::atomic<int> g_FilesRead{0};

// Writes the lowest byte first whatever the machine's byte order, so 0x01020304 becomes 04 03 02
// 01. GetU32 reverses it.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    // Each byte is widened before shifting, since a plain int could overflow on the top byte.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

std::vector<std::uint8_t> Sha256(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(kHashSize);
    unsigned int n = 0;
    if (EVP_Digest(data, size, out.data(), &n, EVP_sha256(), nullptr) != 1 || n != kHashSize)
        out.assign(kHashSize, 0);
    return out;
}

int AssetBundle::FilesRead() { return g_FilesRead.load(); }

std::vector<std::uint8_t> AssetBundle::Encode(
    const std::string& name, const std::map<std::string, std::vector<std::uint8_t>>& assets) {
    OrderedJson header;
    header["name"] = name;
    header["assets"] = OrderedJson::object();
    // Offsets count from the start of the asset data, not of the file, so they do not depend on
    // the header's own length. Assets of 10 and 5 bytes get offsets 0 and 10.
    std::size_t offset = 0;
    for (auto& [asset, bytes] : assets) {
        header["assets"][asset] = {{"offset", offset}, {"size", bytes.size()}};
        offset += bytes.size();
    }
    std::string text = header.dump();
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    // Must walk the map in the same order as the loop above, or the offsets would point at the
    // wrong bytes.
    for (auto& [asset, bytes] : assets) out.insert(out.end(), bytes.begin(), bytes.end());
    // Taken before the hash is appended, so it covers everything in front of itself, header
    // included.
    std::vector<std::uint8_t> hash = Sha256(out.data(), out.size());
    out.insert(out.end(), hash.begin(), hash.end());
    return out;
}

bool AssetBundle::Write(const std::string& path, const std::string& name,
                        const std::map<std::string, std::vector<std::uint8_t>>& assets, std::string& error) {
    std::vector<std::uint8_t> bytes = Encode(name, assets);
    if (!WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()))) {
        error = "the file could not be written";
        return false;
    }
    return true;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // The error_code overloads report trouble through ec instead of throwing; a missing path and a
    // directory both end here.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no bundle file at " + std::filesystem::path(path).filename().string();
        return nullptr;
    }
    auto size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > kMaxFileBytes) {
        error = ec ? "the bundle file cannot be read" : "the bundle file is too large";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // A file that shrank after its size was taken gives a short read and fails here.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "the bundle file cannot be read";
        return nullptr;
    }
    g_FilesRead.fetch_add(1);
    return LoadFromMemory(std::move(bytes), error);
}

// The checks build on each other: total length, magic, hash, version, header length, then each
// asset's range. Each one makes the reads after it stay within the buffer or gives a more fitting
// message.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                         std::string& error) {
    // The magic plus two 32-bit numbers make 16 bytes, so with the hash the shortest input
    // accepted here is 48 bytes.
    const std::size_t fixed = sizeof kMagic + 8;
    if (bytes.size() < fixed + kHashSize) {
        error = "the bundle is too short";
        return nullptr;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "the file is not a bundle";
        return nullptr;
    }
    // Everything except the closing hash: a 1000-byte bundle has a body of 968.
    const std::size_t body = bytes.size() - kHashSize;
    if (Sha256(bytes.data(), body) !=
        std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(body), bytes.end())) {
        error = "the bundle is damaged (its hash does not match)";
        return nullptr;
    }
    if (GetU32(bytes.data() + 8) != kVersion) {
        error = "the bundle is of another version";
        return nullptr;
    }
    std::size_t headerSize = GetU32(bytes.data() + 12);
    // Compared by subtraction so that a huge header length cannot wrap around; the length check
    // above ensures body is at least fixed.
    if (headerSize > body - fixed) {
        error = "the bundle's header runs past its end";
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    const std::size_t dataStart = fixed + headerSize;
    const std::size_t dataSize = body - dataStart;
    try {
        Json header = Json::parse(bytes.begin() + static_cast<long>(fixed),
                                  bytes.begin() + static_cast<long>(dataStart));
        // A missing key or wrong type throws a Json exception, which the catch below turns into an
        // error message.
        bundle->m_Name = header.at("name").get<std::string>();
        if (!header.at("assets").is_object()) {
            error = "the bundle's header lists no assets";
            return nullptr;
        }
        for (auto& [name, entry] : header.at("assets").items()) {
            // Rejects negative and fractional numbers, which a conversion to size_t would silently
            // change.
            if (!entry.at("offset").is_number_unsigned() || !entry.at("size").is_number_unsigned()) {
                error = "the asset " + name + " has no place in the bundle";
                return nullptr;
            }
            std::size_t offset = entry.at("offset").get<std::size_t>();
            std::size_t size = entry.at("size").get<std::size_t>();
            // The first test keeps the subtraction from wrapping. With 100 data bytes, offset 90
            // and size 20 fail because only 10 bytes remain.
            if (offset > dataSize || size > dataSize - offset) {
                error = "the asset " + name + " runs past the bundle's end";
                return nullptr;
            }
            auto first = bytes.begin() + static_cast<long>(dataStart + offset);
            // Each asset gets its own copy, so the input buffer can go when loading ends.
            bundle->m_Assets[name] = std::vector<std::uint8_t>(first, first + static_cast<long>(size));
        }
    } catch (const Json::exception& e) {
        error = std::string("the bundle's header cannot be read (") + e.what() + ")";
        return nullptr;
    }
    return bundle;
}

std::vector<std::string> AssetBundle::AssetNames() const {
    std::vector<std::string> out;
    for (auto& [name, bytes] : m_Assets) out.push_back(name);
    return out;
}

// The pointer refers to the bundle's own storage, so the bundle must outlive its use. An empty
// asset gives a pointer to an empty vector, not null.
const std::vector<std::uint8_t>* AssetBundle::Bytes(const std::string& asset) const {
    auto it = m_Assets.find(asset);
    return it == m_Assets.end() ? nullptr : &it->second;
}

std::unique_ptr<Json> AssetBundle::LoadJson(const std::string& asset, std::string& error) const {
    const auto* bytes = Bytes(asset);
    if (!bytes) {
        error = "the bundle has no asset " + asset;
        return nullptr;
    }
    try {
        // The parsed document is built anew on each call and belongs to the caller, independent of
        // the bundle.
        return std::make_unique<Json>(Json::parse(bytes->begin(), bytes->end()));
    } catch (const Json::exception& e) {
        error = "the asset " + asset + " is not JSON (" + e.what() + ")";
        return nullptr;
    }
}

// Leaves out untouched unless decoding succeeds.
bool AssetBundle::LoadImage(const std::string& asset, ImageData& out, std::string& error) const {
    const auto* bytes = Bytes(asset);
    if (!bytes) {
        error = "the bundle has no asset " + asset;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = "the asset " + asset + " is not a picture (" + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // Widening w first keeps the product from overflowing int. The pixels are copied because
    // stb_image's buffer must be released with its own function.
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}
