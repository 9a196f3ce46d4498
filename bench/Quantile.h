#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Linear interpolation between the closest ranks; NaN for no values, so that a figure that was
// never measured cannot pass.
inline double quantile(std::vector<double> Values, double Fraction)
{
    if (Values.empty())
        return NAN;
    std::sort(Values.begin(), Values.end());
    const double Position = Fraction * static_cast<double>(Values.size() - 1);
    const auto Low = static_cast<std::size_t>(std::floor(Position));
    const auto High = static_cast<std::size_t>(std::ceil(Position));
    return Values[Low] + (Values[High] - Values[Low]) * (Position - static_cast<double>(Low));
}

inline double median(const std::vector<double> &Values)
{
    return quantile(Values, 0.5);
}
