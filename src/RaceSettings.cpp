// The race scene's choices from the settings.
#include "RaceSettings.h"

namespace RaceSettings
{
unsigned shadowTextureSize(int shadowQuality)
{
    // Quality 0 gives 128 texels, 1 gives 512, and 2 or any other value gives 1024.
    switch (shadowQuality)
    {
    case 0:
        return 128;
    case 1:
        return 512;
    default:
        return 1024;
    }
}

unsigned textureAnisotropy(int textureQuality, bool softwareRenderer)
{
    // Like the settings, any value but low and medium is high.
    const bool high = textureQuality != 0 && textureQuality != 1;
    // For example, quality 2 on a llvmpipe device gives 1, and the same quality on a hardware
    // device gives 8.
    return high && !softwareRenderer ? 8 : 1;
}

bool isSoftwareRenderer(const std::string& deviceName)
{
    // A case-sensitive search for any of these names anywhere in the device name.
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (deviceName.find(rasteriser) != std::string::npos)
            return true;
    return false;
}

LightmapSource chooseLightmapSource(bool vegetationEnabled, bool vegetationCached, bool plainCached)
{
    // The vegetation cache is used only when vegetation is on; otherwise the plain cache, if there
    // is one, else a fresh computation.
    if (vegetationEnabled && vegetationCached)
        return LightmapSource::VegetationCache;
    return plainCached ? LightmapSource::PlainCache : LightmapSource::Compute;
}
}
