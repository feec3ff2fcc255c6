/*
 * Converts between enum values and their names through a list in enumerator order, so an enum must
 * count up from 0 without gaps.
 */
#pragma once
// Enum fields of the canvas's components, read by name (as written in scene
// files) or by number.
#include <array>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

namespace ui {
template <class E, std::size_t N>
E ReadEnum(const Json& j, const std::array<const char*, N>& names, const char* what) {
    if (j.is_number_integer()) {
        int v = reflect::As<int>(j);
        // A number outside the list falls through to the same error as an unknown name.
        if (v >= 0 && v < static_cast<int>(N)) return static_cast<E>(v);
    } else if (j.is_string()) {
        for (std::size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    }
    throw LoadError(std::string("unknown ") + what + " " + DescribeJson(j));
}

template <class E, std::size_t N>
Json EnumName(E value, const std::array<const char*, N>& names) {
    // The value is used as an index unchecked, so it must be below N.
    return Json(names[static_cast<std::size_t>(value)]);
}

// Three per row, top to bottom; AlignmentFraction in LayoutGroup.cpp depends on this order.
inline constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace ui
