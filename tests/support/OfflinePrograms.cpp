// A stand-in for the GL render system's GLSL programs on the headless engine.
#include "OfflinePrograms.h"

#include <OGRE/OgreGpuProgramManager.h>
#include <OGRE/OgreHighLevelGpuProgram.h>
#include <OGRE/OgreHighLevelGpuProgramManager.h>
#include <OGRE/OgreLogManager.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const Ogre::String kLanguage = "glsl";

// Exact names only: anything else, such as "mat2" or "ivec3", gives GCT_UNKNOWN, and
// buildConstantDefinitions then drops that uniform.
Ogre::GpuConstantType constantType(const std::string& glslType)
{
    static const std::pair<const char*, Ogre::GpuConstantType> types[] = {
        {"float", Ogre::GCT_FLOAT1},      {"vec2", Ogre::GCT_FLOAT2},     {"vec3", Ogre::GCT_FLOAT3},
        {"vec4", Ogre::GCT_FLOAT4},       {"mat3", Ogre::GCT_MATRIX_3X3}, {"mat4", Ogre::GCT_MATRIX_4X4},
        {"int", Ogre::GCT_INT1},          {"sampler2D", Ogre::GCT_SAMPLER2D},
    };
    for (const auto& type : types)
        if (glslType == type.first)
            return type.second;
    return Ogre::GCT_UNKNOWN;
}

struct Uniform
{
    std::string type, name;
    // 1 for a plain uniform; for an array, the number in its brackets.
    size_t count = 1;
};

// The "uniform <type> <name>[<count>];" declarations of a GLSL source.
std::vector<Uniform> uniformsOf(const std::string& source)
{
    std::vector<Uniform> found;
    std::istringstream statements(source);
    std::string statement;
    // Splitting at each ';' gives one declaration per piece, together with whatever text precedes
    // it.
    while (std::getline(statements, statement, ';'))
    {
        const size_t keyword = statement.rfind("uniform");
        // The last "uniform" in the piece counts only at its start or after whitespace, so a word
        // such as "myuniform" does not start a declaration.
        if (keyword == std::string::npos || (keyword > 0 && !std::isspace(static_cast<unsigned char>(statement[keyword - 1]))))
            continue;
        // 7 skips the keyword itself.
        std::istringstream words(statement.substr(keyword + 7));
        Uniform uniform;
        std::string rest;
        words >> uniform.type >> uniform.name;
        // The rest of the line joins the name, so "lights [4]" and "lights[4]" both reach the
        // bracket search.
        std::getline(words, rest);
        uniform.name += rest;
        const size_t bracket = uniform.name.find('[');
        if (bracket != std::string::npos)
        {
            // stoul reads the digits after '[': "lights[4]" gives count 4 and name "lights". It
            // throws when no digit follows.
            uniform.count = std::stoul(uniform.name.substr(bracket + 1));
            uniform.name.erase(bracket);
        }
        // Strips trailing blanks, such as those left by getline after the name.
        while (!uniform.name.empty() && std::isspace(static_cast<unsigned char>(uniform.name.back())))
            uniform.name.pop_back();
        found.push_back(uniform);
    }
    return found;
}

// A program that runs nowhere: its uniforms are read from its source, as GL would report them.
class SourceOnlyProgram : public Ogre::HighLevelGpuProgram
{
public:
    using HighLevelGpuProgram::HighLevelGpuProgram;
    ~SourceOnlyProgram() override
    {
        // Unloading here, while this class's overrides still dispatch, runs the empty
        // implementations below rather than base ones.
        if (isLoaded())
            unload();
        else
            unloadHighLevel();
    }
    // Only a source that failed the check in loadFromSource is unsupported.
    bool isSupported() const override { return !mCompileError; }
    const Ogre::String& getLanguage() const override { return kLanguage; }

protected:
    void loadFromSource() override
    {
        // This is the only compile check: a source without "void main" counts as an error.
        if (mSource.find("void main") == Ogre::String::npos)
            mCompileError = true;
    }
    // There is no GL program to create or free.
    void createLowLevelImpl() override {}
    void unloadHighLevelImpl() override {}
    void buildConstantDefinitions() const override
    {
        // The mappings are built afresh from the source each time the definitions are asked for.
        createParameterMappingStructures(true);
        // GLSL has no logical indexes: parameters are set by name only.
        mFloatLogicalToPhysical.reset();
        mDoubleLogicalToPhysical.reset();
        mIntLogicalToPhysical.reset();
        for (const Uniform& uniform : uniformsOf(mSource))
        {
            Ogre::GpuConstantDefinition definition;
            definition.constType = constantType(uniform.type);
            if (definition.constType == Ogre::GCT_UNKNOWN)
                continue;
            definition.elementSize = Ogre::GpuConstantDefinition::getElementSize(definition.constType, false);
            definition.arraySize = uniform.count;
            definition.variability = Ogre::GPV_GLOBAL;
            // Float and int uniforms each fill their own buffer in declaration order. For example,
            // a vec3 then a mat4 get physical indexes 0 and 3, and a float buffer size of 19.
            size_t& bufferSize = definition.isFloat() ? mConstantDefs->floatBufferSize : mConstantDefs->intBufferSize;
            definition.physicalIndex = bufferSize;
            // With the logical maps reset, the index is unused: the test finds a parameter by its
            // name.
            definition.logicalIndex = 0;
            bufferSize += definition.elementSize * definition.arraySize;
            mConstantDefs->map.emplace(uniform.name, definition);
        }
    }
};

// Registered for "glsl", so the high-level manager makes every program of that language a
// SourceOnlyProgram.
class SourceOnlyFactory : public Ogre::HighLevelGpuProgramFactory
{
public:
    const Ogre::String& getLanguage() const override { return kLanguage; }
    Ogre::GpuProgram* create(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                             const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader) override
    {
        return new SourceOnlyProgram(creator, name, handle, group, isManual, loader);
    }
};
}

// Both live behind a pointer, so the header needs no engine includes.
struct OfflinePrograms::Engine
{
    std::unique_ptr<Ogre::GpuProgramManager> programs;
    SourceOnlyFactory factory;
};

OfflinePrograms::OfflinePrograms() : engine(std::make_unique<Engine>())
{
    // GpuProgramManager is an engine singleton, which is why only one set may exist at a time.
    engine->programs = std::make_unique<Ogre::GpuProgramManager>();
    // The factory lives inside engine, so its address stays valid until the destructor removes it.
    Ogre::HighLevelGpuProgramManager::getSingleton().addFactory(&engine->factory);
}

OfflinePrograms::~OfflinePrograms()
{
    Ogre::HighLevelGpuProgramManager& highLevel = Ogre::HighLevelGpuProgramManager::getSingleton();
    // Programs are gathered first and removed afterwards, because removing them while iterating
    // would change the map being walked.
    std::vector<Ogre::ResourcePtr> made;
    for (const auto& entry : highLevel.getResourceIterator())
        if (std::static_pointer_cast<Ogre::GpuProgram>(entry.second)->getLanguage() == kLanguage)
            made.push_back(entry.second);
    for (const Ogre::ResourcePtr& program : made)
        highLevel.remove(program);
    // The factory is removed only after its programs are gone. The manager then goes with engine.
    highLevel.removeFactory(&engine->factory);
}
