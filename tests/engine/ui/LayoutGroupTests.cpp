// Layout groups: where rows, columns and grids put their children.
#include "UiTestKit.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"

namespace {
// Each child's rect relative to the group's top left corner, y down, as
// (x, y, width, height).
std::vector<Vec4> Placed(GameObject* group) {
    UiRect g = group->GetComponent<RectTransform>()->GetRect();
    std::vector<Vec4> out;
    for (Transform* t : group->transform.children()) {
        // Inactive children are left out, so an index into the result counts active children only
        // and can differ from the sibling index.
        if (!t->gameObject()->activeInHierarchy()) continue;
        UiRect r = t->gameObject()->GetComponent<RectTransform>()->GetRect();
        // Rects have y up, so the distance down is taken between the top edges: a group top at 740
        // and a child top at 630 give y = 110.
        out.emplace_back(r.min.x - g.min.x, g.max.y - r.max.y, r.Size().x, r.Size().y);
    }
    return out;
}

// One grid set-up with the layout it must give. The cases fill the fields by position, so a field
// added or moved here has to be added or moved in every case below.
struct GridCase {
    const char* what;
    Vec2 groupSize;
    int children;
    // The step from one cell to the next is cell plus spacing, with no spacing after the last:
    // four columns of 100 with 20 between them need 460, not 480.
    Vec2 cell, spacing;
    // Given as left, right, top, bottom. {30, 30, 15, 0} leaves 440 of a 500 wide group: three
    // columns need 340 and fit, four need 460 and do not, and the first cell starts at (30, 15).
    RectOffset padding;
    // Flexible takes as many columns as the width holds, and at least one. In a 500 wide group
    // four columns need 460 and five need 580, so there are four. A fixed count holds even when
    // the cells overflow: three columns of 100 stay three in a group 200 wide.
    GridLayoutGroup::Constraint constraint;
    // The number of columns or rows for the fixed constraints; the Flexible cases pass 0.
    int count;
    // The corner of the block where the first child goes. It sets the filling order and not where
    // the block lies: from the lower right, three cells in a 300 x 200 group run x = 200, 100, 0,
    // while the UpperLeft alignment keeps them at y = 0.
    GridLayoutGroup::Corner corner;
    // The direction filled first. With two fixed rows and steps of 110, the second child lands at
    // (0, 110) for Vertical and at (110, 0) for Horizontal.
    GridLayoutGroup::Axis axis;
    // Places the whole block of cells in the room left over. Three cells of 100 with 25 between
    // them are 350 wide, so in a 500 x 400 group the centred block starts at ((500 - 350) / 2,
    // (400 - 100) / 2) = (75, 150).
    TextAnchor alignment;
    glm::ivec2 cells;                  // columns and rows
    std::vector<Vec2> expectTopLefts;  // of the first children, in order
};

// UiTest brings the canvas helpers and WithParamInterface brings GetParam, so each GridCase runs
// as a test of its own with a fresh fixture.
class GridLayout : public UiTest, public ::testing::WithParamInterface<GridCase> {};

// Builds the group from the case, lets a draw bring the layout up to date, then compares both the
// computed cell count and the rects the children really got.
TEST_P(GridLayout, PlacesChildrenInCells) {
    const GridCase& c = GetParam();
    GameObject* go = Element("Grid", nullptr, {960, 540}, c.groupSize, false);
    auto* grid = go->AddComponent<GridLayoutGroup>();
    grid->cellSize = c.cell;
    grid->spacing = c.spacing;
    grid->padding = c.padding;
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->childAlignment = c.alignment;
    for (int i = 0; i < c.children; ++i) {
        // The children start at 7 x 7, a size no case uses for its cells, so the width and height
        // checks below pass only if the grid resized them.
        GameObject* child = Child("Cell" + std::to_string(i), go, {0, 0}, {7, 7});
        Rt(child)->pivot = Vec2(0.25f, 0.75f);  // any pivot: cells are cells
    }
    Drawn();
    // The full group size is passed, padding included. The padded case still expects three
    // columns, so CellCount has to take the padding off itself.
    EXPECT_EQ(grid->CellCount(c.children, c.groupSize), c.cells) << c.what;
    std::vector<Vec4> placed = Placed(go);
    // The loop below indexes placed by the expected positions, so a short result has to end the
    // test here. For the same reason a case may not list more positions than it has children.
    ASSERT_EQ(placed.size(), static_cast<std::size_t>(c.children));
    // Only the listed children are compared. A case may stop once the pattern is plain, as the one
    // with seven children and four positions does.
    for (std::size_t i = 0; i < c.expectTopLefts.size(); ++i) {
        EXPECT_NEAR(placed[i].x, c.expectTopLefts[i].x, 1e-3f) << c.what << ", child " << i;
        EXPECT_NEAR(placed[i].y, c.expectTopLefts[i].y, 1e-3f) << c.what << ", child " << i;
        EXPECT_NEAR(placed[i].z, c.cell.x, 1e-3f) << c.what;
        EXPECT_NEAR(placed[i].w, c.cell.y, 1e-3f) << c.what;
    }
}

using C = GridLayoutGroup::Constraint;
using K = GridLayoutGroup::Corner;
using A = GridLayoutGroup::Axis;
// In the first case five children over four columns need two rows, and the fifth starts at (0, 100
// + 10). With two fixed rows, five children need three columns, whichever axis is filled first.
// Two children under a fixed count of five columns report {2, 1}: columns that would stay empty
// are not counted, which matters when the block is aligned.
INSTANTIATE_TEST_SUITE_P(Cases, GridLayout,
                         ::testing::Values(GridCase{"columns follow the width",
                                                    {500, 400},
                                                    5,
                                                    {100, 100},
                                                    {20, 10},
                                                    {},
                                                    C::Flexible,
                                                    0,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {4, 2},
                                                    {{0, 0}, {120, 0}, {240, 0}, {360, 0}, {0, 110}}},
                                           GridCase{"padding narrows the rows",
                                                    {500, 400},
                                                    5,
                                                    {100, 100},
                                                    {20, 10},
                                                    {30, 30, 15, 0},
                                                    C::Flexible,
                                                    0,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {3, 2},
                                                    {{30, 15}, {150, 15}, {270, 15}, {30, 125}}},
                                           GridCase{"fixed three columns, whatever the width",
                                                    {200, 400},
                                                    7,
                                                    {100, 50},
                                                    {0, 0},
                                                    {},
                                                    C::FixedColumnCount,
                                                    3,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {3, 3},
                                                    {{0, 0}, {100, 0}, {200, 0}, {0, 50}}},
                                           GridCase{"fixed two rows fill column by column",
                                                    {600, 300},
                                                    5,
                                                    {100, 100},
                                                    {10, 10},
                                                    {},
                                                    C::FixedRowCount,
                                                    2,
                                                    K::UpperLeft,
                                                    A::Vertical,
                                                    TextAnchor::UpperLeft,
                                                    {3, 2},
                                                    {{0, 0}, {0, 110}, {110, 0}, {110, 110}}},
                                           GridCase{"fixed two rows filled row by row",
                                                    {600, 300},
                                                    5,
                                                    {100, 100},
                                                    {10, 10},
                                                    {},
                                                    C::FixedRowCount,
                                                    2,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {3, 2},
                                                    {{0, 0}, {110, 0}, {220, 0}, {0, 110}}},
                                           GridCase{"fewer children than columns: one short row",
                                                    {1000, 300},
                                                    2,
                                                    {100, 100},
                                                    {0, 0},
                                                    {},
                                                    C::FixedColumnCount,
                                                    5,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {2, 1},
                                                    {{0, 0}, {100, 0}}},
                                           GridCase{"centred block",
                                                    {500, 400},
                                                    3,
                                                    {100, 100},
                                                    {25, 0},
                                                    {},
                                                    C::FixedColumnCount,
                                                    3,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::MiddleCenter,
                                                    {3, 1},
                                                    {{75, 150}, {200, 150}, {325, 150}}},
                                           GridCase{"from the lower right",
                                                    {300, 200},
                                                    3,
                                                    {100, 100},
                                                    {0, 0},
                                                    {},
                                                    C::FixedColumnCount,
                                                    3,
                                                    K::LowerRight,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {3, 1},
                                                    {{200, 0}, {100, 0}, {0, 0}}},
                                           GridCase{"a cell wider than the group still gets one column",
                                                    {50, 400},
                                                    2,
                                                    {100, 100},
                                                    {0, 0},
                                                    {},
                                                    C::Flexible,
                                                    0,
                                                    K::UpperLeft,
                                                    A::Horizontal,
                                                    TextAnchor::UpperLeft,
                                                    {1, 2},
                                                    {{0, 0}, {0, 100}}}));

// One row or column with the rects expected of it. As with GridCase, the values are matched to the
// fields by position.
struct RowCase {
    const char* what;
    bool vertical;
    Vec2 groupSize;
    // The sizes the children are created with. They survive along each direction the group does
    // not control.
    std::vector<Vec2> childSizes;
    float spacing;
    RectOffset padding;
    // Along the row the children move as one block, across it each is aligned by itself. Centred
    // in 600 x 200, the block of 100 + 10 + 200 = 310 starts at x = 145, while the heights 50 and
    // 80 give y = 75 and y = 60.
    TextAnchor alignment;
    // A controlled size along the row is an equal share of what padding and spacing leave: (620 -
    // 10 - 10 - 20) / 2 = 290 for each of two children. Across the row it is the whole inner size:
    // 200 - 5 - 15 = 180.
    bool controlWidth, controlHeight;
    // One entry for each child in childSizes. The hidden child the test adds has none.
    std::vector<Vec4> expect;  // x, y, w, h from the top left
};
class RowLayout : public UiTest, public ::testing::WithParamInterface<RowCase> {};

// Rows and columns share this test, because everything the case sets belongs to their common base
// class. Only the component that is added differs.
TEST_P(RowLayout, PlacesChildrenInARowOrColumn) {
    const RowCase& c = GetParam();
    GameObject* go = Element("Row", nullptr, {960, 540}, c.groupSize, false);
    // The two branches give pointers to sibling classes, which have no common type for the
    // conditional operator, so one of them is cast to the base.
    HorizontalOrVerticalLayoutGroup* g =
        c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(go->AddComponent<VerticalLayoutGroup>())
                   : go->AddComponent<HorizontalLayoutGroup>();
    g->spacing = c.spacing;
    g->padding = c.padding;
    g->childAlignment = c.alignment;
    g->childControlWidth = c.controlWidth;
    g->childControlHeight = c.controlHeight;
    for (std::size_t i = 0; i < c.childSizes.size(); ++i)
        Child("C" + std::to_string(i), go, {0, 0}, c.childSizes[i]);
    // At 999 x 999 it is larger than any group here, so counting it would visibly shift the
    // centred and bottom aligned cases and shrink the shared widths.
    GameObject* hidden = Child("Hidden", go, {0, 0}, {999, 999});
    hidden->SetActive(false);  // inactive children take no room
    Drawn();
    std::vector<Vec4> placed = Placed(go);
    // Placed skips the hidden child, so the sizes match only if the case lists each visible one.
    // The loop below relies on that when it indexes both lists.
    ASSERT_EQ(placed.size(), c.expect.size()) << c.what;
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(placed[i][k], c.expect[i][k], 1e-3f) << c.what << ", child " << i;
}

// The column at the bottom right has padding 20 on the right and 30 below. Its block is 50 + 10 +
// 80 = 140 high, so it starts at 500 - 30 - 140 = 330, and the second child follows at 330 + 50 +
// 10 = 390. The right edges meet at 280, which gives x = 180 for the child 100 wide and x = 80 for
// the one 200 wide. In the last case only the width is controlled: both children become 300 wide
// and keep their heights of 50 and 80.
INSTANTIATE_TEST_SUITE_P(Cases, RowLayout,
                         ::testing::Values(RowCase{"a row keeps the children's sizes",
                                                   false,
                                                   {600, 200},
                                                   {{100, 50}, {200, 80}},
                                                   10,
                                                   {},
                                                   TextAnchor::UpperLeft,
                                                   false,
                                                   false,
                                                   {{0, 0, 100, 50}, {110, 0, 200, 80}}},
                                           RowCase{"a row centred both ways",
                                                   false,
                                                   {600, 200},
                                                   {{100, 50}, {200, 80}},
                                                   10,
                                                   {},
                                                   TextAnchor::MiddleCenter,
                                                   false,
                                                   false,
                                                   {{145, 75, 100, 50}, {255, 60, 200, 80}}},
                                           RowCase{"controlled sizes share the width and fill the height",
                                                   false,
                                                   {620, 200},
                                                   {{100, 50}, {200, 80}},
                                                   20,
                                                   {10, 10, 5, 15},
                                                   TextAnchor::UpperLeft,
                                                   true,
                                                   true,
                                                   {{10, 5, 290, 180}, {320, 5, 290, 180}}},
                                           RowCase{"a column from the bottom right",
                                                   true,
                                                   {300, 500},
                                                   {{100, 50}, {200, 80}},
                                                   10,
                                                   {0, 20, 0, 30},
                                                   TextAnchor::LowerRight,
                                                   false,
                                                   false,
                                                   {{180, 330, 100, 50}, {80, 390, 200, 80}}},
                                           RowCase{"a column whose children fill its width",
                                                   true,
                                                   {300, 500},
                                                   {{100, 50}, {200, 80}},
                                                   0,
                                                   {},
                                                   TextAnchor::UpperCenter,
                                                   true,
                                                   false,
                                                   {{0, 0, 300, 50}, {0, 50, 300, 80}}}));

TEST_F(UiTest, AGroupCanFitItsOwnRectToItsChildren) {
    GameObject* go = Element("Strip", nullptr, {100, 100}, {10, 10}, false);
    // With the pivot in the lower left corner, fitting may only push the right and top edges out.
    // The check that min is still (100, 100) depends on it.
    Rt(go)->pivot = Vec2(0.0f);
    auto* row = go->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->padding = RectOffset{5, 5, 5, 5};
    row->fitWidth = row->fitHeight = true;
    for (int i = 0; i < 3; ++i) Child("C" + std::to_string(i), go, {0, 0}, {100, 60});
    Drawn();
    // Along the row both paddings, three children and two gaps add up to 330. Across it the
    // tallest child plus padding counts: 60 + 5 + 5 = 70.
    EXPECT_EQ(Rt(go)->Size(), Vec2(5 + 100 * 3 + 20 + 5, 70));
    EXPECT_EQ(Rt(go)->GetRect().min, Vec2(100, 100)) << "it grows from its pivot";

    auto* grid = Element("Grid", nullptr, {960, 540}, {330, 10}, false)->AddComponent<GridLayoutGroup>();
    grid->cellSize = Vec2(100, 50);
    grid->spacing = Vec2(10, 20);
    // Only the height is fitted. The width of 330 stays as given and decides the columns: three
    // need 320, four would need 430.
    grid->fitHeight = true;
    for (int i = 0; i < 7; ++i) Child("G" + std::to_string(i), grid->gameObject(), {0, 0}, {1, 1});
    Drawn();
    // Seven children in three columns take three rows, the last holding one child, so the height
    // is 3 * 50 + 2 * 20 = 190.
    EXPECT_EQ(Rt(grid->gameObject())->Size(), Vec2(330, 50 * 3 + 20 * 2)) << "three columns fit: three rows";
}

// An outer row fits its width to two pages, and each page is a grid of its own. The test checks
// the nested result, then hides a cell and checks that the next layout closes the gap.
TEST_F(UiTest, LayoutsFollowChangesAndNestInsideEachOther) {
    GameObject* pages = Element("Pages", nullptr, {960, 540}, {10, 300}, false);
    auto* strip = pages->AddComponent<HorizontalLayoutGroup>();
    strip->fitWidth = true;
    std::vector<GameObject*> cells;
    for (int p = 0; p < 2; ++p) {
        GameObject* page = Child("Page" + std::to_string(p), pages, {0, 0}, {400, 300}, false);
        auto* grid = page->AddComponent<GridLayoutGroup>();
        grid->cellSize = Vec2(100);
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 4;
        // Cells of both pages go into one list, four to a page, so cells[4] is the first cell of
        // the second page.
        for (int i = 0; i < 4; ++i) cells.push_back(Child("L" + std::to_string(i), page, {0, 0}, {1, 1}));
    }
    Drawn();
    EXPECT_EQ(Rt(pages)->Size().x, 800.0f);
    // The first cells are one page width apart only if the inner grids follow the pages to where
    // the outer row puts them. firstPageLeft is also the base for the check after a cell is
    // hidden.
    float firstPageLeft = Rt(cells[0])->GetRect().min.x, secondPageLeft = Rt(cells[4])->GetRect().min.x;
    EXPECT_EQ(secondPageLeft - firstPageLeft, 400.0f);
    // cells[2] was in the third column, 200 from the left. With cells[1] inactive it takes the
    // second, at 100, once Drawn has run the layout again.
    cells[1]->SetActive(false);
    Drawn();
    EXPECT_EQ(Rt(cells[2])->GetRect().min.x - firstPageLeft, 100.0f) << "the next one moves up into the gap";
}
}  // namespace

namespace {
// A component type, one of its fields and a JSON text the field must refuse. The names are looked
// up while the test runs, so renaming a type or field shows up as a failed assertion here and not
// as a compile error.
struct BadField {
    const char* type;
    const char* field;
    const char* json;
};
class BadWidgetField : public UiTest, public ::testing::WithParamInterface<BadField> {};

// A broken value in a scene file is refused with an error, never read as
// something else.
TEST_P(BadWidgetField, IsRefused) {
    const BadField& c = GetParam();
    // The type and the field have to be found first, so that a misspelt name is reported as such
    // and cannot pass for a refused value.
    const TypeInfo* type = ComponentRegistry::Find(c.type);
    ASSERT_NE(type, nullptr) << c.type;
    const FieldInfo* field = type->FindField(c.field);
    ASSERT_NE(field, nullptr) << c.field;
    GameObject* go = Element("Widget", nullptr, {0, 0}, {10, 10});
    // The component is created by its registered name, as the case holds only text. The field is
    // then read into this real instance.
    Component* component = go->AddComponent(std::string(c.type));
    ASSERT_NE(component, nullptr);
    LoadContext context;
    // Passes only on a LoadError; no exception, or one of another type, fails the test. The texts
    // in the cases should be well-formed JSON, so that the refusal comes from the field's reader
    // and not from the parser.
    EXPECT_THROW(field->read(*component, Json::parse(c.json), context), LoadError)
        << c.type << "." << c.field;
}

// The values are wrong in different ways: a count or scale that is zero or negative, a fraction
// where a whole number is needed, an enum name or number that does not exist, and padding with too
// few entries or an unknown key. String values carry their own escaped quotes, because the text is
// parsed as JSON.
INSTANTIATE_TEST_SUITE_P(Cases, BadWidgetField,
                         ::testing::Values(BadField{"GridLayoutGroup", "constraintCount", "0"},
                                           BadField{"GridLayoutGroup", "constraintCount", "2.5"},
                                           BadField{"GridLayoutGroup", "constraint", "\"Sideways\""},
                                           BadField{"GridLayoutGroup", "startCorner", "7"},
                                           BadField{"HorizontalLayoutGroup", "padding", "[1, 2, 3]"},
                                           BadField{"VerticalLayoutGroup", "padding", "{\"middle\": 4}"},
                                           BadField{"VerticalLayoutGroup", "padding", "[1, 2, 3, 4.5]"},
                                           BadField{"VerticalLayoutGroup", "childAlignment", "\"Centre\""},
                                           BadField{"Image", "imageType", "\"Tiled\""},
                                           BadField{"Image", "pixelsPerUnit", "0"},
                                           BadField{"Image", "pixelsPerUnit", "-2"},
                                           BadField{"Text", "alignment", "12"}));
}  // namespace
