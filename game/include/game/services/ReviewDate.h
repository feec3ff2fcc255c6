#pragma once
// A calendar day as the review prompt stores it: "YYYY-MM-DD" (the local
// date). Today's date comes from the clock unless a test sets it.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/RunLocal.h"

struct ReviewDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    std::string Text() const;
    // The day a text names; none unless it is a real date in the form above.
    static std::optional<ReviewDate> Parse(const std::string& text);
    static ReviewDate Today();
    // Replaces the clock for this run (tests); empty: the clock.
    static inline RunLocal<std::function<ReviewDate()>> m_Clock;
};
