// The number at the start of a field's text as a plain reader takes it, for the tests to hold
// the program's readers to: blanks skipped, the sign, digits, point and exponent gathered one
// character at a time and handed to std::from_chars; no number, or one beyond a double, is 0.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

inline double plainFieldNumber(std::string_view field) {
    const auto digit = [&field](std::size_t i) { return i < field.size() && field[i] >= '0' && field[i] <= '9'; };
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    std::string number;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        if (field[i] == '-') number += '-';
        ++i;
    }
    bool digits = false;
    for (; digit(i); ++i, digits = true) number += field[i];
    if (i < field.size() && field[i] == '.') {
        number += field[i++];
        for (; digit(i); ++i, digits = true) number += field[i];
    }
    if (!digits) return 0;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-')) ++j;
        if (digit(j)) {
            number += 'e';
            number.append(field.substr(i + 1, j - i - 1));
            for (; digit(j); ++j) number += field[j];
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error != std::errc() || !std::isfinite(value) ? 0 : value + 0.0;
}
