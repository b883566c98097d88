// The options menu's controls and its rules for storing them: each setting shown in its own
// control and stored back from it, the tree steps, the aspect names, the restart decision, and
// a save that changes the settings and their file together or not at all.
#include "GameConfiguration.h"
#include "gui/OptionsMenuWindows.h"
#include "gui/OptionsRules.h"

#include "NullGui.h"
#include "support/TempFolder.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <sys/stat.h>

namespace
{
// The options layout on the GUI's renderer that draws nothing, with the table's windows and
// the bindings the menu edits.
class OptionsControls : public testing::Test
{
protected:
    // The GUI is started once for the whole suite; start returns early if it is already running.
    static void SetUpTestSuite() { NullGui::start(); }

    // Each test gets a freshly loaded layout, so control states never carry over from one test to
    // the next. Each row of the table is mapped to the window found by that name anywhere under
    // the root.
    void SetUp() override
    {
        root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(OptionsMenuWindows::kLayoutFile);
        for (const OptionsMenuWindows::Window& row : OptionsMenuWindows::kWindows)
            windows[row.name] = root->getChildRecursive(row.name);
    }
    void TearDown() override { CEGUI::WindowManager::getSingleton().destroyWindow(root); }

    // fill and read share one capture, so the bindings fill puts in it are the ones read stores
    // back.
    void fill(const GameConfiguration& settings) { OptionsMenuWindows::fillControls(settings, windows, capture); }
    void read(GameConfiguration& settings) { OptionsMenuWindows::readControls(settings, windows, capture); }

    // at throws on a name that is not in the map; the cast assumes the row really is a scrollbar.
    CEGUI::Scrollbar* scrollBar(const char* name) { return static_cast<CEGUI::Scrollbar*>(windows.at(name)); }

    // What each control of the table shows, by window.
    std::map<std::string, std::string> shown() const
    {
        // Gives each control a string: check boxes "on" or "off", scrollbars their position, combo
        // boxes their text, and bindings "type/data" taken from the capture rather than from the
        // button's text. Rows of any other kind get no entry.
        std::map<std::string, std::string> values;
        for (const OptionsMenuWindows::Window& row : OptionsMenuWindows::kWindows)
        {
            CEGUI::Window* window = windows.at(row.name);
            const int binding = OptionsMenuWindows::bindingOf(row.name);
            if (row.kind == WindowKind::Checkbox)
                values[row.name] = static_cast<CEGUI::ToggleButton*>(window)->isSelected() ? "on" : "off";
            else if (row.kind == WindowKind::Scrollbar)
                values[row.name] = std::to_string(static_cast<CEGUI::Scrollbar*>(window)->getScrollPosition());
            else if (row.kind == WindowKind::Combobox)
                values[row.name] = window->getText().c_str();
            else if (binding >= 0)
                values[row.name] = std::to_string(capture.getKey(binding).getType()) + "/" +
                                   std::to_string(capture.getKey(binding).getData());
        }
        return values;
    }

    // The settings file the settings write.
    std::string fileOf(GameConfiguration settings) const
    {
        const std::string path = folder.path() + "written.cfg";
        EXPECT_TRUE(settings.save(path));
        return TempFolder::read(path);
    }

    TempFolder folder;
    CEGUI::Window* root = nullptr;
    OptionsMenuWindows::WindowMap windows;
    // Holds the key bindings the menu edits, so they can be shown and stored without any real key
    // being pressed.
    BindingCapture capture;
};
}

// Each setting, changed alone in a settings file, shows in its own control and in no other,
// and comes back from that control into the same place in the file: a row wired to another
// setting's getter or setter shows up here.
TEST_F(OptionsControls, EachSettingShowsInItsOwnControlAndIsStoredBackFromIt)
{
    struct Case
    {
        const char* window;
        const char* setting;  // inside <GameConfig>, a value other than the default
    };
    const Case cases[] = {
        {"Renderer", R"(<Video><Renderer name="Direct3D9 Rendering Subsystem"/></Video>)"},
        {"Resolution", R"(<Video><Resolution value="800 x 600"/></Video>)"},
        {"Aspect", R"(<Video><Aspect name="16:10" value="1.6"/></Video>)"},
        {"AA", R"(<Video><AA value="4"/></Video>)"},
        {"Fullscreen", R"(<Video><Fullscreen enable="true"/></Video>)"},
        {"TextureQuality", R"(<Graphics><Texture quality="0"/></Graphics>)"},
        {"Vegetation", R"(<Graphics><Vegetation enable="false"/></Graphics>)"},
        {"GrassDensity", R"(<Graphics><Vegetation><Grass density="0.25"/></Vegetation></Graphics>)"},
        {"TreeDensity", R"(<Graphics><Vegetation><Tree density="0.333"/></Vegetation></Graphics>)"},
        {"Shadows", R"(<Graphics><Shadow enable="false"/></Graphics>)"},
        {"ShadowQuality", R"(<Graphics><Shadow quality="1"/></Graphics>)"},
        {"HDR", R"(<Graphics><HDR enable="false"/></Graphics>)"},
        {"MotionBlur", R"(<Graphics><MotionBlur enable="false"/></Graphics>)"},
        {"AdvancedSky", R"(<Graphics><AdvancedSky enable="false"/></Graphics>)"},
        {"Lightmapping", R"(<Graphics><LightMaps enable="false"/></Graphics>)"},
        {"Master", R"(<Audio enable="false"/>)"},
        {"MasterVolume", R"(<Audio volume="0.25"/>)"},
        {"Sound", R"(<Audio><Sounds enable="false"/></Audio>)"},
        {"SoundVolume", R"(<Audio><Sounds volume="0.5"/></Audio>)"},
        {"Music", R"(<Audio><Music enable="false"/></Audio>)"},
        {"MusicVolume", R"(<Audio><Music volume="0.3"/></Audio>)"},
        {"Accelerate", R"(<Input><Player><Accelerate type="1" data="17"/></Player></Input>)"},
        {"Brake", R"(<Input><Player><Brake type="2" data="1"/></Player></Input>)"},
        {"TurnLeft", R"(<Input><Player><Left type="7" data="0"/></Player></Input>)"},
        {"TurnRight", R"(<Input><Player><Right type="8" data="0"/></Player></Input>)"},
        {"Handbrake", R"(<Input><Player><Handbrake type="3" data="0"/></Player></Input>)"},
        {"ChangeView", R"(<Input><Player><ChangeCamera type="1" data="47"/></Player></Input>)"},
        {"ResetCar", R"(<Input><Player><ResetCar type="1" data="21"/></Player></Input>)"},
        {"ResetGame", R"(<Input><General><ResetGame type="1" data="22"/></General></Input>)"},
    };
    // The baseline: what every control shows for default settings, which each case is compared
    // against.
    fill(GameConfiguration());
    const std::map<std::string, std::string> defaults = shown();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        GameConfiguration changed;
        // The file holds only the case's setting inside GameConfig, so everything else loads as
        // its default.
        ASSERT_TRUE(changed.load(folder.write("quillmor.cfg", std::string("<GameConfig>") + c.setting + "</GameConfig>")));
        // Guards against a case whose value equals the default; otherwise the next check would
        // prove nothing.
        ASSERT_NE(fileOf(GameConfiguration()), fileOf(changed)) << "the setting is its default";

        fill(changed);
        const std::map<std::string, std::string> now = shown();
        // Exactly the case's own control must differ from the baseline. For example, the
        // TreeDensity case may change TreeDensity's position and nothing else.
        for (const auto& [window, value] : now)
            EXPECT_EQ(window == c.window, value != defaults.at(window)) << window << " shows " << value;

        // stored starts from the defaults and takes everything from the controls, so its file
        // matches changed only if the control writes back to the same setting.
        GameConfiguration stored;
        read(stored);
        EXPECT_EQ(fileOf(changed), fileOf(stored));
    }

    // A new control needs its case here.
    for (const OptionsMenuWindows::Window& row : OptionsMenuWindows::kWindows)
    {
        // Tab controls, text and buttons that are not bindings carry no setting; every other row
        // must be named by a case above.
        if (row.kind == WindowKind::TabControl || row.kind == WindowKind::Text ||
            (row.kind == WindowKind::Button && OptionsMenuWindows::bindingOf(row.name) < 0))
            continue;
        bool covered = false;
        for (const Case& c : cases)
            covered = covered || std::string(c.window) == row.name;
        EXPECT_TRUE(covered) << row.name;
    }
}

TEST_F(OptionsControls, TreeDensitySnapsToFourStepsAndGrassIsStoredAsItIs)
{
    struct Case
    {
        float position;
        float stored;
    };
    // The stored steps are 0, 0.333, 0.666 and 1. The table's borders sit near the midpoints:
    // 0.1665 stays at 0 and 0.1666 goes to 0.333; 0.8332 stays at 0.666 and 0.8333 goes to 1.
    const Case cases[] = {
        {0.0f, 0.0f},     {0.1f, 0.0f},     {0.1665f, 0.0f},  {0.1666f, 0.333f}, {0.49f, 0.333f},
        {0.5f, 0.666f},   {0.8332f, 0.666f}, {0.8333f, 1.0f}, {0.9f, 1.0f},      {1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        // The rule is checked directly and again through the controls, where the tree density is
        // stored snapped and the grass density is stored exactly as its scrollbar's position.
        EXPECT_FLOAT_EQ(c.stored, OptionsRules::snapTreeDensity(c.position));
        GameConfiguration settings;
        // Filling first leaves every other control showing the defaults before the two scrollbars
        // are moved.
        fill(settings);
        scrollBar("TreeDensity")->setScrollPosition(c.position);
        scrollBar("GrassDensity")->setScrollPosition(c.position);
        read(settings);
        EXPECT_FLOAT_EQ(c.stored, settings.getTreeDensity());
        EXPECT_FLOAT_EQ(c.position, settings.getGrassDensity());
    }
    // Outside [0, 1) the position passes on; the settings' clamp then applies.
    EXPECT_FLOAT_EQ(-0.5f, OptionsRules::snapTreeDensity(-0.5f));
    EXPECT_FLOAT_EQ(1.5f, OptionsRules::snapTreeDensity(1.5f));
}

TEST_F(OptionsControls, AspectNamesMapToTheirRatiosAndOthersChangeNothing)
{
    struct Case
    {
        const char* name;
        float ratio;
    };
    const Case cases[] = {{"3:2", 1.5f}, {"4:3", 1.3333334f}, {"16:10", 1.6f}, {"16:9", 1.7777778f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.ratio, OptionsRules::aspectRatioOf(c.name));
        GameConfiguration settings;
        // Starting from a ratio no name maps to shows that read replaced both the name and the
        // ratio.
        settings.setAspect("16:9");
        settings.setAspectRatio(2.0f);
        fill(settings);
        windows.at("Aspect")->setText(c.name);
        read(settings);
        EXPECT_EQ(c.name, settings.getAspect());
        EXPECT_FLOAT_EQ(c.ratio, settings.getAspectRatio());
    }
    // The names must match exactly: a trailing space or an unlisted ratio gives -1, and read then
    // leaves both the aspect name and its ratio as they were.
    for (const char* unknown : {"", "5:4", "16:9 ", "21:9"})
    {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(-1.0f, OptionsRules::aspectRatioOf(unknown));
        GameConfiguration settings;
        settings.setAspect("custom");
        settings.setAspectRatio(2.0f);
        fill(settings);
        windows.at("Aspect")->setText(unknown);
        read(settings);
        EXPECT_EQ("custom", settings.getAspect());
        EXPECT_FLOAT_EQ(2.0f, settings.getAspectRatio());
    }
}

TEST_F(OptionsControls, ARenderSystemTheSettingsRefuseKeepsTheOldOne)
{
    GameConfiguration settings;
    fill(settings);
    // The settings refuse this renderer: read neither throws nor stops, so the renderer stays
    // "OpenGL Rendering Subsystem" while the resolution is still stored.
    windows.at("Renderer")->setText("OpenGL 3+ Rendering Subsystem");
    windows.at("Resolution")->setText("800 x 600");
    EXPECT_NO_THROW(read(settings));
    EXPECT_EQ("OpenGL Rendering Subsystem", settings.getRenderer());
    EXPECT_EQ("800 x 600", settings.getResolution());
}

TEST(OptionsRules, OnlyVideoChangesAndTextureQualityNeedARestart)
{
    struct Case
    {
        const char* what;
        std::function<void(GameConfiguration&)> change;
        bool restart;
    };
    // Only the render system, resolution, anti-aliasing, full screen and texture quality need a
    // restart. An empty anti-aliasing value still differs from the default, so it also counts.
    const Case cases[] = {
        {"nothing", [](GameConfiguration&) {}, false},
        {"render system", [](GameConfiguration& c) { c.setRenderer("Direct3D9 Rendering Subsystem"); }, true},
        {"resolution", [](GameConfiguration& c) { c.setResolution("800 x 600"); }, true},
        {"anti-aliasing", [](GameConfiguration& c) { c.setAA("4"); }, true},
        {"an empty anti-aliasing list", [](GameConfiguration& c) { c.setAA(""); }, true},
        {"full screen", [](GameConfiguration& c) { c.setFullscreen(true); }, true},
        {"texture quality", [](GameConfiguration& c) { c.setTextureQuality(0); }, true},
        {"aspect", [](GameConfiguration& c) { OptionsRules::storeAspect(c, "16:9"); }, false},
        {"vegetation and densities",
         [](GameConfiguration& c) {
             c.setVegetationEnabled(false);
             c.setGrassDensity(0.1f);
             c.setTreeDensity(0.2f);
         },
         false},
        {"shadows and effects",
         [](GameConfiguration& c) {
             c.setShadowEnabled(false);
             c.setShadowQuality(0);
             c.setHDREnabled(false);
             c.setMotionBlurEnabled(false);
             c.setAdvancedSkyEnabled(false);
             c.setLightMapsEnabled(false);
         },
         false},
        {"audio",
         [](GameConfiguration& c) {
             c.setAudioEnabled(false);
             c.setSoundsEnabled(false);
             c.setMusicEnabled(false);
             c.setAudioVolume(0.2f);
             c.setSoundsVolume(0.2f);
             c.setMusicVolume(0.2f);
         },
         false},
        {"a binding", [](GameConfiguration& c) { c.setAccelerateKey(InputKey(InputKey::KeyboardKey, 17)); }, false},
    };
    for (const Case& c : cases)
    {
        // Each case changes a copy of default settings, so the copy differs from running only in
        // what that case changes.
        const GameConfiguration running;
        GameConfiguration edited = running;
        c.change(edited);
        EXPECT_EQ(c.restart, OptionsRules::needsRestart(running, edited)) << c.what;
    }
}

TEST(OptionsRules, ASavedChoiceIsInTheSettingsAndInTheFile)
{
    TempFolder folder;
    const std::string path = folder.path() + "quillmor.cfg";
    GameConfiguration settings;
    GameConfiguration edited = settings;
    edited.setAccelerateKey(InputKey(InputKey::KeyboardKey, 17));
    edited.setHDREnabled(false);
    edited.setMusicVolume(0.25f);
    // save copies edited into settings in place and writes the file; the reread below checks that
    // each changed value reached the file.
    EXPECT_EQ(OptionsRules::SaveResult::Saved, OptionsRules::save(settings, edited, path));
    EXPECT_EQ(InputKey(InputKey::KeyboardKey, 17), settings.getAccelerateKey());
    EXPECT_FALSE(settings.isHDREnabled());

    GameConfiguration reread;
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ(InputKey(InputKey::KeyboardKey, 17), reread.getAccelerateKey());
    EXPECT_FALSE(reread.isHDREnabled());
    EXPECT_FLOAT_EQ(0.25f, reread.getMusicVolume());

    edited.setResolution("800 x 600");
    // The resolution differs from settings, so this save asks for a restart. Once saved, settings
    // equals edited, so the same save again returns plain Saved.
    EXPECT_EQ(OptionsRules::SaveResult::SavedNeedsRestart, OptionsRules::save(settings, edited, path));
    ASSERT_TRUE(reread.load(path));
    EXPECT_EQ("800 x 600", reread.getResolution());
    // Saved once, the same choices need no second restart.
    EXPECT_EQ(OptionsRules::SaveResult::Saved, OptionsRules::save(settings, edited, path));
}

TEST(OptionsRules, AFailedSaveChangesNeitherTheSettingsNorTheFile)
{
    TempFolder folder;
    // write returns the path it wrote, and this existing file keeps its text after the failed
    // save.
    const std::string path = folder.write("quillmor.cfg", "the settings of yesterday");
    GameConfiguration settings;
    GameConfiguration edited = settings;
    edited.setResolution("800 x 600");
    edited.setBrakeKey(InputKey(InputKey::JoystickButton, 2));
    std::string error;
    // A folder in the file's place: the write cannot land.
    const std::string blocked = folder.path() + "blocked";
    // A directory created at the target path makes the settings file impossible to write there.
    ASSERT_EQ(0, mkdir(blocked.c_str(), 0755));
    // The error message must include the path that could not be written.
    EXPECT_EQ(OptionsRules::SaveResult::Failed, OptionsRules::save(settings, edited, blocked, &error));
    EXPECT_NE(std::string::npos, error.find(blocked)) << error;
    // The in-memory settings keep their defaults: neither the resolution nor the brake key changed
    // in edited is copied over on failure.
    EXPECT_EQ("1024 x 768", settings.getResolution());
    EXPECT_EQ(InputKey(InputKey::KeyboardKey, 208), settings.getBrakeKey());
    EXPECT_EQ("the settings of yesterday", TempFolder::read(path));
}
