// What the sprite tests on a device share: a unit made current on a test device with a loaded
// document of solid pictures, and the vertices of a batch read back.
#pragma once

#include "document/objects/FileLink.h"
#include "show/quads/SpriteArray.h"
#include "tests/particles/SpriteTestControls.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace sprite_test
{
// The stand-in effect of the glowing sprites in the test module beside the program.
inline QN_HLSLEffectFile GlowEffectLink()
{
    return QN_HLSLEffectFile(97, u"common_res_test.dll");
}

inline FileLinkValue PictureLink(const char16_t* name)
{
    return {qvi_string(u"C:\\Test\\") + name + u".png", 7};
}

// Every vertex of the batch as it holds them now; empty when it cannot be locked.
inline std::vector<DX_V::PCT> ReadVertices(QN_SimpleMesh& batch)
{
    const DX_V::PCT* vertices = batch.LockVertices();
    if (!vertices)
        return {};
    std::vector<DX_V::PCT> copy(vertices, vertices + batch.vertexCount);
    batch.UnlockVertices();
    return copy;
}

// A device of the given back-buffer size made the current unit, with a document of one solid
// slide of that size and the further pictures loaded, the slide built and stretched (picture
// pixels are back-buffer pixels).
class SpriteDeviceTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kRed = 0xFF0000;

    bool Load(UINT width, UINT height, const std::vector<scene_test::SolidPicture>& pictures)
    {
        document = LoadedDocument(); // the last test's objects go before its device
        m_device = std::make_unique<TestDevice>(width, height);
        if (!m_device->Device())
            return false;
        scene_test::MakeUnitCurrent(m_device->Device(), m_view);
        const auto bytes = scene_test::SolidDocument({{width, height, kRed, 1, 10, 1}}, pictures);
        return SUCCEEDED(ReadDocument(bytes.data(), bytes.size(), document));
    }

    TestDevice& Device() { return *m_device; }

private:
    // The device goes last: the document's textures and the view before it.
    std::unique_ptr<TestDevice> m_device;
    ScreenView m_view;

protected:
    LoadedDocument document;
};
} // namespace sprite_test
