// Near tiles whole, far tiles as pictures.
#include "track/TrackDetail.h"

#include "graphics/ShadowReceiverRange.h"
#include "track/MapObject.h"
#include "track/TileImpostors.h"
#include "track/TrackTile.h"

#include <OGRE/OgreLight.h>
#include <OGRE/OgreSceneManager.h>

#include <algorithm>
#include <cmath>

// Chooses which tiles are drawn whole and which are left to the impostors' pictures. build makes
// the impostors and records the light. Each update redraws the pictures if the light has moved. It
// then decides tiles and flushes the impostors once. The first update decides every grid tile.
// Later ones look only at the tiles in whole and at the cells about the eye. setWhole keeps a
// tile's shown flag, the impostor far flag, the whole list and shownChange in step.
TrackDetail::TrackDetail(Ogre::SceneManager& sceneManager, MapObject& track)
    : sceneManager(sceneManager), track(track)
{
}

TrackDetail::~TrackDetail() = default;

bool TrackDetail::build(bool withPictures)
{
    // At 64 tiles or fewer no impostors exist, so every update returns at once.
    if (track.getTileCount() <= kWholeTrackTiles)
        return false;
    impostors = std::make_unique<TileImpostors>(sceneManager, track);
    if (!impostors->build(withPictures))
    {
        // Without impostors update does nothing and the tiles keep their state.
        impostors.reset();
        return false;
    }
    drawnLight = lightSignature();
    whole.clear();
    // Forces the next update into its full pass over the grid.
    sorted = false;
    return true;
}

bool TrackDetail::isNear(const Ogre::AxisAlignedBox& bounds, const Ogre::Vector3& eye, bool wholeNow)
{
    // A whole tile 160 units away stays whole (within 170). A far tile at that distance stays far
    // (beyond 150), so tiles near the edge do not switch every frame.
    return ShadowReceiverRange::isWithin(bounds, eye, wholeNow ? kKeepDistance : kNearDistance);
}

void TrackDetail::update(const Ogre::Vector3& eye)
{
    if (!impostors)
        return;
    if (std::vector<float> light = lightSignature(); lightChanged(drawnLight, light))
    {
        impostors->redraw();
        drawnLight = std::move(light);
    }
    if (!sorted)
    {
        // The first look is at every tile, shown or not.
        sorted = true;
        whole.clear();
        for (int x = 0; x < MapObject::kGridSize; ++x)
            for (int y = 0; y < MapObject::kGridSize; ++y)
                if (TrackTile* tile = track.getTile(x, y))
                {
                    // Every tile is set, because the shown flags from before need not match.
                    // shownChange still hears only of real changes.
                    const bool drawWhole = !impostors->has(*tile) || isNear(tile->getWorldBounds(), eye, false);
                    const bool wasShown = tile->isShown();
                    tile->setShown(drawWhole);
                    impostors->setFar(*tile, !drawWhole);
                    if (drawWhole)
                        whole.push_back(tile);
                    if (shownChange && wasShown != drawWhole)
                        shownChange(*tile, drawWhole);
                }
        impostors->flush();
        return;
    }
    // Iterates a copy, since decide can erase tiles from whole.
    for (TrackTile* tile : std::vector<TrackTile*>(whole))
        decide(*tile, eye, true);
    // A tile is filed under its anchor cell and the largest reach a cell past it: the cells
    // looked at go two further than the keep distance.
    const Ogre::Vector2 first = track.getTileCentre(0, 0);
    const float pitch = track.getTileCentre(1, 0).x - first.x;
    // With a pitch of 10 the reach is ceil(17) + 2 = 19 cells. An eye 23 units past the first
    // centre gives floor(2.3 + 0.5) = cell 2, the nearest centre.
    const int reach = static_cast<int>(std::ceil(kKeepDistance / pitch)) + 2;
    const int eyeX = static_cast<int>(std::floor((eye.x - first.x) / pitch + 0.5f));
    const int eyeY = static_cast<int>(std::floor((eye.z - first.y) / pitch + 0.5f));
    for (int x = std::max(eyeX - reach, 0); x <= std::min(eyeX + reach, MapObject::kGridSize - 1); ++x)
        for (int y = std::max(eyeY - reach, 0); y <= std::min(eyeY + reach, MapObject::kGridSize - 1); ++y)
            if (TrackTile* tile = track.getTile(x, y))
                decide(*tile, eye, tile->isShown());
    impostors->flush();
}

void TrackDetail::decide(TrackTile& tile, const Ogre::Vector3& eye, bool wholeNow)
{
    // A tile without a picture is always drawn whole.
    const bool drawWhole = !impostors->has(tile) || isNear(tile.getWorldBounds(), eye, wholeNow);
    setWhole(tile, drawWhole);
}

void TrackDetail::setWhole(TrackTile& tile, bool drawWhole)
{
    // This early return keeps duplicates out of whole and stops repeated calls to shownChange.
    if (tile.isShown() == drawWhole)
        return;
    tile.setShown(drawWhole);
    impostors->setFar(tile, !drawWhole);
    if (drawWhole)
        whole.push_back(&tile);
    else
        whole.erase(std::remove(whole.begin(), whole.end(), &tile), whole.end());
    if (shownChange)
        shownChange(tile, drawWhole);
}

bool TrackDetail::lightChanged(const std::vector<float>& before, const std::vector<float>& now)
{
    // A light following the camera has its way worked out anew each frame, a little apart.
    constexpr float kSame = 1e-3f;
    // A length change means a light was added or removed.
    if (before.size() != now.size())
        return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (std::fabs(now[i] - before[i]) > kSame)
            return true;
    return false;
}

std::vector<float> TrackDetail::lightSignature() const
{
    // What the pictures' colours depend on: the ambient light and every light's colour and way.
    const Ogre::ColourValue ambient = sceneManager.getAmbientLight();
    // Layout: three ambient values, then seven per light: visibility, diffuse times power, and
    // derived direction.
    std::vector<float> signature{ambient.r, ambient.g, ambient.b};
    for (const auto& named : sceneManager.getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME))
    {
        const auto* light = static_cast<const Ogre::Light*>(named.second);
        const Ogre::ColourValue diffuse = light->getDiffuseColour() * light->getPowerScale();
        const Ogre::Vector3 direction = light->getDerivedDirection();
        signature.insert(signature.end(), {light->isVisible() ? 1.0f : 0.0f, diffuse.r, diffuse.g, diffuse.b,
                                           direction.x, direction.y, direction.z});
    }
    return signature;
}
