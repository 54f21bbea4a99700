// The current document: the thread-local slot through which every scene object, runtime
// object, layer and effect reaches the resource manager of the render unit being drawn.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/resources/ImageFrameData.h"
#include "document/resources/LayerFrame.h"
#include "document/resources/LosableObject.h"
#include "document/objects/FileLink.h"

#include <memory>
#include <vector>

// The part of a document resource manager that the slot reaches without the device side: the
// registry of device-dependent objects and the layer's placement.
class QVI_DocResManager
{
public:
    QVI_DocResManager() : m_registry(this) {}
    // A manager that goes away stops being the current document.
    virtual ~QVI_DocResManager();
    QVI_DocResManager(const QVI_DocResManager&) = delete;
    QVI_DocResManager& operator=(const QVI_DocResManager&) = delete;

    // Fills frames with the encoded frames of a picture the document does not carry. Nothing
    // here: answers false.
    virtual bool LoadFrameFiles(const QN_FileLink3& link, std::vector<ImageFrameData>& frames);
    // Collects what a link names, so that a write of the document carries it: the bytes of a
    // data link (an effect source, a mesh, a sound), the stored copies and frame durations of
    // a picture. Objects' writes reach these through the link writers. Nothing here: answers
    // false.
    virtual bool CollectDataLink(const QN_FileLink3&) { return false; }
    virtual bool CollectImageLink(const QN_FileLink3&) { return false; }
    // A picture link for a file path, stamped with the file's time. A manager that loads
    // pictures loads this one, so that it is at hand when the link is drawn; here nothing is
    // loaded.
    virtual std::unique_ptr<QN_ImageFileLink> MakeImageLink(float duration, const qvi_string& path);
    // The texture of the current frame of the link's picture, with a reference of its own.
    // Nothing here: none.
    virtual DX_ComPtr<IDirect3DTexture9> FrameTexture(const QN_FileLink3&) { return {}; }

    LosableRegistry& Registry() { return m_registry; }
    LayerFrame& GetLayerFrame() { return m_layerFrame; }

private:
    LosableRegistry m_registry;
    LayerFrame m_layerFrame;
};

// The slot holds the current manager's registry (null: no current document).
LosableRegistry* GetCurrentDocumentSlot();
void SetCurrentDocumentSlot(LosableRegistry* registry);
// Publishes the manager as the current document (null empties the slot).
void MakeCurrentDocument(QVI_DocResManager* manager);
// The manager owning the slot's registry; null with no current document.
QVI_DocResManager* GetCurrentDocument();

// The current manager's layer frame; with no current document a process-wide default one
// (every field 0, the quad at its default) that nothing here writes.
LayerFrame& GetCurrentLayerFrame();

// The current document's texture of the current frame of the link's picture; none without a
// document, for a link it cannot resolve, or when the frame index lies past the frames.
DX_ComPtr<IDirect3DTexture9> CurrentFrameTexture(const QN_FileLink3& link);
