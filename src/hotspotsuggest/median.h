// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace saboq::suggest {

// The upper median: the middle value of an odd count, the higher of the middle two of an even count
// (what sorting and taking the value at size / 2 gives). A count of none gives the type's zero.
template <typename Values> typename Values::value_type upperMedian(Values values)
{
    if (values.empty())
        return {};
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The upper median of the ink areas of blobs, groups or rows.
template <typename Things> int medianArea(const Things& things)
{
    std::vector<int> areas;
    areas.reserve(std::size_t(things.size()));
    for (const auto& thing : things)
        areas.push_back(thing.area);
    return upperMedian(std::move(areas));
}

} // namespace saboq::suggest
