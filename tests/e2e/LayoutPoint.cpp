// Where a menu's window lies on the game's screen, for the end-to-end scripts' clicks: the layout
// laid out by CEGUI itself (on its renderer that draws nothing, with the game's skin) at the
// game window's size, so frame windows' title bars, tab rows and list rows are where the game has them.
//
//   quillmor_layout_point <gui folder> <width> <height> <layout> <window> [<fx> <fy> | row <n>]
//
// prints "x y" in pixels: the window's centre, the point at fractions (fx, fy) of its area, or the
// middle of the n-th row (from 0) of a list. A window is named as in its layout; a part the
// widget makes itself by its own name (a tab's button: "__auto_btn" and the tab page's name)
// or after its widget's ("Resolution/__auto_button__").
#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{
// The windows need the pictures' sizes only, which the imagesets state, not their pixels.
class NoPixelsCodec : public CEGUI::ImageCodec
{
public:
    NoPixelsCodec() : CEGUI::ImageCodec("no pixels") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture* result) override { return result; }
};

// The GUI library for one look-up, taken down whole at the end (the sanitizer build counts
// anything left as a leak of ours).
class Gui
{
public:
    Gui(const std::string& guiFolder, const CEGUI::Sizef& screen);
    ~Gui()
    {
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(renderer);
    }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

private:
    CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::create();
    CEGUI::DefaultResourceProvider resources;
};

Gui::Gui(const std::string& guiFolder, const CEGUI::Sizef& screen)
{
    const std::string ceguiData = QUILLMOR_CEGUI_DATA_DIR;
    resources.setResourceGroupDirectory("gui", guiFolder + "/");
    resources.setResourceGroupDirectory("imagesets", ceguiData + "/imagesets/");
    resources.setResourceGroupDirectory("fonts", ceguiData + "/fonts/");
    resources.setResourceGroupDirectory("looknfeel", ceguiData + "/looknfeel/");
    static NoPixelsCodec codec;
    CEGUI::System::create(renderer, &resources, nullptr, &codec, nullptr, "", "/dev/null");
    // The fonts scale with the screen's height, and the title bars and rows with them.
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(screen);
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::Scheme::setDefaultResourceGroup("gui");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeel");
    CEGUI::WindowManager::setDefaultResourceGroup("gui");
    CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLookSkin.scheme");
    // Our own pictures, which the layouts name.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("gui");
    for (const auto& entry : std::filesystem::directory_iterator(guiFolder))
        if (entry.path().extension() == ".imageset")
            CEGUI::ImageManager::getSingleton().loadImageset(entry.path().filename().string());
}

// The window `name` anywhere under `root`; "a/b" is the part b of the window a, such as a
// combo box's "__auto_button__".
CEGUI::Window* findWindow(CEGUI::Window& root, const std::string& name)
{
    const std::string first = name.substr(0, name.find('/'));
    CEGUI::Window* window = root.getName() == first ? &root : root.getChildRecursive(first);
    if (!window || first == name)
        return window;
    const std::string rest = name.substr(first.size() + 1);
    return window->isChild(rest) ? window->getChild(rest) : nullptr;
}

// The middle of the list's row `row`, its rows as tall as the game's text rows.
CEGUI::Vector2f rowMiddle(CEGUI::Listbox& list, unsigned row)
{
    for (unsigned index = 0; index <= row; ++index)
        list.addItem(new CEGUI::ListboxTextItem("Row"));
    const CEGUI::Rectf area = list.getListRenderArea();
    const float rowHeight = list.getListboxItemFromIndex(row)->getPixelSize().d_height;
    const CEGUI::Rectf outer = list.getUnclippedOuterRect().get();
    return {outer.left() + area.left() + area.getWidth() / 2,
            outer.top() + area.top() + rowHeight * (row + 0.5f)};
}
}

int main(int argc, char** argv)
{
    const bool atFraction = argc == 8 && std::string(argv[6]) != "row";
    const bool atRow = argc == 8 && std::string(argv[6]) == "row";
    if (argc != 6 && !atFraction && !atRow)
    {
        std::cerr << "usage: " << argv[0]
                  << " <gui folder> <width> <height> <layout> <window> [<fx> <fy> | row <n>]\n";
        return 2;
    }
    try
    {
        const CEGUI::Sizef screen(std::stof(argv[2]), std::stof(argv[3]));
        const Gui gui(argv[1], screen);
        CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(argv[4]);
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
        const std::string name = argv[5];
        CEGUI::Window* window = findWindow(*root, name);
        if (!window)
        {
            std::cerr << argv[4] << " has no window \"" << name << "\"\n";
            return 1;
        }
        CEGUI::Vector2f point;
        if (atRow)
        {
            auto* list = dynamic_cast<CEGUI::Listbox*>(window);
            if (!list)
            {
                std::cerr << "\"" << name << "\" in " << argv[4] << " is no list\n";
                return 1;
            }
            point = rowMiddle(*list, static_cast<unsigned>(std::stoul(argv[7])));
        }
        else
        {
            const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
            const float fx = atFraction ? std::stof(argv[6]) : 0.5f;
            const float fy = atFraction ? std::stof(argv[7]) : 0.5f;
            point = {area.left() + area.getWidth() * fx, area.top() + area.getHeight() * fy};
        }
        std::cout << static_cast<int>(point.d_x) << ' ' << static_cast<int>(point.d_y) << '\n';
    }
    catch (const CEGUI::Exception& error)
    {
        std::cerr << argv[4] << ": " << error.getMessage() << '\n';
        return 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << argv[4] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
