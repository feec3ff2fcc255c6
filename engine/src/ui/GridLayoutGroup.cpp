/*
 * Places children in a grid of equal cells and works out how large such a grid is. PreferredSize
 * and Arrange both ask CellCount for columns and rows, so measuring and placing agree when they
 * are given the same size. Arrange turns each child's index into a cell, mirrors it for the
 * starting corner and hands the rectangle to Put.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "UiEnum.h"

namespace {
// The order must be that of the enum: ReadEnum casts a name's position in the list straight to the
// enumerator.
constexpr std::array<const char*, 4> kCornerNames = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
constexpr std::array<const char*, 2> kAxisNames = {"Horizontal", "Vertical"};
constexpr std::array<const char*, 3> kConstraintNames = {"Flexible", "FixedColumnCount", "FixedRowCount"};

// Rounds up for positive a and b: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

HH_COMPONENT_DERIVED(GridLayoutGroup, LayoutGroup)
    .Field("cellSize", &GridLayoutGroup::cellSize)
    .Field("spacing", &GridLayoutGroup::spacing)
    .Property(
        "startCorner",
        [](GridLayoutGroup& g, const Json& j) {
            g.startCorner = ui::ReadEnum<GridLayoutGroup::Corner>(j, kCornerNames, "corner");
        },
        [](const GridLayoutGroup& g) { return ui::EnumName(g.startCorner, kCornerNames); })
    .Property(
        "startAxis",
        [](GridLayoutGroup& g, const Json& j) {
            g.startAxis = ui::ReadEnum<GridLayoutGroup::Axis>(j, kAxisNames, "axis");
        },
        [](const GridLayoutGroup& g) { return ui::EnumName(g.startAxis, kAxisNames); })
    .Property(
        "constraint",
        [](GridLayoutGroup& g, const Json& j) {
            g.constraint = ui::ReadEnum<GridLayoutGroup::Constraint>(j, kConstraintNames, "constraint");
        },
        [](const GridLayoutGroup& g) { return ui::EnumName(g.constraint, kConstraintNames); })
    .Property(
        "constraintCount",
        [](GridLayoutGroup& g, const Json& j) {
            int n = reflect::As<int>(j);
            if (n < 1) throw LoadError("constraintCount must be 1 or more, not " + DescribeJson(j));
            g.constraintCount = n;
        },
        [](const GridLayoutGroup& g) { return Json(g.constraintCount); });

glm::ivec2 GridLayoutGroup::CellCount(int n, Vec2 size) const {
    if (n <= 0) return glm::ivec2(0);
    // Clamped here as well as in the setter, since count becomes a divisor below.
    int count = std::max(constraintCount, 1);
    // How many cells fit across (or down) the padded area, at least one.
    auto fitting = [&](int axis) {
        float inner = size[axis] - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
        float step = cellSize[axis] + spacing[axis];
        // k cells need only k - 1 gaps, hence the extra spacing: 320 wide with cells of 100 and
        // gaps of 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from being rounded down to
        // one cell less. A step of zero or below cannot be divided by, so everything goes on one
        // line.
        int k = step > 0.0f ? static_cast<int>(std::floor((inner + spacing[axis] + 0.001f) / step)) : n;
        return std::max(k, 1);
    };
    int columns = 0, rows = 0;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = count;
            rows = CeilDiv(n, columns);
            break;
        case Constraint::FixedRowCount:
            rows = count;
            columns = CeilDiv(n, rows);
            break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal) {
                columns = fitting(0);
                rows = CeilDiv(n, columns);
            } else {
                rows = fitting(1);
                columns = CeilDiv(n, rows);
            }
            break;
    }
    // Never more cells along the filling direction than there are children.
    if (startAxis == Axis::Horizontal) {
        // Two children under a fixed count of 5 columns make a 2 by 1 grid, so alignment centres
        // the cells in use and not three empty ones.
        columns = std::min(columns, n);
        rows = CeilDiv(n, columns);
    } else {
        rows = std::min(rows, n);
        columns = CeilDiv(n, rows);
    }
    return glm::ivec2(columns, rows);
}

Vec2 GridLayoutGroup::PreferredSize(std::span<RectTransform* const> children, Vec2 size) const {
    glm::ivec2 cells = CellCount(static_cast<int>(children.size()), size);
    // With no children the cell count is 0, and the clamp keeps the gap count from becoming -1;
    // only the padding is left.
    Vec2 block = Vec2(cells) * cellSize + Vec2(glm::max(cells - 1, glm::ivec2(0))) * spacing;
    return block + Vec2(padding.Horizontal(), padding.Vertical());
}

void GridLayoutGroup::Arrange(const UiRect& rect, std::span<RectTransform* const> children) const {
    int n = static_cast<int>(children.size());
    // CellCount gives 0 by 0 here, and the loop's arithmetic divides by those counts.
    if (n == 0) return;
    glm::ivec2 cells = CellCount(n, rect.Size());
    Vec2 inner = rect.Size() - Vec2(padding.Horizontal(), padding.Vertical());
    Vec2 block = Vec2(cells) * cellSize + Vec2(cells - 1) * spacing;
    Vec2 start = AlignedOffset(inner, block) + Vec2(padding.left, padding.top);
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // In a grid of 3 columns and 2 rows, child 4 lands in column 1, row 1 when filling along
        // rows, and in column 2, row 0 when filling down columns.
        int column = startAxis == Axis::Horizontal ? i % cells.x : i / cells.y;
        int row = startAxis == Axis::Horizontal ? i / cells.x : i % cells.y;
        // Mirrored within the whole grid, so a short last row starts at the right edge too: column
        // 0 of 3 becomes 2.
        if (fromRight) column = cells.x - 1 - column;
        if (fromBottom) row = cells.y - 1 - row;
        Put(*children[static_cast<std::size_t>(i)],
            start + Vec2(static_cast<float>(column), static_cast<float>(row)) * (cellSize + spacing),
            cellSize);
    }
}
