// File links: the path of a file an object uses (a picture, an effect source, a mesh, a sound)
// and a stamp that tells versions of one path apart: the file's modification time, or, for a
// resource of a module such as "common_res.dll", the resource id. The pair is the key under
// which the document's resource manager keeps the bytes and their Direct3D objects.
#pragma once

#include "document/params/Parameter.h"
#include "document/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The module whose numbered resources are the program's built-in pictures, meshes and effects.
inline constexpr const char16_t* kBuiltInModule = u"common_res.dll";

class InArchive;
class OutArchive;
class ResourceBlob;

// A link's value: the path and the stamp.
struct FileLinkValue
{
    qvi_string path;
    int64_t stamp = 0;

    bool operator==(const FileLinkValue& other) const
    {
        return stamp == other.stamp && path == other.path;
    }
    bool operator!=(const FileLinkValue& other) const { return !(*this == other); }
    // Path first, by UTF-16 code units, then the stamp as a signed number.
    bool operator<(const FileLinkValue& other) const;
};

class QN_FileLink3 : public MediaParam
{
public:
    QN_FileLink3() = default;
    // The path, stamped with the file's modification time (0 when it cannot be examined).
    explicit QN_FileLink3(const qvi_string& path);
    // A resource of a module: the module's name as the path, the id as the stamp.
    QN_FileLink3(int resourceId, const qvi_string& moduleName);
    explicit QN_FileLink3(const FileLinkValue& value) : m_value(value) {}
    // A stored resource names its module and id; an embedded file without an id takes its name
    // and the next number of a process-wide counter, so every such link is distinct.
    explicit QN_FileLink3(const ResourceBlob& blob);
    // The value only; the copy starts with no listeners.
    QN_FileLink3(const QN_FileLink3& other) : MediaParam(), m_value(other.m_value) {}
    // Takes the value; the target keeps its listeners and nobody is told.
    QN_FileLink3& operator=(QN_FileLink3 other);

    const qvi_string& Path() const { return m_value.path; }
    qvi_string GetPath() const { return m_value.path; }
    int64_t Stamp() const { return m_value.stamp; }
    const FileLinkValue& Value() const { return m_value; }
    void SetValueQuietly(FileLinkValue value) { m_value = std::move(value); }

    // From the last '.' of the path (which may lie in a directory name) to the end, lower-cased;
    // empty without a '.'.
    qvi_string GetExtension() const;
    // The text after the last backslash; empty without one.
    qvi_string GetFileName() const;

    bool operator<(const QN_FileLink3& other) const { return m_value < other.m_value; }

private:
    FileLinkValue m_value;
};

// An effect source, passed to the resource manager's effect lookup.
class QN_HLSLEffectFile : public QN_FileLink3
{
public:
    using QN_FileLink3::QN_FileLink3;
};

// A .x mesh, passed to the resource manager's mesh lookup.
class QN_MeshFile : public QN_FileLink3
{
public:
    using QN_FileLink3::QN_FileLink3;
};

class QN_ImageFileLink;

// The undo history of a picture link: earlier values, newest first, at most 20. Unlike the
// typed parameters' history, a restore always tells the listeners, also when the value did not
// change.
class ImageLinkUndo : public UndoCtrl, public MediaControl
{
public:
    static constexpr size_t kHistoryLimit = UndoHistory<FileLinkValue>::kLimit;

    explicit ImageLinkUndo(QN_ImageFileLink* owner) : m_owner(owner) {}

    void OnChanged(MediaControl* source) override;
    void Push() override;
    void Undo() override;
    void Redo() override;

    const FileLinkValue& Remembered() const { return m_remembered; }
    size_t HistorySize() const { return m_history.Size(); }
    const FileLinkValue& HistoryEntry(size_t index) const { return m_history.Entry(index); }

private:
    void Restore();

    QN_ImageFileLink* m_owner;
    FileLinkValue m_remembered;
    UndoHistory<FileLinkValue> m_history;
    // A listener that answers the restore with another undo is not heard.
    RestoreFlag m_restoring;
};

// A picture link, with its own undo history as its first listener.
class QN_ImageFileLink : public QN_FileLink3
{
public:
    using UndoImage = ImageLinkUndo;

    QN_ImageFileLink();
    // The path and stamp of any link; a fresh undo control, no history.
    QN_ImageFileLink(const QN_FileLink3& other);
    QN_ImageFileLink(const QN_ImageFileLink& other);
    QN_ImageFileLink& operator=(const QN_ImageFileLink& other);
    ~QN_ImageFileLink() override;

    // A non-negative index takes the path the program's path source holds there, which in
    // this program is always empty: nothing changes.
    void SetFromPath(int index, MediaControl* source) override;
    // A non-empty path becomes the link's value through the current document's resource
    // manager (stamped with the file's time, the picture loaded where the manager loads
    // pictures), and the listeners other than the source hear of it. An empty path changes
    // nothing.
    void SetFromPathString(const qvi_string& path, MediaControl* source);

    UndoImage& UndoControl() { return m_undo; }

private:
    void AttachUndo();

    UndoImage m_undo;
};

// True unless both hold as many links, pairwise equal in path and stamp.
bool operator!=(const std::vector<QN_ImageFileLink>& a, const std::vector<QN_ImageFileLink>& b);

// A link's record: the path (wstring), then the stamp (int64). Reading tells nobody; the
// target keeps its listeners (and a picture link its undo control and history). False, and the
// link unchanged, when the record is cut short.
bool ReadFileLink(InArchive& archive, QN_FileLink3& link);
// Writing a link first hands it to the current document's resource manager, so that what it
// names is written with the document: a picture link as a picture, any other link as data.
void WriteFileLink(OutArchive& archive, const QN_FileLink3& link);
// A count, then that many picture links, appended.
bool ReadImageLinks(InArchive& archive, std::vector<QN_ImageFileLink>& links);
// A count, then the links in order, each handed to the manager as WriteFileLink does.
void WriteImageLinks(OutArchive& archive, const std::vector<QN_ImageFileLink>& links);
