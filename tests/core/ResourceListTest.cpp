// Telling a resource list from the other files a settings file could name instead.
#include "ResourceList.h"

#include <gtest/gtest.h>

TEST(ResourceListTest, OnlyGroupsOfKnownLocationsAreAResourceList)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* problem;  // empty when the text is a resource list
    };
    const Case cases[] = {
        {"groups of folders and archives", "# ours\n[General]\nFileSystem=../media/a\n[GUI]\nZip = ../media/b.zip\n",
         ""},
        {"the plug-in list", "PluginFolder=/usr/lib/OGRE\nPlugin=RenderSystem_GL\n",
         "the setting \"Plugin\" stands outside any resource group"},
        {"an empty file", "", "it names no resource location"},
        {"groups without locations", "[General]\n[GUI]\n", "it names no resource location"},
        {"an unknown location type", "[General]\nFolder=../media\n", "\"Folder\" is no kind of resource location"},
        {"a settings file", "<GameConfig><Video/></GameConfig>\n", "it names no resource location"},
    };
    for (const Case& c : cases)
    {
        std::vector<ResourceLocation> locations;
        std::string problem;
        // An empty expected problem (its first character is the terminator) means the parse must
        // succeed, and any other text means it must fail, so each case checks the return value and
        // the message together.
        EXPECT_EQ(*c.problem == 0, parseResourceList(c.text, locations, problem)) << c.what;
        EXPECT_EQ(c.problem, problem) << c.what;
    }
    // The loop's lists belonged to its iterations, so the first case is parsed again to look at
    // what it yields.
    std::vector<ResourceLocation> locations;
    std::string problem;
    ASSERT_TRUE(parseResourceList(cases[0].text, locations, problem));
    // Group by group, in the engine's order of their names.
    ASSERT_EQ(2u, locations.size());
    // The text lists General before GUI, yet GUI comes first here, so the result does not keep the
    // file's order.
    EXPECT_EQ("GUI", locations[0].group);
    EXPECT_EQ("Zip", locations[0].type);
    EXPECT_EQ("../media/b.zip", locations[0].place);
    EXPECT_EQ("General", locations[1].group);
    EXPECT_EQ("FileSystem", locations[1].type);
    EXPECT_EQ("../media/a", locations[1].place);
}

TEST(ResourceListTest, AListLackingAGroupAskedForIsRefusedNamingIt)
{
    std::vector<ResourceLocation> locations;
    std::string problem;
    // This one parsed list serves every case below, and it holds the groups General, Schemes and
    // Layouts.
    ASSERT_TRUE(parseResourceList("[General]\nFileSystem=a\n[Schemes]\nFileSystem=b\n[Layouts]\nZip=c.zip\n", locations, problem));
    struct Case
    {
        const char* what;
        std::vector<std::string> groups;
        const char* problem;  // empty when every group is there
    };
    // In "the second missing" case both Fonts and Imagesets are absent, yet only Fonts is named,
    // so the first absent group in the order asked is the one reported. The "schemes" case shows
    // that names must match in case.
    const Case cases[] = {
        {"every group there", {"Schemes", "Layouts"}, ""},
        {"none asked for", {}, ""},
        {"the second missing", {"Schemes", "Fonts", "Imagesets"}, "it has no resource group \"Fonts\""},
        {"names differ in case", {"schemes"}, "it has no resource group \"schemes\""},
    };
    for (const Case& c : cases)
    {
        // The string is shared across cases and cleared here, so each comparison sees only this
        // case's text, whether or not namesEveryGroup resets it.
        problem.clear();
        EXPECT_EQ(*c.problem == 0, namesEveryGroup(locations, c.groups, problem)) << c.what;
        EXPECT_EQ(c.problem, problem) << c.what;
    }
}
