// The game's own catalogue and the hero wearing it: every item loads, has
// its icon, goes on the hero's head and sits there; the hero wears the
// stored items in a level; the gallery dresses its heroes without touching
// the saved progress.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshRenderer.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/HatItemParameter.h"
#include "game/ui/ItemsGallery.h"
#include "game/ui/ModelBounds.h"
#include "game/ui/PlayerAppearance.h"
#include "game/ui/ShopItemList.h"
#include "support/TestEngine.h"

namespace {
// Walks the ids from 0 up and returns the first whose name matches, or -1 when none does. Tests
// ask for items by name so that a reordered catalogue does not break them.
int IdOf(const ShopItemList& list, const std::string& name) {
    for (int id = 0; id < list.Count(); ++id)
        if (list.GetItem(id)->name == name) return id;
    return -1;
}

// The hero on flat ground, nothing else.
PlayerAppearance* LoadHero(TestEngine& te) {
    // The ground box is 1 high and centred at y -0.5, so its top lies at y 0 and the hero starts
    // above it at y 1.
    te->RegisterScene("Hero", Json::parse(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"template": "Player", "position": [0, 1, 0]}]})"));
    // A null result hands the failure to the caller's ASSERT_NE, because gtest's ASSERT macros
    // only work in functions that return void.
    if (!te->LoadSceneNow("Hero")) return nullptr;
    return FindGameObject("Player")->GetComponent<PlayerAppearance>();
}

std::string Show(const ModelBounds& b) {
    auto v = [](const Vec3& p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    };
    return "from " + v(b.min) + " to " + v(b.max);
}

// Looks the object up again on every call, so the names show the hierarchy as it is now, direct
// children only. The path must exist, as the result is used unchecked.
std::vector<std::string> Children(const std::string& path) {
    std::vector<std::string> names;
    for (Transform* t : FindGameObject(path)->transform.children()) names.push_back(t->gameObject()->name);
    return names;
}
}  // namespace

TEST(ShippedItems, TheCatalogueHasHatsAndGlassesWithIconsAndAGentlePriceCurve) {
    TestEngine te;
    // Made before the load so that it catches what loading logs. An entry of any level fails the
    // check below, not only warnings.
    LogCapture log;
    auto list = ShopItemList::Load("Items");
    EXPECT_TRUE(log.Entries().empty()) << ::testing::PrintToString(log.Texts());
    int hats = 0, glasses = 0;
    std::set<std::string> names, sprites;
    for (int id = 0; id < list->Count(); ++id) {
        const ShopItemParameter* item = list->GetItem(id);
        SCOPED_TRACE(item->name);
        // Glasses are HatItemParameters too and differ from hats only by m_Category. The
        // static_cast in TheHeroWearsTheStoredItemsInALevel relies on this holding for the whole
        // catalogue.
        ASSERT_NE(dynamic_cast<const HatItemParameter*>(item), nullptr) << "worn things, each with its model";
        (item->m_Category == StoreCategory::Hat ? hats : glasses)++;
        EXPECT_TRUE(names.insert(item->name).second) << "one name each";
        EXPECT_TRUE(sprites.insert(item->m_Sprite).second) << "one icon each";
        EXPECT_GT(item->m_Price, 0);
        // Equal neighbours are allowed, and id 0 has nothing to be compared with. The buying walk
        // at the end depends on this order.
        if (id > 0) {
            EXPECT_GE(item->m_Price, list->GetItemPrice(id - 1)) << "prices climb with the ids";
        }

        // The icon: drawn from the model, see-through round it.
        ImageData icon;
        std::string error;
        // A fatal check, since the pixel reads below need a loaded image of the expected size.
        ASSERT_TRUE(icon.Load(Assets::Path(item->m_Sprite), &error)) << error;
        EXPECT_EQ(icon.width, 256);
        EXPECT_EQ(icon.height, 256);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{255, 0}, std::pair{0, 255}, std::pair{255, 255}})
            EXPECT_EQ(icon.Pixel(x, y).w, 0.0f) << "corner " << x << "," << y;
        int covered = 0;
        // Counts the pixels that are more than half opaque. Of the 65536 in the icon, at least
        // 7865 (over 0.12) and at most 58982 (under 0.9) must be covered.
        for (int y = 0; y < icon.height; ++y)
            for (int x = 0; x < icon.width; ++x) covered += icon.Pixel(x, y).w > 0.5f ? 1 : 0;
        const double share = covered / (256.0 * 256.0);
        EXPECT_GT(share, 0.12) << "big enough to see on a phone";
        EXPECT_LT(share, 0.9);
    }
    EXPECT_GE(hats, 12);
    EXPECT_GE(glasses, 12);

    // After level 1 (100 to 150 coins) a child can buy a few things, a hat
    // and glasses among them; the walk is the store's, in id order.
    int coins = 100, bought = 0;
    std::set<StoreCategory> kinds;
    // Buys each item that the remaining coins still cover. With prices of 20, 30, 40 and 50, the
    // 100 coins fall to 80, 50 and 10, three items are bought and the fourth is passed over. As
    // prices never drop along the ids, nothing after the first refusal can be bought either.
    for (int id = 0; id < list->Count(); ++id)
        if (list->GetItemPrice(id) <= coins) {
            coins -= list->GetItemPrice(id);
            ++bought;
            kinds.insert(list->GetItemCategory(id));
        }
    EXPECT_GE(bought, 3);
    EXPECT_EQ(kinds.size(), 2u);
}

TEST(ShippedItems, TheHeroHasItsPointsAndATuftNamedHair2ThatLooksAsBefore) {
    TestEngine te;
    PlayerAppearance* hero = LoadHero(te);
    ASSERT_NE(hero, nullptr);
    // Checked fatally because the next line reads through it.
    ASSERT_TRUE(hero->m_ItemList);
    EXPECT_EQ(hero->m_ItemList->Name(), "Items");
    EXPECT_EQ(hero->m_HatTransform->Path(), "Player/Model/Hips/Head/HatSlot");
    EXPECT_EQ(hero->m_EyesTransform->Path(), "Player/Model/Hips/Head/GlassesSlot");

    // The tuft on top of the hair, where it always was, is the hair a hat hides.
    Transform* head = &FindGameObject("Player/Model/Hips/Head")->transform;
    GameObject* hair2 = FindGameObject("Player/Model/Hips/Head/Hair/Hair2");
    ASSERT_NE(hair2, nullptr);
    // Hair2 is a grandchild of the head, under Hair, so the search has to go deeper than direct
    // children. Comparing addresses proves that it finds this very tuft.
    EXPECT_EQ(HatItemParameter::FindBelow(head, "Hair2"), &hair2->transform);
    // Position and turn are taken relative to the head, so where the hero stands and how its body
    // is posed do not affect the numbers.
    const Vec3 at = head->InverseTransformPoint(hair2->transform.position());
    EXPECT_NEAR(glm::length(at - Vec3(0.06f, 1.02f, 0.06f)), 0.0f, 1e-5f);
    const Quat turn = glm::inverse(head->rotation()) * hair2->transform.rotation();
    EXPECT_NEAR(math::Angle(turn, math::Euler(Vec3(25, 0, -15))), 0.0f, 1e-3f);
    auto* look = hair2->GetComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mesh, "Cone");
    EXPECT_EQ(look->material.color,
              FindGameObject("Player/Model/Hips/Head/Hair")->GetComponent<MeshRenderer>()->material.color);
}

// Each item on the hero alone: made without a complaint, hung under its
// point, and within reach of the head. Hats sit on the crown without
// covering the eyes; glasses are in front of the face at the eyes.
TEST(ShippedItems, EveryItemGoesOnTheHeroAndSitsOnItsHead) {
    TestEngine te;
    PlayerAppearance* hero = LoadHero(te);
    ASSERT_NE(hero, nullptr);
    te.Frames(1);
    GameObject* headObject = FindGameObject("Player/Model/Hips/Head");
    const Transform* head = &headObject->transform;
    // Measured before the loop hangs anything under the head, and in the head's own space, as are
    // the eye and each item's box below. Only boxes in the same space can be compared.
    const ModelBounds bare = ModelBounds::Of(headObject, head);
    // One eye is enough, because only its height and depth are used, never its sideways position.
    const ModelBounds eye = ModelBounds::Of(FindGameObject("Player/Model/Hips/Head/EyeL/White"), head);
    ASSERT_FALSE(bare.empty);
    // Room round the head for brims, horns, ears and tall tips.
    ModelBounds hatRoom = bare, glassesRoom = bare;
    // The floor of the hat room is the top of the eye, which is what keeps a hat from covering the
    // eyes. If the bare head spans x -0.5 to 0.5, a hat may span -0.8 to 0.8 and glasses -0.6 to
    // 0.6. Glasses get extra depth only towards +z, the side the face is on.
    hatRoom.min = Vec3(bare.min.x - 0.3f, eye.max.y, bare.min.z - 0.3f);
    hatRoom.max = Vec3(bare.max.x + 0.3f, bare.max.y + 0.9f, bare.max.z + 0.3f);
    glassesRoom.min = Vec3(bare.min.x - 0.1f, bare.min.y, bare.min.z);
    glassesRoom.max = Vec3(bare.max.x + 0.1f, bare.max.y, bare.max.z + 0.3f);

    const ShopItemList& list = *hero->m_ItemList;
    for (int id = 0; id < list.Count(); ++id) {
        const StoreCategory cat = list.GetItemCategory(id);
        const std::string slot = cat == StoreCategory::Hat ? "Player/Model/Hips/Head/HatSlot"
                                                           : "Player/Model/Hips/Head/GlassesSlot";
        SCOPED_TRACE(list.GetItem(id)->name);
        // A fresh capture for each item, so a message is blamed on the item that caused it.
        LogCapture log;
        hero->ApplyItem(cat, id);
        te.Frames(1);
        EXPECT_TRUE(log.Entries().empty()) << ::testing::PrintToString(log.Texts());
        // Exactly one child also shows that the item of the previous round is gone. It is fatal
        // because GetChild(0) follows.
        ASSERT_EQ(Children(slot).size(), 1u);
        GameObject* worn = FindGameObject(slot)->transform.GetChild(0)->gameObject();
        const ModelBounds box = ModelBounds::Of(worn, head);
        ASSERT_FALSE(box.empty) << "something to see";
        EXPECT_TRUE(box.Overlaps(bare)) << "touches the head";
        if (cat == StoreCategory::Hat) {
            EXPECT_TRUE(hatRoom.Contains(box)) << Show(box) << " outside " << Show(hatRoom);
            EXPECT_LT(box.min.y, bare.max.y) << "resting on the head, not above it";
        } else {
            EXPECT_TRUE(glassesRoom.Contains(box)) << Show(box) << " outside " << Show(glassesRoom);
            EXPECT_GT(box.max.z, eye.max.z) << "in front of the eyes";
            // The box has to straddle the middle of the eye. With the eye's centre at y 0.5,
            // glasses from 0.4 to 0.6 pass, while 0.52 to 0.7 sit too high.
            EXPECT_LT(box.min.y, eye.Centre().y);
            EXPECT_GT(box.max.y, eye.Centre().y);
        }
        // Taken off before the next round so that each item is measured alone. The slot is looked
        // at a frame later, so a removal that only takes effect at the end of the frame passes
        // too.
        hero->RemoveItem(cat, id);
        te.Frames(1);
        EXPECT_TRUE(Children(slot).empty());
    }
}

TEST(ShippedItems, TheHeroWearsTheStoredItemsInALevel) {
    TestEngine te;
    auto list = ShopItemList::Load("Items");
    const int cap = IdOf(*list, "Cap"), specs = IdOf(*list, "RoundGlasses");
    ASSERT_GE(cap, 0);
    ASSERT_GE(specs, 0);
    // Without this flag on the cap, the last check on Hair2 would have no reason to hold.
    ASSERT_TRUE(list->GetItem(cap) &&
                static_cast<const HatItemParameter*>(list->GetItem(cap))->m_RemoveHair2);
    // Stored before the scene loads. The test never calls ApplyItem, so the hero has to fetch both
    // items from the progress by itself.
    ProgressManager::SetCharacterItem(StoreCategory::Hat, cap);
    ProgressManager::SetCharacterItem(StoreCategory::Glasses, specs);
    ASSERT_TRUE(te->LoadSceneNow("Sandbox"));
    te.Frames(2);
    EXPECT_EQ(Children("Player/Model/Hips/Head/HatSlot"), std::vector<std::string>{"Cap"});
    EXPECT_EQ(Children("Player/Model/Hips/Head/GlassesSlot"), std::vector<std::string>{"RoundGlasses"});
    // The tuft is switched off, not removed: it must still be found by its path.
    EXPECT_FALSE(FindGameObject("Player/Model/Hips/Head/Hair/Hair2")->activeSelf()) << "under the cap";
}

TEST(ShippedItems, TheGalleryDressesEveryHeroWithoutTouchingTheRecord) {
    TestEngine te;
    auto list = ShopItemList::Load("Items");
    // Gives the record something to lose, and a hat that would show up on a gallery hero dressed
    // from the progress instead of from the lists.
    ProgressManager::SetCharacterItem(StoreCategory::Hat, IdOf(*list, "WizardHat"));
    // Copied before the gallery loads, to be compared with the text after it has run.
    const std::string record = Settings::GetString("LevelData");
    LogCapture log;
    ASSERT_TRUE(te->LoadSceneNow("ItemsGallery"));
    te.Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0)
        << ::testing::PrintToString(log.Texts());
    ItemsGallery* gallery = FindObjectOfType<ItemsGallery>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_GE(gallery->m_Models.size(), 12u);
    std::set<int> shown;
    for (std::size_t i = 0; i < gallery->m_Models.size(); ++i) {
        PlayerAppearance* model = gallery->m_Models[i].Get();
        ASSERT_NE(model, nullptr);
        SCOPED_TRACE(model->name());
        for (StoreCategory cat : {StoreCategory::Hat, StoreCategory::Glasses}) {
            const auto& ids = cat == StoreCategory::Hat ? gallery->m_Hats : gallery->m_Glasses;
            // Hero i wears entry i of both lists, and a list that has run out means nothing in
            // that slot. With 12 hats and 14 glasses, hero 12 would have a bare head and the
            // thirteenth glasses.
            const int id = i < ids.size() ? ids[i] : -1;
            Transform* slot =
                cat == StoreCategory::Hat ? model->m_HatTransform.Get() : model->m_EyesTransform.Get();
            std::vector<std::string> want;
            if (id >= 0) {
                want.push_back(list->GetItem(id)->name);
                shown.insert(id);
            }
            std::vector<std::string> worn;
            for (Transform* t : slot->children()) worn.push_back(t->gameObject()->name);
            // Comparing whole lists catches a missing item, a wrong one and an extra one,
            // including anything worn in a slot that should be empty.
            EXPECT_EQ(worn, want);
        }
    }
    // A set counts an id once however many heroes wear it, so the sizes match only if no item is
    // left out.
    EXPECT_EQ(static_cast<int>(shown.size()), list->Count()) << "every item is in the picture";
    EXPECT_EQ(Settings::GetString("LevelData"), record);
}
