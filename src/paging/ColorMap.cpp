// Colour maps: reading the texels in the vertex colour layout and sampling them.
#include "paging/ColorMap.h"

#include "paging/MapSampling.h"
#include "paging/PropertyMapPixels.h"

#include <OGRE/OgreException.h>
#include <OGRE/OgreHardwareVertexBuffer.h>

#include <cstring>

namespace
{
// The packed layout vertex colours take on this render system. With the ABGR layout a
// single-channel texture is read through its red channel, whichever channel was asked for.
Ogre::PixelFormat vertexColourFormat(const Ogre::PixelBox& pixels, MapChannel& channel, const char* source)
{
    // The channel is passed by reference, so the constructor's later test of it sees the change
    // made here. Any colour element type other than ARGB or ABGR throws, with source naming the
    // caller in the exception.
    switch (Ogre::VertexElement::getBestColourVertexElementType())
    {
    case Ogre::VET_COLOUR_ARGB:
        return Ogre::PF_A8R8G8B8;
    case Ogre::VET_COLOUR_ABGR:
        // A single-channel L8 texture has only one channel to read. Setting red here also steers
        // the constructor away from the packed path, which it takes only for CHANNEL_COLOR.
        if (pixels.format == Ogre::PF_L8)
            channel = CHANNEL_RED;
        return Ogre::PF_A8B8G8R8;
    default:
        OGRE_EXCEPT(Ogre::Exception::ERR_CANNOT_WRITE_TO_FILE,
                    "Unknown RenderSystem color format", source);
    }
}

// Copies the byte into the three low channels under a full 0xFF top byte, so the grey is opaque
// whichever layout is in use. For example, 0x80 gives 0xFF808080.
uint32_t packGrey(uint8_t value)
{
    return 0xFF000000u | static_cast<uint32_t>(value) << 16 | static_cast<uint32_t>(value) << 8 |
           value;
}
}

// Must call vertexColourFormat before it tests channel, because that call may turn CHANNEL_COLOR
// into CHANNEL_RED. colors holds width*height packed 32-bit texels, row after row, in the render
// system's vertex colour layout.
ColorMap::ColorMap(std::string mapKey, const Ogre::PixelBox& pixels, MapChannel channel)
    : SharedPropertyMap(std::move(mapKey)), width(pixels.getWidth()), height(pixels.getHeight())
{
    const Ogre::PixelFormat layout = vertexColourFormat(pixels, channel, "GrassLayer::setColorMap()");
    colors.resize(static_cast<size_t>(width) * height);
    if (channel == CHANNEL_COLOR)
    {
        // The whole texture is converted into the vertex colour layout, and its first width*height
        // 32-bit texels are copied as they are.
        const std::vector<uint8_t> packed = PropertyMapPixels::convert(pixels, layout);
        std::memcpy(colors.data(), packed.data(), colors.size() * sizeof(uint32_t));
    }
    else
    {
        const std::vector<uint8_t> bytes =
            PropertyMapPixels::channelBytes(pixels, channel, "ColorMap::ColorMap()");
        // Each byte of the chosen channel becomes one opaque grey texel, so a one-channel map
        // tints the vertices evenly.
        for (size_t texel = 0; texel < colors.size(); ++texel)
            colors[texel] = packGrey(bytes[texel]);
    }
}

uint32_t ColorMap::_getColorAt(float x, float z) const
{
    uint32_t texelX = 0;
    uint32_t texelZ = 0;
    // A point outside the map's bounds reads as opaque white (every byte 0xFF).
    if (!MapSampling::nearestTexel(mapBounds, width, height, x, z, texelX, texelZ))
        return 0xFFFFFFFFu;
    return texel(texelX, texelZ);
}

uint32_t ColorMap::_getColorAt_Bilinear(float x, float z) const
{
    MapSampling::Bilinear s{};
    // Outside the bounds this sampler returns 0, which is fully transparent black. That differs
    // from the nearest-texel sampler's white.
    if (!MapSampling::bilinearTexels(mapBounds, width, height, x, z, s))
        return 0u;
    // The two texels of each row are blended by the x fraction, and then the two rows by the z
    // fraction. A larger ratio leans toward the x1 or z1 texel.
    const uint32_t top =
        _interpolateColor(texel(s.x0, s.z0), texel(s.x1, s.z0), s.xRatio, 1.0f - s.xRatio);
    const uint32_t bottom =
        _interpolateColor(texel(s.x0, s.z1), texel(s.x1, s.z1), s.xRatio, 1.0f - s.xRatio);
    return _interpolateColor(top, bottom, s.zRatio, 1.0f - s.zRatio);
}

// Blends each of the four bytes separately: byte1 is weighted by ratioInv and byte2 by ratio, and
// the result is truncated. For example, bytes 0 and 200 with ratio 0.25 and ratioInv 0.75 give 50.
// No byte can carry into its neighbour, because each result is masked to 0xFF before it is shifted
// back.
uint32_t ColorMap::_interpolateColor(uint32_t color1, uint32_t color2, float ratio,
                                     float ratioInv)
{
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float byte1 = static_cast<float>((color1 >> shift) & 0xFFu);
        const float byte2 = static_cast<float>((color2 >> shift) & 0xFFu);
        const auto byte = static_cast<uint32_t>(byte1 * ratioInv + byte2 * ratio) & 0xFFu;
        mixed |= byte << shift;
    }
    return mixed;
}

Ogre::ColourValue ColorMap::getColorAt_Unpacked(float x, float z) const
{
    // The layout is queried once per process and kept in a static.
    static const bool argb =
        Ogre::VertexElement::getBestColourVertexElementType() == Ogre::VET_COLOUR_ARGB;
    const uint32_t color = getColorAt(x, z);
    const auto byte = [color](int index) {
        return static_cast<float>((color >> (8 * index)) & 0xFFu) / 255.0f;
    };
    // In ARGB the red byte sits in bits 16 to 23 and blue in the lowest byte. In ABGR red is the
    // lowest byte. Alpha is the top byte in both layouts.
    if (argb)
        return Ogre::ColourValue(byte(2), byte(1), byte(0), byte(3));
    return Ogre::ColourValue(byte(0), byte(1), byte(2), byte(3));
}
