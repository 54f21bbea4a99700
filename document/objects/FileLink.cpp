/*
 * Turns paths, module resources and embedded files into path-and-stamp pairs, orders and
 * serialises them, and gives picture links an undo history. A picture link registers its own undo
 * control as a listener when constructed, so a Notify() from another source lets the control
 * compare the link with the value it remembers. Reading and assignment set the value quietly and
 * skip that path. Writing first hands the link to the current document's manager, when there is
 * one, and then stores the pair.
 */
#include "document/objects/FileLink.h"

#include "document/archive/Archive.h"
#include "document/archive/Blobs.h"
#include "document/platform/PlatformServices.h"
#include "document/resources/DocumentSlot.h"

#include <algorithm>
#include <utility>

namespace
{
// Numbers the embedded files that have no resource id, in construction order.
int64_t g_blobLinkCounter = 0;
} // namespace

bool FileLinkValue::operator<(const FileLinkValue& other) const
{
    // The stamp decides only between equal paths: ("a.png", 9) sorts before ("b.png", 1).
    if (path != other.path)
        return path < other.path;
    return stamp < other.stamp;
}

QN_FileLink3::QN_FileLink3(const qvi_string& path)
    : m_value{path, GetPlatformServices().FileModificationTime(path).value_or(0)}
{
}

QN_FileLink3::QN_FileLink3(int resourceId, const qvi_string& moduleName)
    : m_value{moduleName, static_cast<int64_t>(resourceId)}
{
}

QN_FileLink3::QN_FileLink3(const ResourceBlob& blob)
{
    // Going through uint32_t keeps the stamp non-negative: an id with the bits 0x80000000 becomes
    // 2147483648, not a negative number.
    if (blob.ResourceId() != 0)
        m_value = {blob.ModuleName(),
                   static_cast<int64_t>(static_cast<uint32_t>(blob.ResourceId()))};
    else
        m_value = {blob.Name(), g_blobLinkCounter++};
}

QN_FileLink3& QN_FileLink3::operator=(QN_FileLink3 other)
{
    m_value = std::move(other.m_value);
    return *this;
}

qvi_string QN_FileLink3::GetExtension() const
{
    const size_t dot = m_value.path.rfind(u'.');
    if (dot == qvi_string::npos)
        return {};
    qvi_string extension = m_value.path.substr(dot);
    for (qvi_char& unit : extension)
    {
        // Only the letters A to Z are folded, so "Photo.JPG" gives ".jpg" and accented letters
        // stay as they are.
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<qvi_char>(unit - u'A' + u'a');
    }
    return extension;
}

qvi_string QN_FileLink3::GetFileName() const
{
    return ExtractFileName(m_value.path);
}

void ImageLinkUndo::OnChanged(MediaControl* source)
{
    if (!m_owner || m_owner->Value() == m_remembered)
        return;
    // The report comes before the assignment, so a Push() made during it stores the value from
    // before the change.
    ReportToUndoRecorder(*this, source);
    m_remembered = m_owner->Value();
}

void ImageLinkUndo::Push()
{
    m_history.Push(m_remembered);
}

void ImageLinkUndo::Undo()
{
    if (m_restoring.Active())
        return;
    m_history.Undo(m_remembered);
    Restore();
}

void ImageLinkUndo::Redo()
{
    if (m_restoring.Active())
        return;
    m_history.Redo(m_remembered);
    Restore();
}

// On the control's behalf, so the control itself is not called back. A listener may destroy
// the link, and this control with it, while it hears of the restore.
void ImageLinkUndo::Restore()
{
    if (!m_owner)
        return;
    RestoreFlag::Scope scope(m_restoring);
    m_owner->SetValueQuietly(m_remembered);
    // A listener may have destroyed this object by the time the call returns, so no statement that
    // uses a member may follow it.
    m_owner->Notify(this);
}

QN_ImageFileLink::QN_ImageFileLink() : m_undo(this)
{
    AttachUndo();
}

QN_ImageFileLink::QN_ImageFileLink(const QN_FileLink3& other) : QN_FileLink3(other), m_undo(this)
{
    AttachUndo();
}

// The control is built for this link rather than copied, since a copied one would keep pointing at
// the other link as its owner.
QN_ImageFileLink::QN_ImageFileLink(const QN_ImageFileLink& other)
    : QN_FileLink3(other), m_undo(this)
{
    AttachUndo();
}

QN_ImageFileLink& QN_ImageFileLink::operator=(const QN_ImageFileLink& other)
{
    // The undo control does not hear of this either; it goes on remembering the earlier value
    // until its next OnChanged(), Undo() or Redo().
    SetValueQuietly(other.Value());
    return *this;
}

// The control leaves the list before the parameter part tells the rest that it is gone.
QN_ImageFileLink::~QN_ImageFileLink()
{
    RemoveListener(&m_undo);
}

void QN_ImageFileLink::AttachUndo()
{
    AppendListener(&m_undo);
    // Called directly to make the starting value the remembered one; an empty link with stamp 0
    // already equals the default and returns early.
    m_undo.OnChanged(nullptr);
}

void QN_ImageFileLink::SetFromPath(int index, MediaControl* source)
{
    if (index >= 0)
        SetFromPathString(qvi_string(), source); // the program's path source holds no path
}

void QN_ImageFileLink::SetFromPathString(const qvi_string& path, MediaControl* source)
{
    if (path.empty())
        return;
    // Without a current document the link is still stamped with the file's time, but no manager
    // takes part.
    if (QVI_DocResManager* manager = GetCurrentDocument())
        SetValueQuietly(manager->MakeImageLink(0.0f, path)->Value());
    else
        SetValueQuietly(QN_FileLink3(path).Value());
    Notify(source);
}

bool operator!=(const std::vector<QN_ImageFileLink>& a, const std::vector<QN_ImageFileLink>& b)
{
    // The four-iterator form also compares lengths, so a list that is merely the beginning of the
    // other counts as different.
    return !std::equal(a.begin(), a.end(), b.begin(), b.end(),
                       [](const QN_ImageFileLink& x, const QN_ImageFileLink& y) {
                           return x.Value() == y.Value();
                       });
}

bool ReadFileLink(InArchive& archive, QN_FileLink3& link)
{
    FileLinkValue value;
    if (!archive->ReadWString(value.path) || !archive->ReadInt64(value.stamp))
        return false;
    link.SetValueQuietly(std::move(value));
    return true;
}

void WriteFileLink(OutArchive& archive, const QN_FileLink3& link)
{
    if (QVI_DocResManager* manager = GetCurrentDocument())
    {
        // The run-time type decides: a picture link passed by its base type is still collected as
        // a picture, while a plain QN_FileLink3 copied from one goes as data.
        if (dynamic_cast<const QN_ImageFileLink*>(&link))
            manager->CollectImageLink(link);
        else
            manager->CollectDataLink(link);
    }
    archive->WriteWString(link.Path());
    archive->WriteInt64(link.Stamp());
}

bool ReadImageLinks(InArchive& archive, std::vector<QN_ImageFileLink>& links)
{
    return archive.ReadElements(kMinFileLinkBytes, [&]() {
        QN_ImageFileLink link;
        if (!ReadFileLink(archive, link))
            return false;
        // The vector's copy gets an undo control of its own. Links appended here are not taken out
        // again when a later record fails.
        links.push_back(link);
        return true;
    });
}

void WriteImageLinks(OutArchive& archive, const std::vector<QN_ImageFileLink>& links)
{
    archive->WriteInt(static_cast<int>(links.size()));
    for (const QN_ImageFileLink& link : links)
        WriteFileLink(archive, link);
}
