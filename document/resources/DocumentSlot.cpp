/*
 * Keeps one registry pointer per thread and derives the manager from it through the registry's
 * owner, so the two cannot disagree. With no document on the thread, lookups answer null, an empty
 * texture or a default frame.
 */
#include "document/resources/DocumentSlot.h"

namespace
{
thread_local LosableRegistry* t_currentRegistry = nullptr;
} // namespace

QVI_DocResManager::~QVI_DocResManager()
{
    // A slot that already holds another manager's registry is left alone.
    if (t_currentRegistry == &m_registry)
        t_currentRegistry = nullptr;
}

bool QVI_DocResManager::LoadFrameFiles(const QN_FileLink3&, std::vector<ImageFrameData>&)
{
    return false;
}

std::unique_ptr<QN_ImageFileLink> QVI_DocResManager::MakeImageLink(float, const qvi_string& path)
{
    return std::make_unique<QN_ImageFileLink>(QN_FileLink3(path));
}

LosableRegistry* GetCurrentDocumentSlot()
{
    return t_currentRegistry;
}

void SetCurrentDocumentSlot(LosableRegistry* registry)
{
    t_currentRegistry = registry;
}

void MakeCurrentDocument(QVI_DocResManager* manager)
{
    SetCurrentDocumentSlot(manager ? &manager->Registry() : nullptr);
}

QVI_DocResManager* GetCurrentDocument()
{
    return t_currentRegistry ? t_currentRegistry->Owner() : nullptr;
}

DX_ComPtr<IDirect3DTexture9> CurrentFrameTexture(const QN_FileLink3& link)
{
    QVI_DocResManager* manager = GetCurrentDocument();
    return manager ? manager->FrameTexture(link) : DX_ComPtr<IDirect3DTexture9>();
}

LayerFrame& GetCurrentLayerFrame()
{
    // Shared by every caller without a document and handed out by mutable reference, so a write
    // through it would show up for all of them.
    static LayerFrame defaultFrame;
    QVI_DocResManager* manager = GetCurrentDocument();
    return manager ? manager->GetLayerFrame() : defaultFrame;
}
