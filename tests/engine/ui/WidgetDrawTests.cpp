// What the widgets draw: masks, sliced and filled images, canvas groups,
// and texts with wrapping, outlines and shadows.
#include <cmath>

#include "UiTestKit.h"
#include "engine/render/Font.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {
// Adds up half the absolute cross product of each group of three vertices, so the winding does not
// matter. A 100 x 100 quad gives 5000 + 5000 = 10000. Overlapping triangles count twice, so the
// sum equals the covered area only where the pieces do not overlap.
float Area(const UiDrawList& list) {
    float area = 0.0f;
    const auto& v = list.Vertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A picture known to the texture store, so sliced images know its size.
void RegisterPicture(const std::string& key, int w, int h) {
    ImageData img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the whole product is worked out in std::size_t rather than int.
    // Four bytes a pixel, all 255: the content is irrelevant here, only the size is.
    img.pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
    TextureStore::Register(key, std::move(img));
}

// ---- clipping -----------------------------------------------------------------

TEST(UiDrawListClip, QuadsAreCutWithTheirUvsAndTrianglesAlongTheEdges) {
    UiDrawList list;
    // The quad runs from 0 to 100 both ways, so the clip leaves x 50 to 100 and y 0 to 40. Its
    // texture coordinates must be cut in the same proportion, to u 0.5 to 1 and v 0 to 0.4.
    list.SetClipRect({50, 0}, {100, 40});
    list.AddQuad("", {0, 0}, {100, 100}, {0, 0}, {1, 1}, Color(1.0f));
    ASSERT_EQ(list.Vertices().size(), 6u);
    UiRect b = Bounds(list);
    EXPECT_EQ(b.min, Vec2(50, 0));
    EXPECT_EQ(b.max, Vec2(100, 40));
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_NEAR(v.uv.x, v.position.x / 100.0f, 1e-6f) << "cut, not squeezed";
        EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-6f);
    }
    // Clear drops the clip rectangle together with the vertices, which is why each part below sets
    // its own clip after clearing.
    list.Clear();
    EXPECT_FALSE(list.Clipping()) << "a new frame starts unclipped";

    // A radial fill (triangles) of a 100 x 100 square cut to its right half.
    list.SetClipRect({50, 0}, {1000, 1000});
    list.AddRadial("", {0, 0}, {100, 100}, {0, 0}, {1, 1}, Color(1.0f), 1.0f);
    // Half of 100 x 100. The area shows that nothing is lost or drawn twice along the cut, which
    // bounds alone would not show.
    EXPECT_NEAR(Area(list), 5000.0f, 0.5f);
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_GE(v.position.x, 50.0f - 1e-3f);
        EXPECT_NEAR(v.uv.x, v.position.x / 100.0f, 1e-5f);
    }
    list.Clear();
    // The shapes end at 100 and the clip starts at 200. Quads and triangles are both tried, since
    // each must come out empty.
    list.SetClipRect({200, 200}, {300, 300});
    list.AddQuad("", {0, 0}, {100, 100}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddTriangle("", {{0, 0}, {0, 0}, Color(1.0f)}, {{100, 0}, {1, 0}, Color(1.0f)},
                     {{0, 100}, {0, 1}, Color(1.0f)});
    EXPECT_TRUE(list.Empty()) << "wholly outside: nothing";
}

// Each test gets a new canvas on a screen where one reference unit is one pixel, so the expected
// positions below are plain sums of centres and half sizes.
class WidgetDraw : public UiTest {};

// In absolute units, View covers x 760 to 1160 and y 440 to 640, Wide x 960 to 1560 and y 490 to
// 590, Inner x 1135 to 1185 and y 515 to 565, and Deep x 1010 to 1310 and y 390 to 690. The
// expected cuts and hits all follow from these four rectangles.
TEST_F(WidgetDraw, AMaskClipsItsChildrenBothInDrawingAndInHits) {
    GameObject* view = Element("View", nullptr, {960, 540}, {400, 200});
    view->AddComponent<RectMask>();
    GameObject* wide = Child("Wide", view, {300, 0}, {600, 100});   // runs out to the right
    GameObject* inner = Child("Inner", wide, {-100, 0}, {50, 50});  // across the outer mask's edge
    inner->AddComponent<RectMask>();
    GameObject* deep = Child("Deep", inner, {0, 0}, {300, 300});  // clipped by both masks
    UiDrawList list = Drawn();
    ASSERT_EQ(list.Vertices().size(), 24u);
    // Each image takes six vertices and a parent comes before its child, so Wide starts at 6 and
    // Deep at 18.
    UiRect w = Bounds(list, 6, 6), d = Bounds(list, 18, 6);
    EXPECT_EQ(w.min.x, 960.0f);
    EXPECT_EQ(w.max.x, 1160.0f) << "cut at the mask's edge";
    EXPECT_EQ(d.min, Vec2(1135, 515));
    EXPECT_EQ(d.max, Vec2(1160, 565)) << "the overlap of both masks";
    EXPECT_EQ(System().Raycast({1000, 540}), wide);
    EXPECT_EQ(System().Raycast({1200, 540}), nullptr) << "outside the mask nothing is hit";
    EXPECT_EQ(System().Raycast({1150, 540}), deep);
    // Deep reaches up to 690, but Inner's mask ends at 565. Wide ends at 590, so View is the
    // topmost element left at y = 600.
    EXPECT_EQ(System().Raycast({1150, 600}), view) << "the deep one is clipped away there";
    // With the inner mask off, only View's mask holds Deep back. It ends at 640, so 600 hits and
    // 650 does not.
    inner->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(System().Raycast({1150, 600}), deep);
    EXPECT_EQ(System().Raycast({1150, 650}), nullptr) << "still inside the outer mask only";
}

// At 2 picture pixels a unit the borders become 32 left, 16 bottom, 32 right and 48 top. The
// panel's lower left corner is at 960 - 300 = 660 and 540 - 150 = 390.
TEST_F(WidgetDraw, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    RegisterPicture("test:panel", 256, 256);
    GameObject* go = Element("Panel", nullptr, {960, 540}, {600, 300});
    auto* image = go->GetComponent<Image>();
    image->sprite = "test:panel";
    image->imageType = ImageType::Sliced;
    image->border = Vec4(64, 32, 64, 96);  // left, bottom, right, top
    image->pixelsPerUnit = 2.0f;
    UiDrawList list = Drawn();
    // Nine cells of six vertices, in rows from the bottom and from left to right within a row.
    // Cell 0 is therefore the lower left, cell 6 the upper left and cell 7 the top middle.
    ASSERT_EQ(list.Vertices().size(), 9u * 6u);
    UiRect corner = Bounds(list, 0, 6);  // lower left first
    EXPECT_EQ(corner.min, Vec2(660, 390));
    EXPECT_EQ(corner.Size(), Vec2(32, 16)) << "64 and 32 picture pixels at 2 a unit";
    UiRect top = Bounds(list, 7 * 6, 6);  // top middle
    EXPECT_EQ(top.Size(), Vec2(600 - 64, 48));
    EXPECT_NEAR(Area(list), 600.0f * 300.0f, 1.0f);
    // Vertex 2 of a cell carries its right edge's u and its top edge's v, so these two lines read
    // where the left border ends and where the picture's top is.
    EXPECT_NEAR(list.Vertices()[0 * 6 + 2].uv.x, 0.25f, 1e-6f) << "64 of 256";
    EXPECT_NEAR(list.Vertices()[6 * 6 + 2].uv.y, 1.0f, 1e-6f);

    image->fillCenter = false;
    // Only the middle cell goes; the eight border cells stay.
    EXPECT_EQ(Drawn().Vertices().size(), 8u * 6u);
    image->fillCenter = true;

    // Too small for its borders: they shrink together and still meet.
    Rt(go)->sizeDelta = Vec2(40, 300);
    // The side borders want 32 + 32 = 64 units but only 40 are there, so each shrinks by 40 / 64
    // to 20. An unchanged total area shows that they do not overlap.
    list = Drawn();
    EXPECT_NEAR(Area(list), 40.0f * 300.0f, 0.5f);
    EXPECT_NEAR(Bounds(list, 0, 6).Size().x, 20.0f, 1e-3f);

    // Scaled with its object, the borders scale too.
    Rt(go)->sizeDelta = Vec2(600, 300);
    // The size is put back first, so the halved corner, 32 x 16 to 16 x 8, comes from the object's
    // scale alone and not from a lack of room.
    go->transform.SetLocalScale(Vec3(0.5f));
    list = Drawn();
    EXPECT_EQ(Bounds(list, 0, 6).Size(), Vec2(16, 8));
}

// A 2:1 picture in a 100 x 100 rect keeps the full width and takes a height of 50, centred on 540:
// y 515 to 565.
TEST_F(WidgetDraw, APictureKeepsItsShapeWhenAskedTo) {
    RegisterPicture("test:wide", 200, 100);
    GameObject* go = Element("Icon", nullptr, {960, 540}, {100, 100});
    auto* image = go->GetComponent<Image>();
    image->sprite = "test:wide";
    image->preserveAspect = true;
    UiRect b = Bounds(Drawn());
    EXPECT_EQ(b.min, Vec2(910, 515));
    EXPECT_EQ(b.max, Vec2(1010, 565));
}

TEST_F(WidgetDraw, CanvasGroupsMultiplyAlphaAndCanLetPointersThrough) {
    GameObject* under = Element("Under", nullptr, {960, 540}, {500, 500});
    GameObject* dialog = Element("Dialog", nullptr, {960, 540}, {400, 400});
    auto* outer = dialog->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    GameObject* panel = Child("Panel", dialog, {0, 0}, {200, 200});
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->alpha = 0.5f;
    panel->GetComponent<Image>()->color = Color(1, 0, 0, 0.8f);
    UiDrawList list = Drawn();
    ASSERT_EQ(list.Vertices().size(), 18u);
    // Under has vertices 0 to 5, Dialog 6 to 11 and Panel 12 to 17. Dialog's group halves its
    // alpha of 1, while Panel gets 0.8 x 0.5 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(list.Vertices()[6].color.w, 0.5f);
    EXPECT_FLOAT_EQ(list.Vertices()[12].color.w, 0.8f * 0.25f) << "nested groups multiply";
    EXPECT_EQ(System().Raycast({960, 540}), panel);

    // Only the outer group is changed. Panel's own group still blocks, yet the pointer goes
    // through Panel too, because the parent's setting reaches down to it.
    outer->blocksRaycasts = false;
    EXPECT_EQ(System().Raycast({960, 540}), under) << "the pointer passes through to what is behind";
    // Cutting the tie to the parent group frees Panel from both of its effects: it can be hit
    // again, and its alpha is 0.8 x 0.5 = 0.4 without the outer half.
    inner->ignoreParentGroups = true;
    Drawn();
    EXPECT_EQ(System().Raycast({960, 540}), panel);
    EXPECT_FLOAT_EQ(Drawn().Vertices()[12].color.w, 0.8f * 0.5f);

    outer->alpha = 0.0f;
    inner->ignoreParentGroups = false;
    // The six vertices left are Under's. Panel follows the outer group again, so it vanishes along
    // with Dialog.
    EXPECT_EQ(Drawn().Vertices().size(), 6u) << "an invisible group draws nothing";
}

// ---- texts --------------------------------------------------------------------

class TextDraw : public UiTest {
protected:
    // Made without an Image, so every vertex drawn belongs to the text and Bounds measures the
    // letters alone.
    Text* Label(Vec2 size, const std::string& s, float fontSize = 40.0f) {
        GameObject* go = Element("Label", nullptr, {960, 540}, size, false);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
};

TEST_F(TextDraw, TheGameFontComesFromTheContentFolder) {
    Font* game = Font::Get(Text::kGameFont);
    // An assertion rather than an expectation, because the pointer is used below.
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game, Font::Get()) << "not DejaVu";
    EXPECT_NE(game->TextureKey().find("content/fonts/"), std::string::npos);
    Text t;
    EXPECT_EQ(t.font, Text::kGameFont);
}

TEST_F(TextDraw, WrapsBetweenWordsWithinItsWidthAndAlignsEachLine) {
    Text* t = Label({300, 400}, "Tap the big green button to play");
    t->wrap = true;
    t->alignment = TextAnchor::UpperRight;
    UiDrawList list = Drawn();
    const auto& lines = t->LaidOutLines();
    ASSERT_GE(lines.size(), 2u);
    // Joining the lines with one space must give back the source text, which shows that no letter
    // is lost and that a break replaces exactly one space.
    std::string joined;
    for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, "Tap the big green button to play") << "only spaces become breaks";
    Font* f = Font::Get(t->font);
    for (const std::string& l : lines) EXPECT_LE(f->MeasureWidth(l, 40.0f), 300.0f) << l;
    UiRect b = Bounds(list);
    // The label covers x 810 to 1110 and y 340 to 740. The ten units of slack allow for the gap
    // between a glyph's ink and the end of its line.
    EXPECT_LE(b.max.x, 1110.0f + 0.5f);
    EXPECT_GT(b.max.x, 1110.0f - 10.0f) << "right aligned";
    EXPECT_GE(b.min.x, 810.0f - 0.5f);
    EXPECT_LE(b.max.y, 740.0f + 0.5f);

    // A word wider than the rect is cut between its letters.
    t->text = "Supercalifragilistic";
    t->fontSize = 60.0f;
    // The label is drawn again after each change, so that the lines read next belong to the new
    // text and settings.
    Drawn();
    ASSERT_GE(t->LaidOutLines().size(), 2u);
    for (const std::string& l : t->LaidOutLines()) EXPECT_LE(f->MeasureWidth(l, 60.0f), 300.0f) << l;

    t->wrap = false;
    Drawn();
    EXPECT_EQ(t->LaidOutLines().size(), 1u) << "not wrapping, it runs on";
}

TEST_F(TextDraw, OutlineAndShadowAreCopiesBehindTheLetters) {
    Text* t = Label({600, 200}, "Play", 60.0f);
    t->color = Color(1, 1, 0, 1);
    UiDrawList plain = Drawn();
    std::size_t letters = plain.Vertices().size();
    ASSERT_GT(letters, 0u);

    t->outline = true;
    t->outlineWidth = 4.0f;  // 4 pixels here: sixteen copies around a ring
    t->outlineColor = Color(0, 0, 0.3f, 1);
    UiDrawList outlined = Drawn();
    // Sixteen outline copies and the letters themselves make 17 times the plain count. The copies
    // come first, so the letters start at letters * 16.
    ASSERT_EQ(outlined.Vertices().size(), letters * 17);
    EXPECT_EQ(outlined.Vertices()[0].color, t->outlineColor);
    EXPECT_EQ(outlined.Vertices()[letters * 16].color, t->color) << "the letters last, on top";
    UiRect ring = Bounds(outlined, 0, letters * 16), fill = Bounds(plain);
    // The ring must reach a full outline width beyond the plain letters, checked on the left and
    // at the top.
    EXPECT_NEAR(ring.min.x, fill.min.x - 4.0f, 0.01f);
    EXPECT_NEAR(ring.max.y, fill.max.y + 4.0f, 0.01f);

    t->outline = false;
    t->shadow = true;
    // Y points up, so this moves the copy five units right and six down. With the outline off
    // there are two sets of vertices, the shadow first.
    t->shadowOffset = Vec2(5, -6);
    UiDrawList shadowed = Drawn();
    ASSERT_EQ(shadowed.Vertices().size(), letters * 2);
    UiRect shadow = Bounds(shadowed, 0, letters);
    EXPECT_NEAR(shadow.min.x, fill.min.x + 5.0f, 0.01f);
    EXPECT_NEAR(shadow.min.y, fill.min.y - 6.0f, 0.01f);
    EXPECT_EQ(shadowed.Vertices()[0].color.w, t->shadowColor.w);

    t->color.w = 0.5f;  // fading text fades its shadow with it
    EXPECT_FLOAT_EQ(Drawn().Vertices()[0].color.w, t->shadowColor.w * 0.5f);
}

// The rect covers x 560 to 1360 and y 340 to 740. Column 0, 1, 2 means left, centre, right and row
// 0, 1, 2 means top, middle, bottom.
TEST_F(TextDraw, AlignmentPlacesTheBlockInEveryCorner) {
    Text* t = Label({800, 400}, "Hi\nthere", 50.0f);
    struct Case {
        TextAnchor a;
        int column, row;
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                   Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::UpperCenter, 1, 0},
                   Case{TextAnchor::MiddleLeft, 0, 1}}) {
        // Each case checks only the edge or centre its anchor fixes. The tolerances leave room for
        // the gap between the ink and the line box, which is larger vertically than at the sides.
        t->alignment = c.a;
        UiRect b = Bounds(Drawn());
        if (c.column == 0) {
            EXPECT_NEAR(b.min.x, 560.0f, 6.0f);
        } else if (c.column == 1) {
            EXPECT_NEAR(b.Center().x, 960.0f, 6.0f);
        } else {
            EXPECT_NEAR(b.max.x, 1360.0f, 6.0f);
        }
        if (c.row == 0) {
            EXPECT_LE(b.max.y, 740.0f + 0.5f);
            EXPECT_GT(b.max.y, 700.0f);
        } else if (c.row == 1) {
            EXPECT_NEAR(b.Center().y, 540.0f, 15.0f);
        } else {
            EXPECT_GE(b.min.y, 340.0f - 0.5f);
            EXPECT_LT(b.min.y, 380.0f);
        }
    }
}
}  // namespace
