// Bundles are checked whole before use: a missing, short or altered file is
// refused with a reason, never half read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/services/AssetBundle.h"
#include "support/TestEngine.h"

namespace {
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One asset that is JSON, one that is neither JSON nor a picture, and one of no bytes at all.
std::map<std::string, std::vector<std::uint8_t>> Assets3() {
    return {{"a.json", Bytes(R"({"x": 1})")}, {"b.bin", Bytes(std::string(1000, 'b'))}, {"empty", {}}};
}
}  // namespace

TEST(AssetBundle, WhatIsWrittenReadsBack) {
    std::string error;
    auto bundle = AssetBundle::LoadFromMemory(AssetBundle::Encode("test", Assets3()), error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->Name(), "test");
    EXPECT_EQ(bundle->AssetNames(), (std::vector<std::string>{"a.json", "b.bin", "empty"}));
    EXPECT_EQ(*bundle->Bytes("b.bin"), Bytes(std::string(1000, 'b')));
    // An empty asset is still found and gives a pointer to no bytes; an unknown name gives a null
    // pointer. Callers must tell the two apart.
    EXPECT_TRUE(bundle->Bytes("empty")->empty());
    EXPECT_EQ(bundle->Bytes("none"), nullptr);
    auto json = bundle->LoadJson("a.json", error);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["x"], 1);
    // Content of the wrong kind makes the loaders return a false result with a reason in error;
    // the bundle itself stays usable.
    EXPECT_FALSE(bundle->LoadJson("b.bin", error));
    ImageData image;
    EXPECT_FALSE(bundle->LoadImage("b.bin", image, error));
    EXPECT_NE(error.find("not a picture"), std::string::npos);
}

TEST(AssetBundle, EveryAlteredByteOrCutIsRefused) {
    const std::vector<std::uint8_t> good = AssetBundle::Encode("test", Assets3());
    std::string error;
    // Each byte changed in turn: magic, version, header, assets, the hash itself.
    for (std::size_t i = 0; i < good.size(); ++i) {
        // A new copy each time, so exactly one byte differs from the good file.
        std::vector<std::uint8_t> bad = good;
        // Flipping a bit changes the byte whatever its value was, 0x41 to 0x61 for example;
        // writing a fixed value could leave some byte as it was.
        bad[i] ^= 0x20;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(bad, error)) << "byte " << i;
    }
    // Cut to nothing, inside the 8 bytes of magic, just after the 16 bytes that precede the
    // header, halfway, and one byte short of the full hash.
    for (std::size_t n :
         {std::size_t(0), std::size_t(7), std::size_t(20), good.size() / 2, good.size() - 1}) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(AssetBundle::LoadFromMemory(cut, error)) << n;
    }
    // Bytes after the end are refused too, even a single zero.
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(longer, error));
}

TEST(AssetBundle, AHeaderThatLiesAboutItsAssetsIsRefused) {
    // A well-hashed file whose header points past its end.
    auto forge = [](const std::string& header, std::size_t payload) {
        // The layout is 8 bytes of magic, a 4-byte version, a 4-byte header length, the header,
        // the assets, then the SHA-256 of everything before it.
        std::vector<std::uint8_t> out = {'H', 'H', 'B', 'U', 'N', 'D', 'L', 'E', 1, 0, 0, 0};
        // The length goes lowest byte first: 300 would be written as 2C 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(header.size() >> (8 * i)));
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), payload, 'p');
        // The hash matches the forged content, so a refusal has to come from the check of the
        // header and not from the hash.
        auto hash = Sha256(out.data(), out.size());
        out.insert(out.end(), hash.begin(), hash.end());
        return out;
    };
    std::string error;
    // An honest header is accepted first, which shows that the refusals below are due to the
    // header and not to the way forge builds the file.
    EXPECT_TRUE(
        AssetBundle::LoadFromMemory(forge(R"({"name":"x","assets":{"a":{"offset":0,"size":4}}})", 4), error))
        << error;
    // Against 4 bytes of assets: size 5 is too long, and 3 + 2 ends at 5. The huge offset plus 2
    // wraps to 1 in 64 bits, so a plain check of the sum would let it pass. The rest have a
    // negative offset, a list for the assets, no name, or no JSON.
    const char* lies[] = {
        R"({"name":"x","assets":{"a":{"offset":0,"size":5}}})",
        R"({"name":"x","assets":{"a":{"offset":3,"size":2}}})",
        R"({"name":"x","assets":{"a":{"offset":18446744073709551615,"size":2}}})",
        R"({"name":"x","assets":{"a":{"offset":-1,"size":2}}})",
        R"({"name":"x","assets":[]})",
        R"({"assets":{}})",
        R"(not json)",
    };
    for (const char* h : lies) EXPECT_FALSE(AssetBundle::LoadFromMemory(forge(h, 4), error)) << h;
}

TEST(AssetBundle, TheShippedPromotionBundleIsWhole) {
    std::string error;
    // The counter runs on for the whole process, so only the difference counts.
    int before = AssetBundle::FilesRead();
    auto bundle =
        AssetBundle::LoadFromFile(Assets::DefaultContentDir() + "/StreamingAssets/ph_crosspromo", error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(AssetBundle::FilesRead(), before + 1);
    EXPECT_EQ(bundle->AssetNames(),
              (std::vector<std::string>{"background.png", "icon.png", "ph_crosspromo", "promo.ogv"}));
    auto tmpl = bundle->LoadJson("ph_crosspromo", error);
    ASSERT_TRUE(tmpl) << error;
    const Json& data = (*tmpl)["components"][0];
    EXPECT_EQ(data["type"], "CrossPromoteBundleData");
    // Searching backward from position 0 can match only at the start, so 0 means that the link
    // begins with this text.
    EXPECT_EQ(data["m_Link"].get<std::string>().rfind("https://play.google.com/", 0), 0u);
    ImageData bg, icon;
    ASSERT_TRUE(bundle->LoadImage("background.png", bg, error)) << error;
    ASSERT_TRUE(bundle->LoadImage("icon.png", icon, error)) << error;
    EXPECT_EQ(bg.width, 1280);
    EXPECT_EQ(bg.height, 720);
    EXPECT_EQ(icon.width, icon.height);

    // A new, empty directory, so the file is sure to be missing.
    std::string dir = MakeTempDir("hh-bundle");
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir + "/ph_crosspromo", error));
    EXPECT_NE(error.find("no bundle file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}
