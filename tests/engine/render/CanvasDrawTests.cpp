/*
 * Checks the geometry that the UI drawing code builds, with no renderer involved. UiDrawList turns
 * quads and radial fills into a flat list of triangles plus commands, where a command covers a run
 * of vertices with one texture. Font writes its glyphs into the same kind of list, so the text
 * tests read vertices as well. Positions have y growing upwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/UiDrawList.h"

namespace {
// Sums half the absolute cross product of each triangle, so winding does not matter, but
// overlapping triangles would count twice.
float Area(const UiDrawList& list) {
    float area = 0.0f;
    const auto& v = list.Vertices();
    // Written as i + 2 < size because size() is unsigned, and size() - 2 would wrap on an empty
    // list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(UiDrawList, QuadsOfOneTextureShareACommandInOrder) {
    UiDrawList list;
    list.AddQuad("", {0, 0}, {10, 10}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddQuad("", {20, 0}, {30, 10}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddQuad("a.png", {0, 0}, {5, 5}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddQuad("", {0, 0}, {5, 5}, {0, 0}, {1, 1}, Color(1.0f));
    // A quad is 6 vertices, so the first two merge into 12 and "a.png" takes 12 to 17. The last
    // quad has the first one's texture but starts its own command at 18, since merging them would
    // draw it before "a.png".
    ASSERT_EQ(list.Commands().size(), 3u);
    EXPECT_EQ(list.Commands()[0].count, 12u);
    EXPECT_EQ(list.Commands()[1].texture, "a.png");
    EXPECT_EQ(list.Commands()[2].first, 18u);
}

TEST(UiDrawList, EmptyOrInvisibleQuadsAddNothing) {
    UiDrawList list;
    // The four calls are a rect of no width, one whose second corner lies below the first, one
    // with alpha 0 and a radial fill of 0.
    list.AddQuad("", {0, 0}, {0, 10}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddQuad("", {5, 5}, {0, 0}, {0, 0}, {1, 1}, Color(1.0f));
    list.AddQuad("", {0, 0}, {10, 10}, {0, 0}, {1, 1}, Color(1.0f, 1.0f, 1.0f, 0.0f));
    list.AddRadial("", {0, 0}, {10, 10}, {0, 0}, {1, 1}, Color(1.0f), 0.0f);
    EXPECT_TRUE(list.Empty());
}

struct RadialCase {
    float amount;
    bool clockwise;
};
class RadialFill : public ::testing::TestWithParam<RadialCase> {};

TEST_P(RadialFill, CoversTheShareOfTheRectStartingAtTheTop) {
    UiDrawList list;
    const float w = 200.0f, h = 100.0f;
    list.AddRadial("", {0, 0}, {w, h}, {0, 0}, {1, 1}, Color(1.0f), GetParam().amount, GetParam().clockwise);
    // Equal angles do not cover equal areas of a non-square rect, except in
    // whole quarters and halves, so the table sticks to those where exact.
    float a = std::min(GetParam().amount, 1.0f);
    // 0.25 * 4 leaves no remainder, so that area is checked as 0.25 * 200 * 100 = 5000, while 0.1
    // * 4 = 0.4 is passed over. The amount 1.7 counts as 1, the full rect.
    bool exact = std::fmod(a * 4.0f, 1.0f) < 1e-6f;
    if (exact) {
        EXPECT_NEAR(Area(list), a * w * h, 0.5f);
    }
    if (a <= 0.25f) {
        // The first quarter is the top-right (clockwise) or top-left quadrant.
        for (const UiVertex& v : list.Vertices()) {
            EXPECT_GE(v.position.y, h * 0.5f - 1e-3f);
            if (GetParam().clockwise)
                EXPECT_GE(v.position.x, w * 0.5f - 1e-3f);
            else
                EXPECT_LE(v.position.x, w * 0.5f + 1e-3f);
        }
    }
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_NEAR(v.uv.x, v.position.x / w, 1e-4f) << "uvs follow the rect";
        EXPECT_NEAR(v.uv.y, v.position.y / h, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Amounts, RadialFill,
                         ::testing::Values(RadialCase{0.25f, true}, RadialCase{0.25f, false},
                                           RadialCase{0.1f, true}, RadialCase{0.5f, true},
                                           RadialCase{0.75f, false}, RadialCase{1.0f, true},
                                           RadialCase{1.7f, true}));

TEST(Font, LaysOutTextAtTheAskedSize) {
    Font* font = Font::Get();
    ASSERT_NE(font, nullptr) << "DejaVu Sans is installed with the build dependencies";
    float w24 = font->MeasureWidth("Hat Heist", 24.0f), w48 = font->MeasureWidth("Hat Heist", 48.0f);
    EXPECT_GT(w24, 24.0f);
    EXPECT_NEAR(w48, 2.0f * w24, 0.01f);
    // Text of several lines is as wide as its widest line.
    EXPECT_NEAR(font->MeasureWidth("ab\nabcd", 30.0f), font->MeasureWidth("abcd", 30.0f), 1e-4f);
    EXPECT_FLOAT_EQ(font->MeasureWidth("", 30.0f), 0.0f);

    UiDrawList list;
    font->AddLine(list, "Hi", Vec2(100.0f, 50.0f), 40.0f, Color(1.0f));
    ASSERT_EQ(list.Vertices().size(), 12u);
    float top = -1e9f, bottom = 1e9f, left = 1e9f;
    for (const UiVertex& v : list.Vertices()) {
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        left = std::min(left, v.position.x);
    }
    EXPECT_GT(top, 50.0f + 20.0f) << "capitals rise well above the baseline";
    EXPECT_GE(bottom, 50.0f - 2.0f) << "'H' and 'i' sit on the baseline";
    EXPECT_NEAR(left, 100.0f, 6.0f);
}

TEST(Font, BrokenUtf8AndUnknownCharactersStillDraw) {
    Font* font = Font::Get();
    ASSERT_NE(font, nullptr);
    UiDrawList list;
    // \xc3 opens a two-byte character but \xe2 cannot continue it, so it counts as bad on its own
    // and the euro's three bytes are still read whole. With the "a" that makes 4 quads.
    font->AddLine(list, std::string("a\xff\xc3", 3) + "\xe2\x82\xac", Vec2(0.0f), 20.0f, Color(1.0f));
    EXPECT_EQ(list.Vertices().size(), 4u * 6u) << "each bad byte and the euro sign show as '?'";
}

TEST(Font, MissingFileIsReportedAndDrawsInDejaVu) {
    LogCapture log;
    // Equal pointers show that the fallback is the default font object itself and not a second
    // copy.
    EXPECT_EQ(Font::Get("/nonexistent/font.ttf"), Font::Get());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Font could not be read: /nonexistent/font.ttf"));
}
}  // namespace
