// The item catalogue as data: what an entry reads into, what the store and
// the new-item notice ask of it, and catalogues that are refused, each with
// an error that names the file, the entry and the member.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/ui/ClothesItemParameter.h"
#include "game/ui/HatItemParameter.h"
#include "game/ui/PlayerAppearance.h"
#include "game/ui/ShopItemList.h"
#include "support/TestEngine.h"

namespace {
// Starts from an entry that loads and lays the extra members over it, replacing those with the
// same key and adding the others. A bad case thus differs from a good entry only in what it
// passes: Entry({{"m_Price", -5}}) is a cap with a negative price, and Entry({}) is the plain cap.
Json Entry(Json extra) {
    Json e = {{"type", "HatItemParameter"}, {"name", "Cap"}, {"m_Hat", {{"name", "Cap"}}}};
    for (auto& [k, v] : extra.items()) e[k] = v;
    return e;
}
// Keeps the order of the entries, so the second one is the m_Items[1] that an error speaks of.
Json Catalogue(std::vector<Json> entries) { return Json{{"m_Items", entries}}; }

// Turns the exception into its text, and gives an empty string when the catalogue is accepted.
// Callers that search the text for a part therefore fail on acceptance too, as nothing is found in
// it.
std::string Refusal(const Json& data) {
    try {
        ShopItemList::FromJson(data, "data/Test.json");
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(ShopItemList, EntriesReadIntoTheirKindsWithDefaultsForWhatIsLeftOut) {
    TestEngine te;
    // Four entries, one for each way of reading: every hat member given, most left out, a clothes
    // item, and a bare type. The slot may be a name or a number, 1 being Glasses, and the
    // "_comment" key is let through although other unknown keys are refused.
    auto list = ShopItemList::FromJson(Json::parse(R"({"_comment": "x", "m_Items": [
          {"type": "HatItemParameter", "name": "Crown", "m_Category": "Hat", "m_Sprite": "textures/items/Crown.png",
           "m_SpritePosition": [4, -6], "m_SpriteSize": [0.8, 0.9], "m_Price": 120, "m_Hat": "Items/Crown",
           "m_RemoveHair2": true},
          {"type": "HatItemParameter", "name": "Specs", "m_Category": 1, "m_Hat": {"name": "Specs"}},
          {"type": "ClothesItemParameter", "name": "Shirt", "m_Price": 40,
           "ClothesMaterial": {"color": [1, 0, 0, 1], "unlit": true}},
          {"type": "ShopItemParameter"}]})"),
                                       "data/Test.json");
    ASSERT_EQ(list->Count(), 4);

    // The cast checks that "type" picked the class, as it gives null for any other kind.
    auto* crown = dynamic_cast<const HatItemParameter*>(list->GetItem(0));
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->name, "Crown");
    EXPECT_EQ(crown->m_SpritePosition, Vec2(4, -6));
    EXPECT_EQ(crown->m_SpriteSize, Vec2(0.8f, 0.9f));
    EXPECT_TRUE(crown->m_RemoveHair2);
    // A hat given as text becomes an object with that text under "template", whereas the Specs
    // below keep the object written in their entry. Both forms thus end up as a description of an
    // object.
    EXPECT_EQ(crown->m_Hat.m_Description->at("template"), "Items/Crown");
    EXPECT_EQ(list->GetItemPrice(0), 120);
    EXPECT_EQ(list->GetItemSprite(0), "textures/items/Crown.png");

    auto* specs = dynamic_cast<const HatItemParameter*>(list->GetItem(1));
    ASSERT_NE(specs, nullptr);
    EXPECT_EQ(list->GetItemCategory(1), StoreCategory::Glasses);
    EXPECT_FALSE(specs->m_RemoveHair2);
    EXPECT_EQ(specs->m_Hat.m_Description->at("name"), "Specs") << "an object held in the entry itself";
    // Left out: no icon, at (0, 0), scale (1, 1), free.
    EXPECT_EQ(list->GetItemSprite(1), "");
    EXPECT_EQ(specs->m_SpritePosition, Vec2(0, 0));
    EXPECT_EQ(specs->m_SpriteSize, Vec2(1, 1));
    EXPECT_EQ(list->GetItemPrice(1), 0);

    auto* shirt = dynamic_cast<const ClothesItemParameter*>(list->GetItem(2));
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->ClothesMaterial.color, Color(1, 0, 0, 1));
    EXPECT_TRUE(shirt->ClothesMaterial.unlit);
    EXPECT_EQ(list->GetItemCategory(2), StoreCategory::Hat) << "the slot defaults to Hat";

    // Wrapped in std::string because EXPECT_EQ on two C strings would compare their addresses, not
    // their letters.
    EXPECT_EQ(std::string(list->GetItem(3)->KindName()), "ShopItemParameter");
}

TEST(ShopItemList, AnIdOutsideTheListAnswersNothingAndIsLogged) {
    TestEngine te;
    // The only item costs 30 and is worn as glasses, so the answers expected below, 0 and Hat,
    // cannot have come from it by mistake.
    auto list = ShopItemList::FromJson(Catalogue({Entry({{"m_Price", 30}, {"m_Category", "Glasses"}})}), "x");
    LogCapture log;
    // One below the range, the first id past the end, and the highest id the saved progress can
    // hold.
    for (int id : {-1, 1, 88}) {
        EXPECT_EQ(list->GetItem(id), nullptr);
        EXPECT_EQ(list->GetItemPrice(id), 0);
        EXPECT_EQ(list->GetItemSprite(id), "");
        EXPECT_EQ(list->GetItemCategory(id), StoreCategory::Hat);
    }
    // Three ids through four getters make twelve calls but nine warnings, so a getter that starts
    // or stops logging breaks this count.
    EXPECT_EQ(log.Count(LogLevel::Warning), 9);
    // The range in the message ends at the count less one, which is 0 for a single item.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Item 88 is not in the item catalogue \"x\" (ids 0 to 0)"));
}

TEST(ShopItemList, HoldsAsManyItemsAsTheSavedProgressHasSlotsAndNoMore) {
    TestEngine te;
    // The 89 entries are all the same cap, which also shows that loading does not refuse repeated
    // names. Unique names are asked only of the shipped catalogue, in its own test.
    std::vector<Json> entries(89, Entry({}));
    EXPECT_EQ(ShopItemList::FromJson(Catalogue(entries), "data/Test.json")->Count(), 89);
    // The ninetieth item would get id 89, one past the last slot of the saved progress, so the
    // whole list is refused instead of being cut short.
    entries.push_back(Entry({}));
    const std::string error = Refusal(Catalogue(entries));
    EXPECT_NE(error.find("data/Test.json: 90 items"), std::string::npos) << error;
    EXPECT_NE(error.find("keeps 89 (item ids 0 to 88)"), std::string::npos) << error;
}

namespace {
// One row of the table below. The label also becomes the test's name, so no two labels may be
// alike once their spaces and signs are replaced.
struct BadCase {
    const char* what;
    Json data;
    std::vector<std::string> says;  // all in the error
};
// gtest finds this by argument type and prints the label for a parameter, so it has to stay in the
// same namespace as BadCase.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }
class BadCatalogue : public ::testing::TestWithParam<BadCase> {};
}  // namespace

TEST_P(BadCatalogue, IsRefusedNamingWhereAndWhat) {
    TestEngine te;
    const std::string error = Refusal(GetParam().data);
    // Stops here on acceptance, since an empty text would only fail every check below as well.
    ASSERT_FALSE(error.empty()) << "accepted";
    // Searching backwards from position 0 can match only at the very start, so this asks that the
    // error begins with the file's name.
    EXPECT_EQ(error.rfind("data/Test.json", 0), 0u) << error;
    for (const std::string& part : GetParam().says) EXPECT_NE(error.find(part), std::string::npos) << error;
}

// Most rows spoil one thing in an entry that otherwise loads, so the refusal can only be for that.
// In the unknown type row the first entry is good and the error must point at index 1. The slots
// are 0 and 1, which makes 2 the first number past them, and 1LL << 40 is 1099511627776, far above
// the 2147483647 that a signed 32-bit price can hold.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCatalogue,
    ::testing::Values(
        BadCase{"not an object", Json::array(), {"needs an \"m_Items\" array"}},
        BadCase{"items not a list", Json{{"m_Items", {{"a", 1}}}}, {"\"m_Items\" array"}},
        BadCase{
            "an unknown key", Json{{"m_Items", Json::array()}, {"m_Itmes", 1}}, {"unknown key \"m_Itmes\""}},
        BadCase{"an entry not an object", Catalogue({Json(5)}), {"m_Items[0] must be an object"}},
        BadCase{"no type", Catalogue({Json{{"name", "Cap"}}}), {"m_Items[0] \"Cap\"", "\"type\"", "missing"}},
        BadCase{"an unknown type",
                Catalogue({Entry({}), Entry({{"type", "ShoeItemParameter"}})}),
                {"m_Items[1] \"Cap\"", "\"ShoeItemParameter\" is not a kind of item"}},
        BadCase{"a member of another kind",
                Catalogue({Entry({{"ClothesMaterial", {{"color", {1, 0, 0, 1}}}}})}),
                {"unknown member \"ClothesMaterial\" for a HatItemParameter"}},
        BadCase{"a misspelt member", Catalogue({Entry({{"m_Prize", 5}})}), {"unknown member \"m_Prize\""}},
        BadCase{"a slot that is not one",
                Catalogue({Entry({{"m_Category", "Shoes"}})}),
                {"\"m_Category\"", "is not a slot"}},
        BadCase{
            "a slot number past the slots", Catalogue({Entry({{"m_Category", 2}})}), {"\"m_Category\" 2"}},
        BadCase{"a negative price (it would pay the buyer)",
                Catalogue({Entry({{"m_Price", -5}})}),
                {"\"m_Price\"", "0 or more", "-5"}},
        BadCase{"a price in parts of a coin", Catalogue({Entry({{"m_Price", 1.5}})}), {"\"m_Price\"", "1.5"}},
        BadCase{"a price beyond 32 bits", Catalogue({Entry({{"m_Price", 1LL << 40}})}), {"\"m_Price\""}},
        BadCase{"a price as text", Catalogue({Entry({{"m_Price", "ten"}})}), {"\"m_Price\""}},
        BadCase{"an icon that is not a path", Catalogue({Entry({{"m_Sprite", 7}})}), {"\"m_Sprite\""}},
        BadCase{"an icon outside the content folder",
                Catalogue({Entry({{"m_Sprite", "../secret.png"}})}),
                {"\"m_Sprite\"", "not a path inside the content folder"}},
        BadCase{"an icon position of one number",
                Catalogue({Entry({{"m_SpritePosition", {1}}})}),
                {"\"m_SpritePosition\""}},
        BadCase{"an icon scale as text", Catalogue({Entry({{"m_SpriteSize", "big"}})}), {"\"m_SpriteSize\""}},
        BadCase{"a hat without a hat",
                Catalogue({Json{{"type", "HatItemParameter"}, {"name", "Cap"}}}),
                {"\"m_Hat\" (what is worn) is missing"}},
        BadCase{"a hat whose template is not there",
                Catalogue({Entry({{"m_Hat", "Items/NoSuchHat"}})}),
                {"\"m_Hat\"", "cannot be read", "NoSuchHat"}},
        BadCase{"a hat template path climbing out",
                Catalogue({Entry({{"m_Hat", "../../etc/passwd"}})}),
                {"\"m_Hat\"", "not a template's path"}},
        BadCase{"a hat that is a number", Catalogue({Entry({{"m_Hat", 3}})}), {"\"m_Hat\" must be"}},
        BadCase{"hair hiding as text",
                Catalogue({Entry({{"m_RemoveHair2", "yes"}})}),
                {"\"m_RemoveHair2\" must be true or false"}},
        BadCase{"a clothes material that is not one",
                Catalogue({Json{{"type", "ClothesItemParameter"}, {"ClothesMaterial", "red"}}}),
                {"m_Items[0]", "\"ClothesMaterial\" must be a material"}},
        BadCase{"a clothes colour of two numbers",
                Catalogue({Json{{"type", "ClothesItemParameter"}, {"ClothesMaterial", {{"color", {1, 0}}}}}}),
                {"\"ClothesMaterial\"", "\"color\""}},
        BadCase{"a clothes material member unknown",
                Catalogue({Json{{"type", "ClothesItemParameter"}, {"ClothesMaterial", {{"shine", 1}}}}}),
                {"\"shine\": unknown member"}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a test name, so each other
        // character becomes an underscore: "no type" turns into "no_type".
        std::string n = info.param.what;
        // The cast in the loop is needed because isalnum is undefined for negative values, which a
        // plain char can have.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Through the content folder: the scene that names a broken catalogue is
// refused as a whole, its error naming the scene, the field and the file.
TEST(ShopItemList, ABrokenCatalogueFileStopsTheSceneThatNamesIt) {
    TestEngine te;
    const std::string dir = MakeTempDir("hh-items");
    // Made first, because an ofstream does not create missing folders.
    std::filesystem::create_directories(dir + "/data");
    // The unnamed stream is closed at the end of the statement, so the file is complete on disk
    // before any scene reads it. This one is sound JSON with a bad entry, while Torn breaks off in
    // the middle.
    std::ofstream(dir + "/data/Items.json")
        << R"({"m_Items": [{"type": "HatItemParameter", "m_Price": -1}]})";
    std::ofstream(dir + "/data/Torn.json") << R"({"m_Items": [{"type": )";
    Assets::SetContentDir(dir);
    // Three ways to fail: bad contents, text that does not parse, and a file that was never
    // written. All must be reported in the same manner.
    for (const char* name : {"Items", "Torn", "Missing"}) {
        te->RegisterScene("Shop",
                          Json{{"objects",
                                {{{"name", "Hero"},
                                  {"components", {{{"type", "PlayerAppearance"}, {"m_ItemList", name}}}}}}}});
        // A new capture for each round, so the single error counted below belongs to this
        // catalogue.
        LogCapture log;
        EXPECT_FALSE(te->LoadSceneNow("Shop")) << name;
        // Fatal, because back() on an empty list of entries would be undefined.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << name;
        const std::string error = log.Entries().back().text;
        EXPECT_NE(error.find("field 'm_ItemList'"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("data/") + name + ".json"), std::string::npos) << error;
        // The catalogue belongs to a component of Hero, so finding no Hero shows that the object
        // was not kept without its broken part.
        EXPECT_EQ(FindGameObject("Hero"), nullptr) << "nothing of the scene stays";
    }
    std::filesystem::remove_all(dir);
}
