// Shared pieces of the tests that play whole documents: a document read, changed and written
// again (so that a changed value reaches the show through the reader), and a loaded document
// built and played on a render unit's clock without a device.
#pragma once

#include "document/archive/Archive.h"
#include "document/holders/SafePtr.h"
#include "document/objects/SceneObject.h"
#include "show/layer/Layer.h"
#include "show/slides/DocumentLoader.h"
#include "show/view/ScreenView.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace running_test
{
// The loaded document through the stream: the header, the slide show with every scene object
// not built yet, and the resource tables as read.
void WriteLoadedDocument(const LoadedDocument& document, QN_IOF_W& stream);

// The document read, every scene object of its slides changed, and written again; empty when
// the document does not load.
std::vector<uint8_t> ChangedDocument(const std::vector<uint8_t>& bytes,
                                     const std::function<void(QN_ABObj_Constructor&)>& change);

// The PNG signature and header chunk of a picture of the size (8-bit RGB), without pixels: all
// that a build without a device reads of a picture.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height);

// One slide on the layer over a stored picture of the given bytes.
std::vector<uint8_t> OneSlideDocument(QN_SafePtr<QN_2D_Light> layer,
                                      const std::vector<uint8_t>& picture);

// A document loaded and built as a render unit of the given back-buffer size builds it.
class PlayedDocument
{
public:
    PlayedDocument(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height);
    ~PlayedDocument();
    PlayedDocument(const PlayedDocument&) = delete;
    PlayedDocument& operator=(const PlayedDocument&) = delete;

    bool Loaded() const { return m_loaded; }
    // Frames of the show at the rate for the seconds, each updated and drawn; after each one
    // the check runs (with the frame's time).
    void Play(float seconds, float framesPerSecond, const std::function<void(float)>& check);
    const LoadedDocument& Document() const { return m_document; }

private:
    ScreenView m_view;
    LoadedDocument m_document;
    bool m_loaded = false;
    float m_time = 0.0f;
};

// The heap the process holds where the build measures it (under the address sanitizer); 0
// elsewhere.
size_t HeapInUse();
} // namespace running_test
