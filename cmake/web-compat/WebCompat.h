// Included before every source of the web build (cmake/WebDependencies.cmake).
// Its C++ library (libc++ 13) lacks a few C++20/C++17 pieces the game uses;
// they are given here under their standard names, only where the library
// does not have them, so the sources stay as they are for every build.
#pragma once
#ifdef __cplusplus
#include <version>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_bit_cast)
#include <cstring>
#include <type_traits>
namespace std {
template <class To, class From>
constexpr enable_if_t<sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>, To>
bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
// from_chars for floating point (the library reads whole numbers only), over
// strtod, which reads correctly rounded in the fixed "C" locale of the web.
// The standard's contract is kept: no leading blanks or '+', no hexadecimal
// in the general format, the parsed prefix reported, and on a value out of
// range result_out_of_range with `value` left as it was.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
namespace std {
namespace web_compat {
template <class T>
from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || isspace(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' ||
        (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')))
        return {first, errc::invalid_argument};
    string text(first, last);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    T v = is_same_v<T, float> ? strtof(text.c_str(), &end) : strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc()};
}
}  // namespace web_compat
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return web_compat::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return web_compat::FloatFromChars(first, last, value);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_atomic_shared_ptr)
// std::atomic<std::shared_ptr<T>> over the library's atomic shared_ptr
// functions (which guard each pointer with a lock of their own).
#include <atomic>
#include <memory>
namespace std {
template <class T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;
    static constexpr bool is_always_lock_free = false;

    constexpr atomic() noexcept = default;
    atomic(shared_ptr<T> desired) noexcept : m_Ptr(std::move(desired)) {}
    atomic(const atomic&) = delete;
    void operator=(const atomic&) = delete;

    bool is_lock_free() const noexcept { return false; }
    void store(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        atomic_store(&m_Ptr, std::move(desired));
    }
    shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept { return atomic_load(&m_Ptr); }
    operator shared_ptr<T>() const noexcept { return load(); }
    void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        return atomic_exchange(&m_Ptr, std::move(desired));
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                                 memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_strong(&m_Ptr, &expected, std::move(desired));
    }
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_weak(&m_Ptr, &expected, std::move(desired));
    }

private:
    shared_ptr<T> m_Ptr;
};
}  // namespace std
#endif
#endif
