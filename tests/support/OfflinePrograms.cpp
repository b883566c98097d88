// A stand-in for the GL render system's GLSL programs on the headless engine.
#include "OfflinePrograms.h"

#include <OGRE/OgreGpuProgramManager.h>
#include <OGRE/OgreHighLevelGpuProgram.h>
#include <OGRE/OgreHighLevelGpuProgramManager.h>
#include <OGRE/OgreLogManager.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
const Ogre::String kLanguage = "glsl";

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

// A program that runs nowhere: its uniforms are read from its source, as GL would report them.
class SourceOnlyProgram : public Ogre::HighLevelGpuProgram
{
public:
    using HighLevelGpuProgram::HighLevelGpuProgram;
    ~SourceOnlyProgram() override
    {
        if (isLoaded())
            unload();
        else
            unloadHighLevel();
    }
    bool isSupported() const override { return !mCompileError; }
    const Ogre::String& getLanguage() const override { return kLanguage; }

protected:
    void loadFromSource() override
    {
        if (mSource.find("void main") == Ogre::String::npos)
            mCompileError = true;
    }
    void createLowLevelImpl() override {}
    void unloadHighLevelImpl() override {}
    void buildConstantDefinitions() const override
    {
        createParameterMappingStructures(true);
        // GLSL has no logical indexes: parameters are set by name only.
        mFloatLogicalToPhysical.reset();
        mDoubleLogicalToPhysical.reset();
        mIntLogicalToPhysical.reset();
        static const std::regex uniform(R"(uniform\s+(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
        for (std::sregex_iterator it(mSource.begin(), mSource.end(), uniform), end; it != end; ++it)
        {
            Ogre::GpuConstantDefinition definition;
            definition.constType = constantType((*it)[1]);
            if (definition.constType == Ogre::GCT_UNKNOWN)
                continue;
            definition.elementSize = Ogre::GpuConstantDefinition::getElementSize(definition.constType, false);
            definition.arraySize = (*it)[3].matched ? std::stoul((*it)[3]) : 1;
            definition.variability = Ogre::GPV_GLOBAL;
            size_t& bufferSize = definition.isFloat() ? mConstantDefs->floatBufferSize : mConstantDefs->intBufferSize;
            definition.physicalIndex = bufferSize;
            definition.logicalIndex = 0;
            bufferSize += definition.elementSize * definition.arraySize;
            mConstantDefs->map.emplace((*it)[2], definition);
        }
    }
};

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

struct OfflinePrograms::Engine
{
    std::unique_ptr<Ogre::GpuProgramManager> programs;
    SourceOnlyFactory factory;
};

OfflinePrograms::OfflinePrograms() : engine(std::make_unique<Engine>())
{
    engine->programs = std::make_unique<Ogre::GpuProgramManager>();
    Ogre::HighLevelGpuProgramManager::getSingleton().addFactory(&engine->factory);
}

OfflinePrograms::~OfflinePrograms()
{
    Ogre::HighLevelGpuProgramManager& highLevel = Ogre::HighLevelGpuProgramManager::getSingleton();
    std::vector<Ogre::ResourcePtr> made;
    for (const auto& entry : highLevel.getResourceIterator())
        if (std::static_pointer_cast<Ogre::GpuProgram>(entry.second)->getLanguage() == kLanguage)
            made.push_back(entry.second);
    for (const Ogre::ResourcePtr& program : made)
        highLevel.remove(program);
    highLevel.removeFactory(&engine->factory);
}
