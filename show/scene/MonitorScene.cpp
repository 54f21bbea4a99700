/*
 * Drives one render unit from splash to running show. MakeCurrent has to come first, since drawing
 * and loading take the device from the current-device slot. Render then picks its path from two
 * flags: m_splashShown moves it from the splash to StartScene, and m_loaded from StartScene to
 * updating and drawing. InvalidateDeviceObjects clears only m_loaded, so after a reset the unit
 * resumes through StartScene without a second splash.
 */
#include "show/scene/MonitorScene.h"

#include "document/objects/AudioFile.h"
#include "document/resources/DocumentSlot.h"
#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "show/scene/CurrentUnit.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

MonitorScene::MonitorScene() : m_view(std::make_unique<ScreenView>()) {}

// The show goes before the manager whose textures its layers hold.
MonitorScene::~MonitorScene()
{
    m_document.show.reset();
    m_document.manager.reset();
    // The slot holds a plain pointer, so it must not outlive the view; when another unit's view is
    // current it is left alone.
    if (CurrentViewSlot::Get() == m_view.get())
        CurrentViewSlot::Set(nullptr);
}

void MonitorScene::MakeCurrent(IDirect3DDevice9* device)
{
    // The device is published before its back buffer is measured, because GetBackBufferSize is not
    // handed one.
    SetCurrentDevice(device);
    const SurfaceSize backBuffer = GetBackBufferSize();
    CurrentUnitContext& unit = GetCurrentUnit();
    unit.backBufferWidth = backBuffer.width;
    unit.backBufferHeight = backBuffer.height;
    unit.renderTargetFactor = CurrentUnitContext::kRenderTargetFactor;
    CurrentViewSlot::Set(m_view.get());
    // Before the first load there is no manager to publish; ReadDocument does it when the load
    // succeeds.
    if (m_document.manager)
        MakeCurrentDocument(m_document.manager.get());
}

HRESULT MonitorScene::Render(float appTime, int picturePosition)
{
    if (m_loaded)
    {
        // Time advances even when the scene cannot begin, so a skipped drawing does not hold the
        // show back.
        m_document.show->Update(appTime);
        IDirect3DDevice9* device = GetCurrentDevice();
        if (device && SUCCEEDED(device->BeginScene()))
        {
            m_document.show->Render(false);
            device->EndScene();
        }
        return S_OK;
    }
    // The frame that loads draws nothing itself; the show is first drawn in the next one.
    if (m_splashShown)
        return StartScene(picturePosition);
    DrawSplash();
    return S_OK;
}

void MonitorScene::DrawSplash()
{
    IDirect3DDevice9* device = GetCurrentDevice();
    if (!device)
        return;
    m_splash.SetSplash();
    // Returning before the flag is set means the next frame tries the splash again.
    if (FAILED(device->BeginScene()))
        return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, m_splash.currentTexture.Get());
    device->SetFVF(kTexturedFvfRHW);
    device->SetStreamSource(0, m_splash.vertexBuffer.Get(), 0, sizeof(TexturedVertexRHW));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->EndScene();
    m_splashShown = true;
}

// The unit counts as loaded only once it has a show to draw: a document that fails to load
// leaves it where it was, so no later frame reaches a show that is not there.
HRESULT MonitorScene::StartScene(int picturePosition)
{
    // A show that already exists means a return after InvalidateDeviceObjects: it is restored and
    // the music resumed, with no reading or building again.
    if (m_document.show)
    {
        m_document.show->RestoreDeviceObjects();
        m_music.Resume();
        m_loaded = true;
        return S_OK;
    }
    const HRESULT hr = LoadDocumentFromResource(m_document);
    if (FAILED(hr))
        return hr;
    // Every slide is built before any slide is given the picture position.
    for (const auto& slide : m_document.show->Slides())
        slide->Build();
    for (const auto& slide : m_document.show->Slides())
        slide->SetPicturePosition(picturePosition);
    std::vector<const DataBlob*> tracks;
    // A missing track stays in the list as null, so positions still match the show's track order.
    // The pointers refer to data owned by the show.
    for (const auto& track : m_document.show->Tracks())
        tracks.push_back(track ? &track->data : nullptr);
    m_music.Start(tracks);
    m_loaded = true;
    return S_OK;
}

void MonitorScene::InvalidateDeviceObjects()
{
    if (!m_document.show)
        return;
    m_document.show->ReleaseDeviceObjects();
    static_cast<QN_DocResManager&>(*m_document.manager).OnLostDevice();
    // m_splashShown stays true, which is what sends the next Render to StartScene.
    m_loaded = false;
}
