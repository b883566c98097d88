// Settings: defaults, clamps, the file's layout, partial and broken files.
#include "GameConfiguration.h"
#include "LogStream.h"
#include "TempFolder.h"

#include <OGRE/OgreException.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace
{
// A settings file holding only the given elements below the root.
std::string settingsFile(const std::string& body)
{
    // Wraps body in the GameConfig root with no newlines; an empty body gives an empty root.
    return "<GameConfig>" + body + "</GameConfig>";
}

GameConfiguration loaded(const TempFolder& folder, const std::string& content)
{
    GameConfiguration config;
    // Each call overwrites the same quillmor.cfg, so cases in one folder do not carry over. The
    // result of load is ignored here.
    config.load(folder.write("quillmor.cfg", content));
    return config;
}

// The binding of the race action named by its element.
InputKey bindingOf(const GameConfiguration& config, const std::string& element)
{
    // The table is built from the getters on each call. at() throws for an unknown element name,
    // so a misspelt case fails loudly instead of comparing against nothing.
    const std::map<std::string, InputKey> keys = {
        {"Accelerate", config.getAccelerateKey()}, {"Brake", config.getBrakeKey()},
        {"Left", config.getLeftKey()},             {"Right", config.getRightKey()},
        {"Handbrake", config.getHandbrakeKey()},   {"ChangeCamera", config.getChangeCameraKey()},
        {"ResetCar", config.getResetCarKey()},     {"ResetGame", config.getResetGameKey()}};
    return keys.at(element);
}

// All eight actions, so each case can check every binding, including those it does not name.
const char* const kActions[] = {"Accelerate", "Brake",        "Left",     "Right",
                                "Handbrake",  "ChangeCamera", "ResetCar", "ResetGame"};

// The settings' lines in the debug log.
std::vector<std::string> settingsLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("Settings: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Loads the file with the debug log open and returns the log.
std::string loadLogged(const TempFolder& folder, GameConfiguration& config, const std::string& content)
{
    const std::string logPath = folder.path() + "debug.txt";
    // LogStream is one shared instance. It is destroyed before open so this load's lines go to
    // logPath, and destroyed again so the log has ended before it is read back.
    LogStream::destroy();
    if (!LogStream::getInstance()->open(logPath))
        ADD_FAILURE() << "no debug log at " << logPath;
    EXPECT_TRUE(config.load(folder.write("quillmor.cfg", content)));
    LogStream::destroy();
    return TempFolder::read(logPath);
}

// The exact bytes save writes for a default configuration. It uses four-space indentation, this
// order of elements and attributes, a space before each "/>", and a final newline. The bindings
// are the defaults, and texture quality 2 gives resources_high.cfg.
const char* const kDefaultFile =
    "<GameConfig>\n"
    "    <Video>\n"
    "        <Renderer name=\"OpenGL Rendering Subsystem\" />\n"
    "        <Resolution value=\"1024 x 768\" />\n"
    "        <ColourDepth value=\"32\" />\n"
    "        <Aspect name=\"4:3\" value=\"1.33333\" />\n"
    "        <AA value=\"0\" />\n"
    "        <Fullscreen enable=\"false\" />\n"
    "        <VSync enable=\"false\" />\n"
    "    </Video>\n"
    "    <Graphics>\n"
    "        <Texture quality=\"2\" />\n"
    "        <Vegetation enable=\"true\">\n"
    "            <Grass density=\"0.6\" />\n"
    "            <Tree density=\"1\" />\n"
    "        </Vegetation>\n"
    "        <Shadow enable=\"true\" quality=\"2\" />\n"
    "        <HDR enable=\"true\" fading=\"60\" />\n"
    "        <MotionBlur enable=\"true\" />\n"
    "        <AdvancedSky enable=\"true\" />\n"
    "        <LightMaps enable=\"true\" />\n"
    "    </Graphics>\n"
    "    <Audio enable=\"true\" volume=\"1\">\n"
    "        <Sounds enable=\"true\" volume=\"1\" />\n"
    "        <Music enable=\"true\" volume=\"0.8\" />\n"
    "    </Audio>\n"
    "    <Input>\n"
    "        <Player>\n"
    "            <Accelerate type=\"1\" data=\"200\" />\n"
    "            <Brake type=\"1\" data=\"208\" />\n"
    "            <Left type=\"1\" data=\"203\" />\n"
    "            <Right type=\"1\" data=\"205\" />\n"
    "            <Handbrake type=\"1\" data=\"57\" />\n"
    "            <ChangeCamera type=\"1\" data=\"46\" />\n"
    "            <ResetCar type=\"1\" data=\"20\" />\n"
    "        </Player>\n"
    "        <General>\n"
    "            <ResetGame type=\"1\" data=\"19\" />\n"
    "        </General>\n"
    "    </Input>\n"
    "    <Resources file=\"resources_high.cfg\" />\n"
    "</GameConfig>\n";
}

TEST(GameConfigurationTest, DefaultsAreWrittenInTheFileLayout)
{
    TempFolder folder;
    GameConfiguration config;
    ASSERT_TRUE(config.save(folder.path() + "quillmor.cfg"));
    // The comparison is byte for byte, so any change to layout or order in save breaks this test.
    EXPECT_EQ(kDefaultFile, TempFolder::read(folder.path() + "quillmor.cfg"));
}

TEST(GameConfigurationTest, RoundTripKeepsEverySetting)
{
    TempFolder folder;
    GameConfiguration original;
    // Every setting gets a value other than its default, so a field that save or load drops shows
    // up below.
    original.setRenderer("Direct3D9 Rendering Subsystem");
    original.setResolution("800 x 600");
    original.setColourDepth("16");
    original.setAspect("16:9");
    original.setAspectRatio(1.75f);
    original.setAA("4");
    original.setFullscreen(true);
    original.setVSync(true);
    original.setTextureQuality(1);
    original.setVegetationEnabled(false);
    original.setGrassDensity(0.25f);
    original.setTreeDensity(0.5f);
    original.setShadowEnabled(false);
    original.setShadowQuality(0);
    original.setHDREnabled(false);
    original.setHDRFading(7);
    original.setMotionBlurEnabled(false);
    original.setAdvancedSkyEnabled(false);
    original.setLightMapsEnabled(false);
    original.setSoundsEnabled(false);
    original.setMusicEnabled(false);
    original.setAudioEnabled(false);
    original.setSoundsVolume(0.5f);
    original.setMusicVolume(0.25f);
    original.setAudioVolume(0.75f);
    original.setAccelerateKey(InputKey(2, 3));
    original.setBrakeKey(InputKey(4, 0));
    original.setLeftKey(InputKey(8, 1));
    original.setRightKey(InputKey(7, 1));
    original.setHandbrakeKey(InputKey(3, 2));
    original.setChangeCameraKey(InputKey(5, 0));
    original.setResetCarKey(InputKey(6, 3));
    original.setResetGameKey(InputKey(0, 0));
    ASSERT_TRUE(original.save(folder.path() + "quillmor.cfg"));

    GameConfiguration copy;
    ASSERT_TRUE(copy.load(folder.path() + "quillmor.cfg"));
    EXPECT_EQ("Direct3D9 Rendering Subsystem", copy.getRenderer());
    EXPECT_EQ("800 x 600", copy.getResolution());
    EXPECT_EQ("16", copy.getColourDepth());
    EXPECT_EQ("16:9", copy.getAspect());
    EXPECT_FLOAT_EQ(1.75f, copy.getAspectRatio());
    EXPECT_EQ("4", copy.getAA());
    EXPECT_TRUE(copy.isFullscreen());
    EXPECT_TRUE(copy.isVSync());
    EXPECT_EQ(1, copy.getTextureQuality());
    EXPECT_FALSE(copy.isVegetationEnabled());
    EXPECT_FLOAT_EQ(0.25f, copy.getGrassDensity());
    EXPECT_FLOAT_EQ(0.5f, copy.getTreeDensity());
    EXPECT_FALSE(copy.isShadowEnabled());
    EXPECT_EQ(0, copy.getShadowQuality());
    EXPECT_FALSE(copy.isHDREnabled());
    EXPECT_EQ(7u, copy.getHDRFading());
    EXPECT_FALSE(copy.isMotionBlurEnabled());
    EXPECT_FALSE(copy.isAdvancedSkyEnabled());
    EXPECT_FALSE(copy.isLightMapsEnabled());
    EXPECT_FALSE(copy.isSoundsEnabled());
    EXPECT_FALSE(copy.isMusicEnabled());
    EXPECT_FALSE(copy.isAudioEnabled());
    EXPECT_FLOAT_EQ(0.5f, copy.getSoundsVolume());
    EXPECT_FLOAT_EQ(0.25f, copy.getMusicVolume());
    EXPECT_FLOAT_EQ(0.75f, copy.getAudioVolume());
    EXPECT_EQ(InputKey(2, 3), copy.getAccelerateKey());
    EXPECT_EQ(InputKey(4, 0), copy.getBrakeKey());
    EXPECT_EQ(InputKey(8, 1), copy.getLeftKey());
    EXPECT_EQ(InputKey(7, 1), copy.getRightKey());
    EXPECT_EQ(InputKey(3, 2), copy.getHandbrakeKey());
    EXPECT_EQ(InputKey(5, 0), copy.getChangeCameraKey());
    EXPECT_EQ(InputKey(6, 3), copy.getResetCarKey());
    EXPECT_EQ(InputKey(0, 0), copy.getResetGameKey());
    // The resources file is never set. Save derived resources_med.cfg from texture quality 1, and
    // load read it back.
    EXPECT_EQ("resources_med.cfg", copy.getResourcesFile());
}

TEST(GameConfigurationTest, SettersClamp)
{
    GameConfiguration config;
    // The aspect ratio is clamped to 1 through 2.39: 3 gives 2.39 and 0.5 gives 1.
    config.setAspectRatio(3.0f);
    EXPECT_FLOAT_EQ(2.39f, config.getAspectRatio());
    config.setAspectRatio(0.5f);
    EXPECT_FLOAT_EQ(1.0f, config.getAspectRatio());
    // NaN is not clamped; every comparison with NaN is false, so it passes through both bounds.
    config.setAspectRatio(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(config.getAspectRatio()));

    // Texture and shadow quality keep 0 and 1; anything else, including -1, 3 and 5, becomes 2.
    for (int quality : {-1, 2, 3, 5})
    {
        config.setTextureQuality(quality);
        EXPECT_EQ(2, config.getTextureQuality()) << quality;
        config.setShadowQuality(quality);
        EXPECT_EQ(2, config.getShadowQuality()) << quality;
    }
    config.setTextureQuality(0);
    EXPECT_EQ(0, config.getTextureQuality());
    config.setShadowQuality(1);
    EXPECT_EQ(1, config.getShadowQuality());

    // Grass and tree densities are clamped to 0 through 1.
    config.setGrassDensity(1.5f);
    EXPECT_FLOAT_EQ(1.0f, config.getGrassDensity());
    config.setTreeDensity(-0.2f);
    EXPECT_FLOAT_EQ(0.0f, config.getTreeDensity());
    config.setHDRFading(121);
    EXPECT_EQ(120u, config.getHDRFading());
    // The cast wraps -5 to a huge unsigned value, which the 120 cap also catches.
    config.setHDRFading(static_cast<unsigned>(-5));
    EXPECT_EQ(120u, config.getHDRFading());

    config.setSoundsVolume(-3.0f);  // volumes are not range-checked
    EXPECT_FLOAT_EQ(-3.0f, config.getSoundsVolume());
}

TEST(GameConfigurationTest, ValuesFromTheFileGoThroughTheSetterRules)
{
    struct Case
    {
        const char* what;
        const char* body;
        std::function<bool(const GameConfiguration&)> holds;
    };
    // Values read from the file go through the same rules as the setters. For example, texture
    // "-1" gives 2, "-0" gives 0, fading "007" gives 7, and a twenty-digit fading saturates to 120
    // rather than wrapping. Of the spellings tried here, "True" counts as true, while "TRUE" and
    // "1" read as false.
    const Case cases[] = {
        {"texture 5 is 2", "<Graphics><Texture quality=\"5\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getTextureQuality() == 2; }},
        {"texture -1 is 2", "<Graphics><Texture quality=\"-1\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getTextureQuality() == 2; }},
        {"texture 0 stays", "<Graphics><Texture quality=\"0\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getTextureQuality() == 0; }},
        {"texture -0 is 0", "<Graphics><Texture quality=\"-0\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getTextureQuality() == 0; }},
        {"shadow 1 stays", "<Graphics><Shadow quality=\"1\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getShadowQuality() == 1; }},
        {"fading 007 is 7", "<Graphics><HDR fading=\"007\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getHDRFading() == 7; }},
        {"fading -5 is 120", "<Graphics><HDR fading=\"-5\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getHDRFading() == 120; }},
        {"fading 121 is 120", "<Graphics><HDR fading=\"121\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getHDRFading() == 120; }},
        {"fading 0 stays", "<Graphics><HDR fading=\"0\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getHDRFading() == 0; }},
        {"huge fading saturates", "<Graphics><HDR fading=\"99999999999999999999\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getHDRFading() == 120; }},
        {"aspect 3 is 2.39", "<Video><Aspect value=\"3\"/></Video>",
         [](const GameConfiguration& c) { return c.getAspectRatio() == 2.39f; }},
        {"aspect 0.5 is 1", "<Video><Aspect value=\"0.5\"/></Video>",
         [](const GameConfiguration& c) { return c.getAspectRatio() == 1.0f; }},
        {"grass 1.5 is 1", "<Graphics><Vegetation><Grass density=\"1.5\"/></Vegetation></Graphics>",
         [](const GameConfiguration& c) { return c.getGrassDensity() == 1.0f; }},
        {"grass -0.2 is 0", "<Graphics><Vegetation><Grass density=\"-0.2\"/></Vegetation></Graphics>",
         [](const GameConfiguration& c) { return c.getGrassDensity() == 0.0f; }},
        {"TRUE is false", "<Video><Fullscreen enable=\"TRUE\"/></Video>",
         [](const GameConfiguration& c) { return !c.isFullscreen(); }},
        {"1 is false", "<Video><VSync enable=\"1\"/></Video>",
         [](const GameConfiguration& c) { return !c.isVSync(); }},
        {"True is true", "<Video><Fullscreen enable=\"True\"/></Video>",
         [](const GameConfiguration& c) { return c.isFullscreen(); }},
        {"binding without data is kept", "<Input><Player><Brake type=\"2\"/></Player></Input>",
         [](const GameConfiguration& c) { return c.getBrakeKey() == InputKey(1, 208); }},
        {"ResetGame below Player is ignored", "<Input><Player><ResetGame type=\"2\" data=\"4\"/></Player></Input>",
         [](const GameConfiguration& c) { return c.getResetGameKey() == InputKey(1, 19); }},
        {"ResetGame below General without Player", "<Input><General><ResetGame type=\"2\" data=\"4\"/></General></Input>",
         [](const GameConfiguration& c) { return c.getResetGameKey() == InputKey(2, 4); }},
        {"Grass outside Vegetation is ignored", "<Graphics><Grass density=\"0.1\"/></Graphics>",
         [](const GameConfiguration& c) { return c.getGrassDensity() == 0.6f; }},
        {"Sounds without Audio is ignored", "<Sounds enable=\"false\"/>",
         [](const GameConfiguration& c) { return c.isSoundsEnabled(); }},
        {"empty root keeps defaults", "",
         [](const GameConfiguration& c) { return c.getResolution() == "1024 x 768" && c.getMusicVolume() == 0.8f; }},
        {"resources file taken as written", "<Graphics><Texture quality=\"0\"/></Graphics><Resources file=\"x.cfg\"/>",
         [](const GameConfiguration& c) { return c.getResourcesFile() == "x.cfg"; }},
    };
    TempFolder folder;
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(loaded(folder, settingsFile(c.body)))) << c.what;
}

TEST(GameConfigurationTest, SaveDerivesTheResourcesFileFromTextureQuality)
{
    TempFolder folder;
    // Save recomputes the resources file from texture quality: 0 gives resources_low.cfg and 1
    // gives resources_med.cfg. It also writes that name into the file.
    GameConfiguration config = loaded(folder, settingsFile("<Graphics><Texture quality=\"0\"/></Graphics>"));
    ASSERT_TRUE(config.save(folder.path() + "out.cfg"));
    EXPECT_EQ("resources_low.cfg", config.getResourcesFile());
    EXPECT_NE(std::string::npos, TempFolder::read(folder.path() + "out.cfg").find("<Resources file=\"resources_low.cfg\" />"));
    config.setTextureQuality(1);
    ASSERT_TRUE(config.save(folder.path() + "out.cfg"));
    EXPECT_EQ("resources_med.cfg", config.getResourcesFile());
}

TEST(GameConfigurationTest, BrokenFilesChangeNothingAndReportFailure)
{
    struct Case
    {
        const char* what;
        const char* content;
    };
    // Each broken file makes load return false and keep every default. This holds even when some
    // valid values, such as the resolution, come before the problem in the file.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", "<GameConfig><Video><Resolution value=\"800 x 600\"/>"},
        {"not XML", "resolution = 800 x 600\n"},
        {"wrong root", "<Settings><Video><Resolution value=\"800 x 600\"/></Video></Settings>"},
        {"unknown renderer", "<GameConfig><Video><Renderer name=\"Software\"/><Resolution value=\"800 x 600\"/></Video>"
                             "<Graphics><Texture quality=\"0\"/></Graphics></GameConfig>"},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        GameConfiguration config;
        EXPECT_FALSE(config.load(folder.write("quillmor.cfg", c.content))) << c.what;
        EXPECT_EQ("1024 x 768", config.getResolution()) << c.what;
        EXPECT_EQ("OpenGL Rendering Subsystem", config.getRenderer()) << c.what;
        EXPECT_EQ(2, config.getTextureQuality()) << c.what;
    }
    GameConfiguration config;
    // A missing file is a failure too.
    EXPECT_FALSE(config.load(folder.path() + "missing.cfg"));
}

TEST(GameConfigurationTest, UnknownRendererThrowsAndKeepsTheName)
{
    GameConfiguration config;
    config.setRenderer("Direct3D9 Rendering Subsystem");
    try
    {
        config.setRenderer("Software");
        FAIL() << "no exception";
    }
    catch (const Ogre::InternalErrorException& error)
    {
        EXPECT_EQ("Unknown render system.", error.getDescription());
    }
    EXPECT_EQ("Direct3D9 Rendering Subsystem", config.getRenderer());
}

TEST(GameConfigurationTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    TempFolder folder;
    const std::string path = folder.write("quillmor.cfg", "old settings");
    GameConfiguration config;
    std::string error;
    // The folder does not exist, so the save fails with an error naming the target path. The
    // existing file at another path keeps its content.
    EXPECT_FALSE(config.save(folder.path() + "no-such-folder/quillmor.cfg", &error));
    EXPECT_NE(std::string::npos, error.find("no-such-folder/quillmor.cfg")) << error;
    EXPECT_EQ("old settings", TempFolder::read(path));
}

TEST(GameConfigurationTest, FloatToStringUsesSixSignificantDigits)
{
    // Six significant digits with trailing zeros dropped: 1.0 gives "1" and 4/3 gives "1.33333",
    // which is how kDefaultFile spells them.
    EXPECT_EQ("0.6", floatToString(0.6f));
    EXPECT_EQ("1", floatToString(1.0f));
    EXPECT_EQ("0.8", floatToString(0.8f));
    EXPECT_EQ("1.33333", floatToString(4.0f / 3.0f));
}

TEST(GameConfigurationTest, RefusalsNameTheFileAndTheProblem)
{
    struct Case
    {
        const char* what;
        const char* content;
        const char* problem;
    };
    // Each refusal writes a log line holding the settings path and the problem. For text that is
    // not XML, the parser's message names a line.
    const Case cases[] = {
        {"not XML", "resolution = 800 x 600", "line"},
        {"wrong root", "<Settings/>", "root element is not \"GameConfig\""},
        {"unknown renderer", "<GameConfig><Video><Renderer name=\"Software\"/></Video></GameConfig>",
         "Unknown render system."},
    };
    TempFolder folder;
    const std::string logPath = folder.path() + "debug.txt";
    for (const Case& c : cases)
    {
        LogStream::destroy();
        ASSERT_TRUE(LogStream::getInstance()->open(logPath));
        GameConfiguration config;
        const std::string settingsPath = folder.write("quillmor.cfg", c.content);
        config.load(settingsPath);
        LogStream::destroy();
        const std::string log = TempFolder::read(logPath);
        EXPECT_NE(std::string::npos, log.find(settingsPath)) << c.what << ": " << log;
        EXPECT_NE(std::string::npos, log.find(c.problem)) << c.what << ": " << log;
    }
}

TEST(GameConfigurationTest, ValuesAFieldCannotHaveKeepTheDefaultWithALogLineNamingKeyAndValue)
{
    struct Case
    {
        const char* body;
        const char* key;
        const char* value;
        std::function<bool(const GameConfiguration&)> keptDefault;
    };
    const auto defaultResolution = [](const GameConfiguration& c) { return c.getResolution() == "1024 x 768"; };
    // Each value is refused on its own while load still returns true. The field keeps its default,
    // and the log says <key> "<value>" is not valid. A resolution must be "W x H" with spaces and
    // plausible positive sizes, so "800x600", "0 x 0" and "40000 x 30000" all fail. The setters
    // accept any volume, yet a Music volume of -1 from the file is refused. The Audio volume of 7
    // also leaves 1. A resources file outside the plain names is refused.
    const Case cases[] = {
        {"<Video><Resolution value=\"800x600\"/></Video>", "Video/Resolution", "800x600", defaultResolution},
        {"<Video><Resolution value=\"big\"/></Video>", "Video/Resolution", "big", defaultResolution},
        {"<Video><Resolution value=\"0 x 0\"/></Video>", "Video/Resolution", "0 x 0", defaultResolution},
        {"<Video><Resolution value=\"-800 x 600\"/></Video>", "Video/Resolution", "-800 x 600", defaultResolution},
        {"<Video><Resolution value=\"99999999999 x 600\"/></Video>", "Video/Resolution", "99999999999 x 600",
         defaultResolution},
        {"<Video><Resolution value=\"40000 x 30000\"/></Video>", "Video/Resolution", "40000 x 30000", defaultResolution},
        {"<Video><Resolution value=\"800 x 600 x\"/></Video>", "Video/Resolution", "800 x 600 x", defaultResolution},
        {"<Video><ColourDepth value=\"24bit\"/></Video>", "Video/ColourDepth", "24bit",
         [](const GameConfiguration& c) { return c.getColourDepth() == "32"; }},
        {"<Video><AA value=\"lots\"/></Video>", "Video/AA", "lots",
         [](const GameConfiguration& c) { return c.getAA() == "0"; }},
        {"<Video><Aspect value=\"nan\"/></Video>", "Video/Aspect value", "nan",
         [](const GameConfiguration& c) { return c.getAspectRatio() == 4.0f / 3.0f; }},
        {"<Audio volume=\"7\"><Music volume=\"-1\"/></Audio>", "Audio/Music volume", "-1",
         [](const GameConfiguration& c) { return c.getAudioVolume() == 1.0f && c.getMusicVolume() == 0.8f; }},
        {"<Audio><Sounds volume=\"inf\"/></Audio>", "Audio/Sounds volume", "inf",
         [](const GameConfiguration& c) { return c.getSoundsVolume() == 1.0f; }},
        {"<Resources file=\"/dev/zero\"/>", "Resources file", "/dev/zero",
         [](const GameConfiguration& c) { return c.getResourcesFile() == "resources_high.cfg"; }},
        {"<Resources file=\"../../home/x/list.cfg\"/>", "Resources file", "../../home/x/list.cfg",
         [](const GameConfiguration& c) { return c.getResourcesFile() == "resources_high.cfg"; }},
    };
    TempFolder folder;
    const std::string logPath = folder.path() + "debug.txt";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        LogStream::destroy();
        ASSERT_TRUE(LogStream::getInstance()->open(logPath));
        GameConfiguration config;
        EXPECT_TRUE(config.load(folder.write("quillmor.cfg", settingsFile(c.body))));
        LogStream::destroy();
        EXPECT_TRUE(c.keptDefault(config));
        const std::string log = TempFolder::read(logPath);
        EXPECT_NE(std::string::npos, log.find(std::string(c.key) + " \"" + c.value + "\" is not valid")) << log;
    }
    // Well-formed values are taken, so the refusals above are not blanket ones.
    GameConfiguration valid = loaded(folder, settingsFile("<Video><Resolution value=\"800 x 600\"/><ColourDepth "
                                                          "value=\"16\"/><AA value=\"4\"/></Video>"));
    EXPECT_EQ("800 x 600", valid.getResolution());
    EXPECT_EQ("16", valid.getColourDepth());
    EXPECT_EQ("4", valid.getAA());
}

TEST(GameConfigurationTest, BindingsTheInputLibraryCannotDeliverKeepTheDefaultWithALogLineNamingTheBinding)
{
    // Bound to key code 0, an action would answer every key the input library cannot name.
    struct Case
    {
        const char* element;  // below Input/Player, or below Input/General for ResetGame
        const char* type;
        const char* data;
        bool valid;
    };
    // In these cases, type 1 is a keyboard code up to 237 except gaps, type 2 a button of 0 or
    // more, and type 4 one of four POVs, numbered 0 to 3. Types 7 and 8 are the two sides of axes
    // 0 to 63. Type 0 is unbound only with data 0. Any other type is refused.
    const Case cases[] = {
        {"Accelerate", "1", "0", false},            // the code of a key the library cannot name
        {"Brake", "1", "-1", false},
        {"Left", "1", "2147483648", false},         // 2^31
        {"Right", "1", "84", false},                // a gap in the library's codes
        {"Handbrake", "1", "238", false},           // past its last code
        {"ChangeCamera", "4", "-1", false},         // POV -1
        {"ResetCar", "4", "4", false},              // a fifth POV
        {"ResetGame", "-1", "3", false},            // no such type
        {"Accelerate", "9", "0", false},
        {"Brake", "2", "-1", false},                // button -1
        {"Left", "7", "64", false},                 // axis 64
        {"Right", "0", "5", false},                 // undefined, yet with a code
        {"Accelerate", "1", "17", true},            // W
        {"Brake", "1", "237", true},                // the library's last key
        {"Left", "4", "3", true},
        {"Right", "2", "0", true},
        {"Handbrake", "8", "63", true},
        {"ResetGame", "0", "0", true},              // unbound, as the options menu writes it
    };
    const GameConfiguration defaults;
    TempFolder folder;
    const std::string logPath = folder.path() + "debug.txt";
    for (const Case& c : cases)
    {
        // ResetGame goes below General and every other action below Player, matching the key the
        // log line names.
        const std::string element = std::string("<") + c.element + " type=\"" + c.type + "\" data=\"" + c.data + "\"/>";
        const bool general = std::string(c.element) == "ResetGame";
        const std::string key = std::string("Input/") + (general ? "General/" : "Player/") + c.element;
        SCOPED_TRACE(key + " " + element);
        LogStream::destroy();
        ASSERT_TRUE(LogStream::getInstance()->open(logPath));
        GameConfiguration config;
        EXPECT_TRUE(config.load(folder.write(
            "quillmor.cfg", settingsFile("<Input>" + std::string(general ? "<General>" : "<Player>") + element +
                                         (general ? "</General>" : "</Player>") + "</Input>"))));
        LogStream::destroy();
        const std::string log = TempFolder::read(logPath);
        if (c.valid)
        {
            // An accepted binding is stored exactly as written and adds no Input line to the log.
            EXPECT_EQ(bindingOf(config, c.element), InputKey(std::stoi(c.type), std::stoi(c.data)));
            EXPECT_EQ(log.find("Settings: Input/"), std::string::npos) << log;
            continue;
        }
        EXPECT_EQ(bindingOf(config, c.element), bindingOf(defaults, c.element)) << "the default is kept";
        // A refused binding keeps its default and logs the element path, type and data, quoted as
        // written.
        EXPECT_NE(log.find("Settings: " + key + " type \"" + c.type + "\" data \"" + c.data + "\" is not valid"),
                  std::string::npos)
            << log;
    }
}

TEST(GameConfigurationTest, BindingsToKeysTheGameKeepsKeepTheDefaultWithALogLineNamingTheKey)
{
    // Bound to Left, A would also hand the car to a computer driver on every release; bound
    // to ChangeCamera, F12 would also show or hide the statistics; the race's restart is one
    // of its actions too.
    TempFolder folder;
    const std::string logPath = folder.path() + "debug.txt";
    LogStream::destroy();
    ASSERT_TRUE(LogStream::getInstance()->open(logPath));
    // A, F12 and Escape are refused because the race or game already uses them. D on Right is
    // accepted.
    GameConfiguration config;
    EXPECT_TRUE(config.load(folder.write("quillmor.cfg", settingsFile("<Input><Player>"
                                                                      "<Left type=\"1\" data=\"30\"/>"
                                                                      "<Right type=\"1\" data=\"32\"/>"
                                                                      "<ChangeCamera type=\"1\" data=\"88\"/>"
                                                                      "</Player><General>"
                                                                      "<ResetGame type=\"1\" data=\"1\"/>"
                                                                      "</General></Input>"))));
    LogStream::destroy();
    const GameConfiguration defaults;
    EXPECT_EQ(config.getLeftKey(), defaults.getLeftKey());
    EXPECT_EQ(config.getChangeCameraKey(), defaults.getChangeCameraKey());
    EXPECT_EQ(config.getResetGameKey(), defaults.getResetGameKey());
    EXPECT_EQ(config.getRightKey(), InputKey(InputKey::KeyboardKey, 32)) << "D is free";
    const std::string log = TempFolder::read(logPath);
    // Each line is matched whole, trailing newline included, so the reason in brackets and the
    // closing words are part of what the test requires.
    for (const std::string line :
         {"Settings: Input/Player/Left type \"1\" data \"30\" is not valid (A is kept by the race: it hands the car "
          "to a computer driver); keeping the default\n",
          "Settings: Input/Player/ChangeCamera type \"1\" data \"88\" is not valid (F12 is kept by the game: it "
          "shows or hides the statistics); keeping the default\n",
          "Settings: Input/General/ResetGame type \"1\" data \"1\" is not valid (Escape is kept by the race: it "
          "opens the in-game menu); keeping the default\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;
    // An accepted binding writes no line at all.
    EXPECT_EQ(log.find("Input/Player/Right"), std::string::npos) << log;
}

TEST(GameConfigurationTest, IntegersThatAreNotWholeNumbersKeepTheDefaultWithALogLineQuotingThem)
{
    // Read up to its first non-digit, "57x" on ResetGame took Space from the handbrake without
    // a line, and "1e9" was refused as Escape, the key its leading digit happens to be.
    struct Field
    {
        std::string (*body)(const std::string& text);
        std::string (*line)(const std::string& text);
        bool (*keptDefault)(const GameConfiguration&);
    };
    const Field fields[] = {
        {[](const std::string& t) { return "<Graphics><Texture quality=\"" + t + "\"/></Graphics>"; },
         [](const std::string& t) { return "Graphics/Texture quality \"" + t + "\""; },
         [](const GameConfiguration& c) { return c.getTextureQuality() == 2; }},
        {[](const std::string& t) { return "<Graphics><Shadow quality=\"" + t + "\"/></Graphics>"; },
         [](const std::string& t) { return "Graphics/Shadow quality \"" + t + "\""; },
         [](const GameConfiguration& c) { return c.getShadowQuality() == 2; }},
        {[](const std::string& t) { return "<Graphics><HDR fading=\"" + t + "\"/></Graphics>"; },
         [](const std::string& t) { return "Graphics/HDR fading \"" + t + "\""; },
         [](const GameConfiguration& c) { return c.getHDRFading() == 60; }},
        {[](const std::string& t) {
             return "<Input><Player><Handbrake type=\"" + t + "\" data=\"17\"/></Player></Input>";
         },
         [](const std::string& t) { return "Input/Player/Handbrake type \"" + t + "\" data \"17\""; },
         [](const GameConfiguration& c) { return c.getHandbrakeKey() == InputKey(InputKey::KeyboardKey, 57); }},
        {[](const std::string& t) {
             return "<Input><General><ResetGame type=\"1\" data=\"" + t + "\"/></General></Input>";
         },
         [](const std::string& t) { return "Input/General/ResetGame type \"1\" data \"" + t + "\""; },
         [](const GameConfiguration& c) { return c.getResetGameKey() == InputKey(InputKey::KeyboardKey, 19); }},
    };
    // In these cases, only an optional leading minus followed by digits counts as a whole number.
    // Signs, spaces, hex, decimals, exponents and a trailing minus are each refused, as is empty
    // text.
    const char* const texts[] = {"abc", "57x", "1e9", "30abc", " 1", "1 ", "+1",
                                 "",    "-",   "--1", "- 1",   "0x1", "1.0", "1-"};
    TempFolder folder;
    for (const Field& field : fields)
        for (const std::string text : texts)
        {
            SCOPED_TRACE(field.body(text));
            GameConfiguration config;
            const std::string log = loadLogged(folder, config, settingsFile(field.body(text)));
            EXPECT_TRUE(field.keptDefault(config));
            // Exactly one Settings line per refused text, with none about the default.
            const std::vector<std::string> lines = {
                "Settings: " + field.line(text) + " is not valid (not a whole number); keeping the default"};
            EXPECT_EQ(lines, settingsLines(log));
        }
}

TEST(GameConfigurationTest, AnInputOfTwoActionsStaysWithTheEarlierAndTheLaterSaysWhatItKeeps)
{
    // The race drives one action per input; bound to Up, Brake took it from Accelerate and
    // nothing accelerated. The options menu never binds one input twice; a file may.
    struct Case
    {
        const char* what;
        std::string input;                        // below Input
        std::map<std::string, InputKey> changed;  // every action not named keeps its default
        std::vector<std::string> lines;
    };
    const InputKey undefined;
    const auto key = [](int code) { return InputKey(InputKey::KeyboardKey, code); };
    // When two actions claim one input, a value written in the file beats another action's
    // default. For example, Brake on 203 takes Left's default, and Left is left Undefined with a
    // line pointing to Options -> Controls. Between two written values, the action earlier in this
    // order keeps the input and the later is refused. Swapping two defaults is not a clash, nor
    // are the two sides of one axis. Two unbound actions do not clash either.
    const Case cases[] = {
        {"Brake on Accelerate's Up", "<Player><Brake type=\"1\" data=\"200\"/></Player>", {},
         {"Settings: Input/Player/Brake type \"1\" data \"200\" is not valid (Input/Player/Accelerate has that "
          "input); keeping the default"}},
        {"Right on Left's key", "<Player><Right type=\"1\" data=\"203\"/></Player>", {},
         {"Settings: Input/Player/Right type \"1\" data \"203\" is not valid (Input/Player/Left has that input); "
          "keeping the default"}},
        {"ResetGame on the handbrake's Space", "<General><ResetGame type=\"1\" data=\"57\"/></General>", {},
         {"Settings: Input/General/ResetGame type \"1\" data \"57\" is not valid (Input/Player/Handbrake has that "
          "input); keeping the default"}},
        {"one joystick axis side twice", "<Player><Left type=\"7\" data=\"0\"/><Right type=\"7\" data=\"0\"/></Player>",
         {{"Left", InputKey(7, 0)}},
         {"Settings: Input/Player/Right type \"7\" data \"0\" is not valid (Input/Player/Left has that input); "
          "keeping the default"}},
        {"Accelerate and Brake on Down: Brake's default is taken too",
         "<Player><Accelerate type=\"1\" data=\"208\"/><Brake type=\"1\" data=\"208\"/></Player>",
         {{"Accelerate", key(208)}, {"Brake", undefined}},
         {"Settings: Input/Player/Brake type \"1\" data \"208\" is not valid (Input/Player/Accelerate has that "
          "input); keeping the default",
          "Settings: Input/Player/Brake is left Undefined (Input/Player/Accelerate has its default, type \"1\" data "
          "\"208\"); it can be bound in Options -> Controls"}},
        {"Accelerate on Down, Brake not in the file", "<Player><Accelerate type=\"1\" data=\"208\"/></Player>",
         {{"Accelerate", key(208)}, {"Brake", undefined}},
         {"Settings: Input/Player/Brake is left Undefined (Input/Player/Accelerate has its default, type \"1\" data "
          "\"208\"); it can be bound in Options -> Controls"}},
        {"Brake on Left's key, which Left had by default", "<Player><Brake type=\"1\" data=\"203\"/></Player>",
         {{"Brake", key(203)}, {"Left", undefined}},
         {"Settings: Input/Player/Left is left Undefined (Input/Player/Brake has its default, type \"1\" data "
          "\"203\"); it can be bound in Options -> Controls"}},
        {"Handbrake not a number while Accelerate has its Space",
         "<Player><Accelerate type=\"1\" data=\"57\"/><Handbrake type=\"1\" data=\"1e9\"/></Player>",
         {{"Accelerate", key(57)}, {"Handbrake", undefined}},
         {"Settings: Input/Player/Handbrake type \"1\" data \"1e9\" is not valid (not a whole number); keeping the "
          "default",
          "Settings: Input/Player/Handbrake is left Undefined (Input/Player/Accelerate has its default, type \"1\" "
          "data \"57\"); it can be bound in Options -> Controls"}},
        {"Accelerate and Brake swapped",
         "<Player><Accelerate type=\"1\" data=\"208\"/><Brake type=\"1\" data=\"200\"/></Player>",
         {{"Accelerate", key(208)}, {"Brake", key(200)}}, {}},
        {"every default moved on to the next action",
         "<Player><Accelerate type=\"1\" data=\"208\"/><Brake type=\"1\" data=\"203\"/><Left type=\"1\" data=\"205\"/>"
         "<Right type=\"1\" data=\"57\"/><Handbrake type=\"1\" data=\"46\"/><ChangeCamera type=\"1\" data=\"20\"/>"
         "<ResetCar type=\"1\" data=\"19\"/></Player><General><ResetGame type=\"1\" data=\"200\"/></General>",
         {{"Accelerate", key(208)}, {"Brake", key(203)}, {"Left", key(205)}, {"Right", key(57)},
          {"Handbrake", key(46)}, {"ChangeCamera", key(20)}, {"ResetCar", key(19)}, {"ResetGame", key(200)}},
         {}},
        {"every action on a key of its own",
         "<Player><Accelerate type=\"1\" data=\"17\"/><Brake type=\"1\" data=\"31\"/><Left type=\"1\" data=\"16\"/>"
         "<Right type=\"1\" data=\"18\"/><Handbrake type=\"2\" data=\"0\"/><ChangeCamera type=\"1\" data=\"47\"/>"
         "<ResetCar type=\"1\" data=\"21\"/></Player><General><ResetGame type=\"1\" data=\"22\"/></General>",
         {{"Accelerate", key(17)}, {"Brake", key(31)}, {"Left", key(16)}, {"Right", key(18)},
          {"Handbrake", InputKey(2, 0)}, {"ChangeCamera", key(47)}, {"ResetCar", key(21)}, {"ResetGame", key(22)}},
         {}},
        {"two actions unbound", "<Player><Accelerate type=\"0\" data=\"0\"/><Brake type=\"0\" data=\"0\"/></Player>",
         {{"Accelerate", undefined}, {"Brake", undefined}}, {}},
        {"the two sides of one axis", "<Player><Left type=\"8\" data=\"0\"/><Right type=\"7\" data=\"0\"/></Player>",
         {{"Left", InputKey(8, 0)}, {"Right", InputKey(7, 0)}}, {}},
    };
    const GameConfiguration defaults;
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameConfiguration config;
        const std::string log = loadLogged(folder, config, settingsFile("<Input>" + c.input + "</Input>"));
        // All eight actions are checked; an action the case does not name must keep its default.
        for (const char* action : kActions)
        {
            const auto changed = c.changed.find(action);
            const InputKey expected = changed == c.changed.end() ? bindingOf(defaults, action) : changed->second;
            EXPECT_EQ(expected, bindingOf(config, action)) << action;
        }
        // The lines must match exactly and in order, so an extra or missing line fails the case.
        EXPECT_EQ(c.lines, settingsLines(log)) << log;
    }
}

TEST(GameConfigurationTest, FilesThatAreNotSettingsAreRefusedAtOnce)
{
    TempFolder folder;
    std::string deep;  // as deep as fits in the largest settings file
    // 2000 unclosed Video elements must be refused for depth ("nested deeper"), and 300000 empty
    // attributes for size ("larger than").
    for (int i = 0; i < 2000; ++i)
        deep += "<Video>";
    std::string manyAttributes = "<GameConfig><Video><Resolution value=\"800 x 600\"";
    for (int i = 0; i < 300000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/></Video></GameConfig>";
    // A FIFO and /dev/zero are not regular files, and a folder is named as one. Each is refused
    // with the path and the problem in the log, and the defaults stay.
    ASSERT_EQ(0, ::mkfifo((folder.path() + "fifo.cfg").c_str(), 0600));
    ::mkdir((folder.path() + "folder.cfg").c_str(), 0700);
    const struct
    {
        std::string path;
        const char* problem;
    } cases[] = {
        {folder.write("deep.cfg", "<GameConfig>" + deep), "nested deeper"},
        {folder.write("many.cfg", manyAttributes), "larger than"},
        {folder.path() + "fifo.cfg", "not a regular file"},
        {folder.path() + "folder.cfg", "a folder"},
        {"/dev/zero", "not a regular file"},
    };
    const std::string logPath = folder.path() + "debug.txt";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogStream::destroy();
        ASSERT_TRUE(LogStream::getInstance()->open(logPath));
        GameConfiguration config;
        EXPECT_FALSE(config.load(c.path));
        LogStream::destroy();
        EXPECT_EQ("1024 x 768", config.getResolution());
        const std::string log = TempFolder::read(logPath);
        EXPECT_NE(std::string::npos, log.find(c.path)) << log;
        EXPECT_NE(std::string::npos, log.find(c.problem)) << log;
    }
}
