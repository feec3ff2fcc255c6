#pragma once
// The real "Menu" scene with the long-lived managers of "Preloader" under it,
// driven by taps through the canvas as a child gives them, on a 1280 x 720
// screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/GameSounds.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/DialogHud.h"
#include "game/ui/DialogLevelSelect.h"
#include "game/ui/MenuStore.h"
#include "support/TestEngine.h"

// A store with a catalogue of prices given by the test; it counts the way
// the menu's badge rule says and remembers being opened.
struct TestStore : Component, MenuStore {
    std::vector<int> prices;
    int opened = 0;
    void OnCreate() override { MenuStore::Register(this); }
    void OpenStore() override { ++opened; }
    int GetPurchasableItemCount() override {
        return CountPurchasable(ProgressManager::GetCoinCount(), prices);
    }
};

class MenuScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    // The scene opens black: its cover lets touches through after 1.7 s.
    static constexpr int kUncoverFrames = 110;

    MenuScene() { Screen::SetSize(kWidth, kHeight); }
    ~MenuScene() override { Time::SetTimeScale(1.0f); }

    // The managers that "Preloader" leaves behind, then the menu; with a store
    // of these prices when given. Runs until the menu can be touched.
    void OpenMenu(const std::vector<int>* storePrices = nullptr) {
        ASSERT_TRUE(te->LoadSceneNow("Preloader"));
        ASSERT_TRUE(te->LoadSceneNow("Menu"));
        if (storePrices) {
            GameObject* g = CreateGameObject("TestStore");
            store = g->AddComponent<TestStore>();
            store->prices = *storePrices;
            MenuStore::Register(store);
        }
        te.Frames(1);
        hud = DialogHud::GetInstance();
        select = DialogLevelSelect::GetInstance();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(select, nullptr);
        te.Frames(kUncoverFrames);
    }

    static GameObject* Find(const std::string& path) {
        GameObject* g = FindGameObject(path);
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    static Vec2 Anchored(GameObject* g) { return g->GetComponent<RectTransform>()->anchoredPosition; }
    static float Scale(GameObject* g) { return g->transform.localScale().x; }

    // Where the middle of an element is drawn: its rect, scaled about the
    // pivot of each object from it up by that object's scale.
    static Vec2 ShownCenter(GameObject* g) {
        Vec2 p = g->GetComponent<RectTransform>()->GetRect().Center();
        for (Transform* t = &g->transform; t; t = t->parent()) {
            RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
            if (!rt) continue;
            UiRect r = rt->GetRect();
            Vec2 pivot = r.min + rt->pivot * r.Size();
            p = pivot + Vec2(t->localScale()) * (p - pivot);
        }
        return p;
    }
    // The size it is drawn at.
    static Vec2 ShownSize(GameObject* g) {
        Vec2 size = g->GetComponent<RectTransform>()->Size();
        for (Transform* t = &g->transform; t; t = t->parent()) size *= Vec2(t->localScale());
        return size;
    }

    // A pointer event on the middle of an element as the screen shows it, then one frame.
    void Pointer(PointerEvent::Type type, GameObject* at, int id = 0) {
        ASSERT_NE(at, nullptr);
        Vec2 ref = ShownCenter(at);
        float s = static_cast<float>(kHeight) / RectTransform::kReferenceHeight;
        Input::PushPointer({type, id, Vec2(ref.x * s, kHeight - ref.y * s)});
        te.Frames(1);
    }
    void Tap(GameObject* at) {
        Pointer(PointerEvent::Type::Down, at);
        Pointer(PointerEvent::Type::Up, at);
    }
    void Tap(const std::string& path) { Tap(Find(path)); }
    // Frames until the slides of 0.7 s are over.
    void Settle() { te.Frames(45); }

    static int Clicks() {
        int n = 0;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->clip() && s->clip()->Name() == GameSounds::GUIButtonClick) ++n;
        return n;
    }
    void PressBackKey() {
        Input::KeyDown(Input::kBackKey);
        te.Frames(1);
        Input::KeyUp(Input::kBackKey);
        te.Frames(1);
    }

    TestEngine te;
    DialogHud* hud = nullptr;
    DialogLevelSelect* select = nullptr;
    TestStore* store = nullptr;
};
