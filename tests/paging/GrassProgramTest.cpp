// The generated grass vertex programs: their names, and that every combination of options
// gives a GLSL 1.20 source that compiles and declares exactly the uniforms the layer binds.
#include "paging/GrassProgram.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace
{
TEST(GrassProgramTest, NamesTellTheOptionsApart)
{
    struct Case
    {
        const char* what;
        GrassProgramOptions options;
        const char* name;
    };
    const Case cases[] = {
        {"the race's grass", {true, true, GRASSTECH_QUAD, FADETECH_ALPHA, 0.6f}, "GrassVS_anim_blend_0_0_vp"},
        {"growing blades carry their height", {false, false, GRASSTECH_QUAD, FADETECH_GROW, 0.6f},
         "GrassVS_0_1_0.6_vp"},
        {"fading and growing sprites", {true, false, GRASSTECH_SPRITE, FADETECH_ALPHAGROW, 1.5f},
         "GrassVS_anim_2_2_1.5_vp"},
        {"the height only matters when growing", {false, true, GRASSTECH_CROSSQUADS, FADETECH_ALPHA, 2.0f},
         "GrassVS_blend_1_0_vp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrassProgram::name(c.options), c.name) << c.what;
}

// The validator on the machine, or empty.
std::string findValidator()
{
    // With PATH unset, only /usr/bin is searched.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    // Using <= rather than < lets a trailing colon give one last empty entry: "/bin:" tries "/bin"
    // and then the current directory.
    while (start <= dirs.size())
    {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty PATH entry stands for the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/glslangValidator";
        // This only checks that the file opens for reading, not that it is executable.
        if (std::ifstream(candidate).good())
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "";
}

// Runs the validator on a vertex shader source; the exit status and what it printed.
int validate(const std::string& validator, const std::string& source, const std::string& file,
             std::string& output)
{
    // Each call overwrites the same file, so the combinations are checked one at a time.
    std::ofstream(file) << source;
    // The -S vert option sets the stage, whatever the file extension. Sending stderr to stdout
    // puts the compile errors into the output.
    FILE* pipe = popen((validator + " -S vert '" + file + "' 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 512> buffer{};
    // fgets reads at most 511 characters at a time, so a longer line comes in pieces that are
    // appended in order.
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = pclose(pipe);
    std::remove(file.c_str());
    // A validator killed by a signal gives -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool declares(const std::string& source, const std::string& uniform)
{
    // This is a plain text match, so only the exact form "uniform <type> <name>;" counts; other
    // spacing or an initializer would not.
    return source.find("uniform " + uniform + ";") != std::string::npos;
}

// Three techniques, three fades, and animation and blending on or off give 36 sources.
TEST(GrassProgramTest, EveryCombinationCompilesWithTheUniformsTheLayerBinds)
{
    const std::string validator = findValidator();
    ASSERT_FALSE(validator.empty())
        << "glslangValidator is not on the PATH: tools/setup.sh installs it (package glslang-tools)";

    const GrassTechnique techniques[] = {GRASSTECH_QUAD, GRASSTECH_CROSSQUADS, GRASSTECH_SPRITE};
    const FadeTechnique fades[] = {FADETECH_ALPHA, FADETECH_GROW, FADETECH_ALPHAGROW};
    // A folder of its own: another run of these tests beside this one (the other build's) writes
    // the same name.
    const TempFolder folder;
    const std::string file = folder.path() + "grass_program_test.vert";
    for (GrassTechnique technique : techniques)
        for (FadeTechnique fade : fades)
            for (bool animate : {false, true})
                for (bool blend : {false, true})
                {
                    // The height is fixed at 0.6; only the fade decides whether it is declared.
                    const GrassProgramOptions options{animate, blend, technique, fade, 0.6f};
                    const std::string name = GrassProgram::name(options);
                    const std::string source = GrassProgram::vertexSource(options);
                    std::string output;
                    // The failure message holds the source, so a compile error can be read against
                    // its lines.
                    EXPECT_EQ(validate(validator, source, file, output), 0)
                        << name << " does not compile:\n" << output << "\n" << source;

                    for (const char* always : {"mat4 worldViewProj", "vec3 camPos", "float fadeRange"})
                        EXPECT_TRUE(declares(source, always)) << name << ": " << always;
                    // The wind uniforms are declared exactly when the options animate, and never
                    // otherwise.
                    for (const char* wind : {"float time", "float frequency", "vec4 direction"})
                        EXPECT_EQ(declares(source, wind), animate) << name << ": " << wind;
                    EXPECT_EQ(declares(source, "float grassHeight"), GrassProgram::grows(fade)) << name;
                    // Finding "gl_Normal" anywhere in the source counts, even inside a comment.
                    EXPECT_EQ(source.find("gl_Normal") != std::string::npos, technique == GRASSTECH_SPRITE)
                        << name << ": only sprites read their corner offset";
                }
}

// A broken source must fail, or the test above proves nothing.
TEST(GrassProgramTest, TheValidatorRefusesABrokenSource)
{
    const std::string validator = findValidator();
    ASSERT_FALSE(validator.empty())
        << "glslangValidator is not on the PATH: tools/setup.sh installs it (package glslang-tools)";
    // Default options give a source that the combination test expects to declare fadeRange.
    std::string source = GrassProgram::vertexSource({});
    // 24 is the length of "uniform float fadeRange;". If that text were not found,
    // std::string::replace would throw std::out_of_range and the test would error rather than
    // pass.
    source.replace(source.find("uniform float fadeRange;"), 24, "");
    std::string output;
    const TempFolder folder;
    // Any nonzero status, including -1 from a failed run, counts as refused.
    EXPECT_NE(validate(validator, source, folder.path() + "grass_program_broken.vert", output), 0);
}
}
