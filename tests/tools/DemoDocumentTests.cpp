// The demo document as our writer writes it: the objects' links collect their resources while
// the show is written, so the document read back must carry every picture and sound it names,
// and nothing else.
#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"
#include "document/resources/StoredResourceManager.h"
#include "effects/airbrush/AirBrush.h"
#include "effects/airbrush/CustomAirBrush.h"
#include "effects/fxsprites/TextLayers.h"
#include "effects/generators/AnimatedFont.h"
#include "imagefx/base/ImageEffect.h"
#include "imagefx/fire/FireEffect.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/layers/GlassBallLayer.h"
#include "imagefx/layers/LakeLayer.h"
#include "effects/objects3d/Butterflies.h"
#include "effects/objects3d/Clock.h"
#include "imagefx/layers/UnderwaterLayer.h"
#include "imagefx/pattern/PatternBrush.h"
#include "imagefx/sky/CloudEffect.h"
#include "imagefx/water/WaterEffect.h"
#include "imagefx/water/WaterfallEffect.h"
#include "particles/controls/SpriteProperties.h"
#include "particles/generators/GeneratorBase.h"
#include "particles/systems/SystemControl.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "sound/Mp3Sound.h"
#include "sound/WavSound.h"
#include "sound/WaveFormat.h"
#include "tools/demo-document/DemoDocument.h"
#include "tools/demo-document/DemoGlowGenerators.h"
#include "tools/demo-document/DemoGenerators.h"
#include "tools/demo-document/DemoImageEffects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
// The document's three parts read by hand, into a manager that keeps every stored copy.
struct ReadBack
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;

    // Takes the parts in the order they lie in the bytes: the header string, the show's record,
    // the resources' record. It returns false at the first part that does not read, and show and
    // resources may then be half filled, so callers assert on the result before they look at
    // either.
    bool Read(const std::vector<uint8_t>& bytes)
    {
        ResourceBuffer buffer(bytes.data(), bytes.size());
        qvi_string header;
        // The string must be consumed before the archive starts, as both read from the same
        // buffer. Its text is not compared with anything.
        if (!buffer.ReadWString(header))
            return false;
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        int version = 0;
        // The && chain fixes the order of the reads. The second record header overwrites version,
        // so the resources are read with their own version and not the show's. AtEnd comes last:
        // bytes left over after the resources fail the read just as missing ones do.
        return archive.ReadRecordHeader(version) && show.Read(archive) &&
               archive.ReadRecordHeader(version) && resources.Read(archive, version) &&
               !archive.Failed() && buffer.AtEnd();
    }

    // A reference into this object, so the ReadBack must outlive every use of the tables; it has
    // content only after Read.
    const DocResRecord& Tables() const { return resources.Store().saved; }
};

bool IsPng(const uint8_t* bytes, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The null test comes first, so a missing buffer is simply no PNG. The size must be more than
    // 8: a signature with nothing after it does not pass, and memcmp never runs past the end.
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
    // The count goes back to the caller because the loop passes silently when it finds no system;
    // only the expected total shows that the objects were read back at all.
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
            // EXPECT and continue rather than ASSERT: the ASSERT macros return without a value,
            // which a function returning size_t cannot do. The continue keeps the missing entry
            // from being dereferenced below.
            EXPECT_TRUE(stored) << "no frame file of a particle picture";
            if (!stored)
                continue;
            const ImageFrameData& frame = frames->second.front();
            EXPECT_TRUE(IsPng(frame.Bytes(), static_cast<size_t>(frame.ByteCount())));
        }
    }
    return systems;
}

// What a PNG's header says of its picture.
struct PngShape
{
    // These defaults are what ShapeOf returns for bytes that are no PNG. No PNG has colour type
    // -1, so such a result never equals a shape a test expects.
    uint32_t width = 0, height = 0;
    int colourType = -1; // 2 RGB, 6 RGBA

    bool operator==(const PngShape& other) const
    {
        return width == other.width && height == other.height && colourType == other.colourType;
    }
};

uint32_t BigEndian(const uint8_t* bytes)
{
    // A PNG stores its numbers high byte first: 0x00 0x00 0x01 0x00 is 256. The first three bytes
    // widen before the shift; the last needs none.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The signature, then the header chunk's length, "IHDR", width, height, depth and colour type.
PngShape ShapeOf(const ResourceBlob& blob)
{
    // The last byte read below has index 25, so 26 bytes are the least that will do.
    if (!IsPng(blob) || blob.Size() < 26)
        return {};
    // 8 bytes of signature, 4 of length and 4 of "IHDR" put the width at 16 and the height at 20;
    // the depth is byte 24 and the colour type byte 25.
    return {BigEndian(blob.Bytes() + 16), BigEndian(blob.Bytes() + 20), blob.Bytes()[25]};
}

// Google Test finds this by the type's namespace when an EXPECT_EQ on two shapes fails, and prints
// the sizes instead of raw bytes. It therefore has to stay in the same namespace as PngShape.
std::ostream& operator<<(std::ostream& out, const PngShape& shape)
{
    return out << shape.width << " x " << shape.height << ", colour type " << shape.colourType;
}

// A picture an object names is a stored copy, a PNG for each frame, and a picture of several
// frames has a duration for each.
void ExpectPictureStored(const FileLinkValue& link, const DocResRecord& tables)
{
    const auto stored = tables.imageBlobs.find(link);
    // An entry may exist and still hold no copy, so finding the link is not enough.
    const bool found = stored != tables.imageBlobs.end() && !stored->second.empty();
    EXPECT_TRUE(found) << "no copy of an object's picture";
    if (!found)
        return;
    for (const ResourceBlob& frame : stored->second)
        EXPECT_TRUE(IsPng(frame)) << "an object's picture is not a PNG";
    // A single frame needs no duration, so the durations are looked up only for two frames or
    // more.
    if (stored->second.size() == 1)
        return;
    const auto durations = tables.frameDurations.find(link);
    EXPECT_TRUE(durations != tables.frameDurations.end() &&
                durations->second.size() == stored->second.size())
        << "the frames of an object's picture have no durations";
}

// The pictures of the sprite animations and the other generators.
size_t ExpectAnimationPicturesStored(const QN_SlideContainer& slide, const DocResRecord& tables)
{
    size_t pictures = 0;
    for (const auto& object : slide.DrawnList())
    {
        const auto* generator = dynamic_cast<const QN_TexParticleGenerator*>(object.get());
        if (!generator)
            continue;
        for (const QN_ImageFileLink& link : generator->imageLinks)
        {
            // Counts links, not copies found: a picture missing from the tables fails in
            // ExpectPictureStored and leaves the total right. A link that two generators share
            // counts twice.
            ++pictures;
            ExpectPictureStored(link.Value(), tables);
        }
    }
    return pictures;
}

// The custom air brush's own dab, beside the pictures of its links.
size_t ExpectAirBrushPicturesStored(const QN_SlideContainer& slide, const DocResRecord& tables)
{
    size_t pictures = 0;
    for (const auto& object : slide.DrawnList())
    {
        // The dab has a field of its own outside imageLinks, so ExpectAnimationPicturesStored does
        // not see it and it gets its own count.
        if (const auto* custom = dynamic_cast<const QN_CustomAirBrush*>(object.get()))
        {
            ExpectPictureStored(custom->image.Value(), tables);
            ++pictures;
        }
    }
    return pictures;
}
} // namespace

TEST(DemoDocument, CarriesEveryPictureAndSoundItNames)
{
    DemoResources given;
    // Each effect's bytes are its own name, for example the four letters of "blur". Reading a
    // stored copy back as text then tells which effect was put under a link, with no real effect
    // file needed.
    for (const std::string& name : DemoEffectNames())
        given.effects[name] = std::vector<uint8_t>(name.begin(), name.end());
    ReadBack document;
    ASSERT_TRUE(document.Read(WriteDemoDocument(given)));
    const DocResRecord& tables = document.Tables();

    size_t sounds = 0, systems = 0, animationPictures = 0, brushPictures = 0, spriteEffects = 0;
    size_t textPictures = 0;
    // A set, because the tables hold one entry for each link however many slides name it; the sum
    // of stored pictures further down relies on that. Only single-frame pictures belong here, as
    // the loop over the set demands exactly one frame of each.
    std::set<FileLinkValue> pictures;
    // The animated font's glyphs: one picture a letter, each of frames with durations.
    std::set<FileLinkValue> glyphPictures;
    for (const auto& slide : document.show.Slides())
    {
        systems += ExpectParticlePicturesStored(*slide, tables);
        animationPictures += ExpectAnimationPicturesStored(*slide, tables);
        brushPictures += ExpectAirBrushPicturesStored(*slide, tables);
        pictures.insert(slide->Layer()->BackgroundLink().Value());
        // The flame layer keeps its fire and its distortion in the layer itself and not in the
        // drawn list, so the loop over the objects would miss their three pictures.
        if (const auto* flame = dynamic_cast<const QN_FlameLight*>(slide->Layer()))
        {
            pictures.insert(flame->Fire().patternLink.Value());
            pictures.insert(flame->Fire().noiseLink.Value());
            pictures.insert(flame->Distortion().bumpMap.Value());
        }
        for (const auto& object : slide->DrawnList())
        {
            if (const auto* fire = dynamic_cast<const QN_FireFX*>(object.get()))
            {
                pictures.insert(fire->patternLink.Value());
                pictures.insert(fire->noiseLink.Value());
            }
            if (const auto* falls = dynamic_cast<const QN_WaterfallFX*>(object.get()))
                pictures.insert(falls->noiseLink.Value());
            if (const auto* clouds = dynamic_cast<const QN_CloudFX*>(object.get()))
                pictures.insert(clouds->cloudLink.Value());
            // A text layer ends this chain, so it is not counted among the sprite effects even if
            // it should also pass their cast.
            if (const auto* text = dynamic_cast<const QN_StaticTextConstructor*>(object.get()))
            {
                // A text layer draws the picture of its text stored under its key, a DDS.
                const auto picture = tables.storedTextures.find(text->key);
                ASSERT_NE(picture, tables.storedTextures.end()) << "no picture of a text";
                // More than four bytes, so that the comparison of the first four stays inside the
                // copy.
                ASSERT_GT(picture->second.Size(), 4u);
                EXPECT_EQ(std::memcmp(picture->second.Bytes(), "DDS ", 4), 0);
                ++textPictures;
            }
            else if (const auto* sprites = dynamic_cast<const QN_BaseSpriteProp*>(object.get()))
            {
                pictures.insert(sprites->mainImage.Value());
                // An empty path means the object has no second picture. Put into the set, that
                // link would be looked up in the tables like a real one.
                if (!sprites->secondImage.Path().empty())
                    pictures.insert(sprites->secondImage.Value());
                ++spriteEffects;
            }
            if (const auto* font = dynamic_cast<const QN_AnimatedFont*>(object.get()))
            {
                // Kept apart from the other pictures because a glyph has three frames, where those
                // must have one. A letter that occurs twice under the same link counts once.
                for (const QN_ImageFileLink& glyph : font->glyphLinks)
                    glyphPictures.insert(glyph.Value());
            }
        }
        // Sounds stand in the switched list, which the loop over the drawn objects does not visit.
        for (const auto& object : slide->SwitchedList())
        {
            const auto* wav = dynamic_cast<const QN_WAV_Constructor*>(object.get());
            if (!wav)
                continue;
            ++sounds;
            const auto bytes = tables.dataBlobs.find(wav->file.Value());
            // The assertions end the whole test here, since the lines after them dereference the
            // entry and its first blob.
            ASSERT_NE(bytes, tables.dataBlobs.end()) << "no copy of the sound a slide plays";
            ASSERT_FALSE(bytes->second.empty());
            EXPECT_TRUE(ParseWave(bytes->second.front().Bytes(), bytes->second.front().Size()))
                << "the sound's copy is not a WAV";
        }
    }
    EXPECT_EQ(sounds, 1u) << "the demo plays one sound on a slide";
    // Twelve of the particle engine, five presets, the rain, the rays and three text objects.
    EXPECT_EQ(systems, 22u) << "the demo's particle systems were not all read back";
    EXPECT_EQ(spriteEffects, 16u) << "the demo's sprite effects were not all read back";
    EXPECT_EQ(textPictures, 3u) << "the demo's text layers were not all read back";
    // The code rain's glyph sheet is stored beside the slides' pictures.
    size_t layerPictures = 0;
    for (const auto& slide : document.show.Slides())
    {
        const auto* rain = dynamic_cast<const QN_MatrixCodeLight*>(slide->Layer());
        if (!rain)
            continue;
        const auto sheet = tables.imageBlobs.find(rain->glyphSheet.Value());
        ASSERT_NE(sheet, tables.imageBlobs.end()) << "no copy of the rain's glyph sheet";
        ASSERT_EQ(sheet->second.size(), 1u);
        EXPECT_TRUE(IsPng(sheet->second.front()));
        ++layerPictures;
    }
    // This has to come before the glass ball's loop, which adds its three pictures to the same
    // counter.
    EXPECT_EQ(layerPictures, 1u) << "the demo has one code-rain slide";
    // The lake's wave map is stored under its key, as a DDS.
    size_t lakes = 0;
    for (const auto& slide : document.show.Slides())
    {
        const auto* lake = dynamic_cast<const FakeLake2D*>(slide->Layer());
        if (!lake)
            continue;
        ++lakes;
        const auto waves = tables.storedTextures.find(lake->key);
        ASSERT_NE(waves, tables.storedTextures.end()) << "no wave map for the lake";
        ASSERT_GT(waves->second.Size(), 4u);
        EXPECT_EQ(std::memcmp(waves->second.Bytes(), "DDS ", 4), 0);
    }
    EXPECT_EQ(lakes, 1u) << "the demo has one lake slide";
    // The glass ball's overlays and stand are stored too.
    for (const auto& slide : document.show.Slides())
    {
        const auto* ball = dynamic_cast<const QN_GlassBallLight*>(slide->Layer());
        if (!ball)
            continue;
        for (const QN_ImageFileLink* link : {&ball->overlayA, &ball->overlayB, &ball->stand})
        {
            const auto stored = tables.imageBlobs.find(link->Value());
            ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of a glass picture";
            EXPECT_TRUE(IsPng(stored->second.front()));
            // Counted for the sum of stored pictures below, like the glyph sheet; neither is in
            // the set of pictures.
            ++layerPictures;
        }
    }
    for (const FileLinkValue& picture : pictures)
    {
        const auto stored = tables.imageBlobs.find(picture);
        ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of a picture the show draws";
        // One frame exactly: a second frame under any of these links fails here.
        ASSERT_EQ(stored->second.size(), 1u);
        EXPECT_TRUE(IsPng(stored->second.front())) << "the picture's copy is not a PNG";
    }
    for (const FileLinkValue& glyph : glyphPictures)
    {
        const auto stored = tables.imageBlobs.find(glyph);
        ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of a glyph picture";
        EXPECT_EQ(stored->second.size(), 3u) << "a glyph's frames";
        for (const ResourceBlob& frame : stored->second)
            EXPECT_TRUE(IsPng(frame)) << "a glyph's frame is not a PNG";
        const auto durations = tables.frameDurations.find(glyph);
        EXPECT_TRUE(durations != tables.frameDurations.end() && durations->second.size() == 3u)
            << "a glyph's frames have no durations";
    }
    EXPECT_EQ(glyphPictures.size(), 6u) << "the title's six letters Q, U, O, R, I and X";
    // Three sprite animations, the falling stars' four pictures, one each of the fireworks, the
    // lightning, the smoke, the plant and the rays, and the air brushes' four.
    EXPECT_EQ(animationPictures, 16u) << "the demo's animations and generators were not read back";
    EXPECT_EQ(brushPictures, 1u) << "the custom brush's own picture was not read back";
    // The 3D objects' pictures and meshes, each stored under its link.
    size_t objectPictures = 0, objectMeshes = 0;
    for (const auto& slide : document.show.Slides())
    {
        for (const auto& object : slide->DrawnList())
        {
            // Both lists start empty for each object, so one that is neither a butterfly nor a
            // clock passes through the two loops below without a check. The pointers lead into the
            // document's own objects, which live to the end of the test.
            std::vector<const QN_FileLink3*> links, meshes;
            if (const auto* butterfly = dynamic_cast<const QN_ButterflyConstructor*>(object.get()))
            {
                links = {&butterfly->bodyTexture, &butterfly->texture};
                meshes = {&butterfly->bodyMesh, &butterfly->mesh};
            }
            if (const auto* clock = dynamic_cast<const QN_ClockConstructor*>(object.get()))
            {
                links = {&clock->texture, &clock->handsTexture};
                meshes = {&clock->mesh};
            }
            for (const QN_FileLink3* link : links)
            {
                const auto stored = tables.imageBlobs.find(link->Value());
                ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of a 3D object's picture";
                EXPECT_TRUE(IsPng(stored->second.front()));
                ++objectPictures;
            }
            for (const QN_FileLink3* link : meshes)
            {
                const auto stored = tables.dataBlobs.find(link->Value());
                ASSERT_NE(stored, tables.dataBlobs.end()) << "no copy of a 3D object's mesh";
                const ResourceBlob& mesh = stored->second.front();
                // "xof " are the four bytes a DirectX .x mesh file begins with; the rest of the
                // mesh is not looked at.
                EXPECT_EQ(std::string(mesh.Bytes(), mesh.Bytes() + 4), "xof ");
                ++objectMeshes;
            }
        }
    }
    EXPECT_EQ(objectPictures, 4u) << "a butterfly's body and wing, a clock's dial and hands";
    EXPECT_EQ(objectMeshes, 3u);
    // A link to a module's picture (a camera's) has no copy: its entry stays empty.
    size_t storedPictures = 0;
    // Counts entries, not frames, so a glyph of three frames adds one. The sum it is compared with
    // mixes sets with plain counters: layer, animation, object and brush pictures count once for
    // each link met. The two sides agree only while those links differ from one another and from
    // the ones in the sets, so a demo object that reuses another's picture changes the sum and not
    // the count.
    for (const auto& entry : tables.imageBlobs)
        storedPictures += entry.second.empty() ? 0 : 1;
    // The arcs name their built-in pictures, the crackling and the smooth one.
    for (const int arcPicture : {95, 98})
    {
        // The link is a module's name and a number, and the pair is the key: the same number under
        // another module would be another entry.
        const auto stored = tables.imageBlobs.find({u"common_res.dll", arcPicture});
        ASSERT_NE(stored, tables.imageBlobs.end()) << "no copy of arc picture " << arcPicture;
        ASSERT_EQ(stored->second.size(), 1u);
        EXPECT_TRUE(IsPng(stored->second.front()));
    }
    // Besides: the star tile and the water's bump picture the image effects read.
    EXPECT_EQ(storedPictures,
              pictures.size() + 2 + layerPictures + animationPictures + objectPictures +
                  brushPictures + glyphPictures.size())
        << "a picture nothing draws was written";
    // Gives the text stored under a link, or an empty string when the entry is missing or has no
    // blob. A comparison with an effect's name then fails with a readable message instead of
    // reading past the table.
    const auto effect = [&](const FileLinkValue& link) -> std::string {
        const auto found = tables.dataBlobs.find(link);
        if (found == tables.dataBlobs.end() || found->second.empty())
            return {};
        const ResourceBlob& blob = found->second.front();
        return {blob.Bytes(), blob.Bytes() + blob.Size()};
    };
    EXPECT_EQ(effect({u"common_res.dll", 202}), "blur");
    EXPECT_EQ(effect({u"common_res.dll", 185}), "particles");
    EXPECT_EQ(effect({u"common_res.dll", 116}), "static_animation");
    EXPECT_EQ(effect({u"common_res.dll", 97}), "glow") << "the arc's built-in effect";
    // The link and the name come as a pair from the code that builds the demo, so this catches an
    // effect stored under another's link as well as one not stored.
    for (const DemoEffectLink& imageEffect : DemoEffectLinks())
        EXPECT_EQ(effect(imageEffect.link), imageEffect.name) << "its image effect names it";
    for (const DemoEffectLink& generatorEffect : DemoGlowGeneratorEffects())
        EXPECT_EQ(effect(generatorEffect.link), generatorEffect.name) << "its generator names it";
    for (const DemoEffectLink& generatorEffect : DemoGeneratorEffects())
        EXPECT_EQ(effect(generatorEffect.link), generatorEffect.name)
            << "the generator that draws with it names it";
    for (const auto& slide : document.show.Slides())
    {
        for (const auto& object : slide->DrawnList())
        {
            // Which effect it is differs from object to object, so here only a copy of some kind
            // is asked for; the names are compared through the link lists above.
            if (const auto* image = dynamic_cast<const QN_FX_Constructor*>(object.get()))
                EXPECT_FALSE(effect(image->effectLink.Value()).empty())
                    << "no copy of the effect an image effect draws with";
            // The cast also takes classes derived from QN_AirBrush, and each must draw with the
            // same one effect.
            if (const auto* brush = dynamic_cast<const QN_AirBrush*>(object.get()))
                EXPECT_EQ(effect(brush->effectLink.Value()), "generator_blend")
                    << "no copy of the mask-and-blend effect an air brush draws with";
        }
    }
    size_t underwaterSlides = 0;
    for (const auto& slide : document.show.Slides())
    {
        const auto* underwater = dynamic_cast<const FakeUndervater*>(slide->Layer());
        if (!underwater)
            continue;
        ++underwaterSlides;
        const QN_HLSLEffectFile& link = underwater->Effect().effectLink;
        // The path alone would pass with nothing stored, and the copy alone with a link to some
        // other module, so both are checked. The link's number is not.
        EXPECT_EQ(link.Path(), u"common_res.dll") << "the underwater layer's built-in effect";
        EXPECT_FALSE(effect(link.Value()).empty())
            << "no copy of the effect the underwater layer draws with";
    }
    EXPECT_EQ(underwaterSlides, 1u) << "one slide under water";
    size_t flameSlides = 0;
    for (const auto& slide : document.show.Slides())
    {
        const auto* flame = dynamic_cast<const QN_FlameLight*>(slide->Layer());
        if (!flame)
            continue;
        ++flameSlides;
        // The layer draws with two effects, the distortion and the fire, each under its own link;
        // their names show that the two were not exchanged.
        EXPECT_EQ(effect(flame->Distortion().effectLink.Value()), "flame_distortion")
            << "no copy of the flame layer's heat distortion";
        EXPECT_EQ(effect(flame->Fire().effectLink.Value()), "fire")
            << "no copy of the effect the flame layer's fire draws with";
    }
    EXPECT_EQ(flameSlides, 1u) << "one slide burns";
    // Each sound, effect and mesh has one entry: 1 + the number of effect names + 3. A new name in
    // DemoEffectNames therefore needs an object in the show that links to it, or the table stays
    // one short. The size counts empty entries too, so a link whose data was not given shows here
    // as well.
    EXPECT_EQ(tables.dataBlobs.size(), sounds + DemoEffectNames().size() + objectMeshes)
        << "data no object names was written";
}

// The water's bump picture and the pattern brushes' tile of two frames travel with the document.
// The MP3 given is the lighthouse slide's, embedded whole in its record under the authored path,
// with its continuous time line; without one the demo has no MP3.
TEST(DemoDocument, TheLighthouseSlidePlaysTheMp3ItIsGiven)
{
    // Nine bytes are enough, because the test only compares them with what comes back and decodes
    // nothing.
    const std::vector<uint8_t> mp3 = {0xFF, 0xF3, 0x60, 0xC4, 1, 2, 3, 4, 5};
    // The same demo is written twice, with the MP3 and without, each time from fresh resources and
    // into a fresh document.
    for (const bool given : {true, false})
    {
        DemoResources resources;
        if (given)
            resources.mp3 = mp3;
        ReadBack document;
        ASSERT_TRUE(document.Read(WriteDemoDocument(resources)));
        // Each sound is kept with its slide's name, since the sound itself does not tell where it
        // was found. The pointers stay good because document outlives this list within the pass.
        std::vector<std::pair<qvi_string, const QN_MP3_Constructor*>> found;
        for (const auto& slide : document.show.Slides())
        {
            for (const auto& object : slide->SwitchedList())
            {
                if (const auto* sound = dynamic_cast<const QN_MP3_Constructor*>(object.get()))
                    found.push_back({slide->name.value, sound});
            }
        }
        if (!given)
        {
            EXPECT_TRUE(found.empty()) << "an MP3 without bytes";
            // Without an MP3 there is no found[0], so the checks below must not run.
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << "the demo plays one MP3";
        EXPECT_EQ(found[0].first, u"Lighthouse");
        const QN_MP3_Constructor& sound = *found[0].second;
        EXPECT_EQ(sound.name, u"Harbour bell");
        EXPECT_EQ(sound.data.Name(), u"C:\\Quorrix\\Demo\\harbour-bell.mp3");
        // Comparing whole vectors checks the length together with the bytes, so a cut or padded
        // copy fails.
        EXPECT_EQ(std::vector<uint8_t>(sound.data.Bytes(), sound.data.Bytes() + sound.data.Size()),
                  mp3);
        EXPECT_EQ(sound.timing.value, QVI_SmartTiming::kContinuous);
        EXPECT_EQ(sound.volume.value, 70u);
    }
}

TEST(DemoDocument, CarriesThePicturesItsImageEffectsName)
{
    ReadBack document;
    // No effects and no MP3 are given here: the pictures looked at below do not depend on them.
    ASSERT_TRUE(document.Read(WriteDemoDocument({})));
    const DocResRecord& tables = document.Tables();
    std::vector<FileLinkValue> patterns;
    std::vector<FileLinkValue> bumps;
    for (const auto& slide : document.show.Slides())
    {
        for (const auto& object : slide->DrawnList())
        {
            // Both brush classes are found by this one cast, so the second must derive from
            // QN_PatternBrush. A vector and not a set: the count of two is of brushes, even if
            // they name the same tile.
            if (const auto* brush = dynamic_cast<const QN_PatternBrush*>(object.get()))
                patterns.push_back(brush->patternLink.Value());
            if (const auto* water = dynamic_cast<const QN_WaterFX*>(object.get()))
                bumps.push_back(water->bumpLink.Value());
        }
    }
    ASSERT_EQ(patterns.size(), 2u) << "a pattern brush of each class";
    ASSERT_EQ(bumps.size(), 1u);
    EXPECT_EQ(bumps.front(), (FileLinkValue{u"common_res.dll", 89}));

    const auto bump = tables.imageBlobs.find(bumps.front());
    ASSERT_NE(bump, tables.imageBlobs.end()) << "no copy of the bump picture";
    ASSERT_EQ(bump->second.size(), 1u);
    // Colour type 2 is RGB, so a bump picture written with an alpha channel fails although its
    // size is right.
    EXPECT_EQ(ShapeOf(bump->second.front()), (PngShape{256, 256, 2}));
    for (const FileLinkValue& link : patterns)
    {
        const auto tile = tables.imageBlobs.find(link);
        ASSERT_NE(tile, tables.imageBlobs.end()) << "no copy of the pattern's tile";
        ASSERT_EQ(tile->second.size(), 2u) << "the tile has two frames";
        // Each frame is 100 wide and 50 high, and colour type 6 means it keeps its alpha channel.
        for (const ResourceBlob& frame : tile->second)
            EXPECT_EQ(ShapeOf(frame), (PngShape{100, 50, 6}));
        // Compares the encoded files, not the pixels; it catches one frame stored twice, which the
        // count of two above would let through.
        EXPECT_NE(std::vector<uint8_t>(tile->second[0].Bytes(),
                                       tile->second[0].Bytes() + tile->second[0].Size()),
                  std::vector<uint8_t>(tile->second[1].Bytes(),
                                       tile->second[1].Bytes() + tile->second[1].Size()))
            << "the two frames differ";
        const auto durations = tables.frameDurations.find(link);
        ASSERT_NE(durations, tables.frameDurations.end()) << "the frames' durations are lost";
        // The floats may be compared exactly, since 0.5 has an exact binary form. One duration for
        // each of the two frames, in their order.
        EXPECT_EQ(durations->second, (std::vector<float>{0.5f, 0.5f}));
    }
}
