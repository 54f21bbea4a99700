// The demo document as our writer writes it: the objects' links collect their resources while
// the show is written, so the document read back must carry every picture and sound it names,
// and nothing else.
#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"
#include "document/resources/StoredResourceManager.h"
#include "imagefx/base/ImageEffect.h"
#include "particles/systems/SystemControl.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "sound/WavSound.h"
#include "sound/WaveFormat.h"
#include "tools/demo-document/DemoDocument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The document's three parts read by hand, into a manager that keeps every stored copy.
struct ReadBack
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;

    bool Read(const std::vector<uint8_t>& bytes)
    {
        ResourceBuffer buffer(bytes.data(), bytes.size());
        qvi_string header;
        if (!buffer.ReadWString(header))
            return false;
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        int version = 0;
        return archive.ReadRecordHeader(version) && show.Read(archive) &&
               archive.ReadRecordHeader(version) && resources.Read(archive, version) &&
               !archive.Failed() && buffer.AtEnd();
    }

    const DocResRecord& Tables() const { return resources.Store().saved; }
};

bool IsPng(const uint8_t* bytes, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes && size > sizeof(kSignature) &&
           std::memcmp(bytes, kSignature, sizeof(kSignature)) == 0;
}

bool IsPng(const ResourceBlob& blob)
{
    return IsPng(blob.Bytes(), blob.Size());
}

// The particle systems' pictures are frame files: their texture records are made from those.
size_t ExpectParticlePicturesStored(const QN_SlideContainer& slide, const DocResRecord& tables)
{
    size_t systems = 0;
    for (const auto& object : slide.DrawnList())
    {
        const auto* system = dynamic_cast<const QVI_ParticleSystemCtrl*>(object.get());
        if (!system)
            continue;
        ++systems;
        for (const QN_ImageFileLink& link : system->renderBlock.pictures.value.links)
        {
            const auto frames = tables.frameFiles.find(link.Value());
            const bool stored = frames != tables.frameFiles.end() && frames->second.size() == 1;
            EXPECT_TRUE(stored) << "no frame file of a particle picture";
            if (!stored)
                continue;
            const ImageFrameData& frame = frames->second.front();
            EXPECT_TRUE(IsPng(frame.Bytes(), static_cast<size_t>(frame.ByteCount())));
        }
    }
    return systems;
}
} // namespace

TEST(DemoDocument, CarriesEveryPictureAndSoundItNames)
{
    DemoResources effects;
    for (const int id : {202, 185, 76, 77, 88, 190})
        effects.effects.push_back({id, {static_cast<uint8_t>(id), 1, 2}});
    ReadBack document;
    ASSERT_TRUE(document.Read(WriteDemoDocument(effects)));
    const DocResRecord& tables = document.Tables();

    size_t sounds = 0, systems = 0;
    for (const auto& slide : document.show.Slides())
    {
        systems += ExpectParticlePicturesStored(*slide, tables);
        const FileLinkValue& picture = slide->Layer()->BackgroundLink().Value();
        const auto stored = tables.imageBlobs.find(picture);
        ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of the picture of a slide";
        ASSERT_EQ(stored->second.size(), 1u);
        EXPECT_TRUE(IsPng(stored->second.front())) << "the picture's copy is not a PNG";
        for (const auto& object : slide->SwitchedList())
        {
            const auto* wav = dynamic_cast<const QN_WAV_Constructor*>(object.get());
            if (!wav)
                continue;
            ++sounds;
            const auto bytes = tables.dataBlobs.find(wav->file.Value());
            ASSERT_NE(bytes, tables.dataBlobs.end()) << "no copy of the sound a slide plays";
            ASSERT_FALSE(bytes->second.empty());
            EXPECT_TRUE(ParseWave(bytes->second.front().Bytes(), bytes->second.front().Size()))
                << "the sound's copy is not a WAV";
        }
    }
    EXPECT_EQ(sounds, 1u) << "the demo plays one sound on a slide";
    EXPECT_EQ(systems, 4u) << "the demo's starfield, path, trace and wanderers were not read back";
    // A link to a module's picture (a camera's) has no copy: its entry stays empty.
    size_t storedPictures = 0;
    for (const auto& entry : tables.imageBlobs)
        storedPictures += entry.second.empty() ? 0 : 1;
    EXPECT_EQ(storedPictures, document.show.Slides().size())
        << "a picture no slide names was written";
    const auto effect = [&](int id) -> std::vector<uint8_t> {
        const auto found = tables.dataBlobs.find(FileLinkValue{u"common_res.dll", id});
        if (found == tables.dataBlobs.end() || found->second.empty())
            return {};
        const ResourceBlob& blob = found->second.front();
        return {blob.Bytes(), blob.Bytes() + blob.Size()};
    };
    for (const StoredEffect& stored : effects.effects)
        EXPECT_EQ(effect(stored.id), stored.bytes) << "effect " << stored.id;
    size_t imageEffects = 0;
    for (const auto& slide : document.show.Slides())
    {
        for (const auto& object : slide->DrawnList())
        {
            const auto* image = dynamic_cast<const QN_FX_Constructor*>(object.get());
            if (!image)
                continue;
            ++imageEffects;
            EXPECT_EQ(image->effectLink.Path(), u"common_res.dll") << "a built-in effect";
            EXPECT_FALSE(effect(static_cast<int>(image->effectLink.Stamp())).empty())
                << "no copy of the effect an image effect draws with";
        }
    }
    EXPECT_EQ(imageEffects, 3u) << "waves, a light and a coloured light";
    EXPECT_EQ(tables.dataBlobs.size(), sounds + effects.effects.size())
        << "data no object names was written";
}
