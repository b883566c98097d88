// Which tiles of a loaded track are drawn whole: those near the eye. The others show their
// picture in the far view (TileImpostors), so a frame draws about as much of a player's
// largest track as of a small one. An update looks only at the grid cells about the eye and at
// the tiles it drew whole before: its cost does not grow with the track either.
#pragma once

#include <OGRE/OgreAxisAlignedBox.h>
#include <OGRE/OgreVector.h>

#include <functional>
#include <memory>
#include <vector>

namespace Ogre
{
class SceneManager;
}
class MapObject;
class TileImpostors;
class TrackTile;

class TrackDetail
{
public:
    static constexpr float kNearDistance = 150.0f;  // world units across the ground: drawn whole within
    static constexpr float kKeepDistance = 170.0f;  // a tile drawn whole stays so until this far
    // A track of no more tiles (a region's worth) is drawn whole: drawing its pictures would
    // cost its load more than they save its frames.
    static constexpr int kWholeTrackTiles = 64;

    // Told each tile that goes into the scene (shown) or out of it.
    using ShownChange = std::function<void(TrackTile& tile, bool shown)>;

    // Both borrowed; the track must be built (with its final materials) and outlive this.
    TrackDetail(Ogre::SceneManager& sceneManager, MapObject& track);
    ~TrackDetail();
    TrackDetail(const TrackDetail&) = delete;
    TrackDetail& operator=(const TrackDetail&) = delete;

    // Draws the far view's pictures; false when they can't be (no renderer) or the track is
    // small: every tile then stays whole and updates change nothing. Without withPictures the
    // far view is built on blank pictures (for tests without a renderer).
    bool build(bool withPictures = true);
    void setShownChange(ShownChange change) { shownChange = std::move(change); }
    // Draws the tiles near the eye whole and the rest as pictures, the pictures drawn again
    // first when the scene's light has changed since.
    void update(const Ogre::Vector3& eye);

    // Whether a tile with these bounds is drawn whole for the eye: within the near distance,
    // or the keep distance when it is whole already.
    static bool isNear(const Ogre::AxisAlignedBox& bounds, const Ogre::Vector3& eye, bool wholeNow);
    const std::vector<TrackTile*>& getWholeTiles() const { return whole; }
    // Whether the light the pictures were drawn in (as lightSignature gives it) has changed by
    // more than the rounding of a light that follows the camera.
    static bool lightChanged(const std::vector<float>& before, const std::vector<float>& now);
    const TileImpostors* getImpostors() const { return impostors.get(); }

private:
    void decide(TrackTile& tile, const Ogre::Vector3& eye, bool wholeNow);
    void setWhole(TrackTile& tile, bool drawWhole);
    std::vector<float> lightSignature() const;

    Ogre::SceneManager& sceneManager;
    MapObject& track;
    std::unique_ptr<TileImpostors> impostors;
    ShownChange shownChange;
    std::vector<TrackTile*> whole;  // shown
    std::vector<float> drawnLight;  // the light the pictures were drawn in
    bool sorted = false;            // every tile decided once
};
