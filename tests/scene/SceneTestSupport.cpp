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
    void OnTestEnd(const testing::TestInfo&) override
    {
        SetCurrentDevice(nullptr);
        CurrentViewSlot::Set(nullptr);
        GetCurrentUnit() = CurrentUnitContext();
    }
};

const bool g_clearsTheCurrentUnit = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ClearsTheCurrentUnit);
    return true;
}();

std::vector<uint8_t> SolidPng(uint32_t width, uint32_t height, uint32_t rgb)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 3)
    {
        picture.pixels[i] = static_cast<uint8_t>(rgb >> 16);
        picture.pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
        picture.pixels[i + 2] = static_cast<uint8_t>(rgb);
    }
    return PngWriter::Encode(picture);
}
} // namespace

std::vector<uint8_t> SolidDocument(const std::vector<SolidSlide>& slides)
{
    QN_SlideShow_Light show;
    DocResRecord tables;
    for (size_t i = 0; i < slides.size(); ++i)
    {
        const SolidSlide& wanted = slides[i];
        const FileLinkValue link{u"C:\\Test\\solid" + std::u16string(1, u'a' + i) + u".png", 1};
        const std::vector<uint8_t> png = SolidPng(wanted.width, wanted.height, wanted.rgb);
        ResourceBlob blob(link.path);
        blob.SetBytes(png.data(), static_cast<uint32_t>(png.size()));
        tables.imageBlobs[link].push_back(blob);
        auto layer = QN_SafePtr<QN_2D_Light>(new QN_2D_Light);
        layer->BackgroundLink().SetValueQuietly(link);
        auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
        slide->fadeIn.value = wanted.fadeIn;
        slide->display.value = wanted.display;
        slide->fadeOut.value = wanted.fadeOut;
        slide->SetLayer(layer);
        show.Slides().push_back(slide);
    }
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    show.Write(archive);
    tables.Write(archive);
    return stream.Bytes();
}

void MakeUnitCurrent(IDirect3DDevice9* device, ScreenView& view)
{
    SetCurrentDevice(device);
    const SurfaceSize backBuffer = GetBackBufferSize();
    GetCurrentUnit() = {backBuffer.width, backBuffer.height,
                        CurrentUnitContext::kRenderTargetFactor};
    CurrentViewSlot::Set(&view);
}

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
    document.show->Update(time);
    if (SUCCEEDED(device->BeginScene()))
    {
        document.show->Render(false);
        device->EndScene();
    }
}

Frame ReadFrame(const TestDevice& device)
{
    Frame frame;
    device.ReadRenderTarget(frame.pixels, frame.width, frame.height);
    return frame;
}
} // namespace scene_test
