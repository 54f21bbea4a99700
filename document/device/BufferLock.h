// Locked access to a whole vertex or index buffer as an array of its elements. The buffer is
// unlocked again whatever the edit does, and an element count is always derived from the
// buffer's own size, so an edit never writes past the end.
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <type_traits>

// Locks the whole buffer, calls edit(elements, count) and unlocks. S_FALSE without a buffer,
// the lock's error when it cannot be locked; otherwise edit's result.
template <class Element, class Buffer, class Edit>
HRESULT EditBufferElements(Buffer* buffer, Edit edit)
{
    if (!buffer)
        return S_FALSE;
    typename std::conditional<std::is_same<Buffer, IDirect3DIndexBuffer9>::value,
                              D3DINDEXBUFFER_DESC, D3DVERTEXBUFFER_DESC>::type desc = {};
    HRESULT hr = buffer->GetDesc(&desc);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    hr = buffer->Lock(0, 0, &data, 0);
    if (FAILED(hr))
        return hr;
    const HRESULT edited = edit(static_cast<Element*>(data), desc.Size / sizeof(Element));
    buffer->Unlock();
    return edited;
}
