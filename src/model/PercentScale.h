#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace percentscale
{
// Device value 0..127 to the percent every view shows: v * 100 / 127, rounded half up.
inline std::array<double, 128> deviceToPercentTable()
{
    std::array<double, 128> table {};
    for (int v = 0; v < 128; ++v)
        table[(std::size_t) v] = std::floor (v * 100.0 / 127.0 + 0.5);
    return table;
}
} // namespace percentscale
