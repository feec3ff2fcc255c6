// A character model wearing the catalogue's items: what putting on and
// taking off does to the model (and only to it), the hair a hat hides, the
// clothes' material, the stored items put on at start, and SetItem keeping
// the progress record in step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/PlayerAppearance.h"
#include "game/ui/ShopItemList.h"
#include "support/TestEngine.h"

namespace {
// A hat as the catalogue holds it in an entry: its own name, a pose of its
// own (the position is replaced by the hat point's origin), one shape.
Json HatObject(const std::string& name) {
    return {{"name", name},
            {"position", {3, 4, 5}},
            {"rotation", {0, 30, 0}},
            {"children",
             {{{"name", "Shape"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}}}}}}}};
}

enum : int { kHidesHair, kShowsHair, kRoundSpecs, kRedShirt, kStarSpecs, kCrown, kNothing };

std::shared_ptr<ShopItemList> TestCatalogue() {
    Json items = Json::array();
    items.push_back({{"type", "HatItemParameter"},
                     {"name", "Beanie"},
                     {"m_Hat", HatObject("Beanie")},
                     {"m_RemoveHair2", true},
                     {"m_Price", 10}});
    items.push_back(
        {{"type", "HatItemParameter"}, {"name", "Flower"}, {"m_Hat", HatObject("Flower")}, {"m_Price", 20}});
    items.push_back({{"type", "HatItemParameter"},
                     {"name", "RoundSpecs"},
                     {"m_Category", "Glasses"},
                     {"m_Hat", HatObject("RoundSpecs")}});
    items.push_back({{"type", "ClothesItemParameter"},
                     {"name", "RedShirt"},
                     {"ClothesMaterial", {{"color", {1, 0, 0, 1}}, {"texture", "textures/ui/panel.png"}}}});
    items.push_back({{"type", "HatItemParameter"},
                     {"name", "StarSpecs"},
                     {"m_Category", "Glasses"},
                     {"m_Hat", HatObject("StarSpecs")},
                     {"m_RemoveHair2", true}});
    items.push_back({{"type", "HatItemParameter"},
                     {"name", "Crown"},
                     {"m_Hat", HatObject("Crown")},
                     {"m_RemoveHair2", true}});
    items.push_back({{"type", "ShopItemParameter"}, {"name", "Nothing"}});
    return ShopItemList::FromJson(Json{{"m_Items", items}}, "test catalogue");
}

// A small model shaped like the hero's: hat and glasses points on the head,
// the hair with its Hair2 next to them, the body at "Model/Body".
Json ModelScene() {
    auto shape = [](const std::string& name, Json children = Json::array()) {
        return Json{{"name", name},
                    {"components", {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"color", {0, 0, 1, 1}}}}},
                    {"children", children}};
    };
    Json head = {{"name", "Head"},
                 {"position", {0, 1.5, 0}},
                 {"children",
                  {shape("Hair", {shape("Hair2")}),
                   {{"name", "HatSlot"}, {"position", {0, 0.5, 0}}},
                   {{"name", "GlassesSlot"}, {"position", {0, 0, 0.5}}}}}};
    Json hero = {{"name", "Hero"},
                 {"components",
                  {{{"type", "PlayerAppearance"},
                    {"m_HatTransform", "Hero/Model/Head/HatSlot"},
                    {"m_EyesTransform", "Hero/Model/Head/GlassesSlot"}}}},
                 {"children", {{{"name", "Model"}, {"children", {shape("Body"), head}}}}}};
    return Json{{"objects", {hero}}};
}

class AppearanceTest : public ::testing::Test {
protected:
    // Makes the model (again), with the catalogue, and runs its first frame.
    void MakeModel() {
        te->RegisterScene("Wardrobe", ModelScene());
        ASSERT_TRUE(te->LoadSceneNow("Wardrobe"));
        appearance = FindGameObject("Hero")->GetComponent<PlayerAppearance>();
        ASSERT_NE(appearance, nullptr);
        appearance->m_ItemList = catalogue;
        te.Frames(1);
    }
    Transform* Slot(StoreCategory cat) {
        return &FindGameObject(cat == StoreCategory::Hat ? "Hero/Model/Head/HatSlot"
                                                         : "Hero/Model/Head/GlassesSlot")
                    ->transform;
    }
    // Names of what hangs under a slot, once destroys have taken effect.
    std::vector<std::string> Worn(StoreCategory cat) {
        std::vector<std::string> names;
        for (Transform* t : Slot(cat)->children()) names.push_back(t->gameObject()->name);
        return names;
    }
    bool HairShows() { return FindGameObject("Hero/Model/Head/Hair/Hair2")->activeSelf(); }
    const Material& BodyMaterial() {
        return FindGameObject("Hero/Model/Body")->GetComponent<MeshRenderer>()->material;
    }

    TestEngine te;
    std::shared_ptr<ShopItemList> catalogue = TestCatalogue();
    PlayerAppearance* appearance = nullptr;
};

using Names = std::vector<std::string>;
}  // namespace

// Per slot: putting on copies the item under that slot's point at its
// origin, keeping the item's own turn; taking off removes it. The other
// slot and the saved progress are not touched.
TEST_F(AppearanceTest, PuttingOnAndTakingOffChangesOnlyTheModelInThatSlot) {
    MakeModel();
    struct Case {
        StoreCategory cat, other;
        int id;
        const char* name;
    };
    for (const Case& c : {Case{StoreCategory::Hat, StoreCategory::Glasses, kCrown, "Crown"},
                          Case{StoreCategory::Glasses, StoreCategory::Hat, kRoundSpecs, "RoundSpecs"}}) {
        SCOPED_TRACE(c.name);
        appearance->ApplyItem(c.cat, c.id);
        ASSERT_EQ(Worn(c.cat), Names{c.name});
        Transform* copy = Slot(c.cat)->GetChild(0);
        EXPECT_EQ(copy->localPosition(), Vec3(0.0f));
        EXPECT_NEAR(copy->localEulerAngles().y, 30.0f, 1e-3f);
        EXPECT_EQ(copy->GetChild(0)->gameObject()->name, "Shape") << "the whole template";
        EXPECT_TRUE(Worn(c.other).empty());

        te.Frames(1);
        appearance->RemoveItem(c.cat, c.id);
        te.Frames(1);
        EXPECT_TRUE(Worn(c.cat).empty());

        // Nothing to take off, or no item: nothing happens.
        appearance->RemoveItem(c.cat, c.id);
        appearance->RemoveItem(c.cat, -1);
        te.Frames(1);
        EXPECT_TRUE(Worn(c.cat).empty());
    }
    EXPECT_FALSE(Settings::HasKey("LevelData")) << "the model only; the record is SetItem's";
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1);
}

TEST_F(AppearanceTest, AHatThatHidesTheHairLeavesItHiddenUntilOneThatShowsItOrANewModel) {
    MakeModel();
    EXPECT_TRUE(HairShows());
    appearance->ApplyItem(StoreCategory::Hat, kHidesHair);
    EXPECT_FALSE(HairShows());
    appearance->RemoveItem(StoreCategory::Hat, kHidesHair);
    te.Frames(1);
    EXPECT_TRUE(Worn(StoreCategory::Hat).empty());
    EXPECT_FALSE(HairShows()) << "taking the hat off leaves the hair as it was";
    appearance->ApplyItem(StoreCategory::Hat, kShowsHair);
    EXPECT_TRUE(HairShows());
    appearance->RemoveItem(StoreCategory::Hat, kShowsHair);
    appearance->ApplyItem(StoreCategory::Hat, kHidesHair);
    te.Frames(1);
    EXPECT_FALSE(HairShows());

    MakeModel();
    EXPECT_TRUE(HairShows()) << "a model made again has its hair";
}

// Glasses are hat-kind items too, but sit in front of the eyes: whatever
// their flag says, they leave the hair as the hat set it, so a beanie's
// hidden tuft does not poke through it when glasses go on.
TEST_F(AppearanceTest, GlassesLeaveTheHairAsTheHatSetIt) {
    MakeModel();
    appearance->ApplyItem(StoreCategory::Hat, kHidesHair);
    appearance->ApplyItem(StoreCategory::Glasses, kRoundSpecs);  // does not hide hair
    EXPECT_FALSE(HairShows());
    appearance->RemoveItem(StoreCategory::Hat, kHidesHair);
    appearance->ApplyItem(StoreCategory::Hat, kShowsHair);
    appearance->RemoveItem(StoreCategory::Glasses, kRoundSpecs);
    appearance->ApplyItem(StoreCategory::Glasses, kStarSpecs);  // flagged as hiding hair
    EXPECT_TRUE(HairShows());
}

TEST_F(AppearanceTest, ClothesChangeTheBodysMaterialAndTakingThemOffLeavesIt) {
    MakeModel();
    ASSERT_EQ(BodyMaterial().color, Color(0, 0, 1, 1));
    appearance->ApplyItem(StoreCategory::Hat, kRedShirt);
    EXPECT_EQ(BodyMaterial().color, Color(1, 0, 0, 1));
    EXPECT_EQ(BodyMaterial().texture, "textures/ui/panel.png");
    appearance->RemoveItem(StoreCategory::Hat, kRedShirt);
    te.Frames(1);
    EXPECT_EQ(BodyMaterial().color, Color(1, 0, 0, 1));
    EXPECT_TRUE(Worn(StoreCategory::Hat).empty()) << "clothes hang nothing under the hat point";
    // The base kind does nothing either way.
    appearance->ApplyItem(StoreCategory::Hat, kNothing);
    appearance->RemoveItem(StoreCategory::Hat, kNothing);
    te.Frames(1);
    EXPECT_EQ(BodyMaterial().color, Color(1, 0, 0, 1));
}

// The hero's own body sits under its hips: the clothes find it there.
TEST_F(AppearanceTest, ClothesFindABodyDeeperInTheRig) {
    te->RegisterScene("Rig", Json::parse(R"({"objects": [{"name": "Hero", "children": [{"name": "Model",
        "children": [{"name": "Hips", "children": [{"name": "Body",
          "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}]}]}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Rig"));
    catalogue->GetItem(kRedShirt)->ApplyToModel(FindGameObject("Hero"), nullptr);
    EXPECT_EQ(FindGameObject("Hero/Model/Hips/Body")->GetComponent<MeshRenderer>()->material.color,
              Color(1, 0, 0, 1));

    LogCapture log;
    catalogue->GetItem(kRedShirt)->ApplyToModel(FindGameObject("Hero/Model/Hips"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "The RedShirt finds no body renderer at \"Model/Body\" to dress"));
}

TEST_F(AppearanceTest, TheStoredItemsArePutOnAtStart) {
    struct Case {
        int hat, glasses;
        Names hats, specs;
    };
    for (const Case& c : {Case{-1, -1, {}, {}}, Case{kCrown, -1, {"Crown"}, {}},
                          Case{kShowsHair, kRoundSpecs, {"Flower"}, {"RoundSpecs"}}}) {
        SCOPED_TRACE(c.hat);
        ProgressManager::SetCharacterItem(StoreCategory::Hat, c.hat);
        ProgressManager::SetCharacterItem(StoreCategory::Glasses, c.glasses);
        MakeModel();
        EXPECT_EQ(Worn(StoreCategory::Hat), c.hats);
        EXPECT_EQ(Worn(StoreCategory::Glasses), c.specs);
        EXPECT_EQ(appearance->GetID(StoreCategory::Hat), c.hat);
        EXPECT_EQ(appearance->GetID(StoreCategory::Glasses), c.glasses);
        EXPECT_EQ(appearance->m_HeadID, c.hat);
        EXPECT_EQ(appearance->m_EyesID, c.glasses);
        EXPECT_EQ(appearance->GetID(static_cast<StoreCategory>(7)), 0) << "a value outside the slots";
        EXPECT_EQ(HairShows(), c.hat != kCrown) << "the crown is flagged as hiding the hair";
    }
}

TEST_F(AppearanceTest, AStoredItemTheCatalogueLacksIsLeftOffAndKept) {
    ProgressManager::SetCharacterItem(StoreCategory::Hat, 40);  // an older, longer catalogue's
    LogCapture log;
    MakeModel();
    EXPECT_TRUE(Worn(StoreCategory::Hat).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "The hat item 40 cannot be put on Hero: it is not in the item "
                             "catalogue \"test catalogue\" (ids 0 to 6)"));
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), 40) << "nothing lost";
}

// SetItem on a slot that holds an item: the old one comes off and is marked
// not worn, the new one goes on and is marked worn; the start ids stay.
TEST_F(AppearanceTest, SetItemReplacesWhatTheSlotHoldsAndKeepsTheRecordInStep) {
    ProgressManager::SetCharacterItem(StoreCategory::Hat, kHidesHair);
    ProgressManager::SelectItem(kHidesHair);
    MakeModel();
    ASSERT_EQ(Worn(StoreCategory::Hat), Names{"Beanie"});

    appearance->SetItem(StoreCategory::Hat, kCrown);
    te.Frames(1);
    EXPECT_EQ(Worn(StoreCategory::Hat), Names{"Crown"});
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), kCrown);
    EXPECT_FALSE(ProgressManager::IsItemSelected(kHidesHair));
    EXPECT_TRUE(ProgressManager::IsItemSelected(kCrown));
    EXPECT_EQ(appearance->GetID(StoreCategory::Hat), kHidesHair) << "read at start only";

    // Glasses into their own slot; the hat stays.
    appearance->SetItem(StoreCategory::Glasses, kRoundSpecs);
    te.Frames(1);
    EXPECT_EQ(Worn(StoreCategory::Glasses), Names{"RoundSpecs"});
    EXPECT_EQ(Worn(StoreCategory::Hat), Names{"Crown"});

    // Taken off: the slot is stored empty and the item marked not worn.
    appearance->UnSetItem(StoreCategory::Hat);
    te.Frames(1);
    EXPECT_TRUE(Worn(StoreCategory::Hat).empty());
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1);
    EXPECT_FALSE(ProgressManager::IsItemSelected(kCrown));
    appearance->UnSetItem(StoreCategory::Hat);  // nothing to take off
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1);

    // The record reached the stored settings.
    ProgressManager::Unload();
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), kRoundSpecs);
    EXPECT_TRUE(ProgressManager::IsItemSelected(kRoundSpecs));
}

// Two presses in one frame: the hat taken off first is only gone at the
// frame's end, so the second change must take off the hat put on by the
// first, not the same old one again.
TEST_F(AppearanceTest, TwoChangesInOneFrameLeaveOnlyTheLastItem) {
    MakeModel();
    appearance->SetItem(StoreCategory::Hat, kHidesHair);
    te.Frames(1);
    appearance->SetItem(StoreCategory::Hat, kCrown);
    appearance->SetItem(StoreCategory::Hat, kShowsHair);
    te.Frames(1);
    EXPECT_EQ(Worn(StoreCategory::Hat), Names{"Flower"});
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), kShowsHair);
    EXPECT_FALSE(ProgressManager::IsItemSelected(kCrown));
}

TEST_F(AppearanceTest, SetItemWithAnIdOutsideTheCatalogueChangesNothing) {
    MakeModel();
    appearance->SetItem(StoreCategory::Hat, kCrown);
    te.Frames(1);
    LogCapture log;
    for (int id : {kNothing + 1, 88, -1}) appearance->SetItem(StoreCategory::Hat, id);
    te.Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(Worn(StoreCategory::Hat), Names{"Crown"});
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), kCrown);
    EXPECT_TRUE(ProgressManager::IsItemSelected(kCrown));
}

TEST_F(AppearanceTest, WithoutACatalogueOrAPointNothingIsWornAndItIsSaid) {
    ProgressManager::SetCharacterItem(StoreCategory::Glasses, kRoundSpecs);
    te->RegisterScene("Bare", Json::parse(R"({"objects": [{"name": "Hero",
        "components": [{"type": "PlayerAppearance"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Bare"));
    LogCapture log;
    te.Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "The glasses item 2 cannot be put on Hero: there is no item catalogue"));

    PlayerAppearance* bare = FindGameObject("Hero")->GetComponent<PlayerAppearance>();
    bare->m_ItemList = catalogue;
    log.Clear();
    bare->ApplyItem(StoreCategory::Glasses, kRoundSpecs);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The RoundSpecs has no attachment point to go on"));
    EXPECT_EQ(PlayerAppearance::GetInstance(), bare);
}
