// Settings: defaults, clamps and the settings file.
#include "GameConfiguration.h"

#include "AtomicFile.h"
#include "KeptKeys.h"
#include "LogStream.h"
#include "XmlDocumentFile.h"

#include <OGRE/OgreException.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>

namespace
{
const char* const kOpenGL = "OpenGL Rendering Subsystem";
const char* const kDirect3D9 = "Direct3D9 Rendering Subsystem";
constexpr float kMinAspectRatio = 1.0f;
constexpr float kMaxAspectRatio = 2.39f;
constexpr unsigned kMaxHDRFading = 120;
// Ours is about 2 KB; a file far larger is not one of ours, and TinyXML's attribute lookup
// would make a huge one cost minutes.
constexpr std::size_t kMaxSettingsFileBytes = 16u << 10;
constexpr int kMaxScreenSide = 16384;

// "<width> x <height>", the way the engine names a video mode.
bool isResolution(const std::string& text)
{
    int width = 0, height = 0;
    char end = 0;
    return std::sscanf(text.c_str(), "%5d x %5d%c", &width, &height, &end) == 2 &&
           text == std::to_string(width) + " x " + std::to_string(height) && width >= 320 && height >= 200 &&
           width <= kMaxScreenSide && height <= kMaxScreenSide;
}

bool isWholeNumber(const std::string& text, int max)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoi(text) <= max;
}

const char* const kNotWholeNumber = "not a whole number";

// A value the field can't have keeps the field's current value, with a line naming both.
void refused(const char* key, const char* value, const char* reason = nullptr)
{
    std::ostream& log = debugLog();
    log << "Settings: " << key << " \"" << value << "\" is not valid";
    if (reason)
        log << " (" << reason << ")";
    log << "; keeping the default" << std::endl;
}

float toVolume(const char* text, float current, const char* key)
{
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || *end || !(value >= 0.0f && value <= 1.0f))
    {
        refused(key, text);
        return current;
    }
    return value;
}

// ---- reading: each attribute, when present, goes through the field's setter ----

const TiXmlElement* child(const TiXmlElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

bool toBool(const char* text)
{
    const std::string value = text;
    return value == "true" || value == "True";
}

// A whole number is an optional "-" and digits, nothing before or after: read up to its first
// other character, "57x" would bind Space. One out of the int's range saturates.
bool readWholeNumber(const char* text, int& value)
{
    const char* digits = *text == '-' ? text + 1 : text;
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits))
        return false;
    const long number = std::strtol(text, nullptr, 10);
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}

float toFloat(const char* text)
{
    return static_cast<float>(std::strtod(text, nullptr));
}

void readAttribute(const TiXmlElement* element, const char* name, const std::function<void(const char*)>& apply)
{
    if (!element)
        return;
    if (const char* text = element->Attribute(name))
        apply(text);
}

// An integer field takes its value through its setter; text that is not a whole number is refused.
void readInt(const TiXmlElement* element, const char* name, const char* key, const std::function<void(int)>& apply)
{
    readAttribute(element, name, [key, &apply](const char* text) {
        int value = 0;
        readWholeNumber(text, value) ? apply(value) : refused(key, text, kNotWholeNumber);
    });
}

// Why the race could never take the binding as the action's: empty when it can.
std::string bindingProblem(const InputKey& binding)
{
    if (const KeptKeys::KeptKey* kept = KeptKeys::find(binding))
        return KeptKeys::whyKept(*kept);
    return binding.problem();
}

// The race actions in the file's order, which is also the order in which two actions on one
// input are settled.
struct RaceAction
{
    const char* parent;  // below Input
    const char* name;
    InputKey (GameConfiguration::*get)() const;
    void (GameConfiguration::*set)(const InputKey&);

    // As the log names it: "Input/Player/Accelerate".
    std::string key() const { return std::string("Input/") + parent + "/" + name; }
};
using Settings = GameConfiguration;
constexpr RaceAction kRaceActions[] = {
    {"Player", "Accelerate", &Settings::getAccelerateKey, &Settings::setAccelerateKey},
    {"Player", "Brake", &Settings::getBrakeKey, &Settings::setBrakeKey},
    {"Player", "Left", &Settings::getLeftKey, &Settings::setLeftKey},
    {"Player", "Right", &Settings::getRightKey, &Settings::setRightKey},
    {"Player", "Handbrake", &Settings::getHandbrakeKey, &Settings::setHandbrakeKey},
    {"Player", "ChangeCamera", &Settings::getChangeCameraKey, &Settings::setChangeCameraKey},
    {"Player", "ResetCar", &Settings::getResetCarKey, &Settings::setResetCarKey},
    {"General", "ResetGame", &Settings::getResetGameKey, &Settings::setResetGameKey},
};
constexpr std::size_t kRaceActionCount = std::size(kRaceActions);

// An input as the file writes it: type "1" data "57".
std::string quoted(const std::string& type, const std::string& data)
{
    return "type \"" + type + "\" data \"" + data + "\"";
}

// The file's binding for an action, when it gives one the race can take; `written` quotes it.
// A binding the input library can never deliver is refused: bound to key code 0, an action
// would answer every key the library cannot name. So is a key the game keeps: each press
// would do the key's own deed as well as the action's.
bool readBinding(const TiXmlElement* element, const std::string& key, InputKey& binding, std::string& written)
{
    if (!element)
        return false;
    const char* type = element->Attribute("type");
    const char* data = element->Attribute("data");
    if (!type || !data)
        return false;
    written = quoted(type, data);
    int typeNumber = 0, dataNumber = 0;
    std::string problem = kNotWholeNumber;
    if (readWholeNumber(type, typeNumber) && readWholeNumber(data, dataNumber))
    {
        binding = InputKey(typeNumber, dataNumber);
        problem = bindingProblem(binding);
    }
    if (problem.empty())
        return true;
    debugLog() << "Settings: " << key << " " << written << " is not valid (" << problem << "); keeping the default"
               << std::endl;
    return false;
}

// The action before the given one that has the input; null when none has, or it is Undefined.
const RaceAction* earlierActionWith(const GameConfiguration& config, std::size_t action, const InputKey& input)
{
    if (input == InputKey())
        return nullptr;
    for (std::size_t earlier = 0; earlier < action; ++earlier)
    {
        // Through a reference: GCC 12's bounds check of an array element called through a
        // member pointer reads an index it never set, in the sanitizer build.
        const RaceAction& candidate = kRaceActions[earlier];
        if ((config.*candidate.get)() == input)
            return &candidate;
    }
    return nullptr;
}

// One input drives one action, as the options menu keeps them: an action whose input an
// earlier action has keeps its value from before the file, and when that too is taken it is
// left Undefined, as the menu leaves an action whose input moved. Each says so.
void giveEachInputOneAction(GameConfiguration& config, const InputKey (&before)[kRaceActionCount],
                            const std::string (&written)[kRaceActionCount])
{
    for (std::size_t i = 0; i < kRaceActionCount; ++i)
    {
        const RaceAction& action = kRaceActions[i];
        const RaceAction* holder = earlierActionWith(config, i, (config.*action.get)());
        if (!holder)
            continue;
        if (!written[i].empty())
        {
            debugLog() << "Settings: " << action.key() << " " << written[i] << " is not valid (" << holder->key()
                       << " has that input); keeping the default" << std::endl;
            (config.*action.set)(before[i]);
            holder = earlierActionWith(config, i, before[i]);
            if (!holder)
                continue;
        }
        debugLog() << "Settings: " << action.key() << " is left Undefined (" << holder->key() << " has its default, "
                   << quoted(std::to_string(before[i].getType()), std::to_string(before[i].getData()))
                   << "); it can be bound in Options -> Controls" << std::endl;
        (config.*action.set)(InputKey());
    }
}

// Every race action's binding from below Input, each refused one keeping its value; then the
// actions that share an input are settled.
void readBindings(GameConfiguration& config, const TiXmlElement* input)
{
    InputKey before[kRaceActionCount];
    std::string written[kRaceActionCount];  // empty for an action the file leaves as it was
    for (std::size_t i = 0; i < kRaceActionCount; ++i)
    {
        const RaceAction& action = kRaceActions[i];
        before[i] = (config.*action.get)();
        InputKey binding;
        std::string text;
        if (readBinding(child(child(input, action.parent), action.name), action.key(), binding, text))
        {
            (config.*action.set)(binding);
            written[i] = text;
        }
    }
    giveEachInputOneAction(config, before, written);
}

// ---- writing ----

TiXmlElement* addElement(TiXmlNode* parent, const char* name)
{
    return parent->InsertEndChild(TiXmlElement(name))->ToElement();
}

void setBool(TiXmlElement* element, const char* name, bool value)
{
    element->SetAttribute(name, value ? "true" : "false");
}

void setFloat(TiXmlElement* element, const char* name, float value)
{
    element->SetAttribute(name, floatToString(value));
}

void addBinding(TiXmlElement* parent, const char* name, const InputKey& key)
{
    TiXmlElement* element = addElement(parent, name);
    element->SetAttribute("type", key.getType());
    element->SetAttribute("data", key.getData());
}

std::string resourcesFileFor(int textureQuality)
{
    switch (textureQuality)
    {
    case 1: return "resources_med.cfg";
    case 2: return "resources_high.cfg";
    default: return "resources_low.cfg";
    }
}
}

bool isResourcesFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name.size() > 4 && name.compare(name.size() - 4, 4, ".cfg") == 0;
}

std::string floatToString(float value)
{
    std::ostringstream stream;
    if (!(stream << value))
        throw BadConversion("floatToString(float)");
    return stream.str();
}

void GameConfiguration::setRenderer(const std::string& name)
{
    if (name != kOpenGL && name != kDirect3D9)
        throw Ogre::InternalErrorException(Ogre::Exception::ERR_INTERNAL_ERROR, "Unknown render system.", "",
                                           __FILE__, __LINE__);
    renderer = name;
}

void GameConfiguration::setAspectRatio(float ratio)
{
    // Comparisons are false for NaN, which is kept as it came.
    if (ratio < kMinAspectRatio)
        ratio = kMinAspectRatio;
    else if (ratio > kMaxAspectRatio)
        ratio = kMaxAspectRatio;
    aspectRatio = ratio;
}

void GameConfiguration::setTextureQuality(int quality)
{
    textureQuality = (quality == 0 || quality == 1) ? quality : 2;
}

namespace
{
float clampUnit(float value)
{
    if (value > 1.0f)
        return 1.0f;
    if (value < 0.0f)
        return 0.0f;
    return value;
}
}

void GameConfiguration::setGrassDensity(float density)
{
    grassDensity = clampUnit(density);
}

void GameConfiguration::setTreeDensity(float density)
{
    treeDensity = clampUnit(density);
}

void GameConfiguration::setShadowQuality(int quality)
{
    shadowQuality = (quality == 0 || quality == 1) ? quality : 2;
}

void GameConfiguration::setHDRFading(unsigned fading)
{
    hdrFading = fading > kMaxHDRFading ? kMaxHDRFading : fading;
}

bool GameConfiguration::load(const std::string& path)
{
    TiXmlDocument document;
    std::string problem;
    if (!loadXmlDocument(document, path, problem, kMaxSettingsFileBytes))
    {
        debugLog() << "Settings file '" << path << "' not used (" << problem << "); keeping the current settings"
                   << std::endl;
        return false;
    }
    const TiXmlNode* rootNode = document.FirstChild("GameConfig");
    const TiXmlElement* root = rootNode ? rootNode->ToElement() : nullptr;
    if (!root)
    {
        debugLog() << "Settings file '" << path << "' not used: its root element is not \"GameConfig\"" << std::endl;
        return false;
    }

    // Applied to a copy, so a file refused half-way changes nothing.
    GameConfiguration next = *this;
    try
    {
        next.applyTree(root);
    }
    catch (const Ogre::Exception& error)
    {
        debugLog() << "Settings file '" << path << "' not used: " << error.getDescription()
                   << " (Video/Renderer \"name\")" << std::endl;
        return false;
    }
    *this = next;
    return true;
}

void GameConfiguration::applyTree(const TiXmlElement* root)
{
    const TiXmlElement* video = child(root, "Video");
    readAttribute(child(video, "Renderer"), "name", [this](const char* t) { setRenderer(t); });
    readAttribute(child(video, "Resolution"), "value", [this](const char* t) {
        isResolution(t) ? setResolution(t) : refused("Video/Resolution", t);
    });
    readAttribute(child(video, "ColourDepth"), "value", [this](const char* t) {
        (std::string(t) == "16" || std::string(t) == "32") ? setColourDepth(t) : refused("Video/ColourDepth", t);
    });
    const TiXmlElement* aspectElement = child(video, "Aspect");
    readAttribute(aspectElement, "name", [this](const char* t) { setAspect(t); });
    readAttribute(aspectElement, "value", [this](const char* t) {
        const float ratio = toFloat(t);
        std::isfinite(ratio) ? setAspectRatio(ratio) : refused("Video/Aspect value", t);
    });
    readAttribute(child(video, "AA"), "value", [this](const char* t) {
        isWholeNumber(t, 16) ? setAA(t) : refused("Video/AA", t);
    });
    readAttribute(child(video, "Fullscreen"), "enable", [this](const char* t) { setFullscreen(toBool(t)); });
    readAttribute(child(video, "VSync"), "enable", [this](const char* t) { setVSync(toBool(t)); });

    const TiXmlElement* graphics = child(root, "Graphics");
    readInt(child(graphics, "Texture"), "quality", "Graphics/Texture quality", [this](int q) { setTextureQuality(q); });
    const TiXmlElement* vegetationElement = child(graphics, "Vegetation");
    readAttribute(vegetationElement, "enable", [this](const char* t) { setVegetationEnabled(toBool(t)); });
    readAttribute(child(vegetationElement, "Grass"), "density", [this](const char* t) { setGrassDensity(toFloat(t)); });
    readAttribute(child(vegetationElement, "Tree"), "density", [this](const char* t) { setTreeDensity(toFloat(t)); });
    const TiXmlElement* shadow = child(graphics, "Shadow");
    readAttribute(shadow, "enable", [this](const char* t) { setShadowEnabled(toBool(t)); });
    readInt(shadow, "quality", "Graphics/Shadow quality", [this](int q) { setShadowQuality(q); });
    const TiXmlElement* hdrElement = child(graphics, "HDR");
    readAttribute(hdrElement, "enable", [this](const char* t) { setHDREnabled(toBool(t)); });
    readInt(hdrElement, "fading", "Graphics/HDR fading", [this](int f) { setHDRFading(static_cast<unsigned>(f)); });
    readAttribute(child(graphics, "MotionBlur"), "enable", [this](const char* t) { setMotionBlurEnabled(toBool(t)); });
    readAttribute(child(graphics, "AdvancedSky"), "enable", [this](const char* t) { setAdvancedSkyEnabled(toBool(t)); });
    readAttribute(child(graphics, "LightMaps"), "enable", [this](const char* t) { setLightMapsEnabled(toBool(t)); });

    const TiXmlElement* audioElement = child(root, "Audio");
    readAttribute(audioElement, "enable", [this](const char* t) { setAudioEnabled(toBool(t)); });
    readAttribute(audioElement, "volume", [this](const char* t) { setAudioVolume(toVolume(t, getAudioVolume(), "Audio volume")); });
    const TiXmlElement* soundsElement = child(audioElement, "Sounds");
    readAttribute(soundsElement, "enable", [this](const char* t) { setSoundsEnabled(toBool(t)); });
    readAttribute(soundsElement, "volume", [this](const char* t) { setSoundsVolume(toVolume(t, getSoundsVolume(), "Audio/Sounds volume")); });
    const TiXmlElement* musicElement = child(audioElement, "Music");
    readAttribute(musicElement, "enable", [this](const char* t) { setMusicEnabled(toBool(t)); });
    readAttribute(musicElement, "volume", [this](const char* t) { setMusicVolume(toVolume(t, getMusicVolume(), "Audio/Music volume")); });

    readBindings(*this, child(root, "Input"));

    // The resource list is one of the game's own, beside it: a bare file name.
    readAttribute(child(root, "Resources"), "file", [this](const char* t) {
        isResourcesFileName(t) ? setResourcesFile(t) : refused("Resources file", t);
    });
}

bool GameConfiguration::save(const std::string& path, std::string* error)
{
    TiXmlDocument document;
    TiXmlElement* root = addElement(&document, "GameConfig");

    TiXmlElement* video = addElement(root, "Video");
    addElement(video, "Renderer")->SetAttribute("name", renderer);
    addElement(video, "Resolution")->SetAttribute("value", resolution);
    addElement(video, "ColourDepth")->SetAttribute("value", colourDepth);
    TiXmlElement* aspectElement = addElement(video, "Aspect");
    aspectElement->SetAttribute("name", aspect);
    setFloat(aspectElement, "value", aspectRatio);
    addElement(video, "AA")->SetAttribute("value", antiAliasing);
    setBool(addElement(video, "Fullscreen"), "enable", fullscreen);
    setBool(addElement(video, "VSync"), "enable", vSync);

    TiXmlElement* graphics = addElement(root, "Graphics");
    addElement(graphics, "Texture")->SetAttribute("quality", textureQuality);
    TiXmlElement* vegetationElement = addElement(graphics, "Vegetation");
    setBool(vegetationElement, "enable", vegetation);
    setFloat(addElement(vegetationElement, "Grass"), "density", grassDensity);
    setFloat(addElement(vegetationElement, "Tree"), "density", treeDensity);
    TiXmlElement* shadow = addElement(graphics, "Shadow");
    setBool(shadow, "enable", shadows);
    shadow->SetAttribute("quality", shadowQuality);
    TiXmlElement* hdrElement = addElement(graphics, "HDR");
    setBool(hdrElement, "enable", hdr);
    hdrElement->SetAttribute("fading", std::to_string(hdrFading));
    setBool(addElement(graphics, "MotionBlur"), "enable", motionBlur);
    setBool(addElement(graphics, "AdvancedSky"), "enable", advancedSky);
    setBool(addElement(graphics, "LightMaps"), "enable", lightMaps);

    TiXmlElement* audioElement = addElement(root, "Audio");
    setBool(audioElement, "enable", audio);
    setFloat(audioElement, "volume", audioVolume);
    TiXmlElement* soundsElement = addElement(audioElement, "Sounds");
    setBool(soundsElement, "enable", sounds);
    setFloat(soundsElement, "volume", soundsVolume);
    TiXmlElement* musicElement = addElement(audioElement, "Music");
    setBool(musicElement, "enable", music);
    setFloat(musicElement, "volume", musicVolume);

    TiXmlElement* input = addElement(root, "Input");
    TiXmlElement* player = addElement(input, "Player");
    addBinding(player, "Accelerate", accelerateKey);
    addBinding(player, "Brake", brakeKey);
    addBinding(player, "Left", leftKey);
    addBinding(player, "Right", rightKey);
    addBinding(player, "Handbrake", handbrakeKey);
    addBinding(player, "ChangeCamera", changeCameraKey);
    addBinding(player, "ResetCar", resetCarKey);
    addBinding(addElement(input, "General"), "ResetGame", resetGameKey);

    resourcesFile = resourcesFileFor(textureQuality);
    addElement(root, "Resources")->SetAttribute("file", resourcesFile);

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    std::string reason;
    if (!writeFileAtomically(path, printer.Str(), &reason))
    {
        debugLog() << "Settings not saved: " << reason << std::endl;
        if (error)
            *error = reason;
        return false;
    }
    return true;
}
