/*
 * Supplies std::to_chars and std::from_chars for float and double on top of the C library. Writing
 * tries one more significant digit at a time until the text reads back to the same value, then
 * picks plain or scientific notation by length. Reading copies the range into a terminated string
 * for strtof or strtod and translates the end pointer and errno into the standard's result.
 */
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A float has to be read back as a float: "0.1" read as a double differs from 0.1f widened to
// double, and the search would ask for needless digits.
template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

// The shortest digits that read back to `value`, in the shorter of the two styles.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
    char out[64];
    if (std::isnan(value)) std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
    else if (std::isinf(value)) std::snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
    else if (value == 0) std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0");
    else {
        char sci[64];
        int digits = 1;
        // Stops one short of max_digits10 (9 for float, 17 for double), which is known to be
        // enough and is used untested when nothing shorter fits.
        for (; digits < std::numeric_limits<T>::max_digits10; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (ReadBack<T>(sci) == value) break;
        }
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        // Drop the trailing zeros of the mantissa: they are not among the shortest digits.
        std::string s = sci;
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e), exponent = s.substr(e);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
        }
        // Keeps the exponent as printf writes it, sign and at least two digits: 1500 gives
        // "1.5e+03".
        const std::string scientific = mantissa + exponent;
        // The same digits written out in full.
        const int power = std::atoi(exponent.c_str() + 1);
        // Collects the digits without point or sign; the sign is put back on the fixed form below.
        std::string bare;
        for (char c : mantissa)
            if (c >= '0' && c <= '9') bare += c;
        std::string fixed;
        if (power >= 0) {
            // With power 3, "15" is padded to "1500"; with power 1, "125" is split into "12.5".
            if (static_cast<int>(bare.size()) <= power + 1) fixed = bare + std::string(static_cast<size_t>(power + 1) - bare.size(), '0');
            else fixed = bare.substr(0, static_cast<size_t>(power + 1)) + "." + bare.substr(static_cast<size_t>(power + 1));
        } else {
            // Power -2 needs one zero after the point: 0.05 has the digit "5" and becomes "0.05".
            fixed = "0." + std::string(static_cast<size_t>(-power - 1), '0') + bare;
        }
        if (value < 0) fixed = "-" + fixed;
        // A tie goes to the fixed form: 0.001 beats "1e-03" at five characters each, while 100000
        // becomes "1e+05". The shorter one also fits in out, however long the fixed form gets.
        const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
        std::snprintf(out, sizeof out, "%s", chosen.c_str());
    }
    const size_t n = std::strlen(out);
    // No terminating null is counted or written, and a buffer that is too small is left untouched.
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, out, n);
    return {first + n, std::errc()};
}

// No leading white space or plus sign, as the standard's from_chars.
template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first))) return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    // strtof and strtod set errno on a range error but do not clear it on success.
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end)) : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // value keeps its old content, yet the pointer goes past the number, as for "1e999".
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

namespace std {

to_chars_result to_chars(char* first, char* last, float value) { return Shortest(first, last, value); }
to_chars_result to_chars(char* first, char* last, double value) { return Shortest(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, float& value) { return Parse(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, double& value) { return Parse(first, last, value); }

}  // namespace std
