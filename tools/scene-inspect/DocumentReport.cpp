/*
 * Prints a loaded document as indented text, going from the slide show down to its slides, each
 * slide's layer and two object lists, then the playlist and the resource tables. Class names and
 * versions are not asked of the objects but read back from what they serialize, so the report
 * shows what an archive would hold. Text from the document goes through one narrowing step that
 * keeps the output ASCII. Nothing here changes the document.
 */
#include "tools/scene-inspect/DocumentReport.h"

#include "document/archive/Archive.h"
#include "document/objects/AudioFile.h"
#include "document/resources/ResourceTables.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "document/archive/ResourceBuffer.h"
#include "show/slides/DocumentLoader.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <string>

namespace
{
// Works per UTF-16 unit, not per character: "é" becomes one "?", and a character stored as a
// surrogate pair becomes two.
std::string Narrow(const qvi_string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}

// An item's class name and version as it writes them: the header of its own record.
std::string RecordHeaderOf(const QN_IOF_Item& item)
{
    // The item writes its whole record into a memory stream, and only the header is read back from
    // the start of it. The cost therefore grows with the item's size, not with the header's.
    QN_IOF_W stream;
    OutArchive out(&stream);
    item.Write(out);
    // The buffer is declared before the reader and the archive that point to it, so it is
    // destroyed after them.
    ResourceBuffer buffer(stream.Bytes().data(), stream.Bytes().size());
    QN_IOF_R reader(&buffer);
    InArchive in(&reader);
    qvi_string name;
    int version = 0;
    if (!in.ReadRecordHeader(name, version))
        return "(no record)";
    return Narrow(name) + " v" + std::to_string(version);
}

const char* CameraMode(int mode)
{
    switch (mode)
    {
    case QNM_Camera::kModeOff:
        return "off";
    case QNM_Camera::kModeDrift:
        return "drift";
    case QNM_Camera::kModePath:
        return "path";
    default:
        return "unknown";
    }
}

// An empty background path prints as "", and the camera's path points are counted whatever its
// mode is.
void PrintLayer(std::ostream& out, const QN_2D_Light& layer)
{
    const QNM_Camera& camera = layer.Camera();
    out << "    layer " << RecordHeaderOf(layer) << ": background \""
        << Narrow(layer.BackgroundLink().Path()) << "\" stamp " << layer.BackgroundLink().Stamp()
        << ", camera " << CameraMode(camera.mode.value) << " (" << camera.path.Points().size()
        << " path points)\n";
}

void PrintObjects(std::ostream& out, const char* list, const SceneObjectList& objects)
{
    out << "    " << list << " objects: " << objects.size() << "\n";
    for (size_t i = 0; i < objects.size(); ++i)
        out << "      " << i << ": " << RecordHeaderOf(*objects[i]) << " \""
            << Narrow(objects[i]->name) << "\"\n";
}

void PrintSlide(std::ostream& out, size_t index, const QN_SlideContainer& slide)
{
    out << "  slide " << index << " " << RecordHeaderOf(slide) << " \"" << Narrow(slide.name.value)
        << "\": mode " << slide.mode.value << ", fade-in " << slide.fadeIn.value << " s, display "
        << slide.display.value << " s, fade-out " << slide.fadeOut.value << " s\n";
    // The layer is dereferenced without a test, so a slide must have one by the time it is
    // printed.
    PrintLayer(out, *slide.Layer());
    PrintObjects(out, "drawn", slide.DrawnList());
    PrintObjects(out, "switched", slide.SwitchedList());
}

void PrintTables(std::ostream& out, const DocResRecord& tables)
{
    // An entry holds one blob per frame, so the sum covers all frames while the picture count
    // covers entries: two entries of 3 and 1 frames count as 2 pictures with the bytes of 4 blobs.
    size_t pictureBytes = 0;
    for (const auto& entry : tables.imageBlobs)
    {
        for (const ResourceBlob& blob : entry.second)
            pictureBytes += blob.Size();
    }
    out << "resources: " << tables.imageBlobs.size() << " pictures (" << pictureBytes << " bytes), "
        << tables.frameDurations.size() << " frame-duration lists, " << tables.dataBlobs.size()
        << " data files, " << tables.storedTextures.size() << " stored textures, "
        << tables.frameFiles.size() << " frame files\n";
    // Data files and pictures are also listed one by one; the other tables appear only as counts
    // in the line above.
    for (const auto& entry : tables.dataBlobs)
        out << "  data \"" << Narrow(entry.first.path) << "\" stamp " << entry.first.stamp << "\n";
    for (const auto& entry : tables.imageBlobs)
        out << "  picture \"" << Narrow(entry.first.path) << "\" stamp " << entry.first.stamp
            << ", " << entry.second.size() << " frame(s)\n";
}
} // namespace

// The document must have loaded successfully, because its show and manager are dereferenced at
// once.
void PrintDocument(std::ostream& out, const LoadedDocument& document)
{
    const QN_SlideShow_Light& show = *document.show;
    out << "slide show " << RecordHeaderOf(show) << ": " << show.Slides().size() << " slides\n";
    for (size_t i = 0; i < show.Slides().size(); ++i)
        PrintSlide(out, i, *show.Slides()[i]);
    out << "playlist: " << show.Tracks().size() << " tracks\n";
    for (const auto& track : show.Tracks())
        out << "  \"" << Narrow(track->name) << "\" " << track->data.Size() << " bytes\n";
    PrintTables(out, DocumentTables(*document.manager));
}
