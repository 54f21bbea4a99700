/*
 * Makes small documents in memory and carries them through loading, drawing and reading back, so
 * that scene tests need no files. Pictures are encoded as PNG into resource tables, and the show
 * and its tables are then written through an archive to the bytes that LoadAndBuild reads. A test
 * first makes its device and view current, then loads, draws a frame and reads the pixels. The
 * current device, unit and view are global state shared by these steps, and a test listener clears
 * them after each test.
 */
#include "tests/scene/SceneTestSupport.h"

#include "document/archive/Archive.h"
#include "document/resources/ResourceTables.h"
#include "document/device/CurrentDevice.h"
#include "show/scene/CurrentUnit.h"
#include "show/layer/Layer.h"
#include "show/view/ScreenViewDevice.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tools/picture-maker/PngWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace scene_test
{
namespace
{
// Every test makes its own device current and destroys it at its end: the next test must not
// find that device still published (a loader would create its objects on it).
class ClearsTheCurrentUnit : public testing::EmptyTestEventListener
{
    // gtest raises this event after the fixture has been destroyed, so the fixture's members still
    // find their own device and view published while they are torn down.
    void OnTestEnd(const testing::TestInfo&) override
    {
        SetCurrentDevice(nullptr);
        CurrentViewSlot::Set(nullptr);
        GetCurrentUnit() = CurrentUnitContext();
    }
};

// The variable exists for its initialiser, which registers the listener before main runs. The
// listener list takes ownership of the object and deletes it.
const bool g_clearsTheCurrentUnit = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ClearsTheCurrentUnit);
    return true;
}();


// The flag chooses the table: frame files and ordinary pictures are stored under the same kind of
// link but in separate tables. Entries are appended, so storing a second picture under one link
// keeps the first.
void StorePicture(DocResRecord& tables, const FileLinkValue& link, const Picture& picture,
                  bool frameFile)
{
    const std::vector<uint8_t> png = PngWriter::Encode(picture);
    if (frameFile)
    {
        ImageFrameData frame;
        frame.Assign(png.data(), static_cast<int32_t>(png.size()));
        tables.frameFiles[link].push_back(frame);
        return;
    }
    ResourceBlob blob(link.path);
    blob.SetBytes(png.data(), static_cast<uint32_t>(png.size()));
    tables.imageBlobs[link].push_back(blob);
}

// Unlike a picture's blob, this one is also given the link's stamp, besides the stamp being part
// of the key.
void StoreFile(DocResRecord& tables, const StoredFile& file)
{
    ResourceBlob blob(static_cast<int>(file.link.stamp), file.link.path);
    blob.SetBytes(file.bytes.data(), static_cast<uint32_t>(file.bytes.size()));
    tables.dataBlobs[file.link].push_back(blob);
}
} // namespace

// An opaque colour gives three bytes a pixel, any other alpha four, red first. 0xFF404040 becomes
// 40 40 40, and 0x80FFFFFF becomes FF FF FF 80.
Picture SolidColour(uint32_t width, uint32_t height, uint32_t argb)
{
    const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = alpha == 0xFF ? 3 : 4;
    // Widening before the multiplication keeps a large picture's size from wrapping at 32 bits.
    picture.pixels.resize(static_cast<size_t>(width) * height * picture.channels);
    for (size_t i = 0; i < picture.pixels.size(); i += picture.channels)
    {
        picture.pixels[i] = static_cast<uint8_t>(argb >> 16);
        picture.pixels[i + 1] = static_cast<uint8_t>(argb >> 8);
        picture.pixels[i + 2] = static_cast<uint8_t>(argb);
        if (picture.channels == 4)
            picture.pixels[i + 3] = alpha;
    }
    return picture;
}

std::vector<uint8_t> SolidDocument(const std::vector<SolidSlide>& slides,
                                   const std::vector<SolidPicture>& pictures)
{
    std::vector<PictureSlide> pictureSlides;
    // Each slide gets a layer of its own, because PictureDocument writes the slide's background
    // link into it. The alpha is forced to opaque, so a plain rgb value gives a three-channel
    // picture.
    for (const SolidSlide& wanted : slides)
        pictureSlides.push_back({QN_SafePtr<QN_2D_Light>(new QN_2D_Light),
                                 SolidColour(wanted.width, wanted.height, 0xFF000000u | wanted.rgb),
                                 wanted.fadeIn, wanted.display, wanted.fadeOut});
    return PictureDocument(pictureSlides, pictures);
}

std::vector<uint8_t> PictureDocument(const std::vector<PictureSlide>& slides,
                                     const std::vector<SolidPicture>& pictures,
                                     const std::vector<StoredFile>& files,
                                     const std::vector<StoredPicture>& drawn)
{
    QN_SlideShow_Light show;
    DocResRecord tables;
    for (const SolidPicture& picture : pictures)
        StorePicture(tables, picture.link, SolidColour(picture.width, picture.height, picture.argb),
                     picture.frameFile);
    for (const StoredFile& file : files)
        StoreFile(tables, file);
    for (const StoredPicture& picture : drawn)
        StorePicture(tables, picture.link, picture.picture, picture.frameFile);
    for (size_t i = 0; i < slides.size(); ++i)
    {
        const PictureSlide& wanted = slides[i];
        // The path serves as a key here and no such file is opened. The letter follows the index,
        // solida.png for slide 0 and solidb.png for slide 1, so that no slide shares another's
        // entry.
        const FileLinkValue link{u"C:\\Test\\solid" + std::u16string(1, u'a' + i) + u".png", 1};
        StorePicture(tables, link, wanted.picture, false);
        // This changes the caller's own layer, as the slide holds a pointer to it. One layer
        // passed for two slides would end up with the second one's picture on both.
        wanted.layer->BackgroundLink().SetValueQuietly(link);
        auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
        slide->fadeIn.value = wanted.fadeIn;
        slide->display.value = wanted.display;
        slide->fadeOut.value = wanted.fadeOut;
        slide->SetLayer(wanted.layer);
        show.Slides().push_back(slide);
    }
    QN_IOF_W stream;
    OutArchive archive(&stream);
    // The version text, the show and the tables must be written in this order, the one in which
    // the reader takes them.
    archive->WriteWString(u"KLT v 4.0.0");
    show.Write(archive);
    tables.Write(archive);
    return stream.Bytes();
}

void MakeUnitCurrent(IDirect3DDevice9* device, ScreenView& view)
{
    // The device comes first because the back buffer's size is then asked for without naming a
    // device.
    SetCurrentDevice(device);
    const SurfaceSize backBuffer = GetBackBufferSize();
    GetCurrentUnit() = {backBuffer.width, backBuffer.height,
                        CurrentUnitContext::kRenderTargetFactor};
    // Only the view's address is published, so the caller's view must outlive everything drawn
    // through it.
    CurrentViewSlot::Set(&view);
}

// Expects a current device and view. A failed read returns its code before any slide is touched;
// otherwise all slides are built before the first one is positioned.
HRESULT LoadAndBuild(const std::vector<uint8_t>& bytes, int picturePosition,
                     LoadedDocument& document)
{
    const HRESULT hr = ReadDocument(bytes.data(), bytes.size(), document);
    if (FAILED(hr))
        return hr;
    for (const auto& slide : document.show->Slides())
        slide->Build();
    for (const auto& slide : document.show->Slides())
        slide->SetPicturePosition(picturePosition);
    return S_OK;
}

void DrawFrame(const LoadedDocument& document, IDirect3DDevice9* device, float time)
{
    // The show moves on even when the scene can't be begun; the target then keeps its earlier
    // pixels.
    document.show->Update(time);
    if (SUCCEEDED(device->BeginScene()))
    {
        document.show->Render(false);
        device->EndScene();
    }
}

// The pixels are a copy, so a test can hold one frame and compare it with a later one.
Frame ReadFrame(const TestDevice& device)
{
    Frame frame;
    device.ReadRenderTarget(frame.pixels, frame.width, frame.height);
    return frame;
}
} // namespace scene_test
