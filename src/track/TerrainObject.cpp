// Terrain loading, height queries and the lightmap mesh.
#include "track/TerrainObject.h"

#include "XMLParser.h"
#include "track/DataFileError.h"
#include "track/TerrainConfig.h"
#include "track/TerrainGrid.h"
#include "track/TerrainPageSource.h"

#include <OGRE/Ogre.h>

#include <algorithm>

TerrainObject::TerrainObject(Ogre::SceneManager* sceneManager, TerrainPageSource* pageSource)
    : sceneManager(sceneManager), pageSource(pageSource)
{
}

TerrainObject::~TerrainObject()
{
    destroyMesh();
}

// The whole list is read on every call. findTerrain throws before anything changes when the name
// is missing.
void TerrainObject::load(const std::string& terrainName, const std::string& terrainListPath, const std::string& askedBy)
{
    const TerrainDescs terrains = XMLParser::getInstance()->loadTerrainDescMap(terrainListPath);
    load(findTerrain(terrains, terrainName, terrainListPath, askedBy));
}

void TerrainObject::load(const TerrainDesc& terrain)
{
    // The file is set on the page source first, so if that throws, terrainFile and name keep their
    // old values.
    pageSource->setWorldGeometry(terrain.file);
    terrainFile = terrain.file;
    name = terrain.name;
}

// The result refers into terrains, which must outlive its use. askedBy is added to the message
// only when it is not empty.
const TerrainDesc& TerrainObject::findTerrain(const TerrainDescs& terrains, const std::string& terrainName,
                                              const std::string& terrainListPath, const std::string& askedBy)
{
    const auto entry = terrains.find(terrainName);
    if (entry == terrains.end())
        throw DataFileError(terrainListPath, kNotFound,
                            "no terrain named '" + terrainName + "'" +
                                (askedBy.empty() ? std::string() : ", which the track " + askedBy + " asks for"));
    return entry->second;
}

void TerrainObject::pageConstructed(TerrainPageSource* source, size_t, size_t, const float* heightData)
{
    constructedBy = source;
    terrainMaterial = source->getTerrainMaterial();
    options = source->getOptions();
    pageSize = options.pageSize;
    horizontalScale = options.scale.x;
    verticalScale = options.scale.y;
    // A copy of pageSize * pageSize samples; the caller's buffer is not kept.
    const std::vector<float> newHeights(heightData, heightData + static_cast<size_t>(pageSize) * pageSize);
    // A page rebuilt with another material keeps its mesh; a mesh of other heights goes.
    if (newHeights != heights)
        destroyMesh();
    heights = newHeights;
}

float TerrainObject::getHeight(float x, float z) const
{
    if (heights.empty())
        return 0.0f;
    // For example, with horizontalScale 10, x = 25 and z = 5 give column 2.5 and row 0.5. The
    // result blends the samples at rows 0..1 and columns 2..3, each weighted 0.25, then times
    // verticalScale.
    const float row = z / horizontalScale, column = x / horizontalScale;
    const float lastQuad = static_cast<float>(pageSize) - 1.0f;
    // The negated test also refuses NaN.
    if (!(row >= 0.0f && row < lastQuad && column >= 0.0f && column < lastQuad))
        return 0.0f;
    const unsigned r0 = static_cast<unsigned>(row), c0 = static_cast<unsigned>(column);
    const float fr = row - r0, fc = column - c0;
    auto at = [&](unsigned r, unsigned c) { return heights[static_cast<size_t>(pageSize) * r + c]; };
    return verticalScale * ((1 - fr) * (1 - fc) * at(r0, c0) + fr * (1 - fc) * at(r0 + 1, c0) +
                            (1 - fr) * fc * at(r0, c0 + 1) + fr * fc * at(r0 + 1, c0 + 1));
}

float TerrainObject::getMaxHeight(float x, float z, float size) const
{
    const float half = size / 2;
    // The 0 in the list keeps the result from going negative.
    return std::max({0.0f, getHeight(x - half, z - half), getHeight(x - half, z + half),
                     getHeight(x + half, z - half), getHeight(x + half, z + half)});
}

Ogre::Entity* TerrainObject::getEntity()
{
    if (!terrainEntity && !heights.empty())
        buildMesh();
    return terrainEntity;
}

void TerrainObject::buildMesh()
{
    if (heights.empty())
        return;
    // Any earlier mesh is dropped first; the whole page is one section from (0, 0) spanning
    // pageSize.
    destroyMesh();
    const TerrainGrid::Page page{heights.data(), pageSize, horizontalScale, verticalScale};
    Ogre::ManualObject* manual = sceneManager->createManualObject("Terrain_Manual_Object");
    TerrainGrid::addSection(*manual, terrainMaterial, page, TerrainGrid::vertexNormals(page), 0, 0, pageSize);
    terrainMesh = manual->convertToMesh(kMeshName, Ogre::RGN_DEFAULT);
    // The manual object is needed only to make the mesh; the entity is created from the mesh by
    // name.
    sceneManager->destroyManualObject(manual);
    terrainEntity = sceneManager->createEntity(kEntityName, kMeshName, Ogre::RGN_DEFAULT);
    terrainEntity->setMaterial(terrainMaterial);
}

void TerrainObject::setCustomMaterial(const std::string& materialName)
{
    // Does nothing until a page has been constructed, since only that gives a source to rebuild.
    if (!constructedBy)
        return;
    const std::string text = TerrainPageSource::readResource(terrainFile, TerrainConfig::kReadError);
    const std::string rewritten = TerrainConfig::withCustomMaterial(text, materialName);
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(rewritten.data()), rewritten.size()));
    constructedBy->setWorldGeometry(stream, terrainFile);
}

void TerrainObject::destroyMesh()
{
    // Both handles are cleared afterwards, so a repeat call does nothing.
    if (terrainEntity)
        sceneManager->destroyEntity(terrainEntity);
    terrainEntity = nullptr;
    if (terrainMesh)
        Ogre::MeshManager::getSingleton().remove(terrainMesh);
    terrainMesh.reset();
}
