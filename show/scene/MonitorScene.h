// The record of one render unit: the splash quad, the unit's own copy of the document (slide
// show and resource manager), its screen view, the playlist cursor, and whether the splash was
// shown and the scene loaded. A unit's first frame shows the splash, its second loads the
// document, every later frame updates and draws the show. (The screen view is held apart, so
// the shell's own picture-position setting type never meets the view's in one file.)
#pragma once

#include "document/platform/Platform.h"
#include "document/objects/Frame.h"
#include "show/slides/DocumentLoader.h"
#include "show/quads/QuadBuffer.h"
#include "sound/MusicPlaylist.h"

#include <cstddef>
#include <memory>

class QN_SlideShow_Light;
class ScreenView;

class MonitorScene
{
public:
    MonitorScene();
    ~MonitorScene();
    MonitorScene(const MonitorScene&) = delete;
    MonitorScene& operator=(const MonitorScene&) = delete;

    // Publishes the current-unit context: the device, its back buffer's size, the render-target
    // factor, the unit's screen view and (once loaded) its document.
    void MakeCurrent(IDirect3DDevice9* device);

    // One frame of the unit at the application time. Fails only with the load's code
    // (kErrMediaNotFound) in the frame that loads a document that cannot be played.
    HRESULT Render(float appTime, int picturePosition);
    void DrawSplash();
    // Loads and builds the document the first time; after a device reset, restores the show.
    HRESULT StartScene(int picturePosition);
    // Before a device reset: the show's and the manager's device objects go, and the next
    // frame passes through StartScene again.
    void InvalidateDeviceObjects();
    // A music event of the graph: at the end of a track, the next one.
    void OnMusicEvent(long code) { m_music.OnMusicEvent(code); }

    QN_SlideShow_Light* Show() const { return m_document.show.get(); }
    QVI_DocResManager* Manager() const { return m_document.manager.get(); }
    ScreenView& View() { return *m_view; }
    bool SplashShown() const { return m_splashShown; }
    bool Loaded() const { return m_loaded; }
    size_t PlaylistCursor() const { return m_music.Cursor().Next(); }
    // The unit's playlist music; the shell gives it the reader of the sound settings.
    MusicPlaylist& Music() { return m_music; }

private:
    ImageQuad m_splash;
    bool m_splashShown = false;
    LoadedDocument m_document;
    QN_Frame m_frame;
    std::unique_ptr<ScreenView> m_view;
    MusicPlaylist m_music;
    bool m_loaded = false;
};
