// An MP3 sound of a slide: the file's bytes are embedded in the object's record, written to a
// temporary file when the sound starts, and played by a filter graph of the object's own (which
// posts no events) from the start each time the object is shown. The record is portable; the
// graph and the playing are the Windows build's (elsewhere the sound stays silent).
#pragma once

#include "document/archive/Blobs.h"
#include "sound/SoundCtrl.h"

#include <memory>

class FilterGraph;
// The object's graph and its source filter (defined with the device code).
struct Mp3Playback;

class QN_MP3_Constructor : public QN_Sound_Ctrl
{
public:
    static constexpr int kVersion = 1;

    QN_MP3_Constructor() = default;
    // The bytes and the base values. The copy has no graph and no temporary file: it writes
    // its own when it starts, so no two objects delete one file.
    QN_MP3_Constructor(const QN_MP3_Constructor& other);
    // The graph first, then the temporary file, which the graph held open.
    ~QN_MP3_Constructor() override;

    void Write(OutArchive& archive) const override;
    // The data blob, then the base record.
    bool Read(InArchive& archive, int version);

    // The graph, the temporary file and its rendering (not run); the duration in whole
    // seconds. Without embedded bytes the sound stays silent: a path the document names is
    // never played.
    void Start() override;
    void Stop() override;
    void Update(float localTime) override;
    std::unique_ptr<QN_Sound_Ctrl> Clone() const override;

    // The rendered chain from its start, at the object's volume and balance; false when the
    // sound could not be rendered.
    bool PlayFromStart();

    DataBlob data;
    const qvi_string& TempPath() const { return m_tempPath; }
    // None before Start, and none without DirectShow.
    const FilterGraph* Graph() const;

private:
    void ReadDuration();

    // Shared only in name: a copy starts without one (see the copy constructor).
    std::shared_ptr<Mp3Playback> m_playback;
    qvi_string m_tempPath;
    bool m_rendered = false;
};
