/*
 * Makes whole documents in memory and plays them on a simulated clock. Both writers here put the
 * version string first, then the slide show, then the resource tables, and ReadDocument takes the
 * result back in. PlayedDocument sets the shared render unit and current view and resets them at
 * its end, so two of them should not be alive at once.
 */
#include "tests/running/RunningShowSupport.h"

#include "document/resources/ResourceTables.h"
#include "show/scene/CurrentUnit.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <iterator>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QUORRIX_MEASURES_HEAP 1
#endif
#endif

namespace running_test
{
void WriteLoadedDocument(const LoadedDocument& document, QN_IOF_W& stream)
{
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    document.show->Write(archive);
    DocumentTables(*document.manager).Write(archive);
}

std::vector<uint8_t> ChangedDocument(const std::vector<uint8_t>& bytes,
                                     const std::function<void(QN_ABObj_Constructor&)>& change)
{
    LoadedDocument document;
    if (FAILED(ReadDocument(bytes.data(), bytes.size(), document)))
        return {};
    for (const auto& slide : document.show->Slides())
    {
        for (const auto& object : slide->DrawnList())
            change(*object);
    }
    QN_IOF_W stream;
    WriteLoadedDocument(document, stream);
    return stream.Bytes();
}

std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Width then height, high byte first: 640 becomes 0, 0, 2, 0x80. The height ends at byte 24 of
    // the 33.
    for (uint32_t word : {width, height})
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(word >> shift));
    }
    const uint8_t rest[] = {8, 2, 0, 0, 0, 0, 0, 0, 0};
    png.insert(png.end(), std::begin(rest), std::end(rest));
    return png;
}

std::vector<uint8_t> OneSlideDocument(QN_SafePtr<QN_2D_Light> layer,
                                      const std::vector<uint8_t>& picture)
{
    // The same link is the layer's background and the key in the image table, which ties the
    // stored picture to the slide.
    const FileLinkValue link{u"C:\\Test\\picture.png", 1};
    layer->BackgroundLink().SetValueQuietly(link);
    auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
    slide->SetLayer(layer);
    QN_SlideShow_Light show;
    show.Slides().push_back(slide);
    DocResRecord tables;
    ResourceBlob blob(link.path);
    blob.SetBytes(picture.data(), static_cast<uint32_t>(picture.size()));
    tables.imageBlobs[link].push_back(blob);
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    show.Write(archive);
    tables.Write(archive);
    return stream.Bytes();
}

PlayedDocument::PlayedDocument(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height)
{
    // The unit's size and the view are in place before the document is read and its slides are
    // built; the destructor resets them even when loading failed.
    GetCurrentUnit() = {width, height, CurrentUnitContext::kRenderTargetFactor};
    CurrentViewSlot::Set(&m_view);
    m_loaded = SUCCEEDED(ReadDocument(bytes.data(), bytes.size(), m_document));
    if (!m_loaded)
        return;
    for (const auto& slide : m_document.show->Slides())
        slide->Build();
}

PlayedDocument::~PlayedDocument()
{
    // Members are destroyed after this body, so the document is emptied here by hand, while the
    // view and the unit are still set.
    m_document = LoadedDocument();
    CurrentViewSlot::Set(nullptr);
    GetCurrentUnit() = CurrentUnitContext();
}

void PlayedDocument::Play(float seconds, float framesPerSecond,
                          const std::function<void(float)>& check)
{
    // The fraction is cut off: 60 s at 0.5 frames a second gives 30 frames, at 0, 2 and so on to
    // 58 s. Times come from the frame index, so rounding does not add up. A second call starts at
    // the last frame's time and plays that time again.
    const int frames = static_cast<int>(seconds * framesPerSecond);
    const float start = m_time;
    for (int frame = 0; frame < frames; ++frame)
    {
        m_time = start + static_cast<float>(frame) / framesPerSecond;
        m_document.show->Update(m_time);
        m_document.show->Render(false);
        check(m_time);
    }
}

size_t HeapInUse()
{
#ifdef QUORRIX_MEASURES_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    // Zero passes any check against an upper limit, so such checks measure something only under
    // the address sanitizer.
    return 0;
#endif
}
} // namespace running_test
