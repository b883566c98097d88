// The physics world of one race: the fixed-step loop, its listeners and the paged
// store of static collision shapes.
#pragma once

#include "physic/PagedNamedStore.h"
#include "physic/PhysicListener.h"
#include "platform/physics/world.h"

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

#include <cstdint>
#include <unordered_map>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ogre
{
class Root;
class SceneManager;
class Timer;
}

class PhysicBase
{
public:
    // userFolder is the per-user folder; the physics log goes to its "logs/".
    PhysicBase(Ogre::Root* root, Ogre::SceneManager* sceneManager, const std::string& userFolder = "");
    virtual ~PhysicBase();
    PhysicBase(const PhysicBase&) = delete;
    PhysicBase& operator=(const PhysicBase&) = delete;

    // Creates the world and its scene "DefaultScene"; throws the engine's internal-error
    // exception when the physics can't start.
    nxOgre::scene* init();
    // Whether a physics world can be created on this machine at all; never throws.
    static bool isPhysXAvailable(Ogre::Root* root);
    // For tests of the start-up: makes isPhysXAvailable answer false and init throw.
    static void simulateMissingRuntime(bool missing);

    // Once per rendered frame: runs the fixed steps the frame time pays for; returns the
    // frame time added (0 while not running).
    float update();
    // One fixed step; update passes 0 as interpolation.
    void simulate(float interpolation);
    void notifyFrame(float alpha, float alphaTime, float frameDt);

    void addListener(PhysicListener* listener);
    // In the order they are told of each step.
    const std::vector<PhysicListener*>& getListeners() const { return listeners; }
    void removeListener(PhysicListener* listener);
    void pause();
    void resume();
    bool isRunning() const { return running; }
    // While set, every update simulates exactly one second (100 steps), unclamped.
    void setFixedFrame(bool fixed) { fixedFrame = fixed; }
    void setTimeScale(float scale) { timeScale = scale; }
    float getStep() const { return step; }  // seconds of one fixed step
    float getSimulatedTime() const { return simulatedTime; }
    float getAlpha() const { return alpha; }
    nxOgre::scene* getScene() const { return scene; }

    // Paged static shapes: see the store's fields below.
    // Divides position by the cell size in place; true with x, z set inside the grid.
    bool getCell(Ogre::Vector3& position, unsigned& x, unsigned& z) const;
    // An empty name gets a generated one, written back. The description stays the caller's.
    void addStaticShape(std::string& name, nxOgre::NxShapeDesc* shape, const Ogre::Vector3& position);
    // The description is copied; its shapes stay the caller's.
    void addStaticActor(const std::string& name, const nxOgre::NxActorDesc& actor, const Ogre::Vector3& position);
    void removeStaticShape(const std::string& name);
    void removeStaticActor(const std::string& name);
    // Static actors alike but for where they stand (a forest's trees): the model's shapes at
    // each actor's pose, the actor named prefix + its number, made when its cell loads as
    // addStaticActor's are, but kept in a few dozen bytes apiece instead of a description and
    // a name. Returns the series, to add its actors to and to remove it by.
    unsigned addStaticActorSeries(const std::string& prefix, const nxOgre::NxActorDesc& model);
    void addSeriesActor(unsigned series, std::uint32_t number, const Ogre::Vector3& position,
                        const Ogre::Quaternion& orientation);
    // Every actor of the series goes, from the scene too.
    void removeStaticActorSeries(unsigned series);
    void setPaging(bool on);
    bool isPaging() const { return paging; }
    void pagingUpdate();
    // While paging, puts into the scene the cells a segment crosses and their neighbours (a
    // shape is filed by its position, its triangles reach over the border), so that a ray
    // along it meets what lies there without every shape in memory; the cells no ray has
    // needed for the longest go once more than kRayCellsKept are in. A segment over more
    // than kRayCellsAtOnce cells puts every cell in, and so does the first segment when no
    // more than kRayCellsKept cells hold anything: a small track's rays then pay nothing.
    void pageAlong(const Ogre::Vector3& from, const Ogre::Vector3& to);
    void clearPagedActors();
    bool isCellLoaded(unsigned cellIndex) const { return cellIndex < loadedCells.size() && loadedCells[cellIndex]; }
    std::size_t getPagedActorCount() const;

    static constexpr float kWorldSize = 4000.0f;  // units along x and z, from 0
    static constexpr unsigned kGridSize = 32;     // cells per side
    static constexpr size_t kRayCellsKept = 128;  // four rows of the grid
    static constexpr size_t kRayCellsAtOnce = 64;

protected:
    // The frame clock, apart so that tests can drive it: milliseconds since the last call.
    virtual unsigned long takeElapsedMilliseconds();
    virtual void restartClock();

private:
    bool loadCell(unsigned cellIndex);
    void updateCells(bool loadAll);
    void unloadCells(bool forced);
    void visitCell(unsigned cellIndex);
    bool cellHoldsAnything(unsigned cellIndex) const;
    // Takes a cell's actors out of the scene; the caller drops it from loadedCellList.
    void releaseCell(unsigned cellIndex);
    // The grid cell of a world position; none outside the grid.
    std::optional<unsigned> cellOf(const Ogre::Vector3& position) const;

    Ogre::Root* root;
    Ogre::SceneManager* sceneManager;
    std::string userFolder;
    std::unique_ptr<nxOgre::world> world;
    nxOgre::scene* scene = nullptr;
    bool running = false;
    bool fixedFrame = false;
    bool paging = false;
    nxOgre::FrameEvent stepEvent;
    float step = 0.01f;  // seconds
    float alpha = 0.0f;
    std::unique_ptr<Ogre::Timer> timer;
    float timeScale = 1.0f;
    float stepScale = 1.0f;
    float frameDt = 0.0f;
    float simulatedTime = 0.0f;
    float accumulator = 0.0f;
    std::vector<PhysicListener*> listeners;

    // The paged store.
    std::vector<unsigned char> loadedCells;
    std::vector<unsigned char> neededCells;
    std::vector<unsigned> loadedCellList;  // the cells whose loadedCells flag is set
    std::vector<unsigned> rayUse;          // per cell: the last pageAlong that needed it
    unsigned rayCount = 0;
    // What pageAlong knows of the store since it last changed or a cell last went: nothing
    // yet, every cell holding anything is in, or there are too many to hold them all.
    enum class RayCells { unknown, allIn, paged };
    RayCells rayCells = RayCells::unknown;
    PagedNamedStore<nxOgre::NxShapeDesc*> staticShapes;
    PagedNamedStore<nxOgre::NxActorDesc> staticActors;
    struct ActorSeries
    {
        std::string prefix;
        nxOgre::NxActorDesc model;
    };
    struct SeriesActor
    {
        float position[3];
        float orientation[4];  // x, y, z, w
        std::uint32_t number;
        std::uint32_t series;
    };
    std::vector<ActorSeries> actorSeries;
    std::unordered_map<unsigned, std::vector<SeriesActor>> seriesActors;  // by cell
    std::map<unsigned, std::vector<nxOgre::NxActor*>> createdActors;
    unsigned shapeNameCounter = 0;
    std::vector<nxOgre::body*> sleepingBodies;
};
