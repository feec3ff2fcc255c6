#pragma once
// An asset bundle: one file holding named assets (an object template as
// JSON, pictures, a video), read whole and checked before anything in it is
// used. Layout:
//   "HHBUNDLE" | version (u32 LE) | header length (u32 LE) | header JSON |
//   the assets' bytes | SHA-256 of everything before it (32 bytes)
// The header is {"name": ..., "assets": {"<name>": {"offset": n, "size": n}}},
// offsets counted from the first byte after the header. A file that is
// missing, short, altered (the hash), or whose header does not describe it
// is refused whole, with the reason.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/render/ImageData.h"

class AssetBundle {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    // Reads and checks a bundle file; null with the reason on failure.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string& error);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string& error);
    // Writes a bundle of these assets (by name) atomically (tools, tests).
    static bool Write(const std::string& path, const std::string& name,
                      const std::map<std::string, std::vector<std::uint8_t>>& assets, std::string& error);
    static std::vector<std::uint8_t> Encode(const std::string& name,
                                            const std::map<std::string, std::vector<std::uint8_t>>& assets);

    const std::string& Name() const { return m_Name; }
    bool Contains(const std::string& asset) const { return m_Assets.count(asset) != 0; }
    std::vector<std::string> AssetNames() const;
    // The bytes of an asset; null when the bundle has none of that name.
    const std::vector<std::uint8_t>* Bytes(const std::string& asset) const;
    // An asset read as JSON (an object template); null with the reason.
    std::unique_ptr<Json> LoadJson(const std::string& asset, std::string& error) const;
    // An asset decoded as a picture (PNG and the like); false with the reason.
    bool LoadImage(const std::string& asset, ImageData& out, std::string& error) const;

    // How many bundle files were read in this process (the bundle is meant
    // to be read once and kept).
    static int FilesRead();

private:
    std::string m_Name;
    std::map<std::string, std::vector<std::uint8_t>> m_Assets;
};

// SHA-256 of bytes, as 32 raw bytes.
std::vector<std::uint8_t> Sha256(const std::uint8_t* data, std::size_t size);
