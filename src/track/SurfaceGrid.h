// The height of a tile's surface on a grid of lines across and along its mesh: as few lines as
// keep the surface within a tolerance of the mesh's vertices, besides the lines that are
// always kept (those through the terrain's samples, so that the grid, draped, follows the
// terrain as the tile does). A flat tile needs only those; a bump needs more.
#pragma once

#include <cstddef>
#include <vector>

struct SurfaceGrid
{
    std::vector<float> xs;       // mesh units, ascending: the lines along z
    std::vector<float> zs;       // mesh units, ascending: the lines along x
    std::vector<float> heights;  // xs.size() per row, zs.size() rows

    float height(size_t column, size_t row) const { return heights[row * xs.size() + column]; }

    // From vertex positions (x, y, z, x, y, z ...) of a mesh covering [minX, maxX] x
    // [minZ, maxZ]: the highest vertex at each point where vertices lie; 0 where none do.
    // Lines every `spacing` from the low edges (and the edges themselves) are kept; the
    // others where leaving them out would move the surface by more than `tolerance`.
    static SurfaceGrid fromVertices(const std::vector<float>& points, float minX, float maxX, float minZ, float maxZ,
                                    float spacing, float tolerance);
};
