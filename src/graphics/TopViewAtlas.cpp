// Top-down pictures drawn into one texture, and the material that shows them.
#include "graphics/TopViewAtlas.h"

#include "LogStream.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRenderSystem.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The camera stands this far above the object's bounding-box top. The near clip is half of it, and
// the far clip spans the box height plus twice it, so the whole object lies between the planes.
// For example, with top 10 and bottom 0 the camera is at y 15, near is 2.5 and far is 20, so it
// sees from y 12.5 down to y -5.
constexpr float kAboveTop = 5.0f;  // world units between the camera and the object's top
// Pixels with alpha at or above this count as opaque in two places: the mean colour that
// finishCell takes, and the material's alpha rejection (CMPF_GREATER_EQUAL). Both therefore agree
// on which pixels show.
constexpr unsigned char kAlphaCut = 128;
constexpr unsigned kPixelBytes = 4;  // PF_BYTE_RGBA

// While it lives, the scene draws only the given queue, without fog; the object drawn sits in
// that queue. Everything is put back as it was.
class DrawAlone
{
public:
    // Saves the queue mode, whether the queue was already in the special-case list, and every fog
    // setting before anything is changed, so the destructor can put each one back.
    DrawAlone(Ogre::SceneManager& sceneManager, unsigned char queue)
        : sceneManager(sceneManager),
          queue(queue),
          mode(sceneManager.getSpecialCaseRenderQueueMode()),
          wasListed(sceneManager.isRenderQueueToBeProcessed(queue) ==
                    (mode == Ogre::SceneManager::SCRQM_INCLUDE)),
          fogMode(sceneManager.getFogMode()),
          fogColour(sceneManager.getFogColour()),
          fogDensity(sceneManager.getFogDensity()),
          fogStart(sceneManager.getFogStart()),
          fogEnd(sceneManager.getFogEnd())
    {
        // Fog is off while drawing, so the pictures carry no distance fog of their own.
        sceneManager.setFog(Ogre::FOG_NONE);
        // In include mode only the listed queues are drawn; kDrawQueue joins the list so the
        // object moved into it is drawn.
        sceneManager.setSpecialCaseRenderQueueMode(Ogre::SceneManager::SCRQM_INCLUDE);
        sceneManager.addSpecialCaseRenderQueue(queue);
    }
    ~DrawAlone()
    {
        // The queue is removed only when it was not listed before, so a list that already held it
        // comes back unchanged.
        if (!wasListed)
            sceneManager.removeSpecialCaseRenderQueue(queue);
        sceneManager.setSpecialCaseRenderQueueMode(mode);
        sceneManager.setFog(fogMode, fogColour, fogDensity, fogStart, fogEnd);
    }
    // A copy would restore the scene a second time with stale values.
    DrawAlone(const DrawAlone&) = delete;
    DrawAlone& operator=(const DrawAlone&) = delete;

private:
    Ogre::SceneManager& sceneManager;
    unsigned char queue;
    // The scene state saved on construction and put back by the destructor.
    Ogre::SceneManager::SpecialCaseRenderQueueMode mode;
    bool wasListed;
    Ogre::FogMode fogMode;
    Ogre::ColourValue fogColour;
    float fogDensity, fogStart, fogEnd;
};

// Fills a cell's margin with the picture's edge pixels, and gives the transparent pixels the
// picture's mean colour: their colour still bleeds into the smaller copies of the texture.
void finishCell(Ogre::Image& atlas, unsigned left, unsigned top)
{
    const unsigned cell = TopViewAtlas::kCellPixels, margin = TopViewAtlas::kMarginPixels;
    const size_t rowBytes = atlas.getRowSpan();
    unsigned char* data = atlas.getData();
    // Addresses a pixel by its position inside the cell; rows step by the whole atlas's row span,
    // not the cell's width.
    auto pixel = [&](unsigned x, unsigned y) { return data + (top + y) * rowBytes + (left + x) * kPixelBytes; };
    // The picture's own pixels inside the cell: with 256-pixel cells and an 8-pixel margin these
    // are 8..247 on each axis.
    const unsigned inner0 = margin, inner1 = cell - margin - 1;
    // Each margin pixel copies the nearest inner pixel by clamping both coordinates. For example,
    // (2, 100) copies (8, 100) and the corner (0, 0) copies (8, 8).
    for (unsigned y = 0; y < cell; ++y)
        for (unsigned x = 0; x < cell; ++x)
            if (x < inner0 || x > inner1 || y < inner0 || y > inner1)
                std::memcpy(pixel(x, y), pixel(std::clamp(x, inner0, inner1), std::clamp(y, inner0, inner1)),
                            kPixelBytes);
    // The mean is taken over the opaque pixels of the whole cell, margin included, so repeated
    // edge pixels weigh more.
    double sum[3] = {0, 0, 0};
    size_t opaque = 0;
    for (unsigned y = 0; y < cell; ++y)
        for (unsigned x = 0; x < cell; ++x)
            if (const unsigned char* p = pixel(x, y); p[3] >= kAlphaCut)
            {
                for (int c = 0; c < 3; ++c)
                    sum[c] += p[c];
                ++opaque;
            }
    // A cell with no opaque pixel keeps its colours, and there is no division by zero.
    if (opaque == 0)
        return;
    // Transparent pixels get the mean colour and alpha 0. For example, 10 opaque pixels with red
    // summing to 2000 give red 200.
    for (unsigned y = 0; y < cell; ++y)
        for (unsigned x = 0; x < cell; ++x)
            if (unsigned char* p = pixel(x, y); p[3] < kAlphaCut)
            {
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<unsigned char>(sum[c] / static_cast<double>(opaque));
                p[3] = 0;
            }
}
}

// Nothing is made here; texture and material stay null until draw().
TopViewAtlas::TopViewAtlas(Ogre::SceneManager& sceneManager, const std::string& name)
    : sceneManager(sceneManager), name(name)
{
}

// The engine's managers may already be gone at shutdown, hence the getSingletonPtr checks; the
// scaffold goes first.
TopViewAtlas::~TopViewAtlas()
{
    dropScaffold();
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr(); materials && material)
        materials->remove(material);
    if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr(); textures && texture)
        textures->remove(texture);
}

// Doubles across until across squared holds every picture. For example, 5 pictures go 1, 2, 4,
// since 4×4=16 ≥ 5, giving 4; 0 or 1 picture gives 1.
unsigned TopViewAtlas::cellsAcross(size_t pictures)
{
    unsigned across = 1;
    while (static_cast<size_t>(across) * across < pictures)
        across *= 2;
    return across;
}

// Uses the across and rows of the last layOut. For example, with across 4 and rows 2 (1024×512),
// index 5 sits in column 1, row 1. That gives u0 = 264/1024, v0 = 264/512, u1 = 504/1024 and v1 =
// 504/512.
Ogre::Vector4 TopViewAtlas::pictureArea(size_t index) const
{
    const float width = static_cast<float>(across * kCellPixels);
    const float height = static_cast<float>(rows * kCellPixels);
    const float left = static_cast<float>((index % across) * kCellPixels + kMarginPixels);
    const float top = static_cast<float>((index / across) * kCellPixels + kMarginPixels);
    const float inner = static_cast<float>(kCellPixels - 2 * kMarginPixels);
    return Ogre::Vector4(left / width, top / height, (left + inner) / width, (top + inner) / height);
}

bool TopViewAtlas::draw(const std::vector<View>& views)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    // Without a root or render system, or with no views, it returns before layOut, so the earlier
    // layout and texture stay.
    if (!root || !root->getRenderSystem() || views.empty())
        return false;
    layOut(views.size());
    Ogre::Image atlas;
    try
    {
        // Only Ogre exceptions are caught. The scaffold is dropped and any texture and material
        // from an earlier draw remain.
        drawViews(views, atlas);
    }
    catch (const Ogre::Exception& error)
    {
        debugLog() << "Top views '" << name << "' can't be drawn: " << error.getDescription() << std::endl;
        dropScaffold();
        return false;
    }
    // Pictures are drawn again only when the light changes: what they are drawn with goes.
    dropScaffold();
    // Only cells that hold a picture get margins and the mean colour.
    for (unsigned cell = 0; cell < views.size(); ++cell)
        finishCell(atlas, (cell % across) * kCellPixels, (cell / across) * kCellPixels);
    // Drawn again (the light changed): into the same texture, which makes its mipmaps anew.
    // A new texture each time left the old ones' memory behind while trees stood in the race.
    if (texture && texture->getWidth() == atlas.getWidth() && texture->getHeight() == atlas.getHeight())
    {
        // The material already samples this texture, so makeMaterial is not called again.
        texture->getBuffer()->blitFromMemory(atlas.getPixelBox());
        return true;
    }
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    // The old texture is removed before loading under the same name, which the texture manager
    // holds only once.
    if (texture)
        textures.remove(texture);
    // MIP_UNLIMITED builds the full mip chain that the margins protect.
    texture = textures.loadImage(name, Ogre::RGN_DEFAULT, atlas, Ogre::TEX_TYPE_2D, Ogre::MIP_UNLIMITED);
    // The first call creates the material; later ones point it at the new texture.
    makeMaterial();
    return true;
}

// For example, 5 pictures give across 4 and rows 2 (4 < 5, 8 ≥ 5), an atlas of 1024×512. Rows
// never exceed across, since across squared already holds every picture.
void TopViewAtlas::layOut(size_t pictureCount)
{
    pictures = pictureCount;
    across = cellsAcross(pictureCount);
    // Whole rows only, and a power of two of them.
    rows = 1;
    while (static_cast<size_t>(rows) * across < pictureCount)
        rows *= 2;
}

// A scaffold of the same size is reused. Any other is dropped first, which also frees the names
// "/Drawing" and "/Camera".
void TopViewAtlas::makeScaffold(unsigned width, unsigned height)
{
    if (drawing && drawing->getWidth() == width && drawing->getHeight() == height)
        return;
    dropScaffold();
    // A render-target texture without mipmaps, with an alpha channel so uncovered pixels stay
    // transparent.
    drawing = Ogre::TextureManager::getSingleton().createManual(name + "/Drawing", Ogre::RGN_DEFAULT,
                                                                Ogre::TEX_TYPE_2D, width, height, 0,
                                                                Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    camera = sceneManager.createCamera(name + "/Camera");
    eye = sceneManager.getRootSceneNode()->createChildSceneNode();
    eye->attachObject(camera);
    camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    Ogre::RenderTexture* renderTexture = drawing->getBuffer()->getRenderTarget();
    // It is drawn only by the explicit update() in drawViews, not by every frame.
    renderTexture->setAutoUpdated(false);
    viewport = renderTexture->addViewport(camera);
    viewport->setOverlaysEnabled(false);
    viewport->setShadowsEnabled(false);
    viewport->setSkiesEnabled(false);
    viewport->setClearEveryFrame(true);
    // Cleared to transparent black, so pixels the object leaves uncovered fall below kAlphaCut.
    viewport->setBackgroundColour(Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f));
}

// Viewports go before their texture, and camera and node go with it. The pointers are nulled so
// the next makeScaffold builds anew. Without a scaffold it does nothing.
void TopViewAtlas::dropScaffold()
{
    if (!drawing)
        return;
    drawing->getBuffer()->getRenderTarget()->removeAllViewports();
    Ogre::TextureManager::getSingleton().remove(drawing);
    drawing.reset();
    sceneManager.destroyCamera(camera);
    sceneManager.destroySceneNode(eye);
    camera = nullptr;
    eye = nullptr;
    viewport = nullptr;
}

// Each view gets its own viewport over its cell's inner area and one update; then the whole
// texture is copied into atlas.
void TopViewAtlas::drawViews(const std::vector<View>& views, Ogre::Image& atlas)
{
    const unsigned width = across * kCellPixels, height = rows * kCellPixels;
    makeScaffold(width, height);
    Ogre::RenderTexture* renderTexture = drawing->getBuffer()->getRenderTarget();
    // The guard puts queues and fog back when the function returns or throws.
    DrawAlone alone(sceneManager, kDrawQueue);
    // The GUI may have left the scissor test on (see GameManager::frameStarted).
    Ogre::Root::getSingleton().getRenderSystem()->setScissorTest(false);
    const float inner = static_cast<float>(kCellPixels - 2 * kMarginPixels);
    for (size_t i = 0; i < views.size(); ++i)
    {
        const View& view = views[i];
        const Ogre::AxisAlignedBox box = view.object->getWorldBoundingBox(true);
        // A box that is not finite falls back to the centre's height, so top equals bottom and the
        // far clip is 2 × kAboveTop.
        const float top = box.isFinite() ? box.getMaximum().y : view.centre.y;
        const float bottom = box.isFinite() ? box.getMinimum().y : view.centre.y;
        // Looking down: the picture's u axis to the right, its v axis down the picture.
        const Ogre::Quaternion turn(view.turn, Ogre::Vector3::UNIT_Y);
        // The camera's x axis is the turned +x and its y axis the turned -z, so its z is +y and it
        // looks straight down. With turn 0, screen right is +x and screen down is +z, the v axis.
        eye->setOrientation(Ogre::Quaternion(turn * Ogre::Vector3::UNIT_X, -(turn * Ogre::Vector3::UNIT_Z),
                                             Ogre::Vector3::UNIT_Y));
        eye->setPosition(view.centre.x, top + kAboveTop, view.centre.z);
        camera->setNearClipDistance(kAboveTop * 0.5f);
        camera->setFarClipDistance(top - bottom + 2.0f * kAboveTop);
        camera->setAspectRatio(view.width / view.depth);
        camera->setOrthoWindow(view.width, view.depth);
        // In fractions of the texture. For example, with i 5, across 4 and a 1024×512 texture, it
        // starts at (264/1024, 264/512) and spans 240/1024 by 240/512.
        viewport->setDimensions(
            static_cast<float>((i % across) * kCellPixels + kMarginPixels) / static_cast<float>(width),
            static_cast<float>((i / across) * kCellPixels + kMarginPixels) / static_cast<float>(height),
            inner / static_cast<float>(width), inner / static_cast<float>(height));
        // The object sits in kDrawQueue only for its own update, then returns to its queue, so no
        // other view's object is drawn with it.
        const Ogre::uint8 queue = view.object->getRenderQueueGroup();
        view.object->setRenderQueueGroup(kDrawQueue);
        renderTexture->update();
        view.object->setRenderQueueGroup(queue);
    }
    // The image is PF_BYTE_RGBA, so finishCell reads bytes as R, G, B, A whatever the render
    // texture's format.
    atlas.create(Ogre::PF_BYTE_RGBA, width, height);
    renderTexture->copyContentsToMemory(Ogre::Box(0, 0, width, height), atlas.getPixelBox());
}

// The material is built once; later calls only rebind the texture and reload it.
void TopViewAtlas::makeMaterial()
{
    if (!material)
    {
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        material = materials.create(name, Ogre::RGN_DEFAULT);
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // The pictures carry the light they were drawn in.
        pass->setLightingEnabled(false);
        // The same threshold finishCell used to decide which pixels are opaque.
        pass->setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, kAlphaCut);
        material->setReceiveShadows(false);
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        // Clamping keeps sampling at the atlas border from wrapping to the opposite side.
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
        // Trilinear filtering also blends between mip levels.
        unit->setTextureFiltering(Ogre::TFO_TRILINEAR);
    }
    material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTexture(texture);
    material->load();
}
