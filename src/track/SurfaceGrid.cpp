// A tile surface's heights on as few grid lines as keep it.
#include "track/SurfaceGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
constexpr float kSame = 1e-3f;  // mesh units: coordinates this close are one line
constexpr float kNone = -std::numeric_limits<float>::infinity();

std::vector<float> distinct(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    std::vector<float> lines;
    for (float value : values)
        if (lines.empty() || value - lines.back() > kSame)
            lines.push_back(value);
    return lines;
}

// The line of `lines` at value, or npos.
size_t lineAt(const std::vector<float>& lines, float value)
{
    const auto found = std::lower_bound(lines.begin(), lines.end(), value - kSame);
    if (found == lines.end() || std::fabs(*found - value) > kSame)
        return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(found - lines.begin());
}

// The lines at the edges and every `spacing` from the low one, and the others the cheapest to
// leave out first while what the surface then loses (between the kept neighbours, over every
// line across) stays within tolerance. value(line, across) is the surface's height.
template <typename Value>
std::vector<size_t> keptLines(const std::vector<float>& lines, float spacing, size_t acrossCount, Value value,
                              float tolerance)
{
    const auto forced = [&](size_t line) {
        const float steps = (lines[line] - lines.front()) / spacing;
        return line == 0 || line + 1 == lines.size() || std::fabs(steps - std::round(steps)) * spacing <= kSame;
    };
    std::vector<size_t> kept(lines.size());
    std::iota(kept.begin(), kept.end(), size_t{0});
    // What the surface loses between kept[k - 1] and kept[k + 1] without kept[k].
    const auto loss = [&](size_t k) {
        const size_t low = kept[k - 1], high = kept[k + 1];
        float worst = 0.0f;
        for (size_t line = low + 1; line < high; ++line)
        {
            const float t = (lines[line] - lines[low]) / (lines[high] - lines[low]);
            for (size_t across = 0; across < acrossCount; ++across)
                worst = std::max(worst, std::fabs(value(line, across) - ((1 - t) * value(low, across) +
                                                                         t * value(high, across))));
        }
        return worst;
    };
    for (;;)
    {
        size_t cheapest = 0;
        float least = tolerance;
        for (size_t k = 1; k + 1 < kept.size(); ++k)
            if (!forced(kept[k]))
                if (const float lost = loss(k); lost <= least)
                {
                    least = lost;
                    cheapest = k;
                }
        if (cheapest == 0)
            return kept;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(cheapest));
    }
}
}

SurfaceGrid SurfaceGrid::fromVertices(const std::vector<float>& points, float minX, float maxX, float minZ,
                                      float maxZ, float spacing, float tolerance)
{
    std::vector<float> xs{minX, maxX}, zs{minZ, maxZ};
    for (float x = minX + spacing; x < maxX - kSame; x += spacing)
        xs.push_back(x);
    for (float z = minZ + spacing; z < maxZ - kSame; z += spacing)
        zs.push_back(z);
    const auto inside = [](float value, float low, float high) { return value >= low - kSame && value <= high + kSame; };
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        if (inside(points[i], minX, maxX) && inside(points[i + 2], minZ, maxZ))
        {
            xs.push_back(std::clamp(points[i], minX, maxX));
            zs.push_back(std::clamp(points[i + 2], minZ, maxZ));
        }
    xs = distinct(xs);
    zs = distinct(zs);
    // Every point where vertices lie: the highest of them.
    std::vector<float> fine(xs.size() * zs.size(), kNone);
    for (size_t i = 0; i + 2 < points.size(); i += 3)
    {
        const size_t column = lineAt(xs, points[i]), row = lineAt(zs, points[i + 2]);
        if (column < xs.size() && row < zs.size())
        {
            float& height = fine[row * xs.size() + column];
            height = std::max(height, points[i + 1]);
        }
    }
    for (float& height : fine)
        if (height == kNone)
            height = 0.0f;

    const std::vector<size_t> columns = keptLines(
        xs, spacing, zs.size(), [&](size_t column, size_t row) { return fine[row * xs.size() + column]; }, tolerance);
    const std::vector<size_t> rows = keptLines(
        zs, spacing, xs.size(), [&](size_t row, size_t column) { return fine[row * xs.size() + column]; }, tolerance);
    SurfaceGrid grid;
    for (size_t column : columns)
        grid.xs.push_back(xs[column]);
    for (size_t row : rows)
        grid.zs.push_back(zs[row]);
    for (size_t row : rows)
        for (size_t column : columns)
            grid.heights.push_back(fine[row * xs.size() + column]);
    return grid;
}
