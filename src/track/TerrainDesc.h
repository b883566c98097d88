// One entry of the terrain list.
#pragma once

#include <map>
#include <string>

struct TerrainDesc
{
    std::string name;
    std::string file;        // the terrain's world-geometry file
    std::string levelImage;  // the imageset whose "Background" the track choice shows

    // The GUI's name of that image.
    std::string levelPicture() const { return levelImage + "/Background"; }
};

// Terrains by name, in byte order of the names.
using TerrainDescs = std::map<std::string, TerrainDesc>;
