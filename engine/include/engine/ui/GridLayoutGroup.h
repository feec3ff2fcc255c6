#pragma once
// Children in cells of one size, filled row by row (or column by column)
// from a start corner. The number of columns follows the width unless a
// fixed count of columns or of rows is given.
#include "engine/ui/LayoutGroup.h"

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal = 0, Vertical };
    enum class Constraint { Flexible = 0, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows used for n children in a group of `size`.
    glm::ivec2 CellCount(int n, Vec2 size) const;
    Vec2 PreferredSize(std::span<RectTransform* const> children, Vec2 size) const override;
    void Arrange(const UiRect& rect, std::span<RectTransform* const> children) const override;
};
