// Vertex positions of an entity's mesh.
#include "physic/getMeshVertices.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreSubMesh.h>

// Returns without touching out when the data has no position element or no vertices, so out only
// ever grows by whole x, y, z triples.
void appendVertexPositions(const Ogre::VertexData& vertexData, const Ogre::Vector3& scale, std::vector<float>& out)
{
    const Ogre::VertexElement* element =
        vertexData.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element || vertexData.vertexCount == 0)
        return;
    const Ogre::HardwareVertexBufferSharedPtr buffer = vertexData.vertexBufferBinding->getBuffer(element->getSource());
    // Reading starts vertexStart whole vertices into the buffer and steps one vertex size at a
    // time; with vertexStart 10 and a 32-byte vertex the first position is read from byte 320
    // onwards.
    const auto* base = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    base += vertexData.vertexStart * buffer->getVertexSize();
    for (std::size_t i = 0; i < vertexData.vertexCount; ++i, base += buffer->getVertexSize())
    {
        float* position = nullptr;
        // Moves the pointer from the vertex's start to the position element's offset within it.
        element->baseVertexPointerToElement(const_cast<unsigned char*>(base), &position);
        out.push_back(position[0] * scale.x);
        out.push_back(position[1] * scale.y);
        out.push_back(position[2] * scale.z);
    }
    buffer->unlock();
}

std::vector<float> getMeshPositions(const Ogre::Mesh& mesh)
{
    std::vector<float> flat;
    // Several sub-meshes can share one vertex block; this flag makes its positions appear once, at
    // the first sub-mesh that uses it.
    bool sharedDone = false;
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes())
    {
        if (sub->useSharedVertices)
        {
            if (sharedDone || !mesh.sharedVertexData)
                continue;
            sharedDone = true;
            appendVertexPositions(*mesh.sharedVertexData, Ogre::Vector3::UNIT_SCALE, flat);
        }
        else if (sub->vertexData)
            appendVertexPositions(*sub->vertexData, Ogre::Vector3::UNIT_SCALE, flat);
    }
    return flat;
}

std::vector<Ogre::Vector3> getMeshVertices(Ogre::Entity* entity)
{
    const std::vector<float> flat = getMeshPositions(*entity->getMesh());
    std::vector<Ogre::Vector3> vertices;
    vertices.reserve(flat.size() / 3);
    // Groups the flat list into vectors three floats at a time; 9 floats give 3 vertices.
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3)
        vertices.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    return vertices;
}
