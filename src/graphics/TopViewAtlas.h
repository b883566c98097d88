// Pictures of objects seen from straight above, drawn by the engine into the cells of one
// texture with the scene's own lights and materials: a far track tile is drawn as a few
// triangles wearing its picture instead of its thousand.
#pragma once

#include <OGRE/OgreMaterial.h>
#include <OGRE/OgreMath.h>
#include <OGRE/OgreTexture.h>
#include <OGRE/OgreVector.h>

#include <string>
#include <vector>

namespace Ogre
{
class Camera;
class MovableObject;
class SceneManager;
class SceneNode;
class Viewport;
}

class TopViewAtlas
{
public:
    static constexpr unsigned kCellPixels = 256;
    // Each picture's edge is repeated this far outward, so its smaller copies (mipmaps) and
    // the filter do not reach into the cell beside it.
    static constexpr unsigned kMarginPixels = 8;
    static constexpr unsigned char kDrawQueue = 61;  // the object's queue while it is drawn alone

    // One picture: the object drawn alone, looking down on the world rectangle centred at
    // centre, width along the picture's u axis, depth along v. The u axis is world +x and v
    // world +z, both turned about +y by turn.
    struct View
    {
        Ogre::MovableObject* object = nullptr;  // attached to the scene
        Ogre::Vector3 centre = Ogre::Vector3::ZERO;
        float width = 1.0f;  // world units
        float depth = 1.0f;  // world units
        Ogre::Radian turn{0.0f};
    };

    // name: of the texture and the material, unique in the engine.
    TopViewAtlas(Ogre::SceneManager& sceneManager, const std::string& name);
    ~TopViewAtlas();
    TopViewAtlas(const TopViewAtlas&) = delete;
    TopViewAtlas& operator=(const TopViewAtlas&) = delete;

    // Draws every view into a cell of its own, in order, and (re)makes the texture. False,
    // with nothing made, without a renderer that can draw into textures.
    bool draw(const std::vector<View>& views);
    // Lays out cells for that many pictures without drawing them (nor any texture or material),
    // as draw() would lay them out.
    void layOut(size_t pictureCount);
    // The cells a row of an atlas holds for that many pictures (a power of two).
    static unsigned cellsAcross(size_t pictures);
    // Where picture index lies in the texture, margin left out: u0, v0, u1, v1.
    Ogre::Vector4 pictureArea(size_t index) const;
    // Unlit, the picture's transparent parts cut out; fogged as the scene is. Null before draw.
    const Ogre::MaterialPtr& getMaterial() const { return material; }
    size_t getPictureCount() const { return pictures; }

private:
    // The texture drawn into and its camera, while the pictures are drawn.
    void makeScaffold(unsigned width, unsigned height);
    void dropScaffold();
    void drawViews(const std::vector<View>& views, Ogre::Image& atlas);
    void makeMaterial();

    Ogre::SceneManager& sceneManager;
    std::string name;
    size_t pictures = 0;
    unsigned across = 1;
    unsigned rows = 1;
    Ogre::TexturePtr texture;
    Ogre::MaterialPtr material;
    Ogre::TexturePtr drawing;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* eye = nullptr;
    Ogre::Viewport* viewport = nullptr;
};
