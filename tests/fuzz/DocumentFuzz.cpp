// libFuzzer target: arbitrary bytes through the document reader, record by record and as a
// whole scene document; the stored bytes of every WAV sound of a document that loads, and the
// input itself, through the WAV parser a sound loads with.
#include "tests/fuzz/DocumentProbes.h"
#include "document/resources/ResourceTables.h"
#include "show/slides/DocumentLoader.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "sound/WavSound.h"
#include "sound/WaveFormat.h"

#include <cstddef>
#include <cstdint>

namespace
{
// As a sound loads: the first stored copy under its link.
void ParseStoredSounds(const SceneObjectList& objects, const DocResRecord& tables)
{
    for (const auto& object : objects)
    {
        const auto* wav = dynamic_cast<const QN_WAV_Constructor*>(object.get());
        const auto stored = wav ? tables.dataBlobs.find(wav->file.Value()) : tables.dataBlobs.end();
        if (stored == tables.dataBlobs.end() || stored->second.empty())
            continue;
        const ResourceBlob& blob = stored->second.front();
        ParseWave(blob.Bytes(), blob.Size());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadDocumentForFuzzing(data, size);
    LoadedDocument document;
    if (SUCCEEDED(ReadDocument(data, size, document)))
    {
        const DocResRecord& tables = DocumentTables(*document.manager);
        for (const auto& slide : document.show->Slides())
        {
            ParseStoredSounds(slide->DrawnList(), tables);
            ParseStoredSounds(slide->SwitchedList(), tables);
        }
    }
    // Inside a document a mutation that changes the sound's length breaks the blob around it;
    // the input as a WAV of its own reaches every chunk size and format.
    ParseWave(data, size);
    return 0;
}
