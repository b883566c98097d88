// Readers of the tile list, tile descriptions, track files and terrain list, and the
// track-file writer.
#include "XMLParser.h"

#include "AtomicFile.h"
#include "LogStream.h"
#include "track/EditorTrackObject.h"
#include "track/TrackFileNames.h"
#include "track/XmlFieldReader.h"

#include <OGRE/OgreLogManager.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>

namespace
{
// The full int range, for attributes whose every value is accepted, such as selector positions;
// grid cells read with it are checked against the grid afterwards.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
// Each tile side spans this many coverage-mask cells, so a 2 x 1 tile's vegetation rectangles run
// over x 0..17 and y 0..8.
constexpr int kCoverageCellsPerTile = 9;
constexpr float kMaxPointHeightCells = 100.0f;  // path points may rise or sink this far

// One headline per kind of file, given to each XmlFieldReader so that a refusal says which kind of
// read failed.
const char* const kTileListError = "Unable to read track object descriptions!";
const char* const kTileError = "Unable to read track object description!";
const char* const kMapError = "Unable to read map!";
const char* const kMapDescriptionError = "Unable to read map description!";
const char* const kTerrainError = "Unable to read terrain descriptions!";

// Direction codes of the tile files' search directions.
int searchDirectionCode(const std::string& value, bool& known)
{
    // Z_MINUS and any unknown value both return 0, and known tells them apart: "Z_MINUS" gives 0
    // with known true, "Y_PLUS" gives 0 with known false, which readLines logs.
    known = true;
    if (value == "X_PLUS")
        return 1;
    if (value == "Z_PLUS")
        return 2;
    if (value == "X_MINUS")
        return 3;
    known = value == "Z_MINUS";
    return 0;
}

void logToEngine(const std::string& line)
{
    // The null check lets this run while no Ogre LogManager singleton exists; the line is then
    // dropped.
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(line, Ogre::LML_NORMAL);
}

void readGraphicMesh(const XmlFieldReader& reader, const TiXmlElement& meshes, TrackObjectDesc& desc)
{
    const TiXmlElement& graphic = reader.child(meshes, "Graphic");
    // A <North> child selects the four-direction form, whose North, East, South and West texts
    // fill graphicMeshes 0 to 3; otherwise the element's own text is the only mesh, in slot 0.
    desc.perDirectionGraphic = graphic.FirstChildElement("North") != nullptr;
    if (!desc.perDirectionGraphic)
    {
        desc.graphicMeshes[0] = reader.text(graphic);
        return;
    }
    const char* const directions[4] = {"North", "East", "South", "West"};
    for (int d = 0; d < 4; ++d)
        desc.graphicMeshes[d] = reader.text(reader.child(graphic, directions[d]));
}

void readPhysicMeshes(const XmlFieldReader& reader, const TiXmlElement& meshes, TrackObjectDesc& desc)
{
    const char* const directions[4] = {"North", "East", "South", "West"};
    for (const TiXmlElement* physic = meshes.FirstChildElement("Physic"); physic;
         physic = physic->NextSiblingElement("Physic"))
    {
        // Each <Physic> element adds one mesh to each direction it names. smooth="True" or "true"
        // sends it to the smooth table; any other value, or none, sends it to the plain one.
        const char* smoothValue = physic->Attribute("smooth");
        const bool smooth = smoothValue && (std::string(smoothValue) == "True" || std::string(smoothValue) == "true");
        TrackObjectDesc::MeshTable& table = smooth ? desc.smoothPhysicMeshes : desc.physicMeshes;
        desc.perDirectionPhysic = physic->FirstChildElement("North") != nullptr;
        if (!desc.perDirectionPhysic)
        {
            table[0].push_back(reader.text(*physic));
            continue;
        }
        for (int d = 0; d < 4; ++d)
            table[d].push_back(reader.text(reader.child(*physic, directions[d])));
    }
}

void readPoints(const XmlFieldReader& reader, const TiXmlElement& points, TrackObjectDesc& desc)
{
    constexpr float kDefaultWidth = 0.5f;  // cells
    for (const TiXmlElement* point = points.FirstChildElement(); point; point = point->NextSiblingElement())
    {
        // Points lie on the tile: a point off its footprint could never join a neighbour.
        const float x = reader.optionalReal(*point, "x", 0.0f, 0.0f, static_cast<float>(desc.width));
        // Height may go below the tile as well as above it, up to 100 cells either way, while x
        // and z run from 0 to the tile's width and height.
        const float y = reader.optionalReal(*point, "y", 0.0f, -kMaxPointHeightCells, kMaxPointHeightCells);
        const float z = reader.optionalReal(*point, "z", 0.0f, 0.0f, static_cast<float>(desc.height));
        const float width = reader.optionalReal(*point, "width", kDefaultWidth, 0.0f, XMLParser::kGridCells);
        // A point without a name, or with an empty one, is read but not kept; a repeated name
        // replaces the earlier point, since points are keyed by name.
        const char* name = point->Attribute("name");
        if (name && *name)
            desc.points[name] = TrackNode(x, y, z, width);
    }
}

void readLines(const XmlFieldReader& reader, const TiXmlElement& lines, TrackObjectDesc& desc)
{
    for (const TiXmlElement* line = lines.FirstChildElement(); line; line = line->NextSiblingElement())
    {
        // A line without searchdirection keeps the searchDirection of a default-built Line.
        TrackObjectDesc::Line record;
        if (const char* direction = line->Attribute("searchdirection"))
        {
            bool known = false;
            record.searchDirection = searchDirectionCode(direction, known);
            if (!known)
                debugLog() << reader.getFile() << ": line " << line->Row() << ": unknown searchdirection \""
                           << direction << "\", searching towards Z_MINUS\n";
        }
        // Each child element, whatever its tag, gives its text as one point name, in file order.
        for (const TiXmlElement* name = line->FirstChildElement(); name; name = name->NextSiblingElement())
            record.pointNames.push_back(reader.text(*name));
        desc.lines.push_back(std::move(record));
    }
}

void readVegetation(const XmlFieldReader& reader, const TiXmlElement& vegetation, TrackObjectDesc& desc)
{
    // The highest coverage cell index on the tile: a width of 3 gives 3 * 9 - 1 = 26.
    const int maxX = desc.width * kCoverageCellsPerTile - 1;
    const int maxY = desc.height * kCoverageCellsPerTile - 1;
    for (const TiXmlElement* rect = vegetation.FirstChildElement(); rect; rect = rect->NextSiblingElement())
    {
        // The rectangle is marked on the track's coverage mask: it must stay on the tile.
        int x1 = reader.optionalInt(*rect, "x1", 0, 0, maxX);
        int y1 = reader.optionalInt(*rect, "y1", 0, 0, maxY);
        int x2 = reader.optionalInt(*rect, "x2", 0, 0, maxX);
        int y2 = reader.optionalInt(*rect, "y2", 0, 0, maxY);
        // Corners may come in either order; after the swaps (x1, y1) is the low corner, so x1 = 12
        // with x2 = 4 is stored as 4..12.
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        desc.vegetation.push_back({static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                   static_cast<float>(y2)});
    }
}
}

XMLParser* XMLParser::getInstance()
{
    // A function-local static, built on the first call and shared by every later caller.
    static XMLParser instance;
    return &instance;
}

TrackObjectDescs XMLParser::loadTrackObjectDescs(const std::string& listPath)
{
    const XmlFieldReader reader(listPath, kTileListError);
    const auto document = reader.load();
    const TiXmlElement& root = reader.root(*document, "TrackObjects");
    reader.onlyChildren(root, {"Name"});
    TrackObjectDescs descs;
    for (const TiXmlElement* name = root.FirstChildElement("Name"); name; name = name->NextSiblingElement("Name"))
    {
        // Each listed path is read as a full description; a failure there is not caught here, so
        // one bad tile file ends the whole list read.
        auto desc = loadTrackObjectDesc(reader.text(*name));
        // Descriptions are keyed by their name attribute, not their path, and a repeated name
        // replaces the earlier tile. The name is copied first because desc is moved in the same
        // statement.
        const std::string tileName = desc->name;
        descs[tileName] = std::move(desc);
    }
    return descs;
}

std::unique_ptr<TrackObjectDesc> XMLParser::loadTrackObjectDesc(const std::string& path)
{
    const XmlFieldReader reader(path, kTileError);
    const auto document = reader.load();
    const TiXmlElement& root = reader.root(*document, "TrackObject");
    reader.onlyChildren(root, {"Picture", "Meshes", "Points", "Lines", "Vegetation", "LightMap"});
    auto desc = std::make_unique<TrackObjectDesc>();

    desc->name = reader.requiredString(root, "name");
    // An empty name is refused just as a missing one is.
    if (desc->name.empty())
        reader.fail(&root, "attribute \"name\" of <TrackObject> is empty");
    desc->width = reader.requiredInt(root, "width", 1, kGridCells);
    desc->height = reader.requiredInt(root, "height", 1, kGridCells);
    desc->selectorX = reader.requiredInt(root, "x", kIntMin, kIntMax);
    desc->selectorY = reader.requiredInt(root, "y", kIntMin, kIntMax);
    desc->selectorPage = reader.optionalInt(root, "page", 0, kIntMin, kIntMax);
    desc->start = XmlFieldReader::has(root, "start");
    desc->finish = XmlFieldReader::has(root, "finish");
    desc->checkpoint = XmlFieldReader::has(root, "checkpoint");
    desc->clear = XmlFieldReader::has(root, "clear");
    desc->pictureName = reader.text(reader.child(root, "Picture"));
    // A clear tile stops after its picture: its Meshes, Points, Lines, Vegetation and LightMap are
    // never read, so it needs none of them.
    if (desc->clear)
        return desc;

    const TiXmlElement& meshes = reader.child(root, "Meshes");
    readGraphicMesh(reader, meshes, *desc);
    readPhysicMeshes(reader, meshes, *desc);
    if (const TiXmlElement* points = root.FirstChildElement("Points"))
        readPoints(reader, *points, *desc);
    if (const TiXmlElement* lines = root.FirstChildElement("Lines"))
        readLines(reader, *lines, *desc);
    if (const TiXmlElement* vegetation = root.FirstChildElement("Vegetation"))
        readVegetation(reader, *vegetation, *desc);
    if (const TiXmlElement* lightMap = root.FirstChildElement("LightMap"))
    {
        const char* automatic = lightMap->Attribute("automatic");
        // Only the exact lowercase "true" turns the automatic light map on; unlike Physic's
        // smooth, "True" does not.
        desc->automaticLightMap = automatic && std::string(automatic) == "true";
    }
    return desc;
}

MapEntries XMLParser::loadMap(const std::string& path, const TrackObjectDescs* knownTiles)
{
    const XmlFieldReader reader(path, kMapError);
    const auto document = reader.load();
    // Without knownTiles, names go unchecked and footprints are not tested against the grid's
    // edge; only the first cell must lie on the grid.
    return readMapEntries(reader, reader.root(*document, "Map"), knownTiles);
}

std::unique_ptr<MapDescription> XMLParser::loadMapDescription(const std::string& path)
{
    const XmlFieldReader reader(path, kMapDescriptionError);
    const auto document = reader.load();
    return readMapDescription(reader, reader.root(*document, "Map"));
}

MapEntries XMLParser::loadTrack(const std::string& path, const TrackObjectDescs& knownTiles,
                                MapDescription& description, const std::function<bool(const MapDescription&)>& wanted)
{
    // The file is read as loadMapDescription and then loadMap read it, with their errors.
    const XmlFieldReader descriptionReader(path, kMapDescriptionError);
    // The document is parsed once and read by two readers: names with the description headline and
    // tiles with the map headline, so each error reads as it would from loadMapDescription or
    // loadMap.
    const auto document = descriptionReader.load();
    description = *readMapDescription(descriptionReader, descriptionReader.root(*document, "Map"));
    // An empty wanted accepts every track. A rejection returns an empty list, with description
    // already filled.
    if (wanted && !wanted(description))
        return {};
    const XmlFieldReader tileReader(path, kMapError);
    return readMapEntries(tileReader, tileReader.root(*document, "Map"), &knownTiles);
}

MapEntries XMLParser::readMapEntries(const XmlFieldReader& reader, const TiXmlElement& root,
                                     const TrackObjectDescs* knownTiles)
{
    const std::string& path = reader.getFile();
    reader.onlyChildren(root, {"TrackObject"});
    MapEntries entries;
    for (const TiXmlElement* tile = root.FirstChildElement("TrackObject"); tile;
         tile = tile->NextSiblingElement("TrackObject"))
    {
        // An empty allowed list: a <TrackObject> in a track file may hold no child elements.
        reader.onlyChildren(*tile, {});
        MapEntry entry;
        entry.name = reader.requiredString(*tile, "name");
        entry.rotation = reader.requiredInt(*tile, "rotation", 0, 3);
        entry.x = reader.requiredInt(*tile, "x", kIntMin, kIntMax);
        entry.y = reader.requiredInt(*tile, "y", kIntMin, kIntMax);
        // A tile without a checkpoint attribute gets -1.
        entry.checkpoint = reader.optionalInt(*tile, "checkpoint", -1, kIntMin, kIntMax);
        // A tile off the grid is dropped alone: the rest of a player's track still races.
        const auto skip = [&](const char* problem) {
            debugLog() << path << ": line " << tile->Row() << ": tile \"" << entry.name << "\" at " << entry.x
                       << ", " << entry.y << " " << problem << ", skipped" << std::endl;
        };
        // The first cell must lie in 0..79 on both axes, so a tile at x = 80 or y = -1 is skipped.
        if (entry.x < 0 || entry.y < 0 || entry.x >= kGridCells || entry.y >= kGridCells)
        {
            skip("lies off the 80 x 80 grid");
            continue;
        }
        if (knownTiles)
        {
            const auto desc = knownTiles->find(entry.name);
            // An unknown tile name goes to fail, which refuses the whole file; tiles off the grid
            // are only skipped.
            if (desc == knownTiles->end())
                reader.fail(tile, "unknown tile \"" + entry.name + "\"");
            // Rotations 1 and 3 turn the tile a quarter and swap its footprint. A 2 x 1 tile at
            // rotation 1 covers 1 x 2 cells, so placed at y = 79 it reaches 81 and is skipped.
            const bool turned = entry.rotation % 2 == 1;
            const int width = turned ? desc->second->height : desc->second->width;
            const int height = turned ? desc->second->width : desc->second->height;
            if (entry.x + width > kGridCells || entry.y + height > kGridCells)
            {
                skip("reaches past the 80 x 80 grid");
                continue;
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::unique_ptr<MapDescription> XMLParser::readMapDescription(const XmlFieldReader& reader, const TiXmlElement& root)
{
    auto description = std::make_unique<MapDescription>();
    // All three root attributes are required and are taken as written.
    description->name = reader.requiredString(root, "name");
    description->highscoreName = reader.requiredString(root, "highscore");
    description->terrainName = reader.requiredString(root, "terrain");
    return description;
}

bool XMLParser::isSafeMapName(const std::string& mapName)
{
    return TrackFileNames::isPlainName(mapName);
}

bool XMLParser::saveMap(const PlacedEditorTiles& tiles, const std::string& terrain, const std::string& mapName,
                        const std::string& folder)
{
    // The path is built from the unchecked mapName; writeMap refuses an unsafe name before
    // anything is written.
    return writeMap(tiles, terrain, mapName, folder + "/" + mapName + ".map");
}

bool XMLParser::writeMap(const PlacedEditorTiles& tiles, const std::string& terrain, const std::string& mapName,
                         const std::string& path)
{
    // The check is made here, so a caller passing its own path is checked too; the name also goes
    // into the name and highscore attributes.
    if (!isSafeMapName(mapName))
    {
        debugLog() << "saveMap: refused the track name \"" << mapName
                   << "\": use letters, digits, space, '-' and '_' only\n";
        return false;
    }
    TiXmlElement map("Map");
    // Names are written with their extensions, so "Coast" becomes name="Coast.map" and
    // highscore="Coast.sde".
    map.SetAttribute("name", mapName + ".map");
    map.SetAttribute("highscore", mapName + ".sde");
    map.SetAttribute("terrain", terrain);

    // One element reused for every tile keeps the attribute order name, rotation, x, y, checkpoint.
    TiXmlElement tileElement("TrackObject");
    for (const auto& [tile, cell] : tiles)
    {
        // Cells are floats: 0 <= x < 80 is required, and the int cast truncates, so 79.5 is
        // written as 79. A null tile fails the same test. The first bad tile abandons the save
        // before any file is touched.
        const bool onGrid = tile && cell.x >= 0.0f && cell.x < kGridCells && cell.y >= 0.0f && cell.y < kGridCells;
        if (!onGrid || tile->getRotation() < 0 || tile->getRotation() > 3)
        {
            debugLog() << "saveMap: track \"" << mapName << "\" not saved: a tile lies off the grid\n";
            return false;
        }
        tileElement.SetAttribute("name", tile->getName());
        tileElement.SetAttribute("rotation", tile->getRotation());
        tileElement.SetAttribute("x", static_cast<int>(cell.x));
        tileElement.SetAttribute("y", static_cast<int>(cell.y));
        // Non-checkpoint tiles have the attribute removed; otherwise the reused element would
        // carry the previous tile's number into this one.
        if (tile->isCheckPoint())
            tileElement.SetAttribute("checkpoint", tile->getCheckPointNumber());
        else
            tileElement.RemoveAttribute("checkpoint");
        // InsertEndChild inserts a copy, so later changes to tileElement do not reach tiles
        // already added.
        map.InsertEndChild(tileElement);
    }
    TiXmlDocument document;
    document.InsertEndChild(map);
    TiXmlPrinter printer;
    // The printer renders the whole document to one string, which is handed to writeFileAtomically
    // in a single call.
    document.Accept(&printer);

    std::string error;
    // A failed write leaves its reason in error, which is logged as it stands.
    if (!writeFileAtomically(path, printer.Str(), &error))
    {
        debugLog() << "saveMap: " << error << "\n";
        return false;
    }
    return true;
}

TerrainDescs XMLParser::loadTerrainDescMap(const std::string& path)
{
    logToEngine("enter loadTerrainDescMap");
    logToEngine("enter loadTerrainDescMap: load file");
    const XmlFieldReader reader(path, kTerrainError);
    const auto document = reader.load();
    logToEngine("enter loadTerrainDescMap: read file");
    const TiXmlElement& root = reader.root(*document, "Terrains");
    reader.onlyChildren(root, {"Terrain"});
    TerrainDescs descs;
    for (const TiXmlElement* terrain = root.FirstChildElement("Terrain"); terrain;
         terrain = terrain->NextSiblingElement("Terrain"))
    {
        logToEngine("enter loadTerrainDescMap: new TerrainDesc");
        TerrainDesc desc;
        desc.name = reader.requiredString(*terrain, "name");
        desc.file = reader.requiredString(*terrain, "file");
        desc.levelImage = reader.requiredString(*terrain, "levelImage");
        logToEngine("enter loadTerrainDescMap: save TerrainDesc");
        // Keyed by name: a repeated terrain name replaces the earlier entry.
        descs[desc.name] = desc;
    }
    logToEngine("enter loadTerrainDescMap: done!");
    return descs;
}

TiXmlAttribute* XMLParser::findAttribute(TiXmlElement* element, const std::string& name)
{
    // Each pass looks only at the first attribute, returning it on a match and removing it
    // otherwise. On a, b, c, asking for b removes a; asking for a afterwards removes b and c and
    // returns null.
    while (TiXmlAttribute* first = element->FirstAttribute())
    {
        if (name == first->Name())
            return first;
        element->RemoveAttribute(first->Name());
    }
    return nullptr;
}

bool XMLParser::hasAttribute(TiXmlElement* element, const std::string& name)
{
    // Consumes attributes just as findAttribute does, so a true answer still removes the
    // attributes before the one named.
    return findAttribute(element, name) != nullptr;
}

std::string XMLParser::getString(TiXmlElement* element, const std::string& name)
{
    const TiXmlAttribute* attribute = findAttribute(element, name);
    // A missing attribute gives an empty string, the same as an empty value.
    return attribute ? attribute->ValueStr() : std::string();
}

float XMLParser::getReal(TiXmlElement* element, const std::string& name)
{
    const TiXmlAttribute* attribute = findAttribute(element, name);
    // A missing attribute gives 0.0f; the double is narrowed to float.
    return attribute ? static_cast<float>(attribute->DoubleValue()) : 0.0f;
}

int XMLParser::getInt(TiXmlElement* element, const std::string& name)
{
    const TiXmlAttribute* attribute = findAttribute(element, name);
    // A missing attribute gives 0, and so does a value that TinyXML's IntValue can't read as a
    // number.
    return attribute ? attribute->IntValue() : 0;
}

bool XMLParser::getBool(TiXmlElement* element, const std::string& name)
{
    // Goes through getString, so it consumes attributes the same way. Any other spelling, such as
    // "TRUE" or "1", gives false.
    const std::string value = getString(element, name);
    return value == "True" || value == "true";
}
