/*
 * Turns calendar days into "YYYY-MM-DD" text and back, and tells today's date from a replaceable
 * clock or the local time.
 */
#include "game/services/ReviewDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string ReviewDate::Text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<ReviewDate> ReviewDate::Parse(const std::string& text) {
    // The length is checked first, so the fixed positions used below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits only: this turns away signs and blanks, as in "2024- 1-05", and means std::stoi has a
    // number to read.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    ReviewDate d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    std::chrono::year_month_day ymd{std::chrono::year(d.year),
                                    std::chrono::month(static_cast<unsigned>(d.month)),
                                    std::chrono::day(static_cast<unsigned>(d.day))};
    // Checks the day against the calendar: 2024-02-29 passes, 2023-02-29 does not.
    if (!ymd.ok()) return std::nullopt;
    return d;
}

ReviewDate ReviewDate::Today() {
    if (const auto& clock = m_Clock.Get()) return clock();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return ReviewDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}
