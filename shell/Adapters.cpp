// Listing the Direct3D adapters, their usable devices and their full-screen modes.
#include "shell/Direct3DProbe.h"

#include "shell/ScreenSaver.h"

#include <new>

namespace
{
// This is also the order of AdapterRecord::devices, so a usable hardware device comes first and is
// the one that the initial chosenDevice of 0 refers to.
constexpr D3DDEVTYPE kTriedTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};

// Returns string literals, so a DeviceRecord can keep the pointer without owning or copying the
// text.
const char* DeviceTypeName(D3DDEVTYPE type)
{
    switch (type)
    {
    case D3DDEVTYPE_HAL:
        return "HAL";
    case D3DDEVTYPE_REF:
        return "REF";
    default:
        return "SW";
    }
}

// Only X8R8G8B8 modes are asked for. A mode whose query fails is left out and the rest are still
// listed.
std::vector<ModeRecord> ListedModes(IDirect3D9* d3d, UINT adapter)
{
    std::vector<ModeRecord> listed;
    const UINT count = d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i)
    {
        D3DDISPLAYMODE mode = {};
        // The two zeros are the behaviour and depth format, which differ by device type;
        // ListDeviceModes fills them in its own copies.
        if (SUCCEEDED(d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &mode)))
            listed.push_back({mode.Width, mode.Height, static_cast<uint32_t>(mode.Format), 0, 0});
    }
    return listed;
}
} // namespace

// Reduces the caps to the two bits that BehaviorCandidates looks at.
DeviceTypeCaps CapsOf(const D3DCAPS9& caps)
{
    return {(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0,
            (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0};
}

Direct3DProbe::Direct3DProbe(CD3DScreensaver& saver, UINT adapter, const D3DCAPS9& caps)
    : m_saver(saver), m_d3d(saver.Direct3D()), m_adapter(adapter), m_caps(caps)
{
}

bool Direct3DProbe::AcceptsFullscreenFormat(uint32_t format)
{
    const D3DFORMAT f = static_cast<D3DFORMAT>(format);
    return SUCCEEDED(m_d3d->CheckDeviceType(m_adapter, m_caps.DeviceType, f, f, FALSE));
}

bool Direct3DProbe::AcceptsWindowedFormat(uint32_t backBufferFormat, uint32_t desktopFormat)
{
    // CheckDeviceType takes the display format before the back-buffer format, the reverse of this
    // method's parameters.
    return SUCCEEDED(m_d3d->CheckDeviceType(m_adapter, m_caps.DeviceType,
                                            static_cast<D3DFORMAT>(desktopFormat),
                                            static_cast<D3DFORMAT>(backBufferFormat), TRUE));
}

bool Direct3DProbe::ConfirmsDevice(uint32_t behavior, uint32_t format)
{
    // Any success code counts as consent; only a failure code refuses the behaviour.
    return SUCCEEDED(m_saver.ConfirmDevice(m_caps, behavior, static_cast<D3DFORMAT>(format)));
}

bool Direct3DProbe::AcceptsDepthFormat(uint32_t depthFormat, uint32_t format)
{
    // A non-zero m_displayFormat is the format on the display when it differs from the render
    // target's. At 0 the tested format serves as both, as it does full screen.
    const D3DFORMAT display = static_cast<D3DFORMAT>(m_displayFormat ? m_displayFormat : format);
    const D3DFORMAT target = static_cast<D3DFORMAT>(format);
    const D3DFORMAT depth = static_cast<D3DFORMAT>(depthFormat);
    // Two separate questions: whether the depth format can be used for a depth-stencil surface
    // under this display format, and whether it can be paired with the render target. The second
    // is asked only after a yes to the first.
    return SUCCEEDED(m_d3d->CheckDeviceFormat(m_adapter, m_caps.DeviceType, display,
                                              D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) &&
           SUCCEEDED(m_d3d->CheckDepthStencilMatch(m_adapter, m_caps.DeviceType, display, target,
                                                   depth));
}

std::vector<DeviceSummary> SummarizeDevices(const AdapterRecord& adapter)
{
    std::vector<DeviceSummary> summaries;
    for (const DeviceRecord& device : adapter.devices)
        summaries.push_back({static_cast<uint32_t>(device.type), device.windowedCapable});
    return summaries;
}

qvi_string AdapterDescription(const AdapterRecord& adapter)
{
    wchar_t text[MAX_DEVICE_IDENTIFIER_STRING] = {};
    MultiByteToWideChar(CP_ACP, 0, adapter.identifier.Description, -1, text,
                        MAX_DEVICE_IDENTIFIER_STRING);
    // MultiByteToWideChar leaves the text unterminated when the buffer is too short, so the end is
    // set by hand before the text is handed on.
    text[MAX_DEVICE_IDENTIFIER_STRING - 1] = L'\0';
    return FromWide(text);
}

HRESULT CD3DScreensaver::EnumerateAdapters()
{
    // Adapters past kMaxAdapters are ignored.
    const UINT count = std::min<UINT>(m_d3d->GetAdapterCount(), kMaxAdapters);
    // The lists built below can throw when memory runs out. The catch turns that into an HRESULT,
    // so callers have one kind of failure to handle.
    try
    {
        for (UINT i = 0; i < count; ++i)
        {
            const HRESULT hr = EnumerateAdapter(i);
            if (FAILED(hr))
                return hr;
            // Raised only after the adapter was listed: if 0 and 1 succeed and 2 fails, the count
            // is 2 and both finished records stay reachable.
            m_adapterCount = static_cast<int>(i + 1);
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CD3DScreensaver::EnumerateAdapter(UINT index)
{
    // A record from an earlier listing is reused, so its address stays the same across listings.
    if (!m_adapters[index])
    {
        m_adapters[index].reset(new (std::nothrow) AdapterRecord());
        if (!m_adapters[index])
            return E_OUTOFMEMORY;
    }
    AdapterRecord& adapter = *m_adapters[index];
    // Clears old devices and flags, which EnumerateDevice only adds to. The stored choices and the
    // window are cleared too, so they have to be set after this call.
    adapter = AdapterRecord();
    m_d3d->GetAdapterIdentifier(index, 0, &adapter.identifier);
    m_d3d->GetAdapterDisplayMode(index, &adapter.desktopMode);

    // Links monitor and adapter in both directions, so the monitor list must be filled before the
    // adapters are listed. A null monitor handle matches nothing, and monitorIndex then stays -1.
    const HMONITOR monitor = m_d3d->GetAdapterMonitor(index);
    for (int m = 0; m < m_monitorCount; ++m)
        if (monitor && m_monitors[m].monitor == monitor)
        {
            m_monitors[m].adapterIndex = static_cast<int>(index);
            adapter.monitorIndex = m;
        }

    // The modes are listed once per adapter; each device type then picks from the same list.
    const std::vector<ModeRecord> modes = KeepAdapterModes(ListedModes(m_d3d.Get(), index));
    for (const D3DDEVTYPE type : kTriedTypes)
        if (IsDeviceTypeTried(type))
            EnumerateDevice(index, type, modes);
    return S_OK;
}

// Returns nothing because a device type that cannot be used is no error: the adapter simply ends
// up without that device.
void CD3DScreensaver::EnumerateDevice(UINT index, D3DDEVTYPE type,
                                      const std::vector<ModeRecord>& modes)
{
    AdapterRecord& adapter = *m_adapters[index];
    DeviceRecord device;
    device.type = type;
    device.name = DeviceTypeName(type);
    if (FAILED(m_d3d->GetDeviceCaps(index, type, &device.caps)))
        return;

    Direct3DProbe probe(*this, index, device.caps);
    DeviceModeList list = ListDeviceModes(CapsOf(device.caps), probe, Requirements(), modes,
                                          static_cast<uint32_t>(adapter.desktopMode.Format));
    const bool hardware = type == D3DDEVTYPE_HAL;
    // The flags know two kinds only: everything but HAL, the reference type included, counts as
    // software.
    if (list.typeAvailable)
        (hardware ? adapter.flags.hasHardware : adapter.flags.hasSoftware) = true;
    // A type can be available and still have no mode, for instance when the application refuses
    // every behaviour. The adapter then has the type but not a usable one, which for software
    // without hardware makes AdapterHelpStringId give 2205 and not 2206.
    if (list.modes.empty() || adapter.devices.size() == kMaxAdapterDevices)
        return;
    (hardware ? adapter.flags.usableHardware : adapter.flags.usableSoftware) = true;
    device.modes = std::move(list.modes);
    // Both fields take the one answer about the desktop format; SummarizeDevices passes
    // windowedCapable on to the device choice.
    device.windowedCapable = list.desktopCompatible;
    device.desktopCompatible = list.desktopCompatible;
    adapter.devices.push_back(std::move(device));
}

// The software type is a rasteriser plugged in with RegisterSoftwareDevice; without one it
// exists on no machine, though some runtimes answer its queries with the hardware device's.
bool CD3DScreensaver::IsDeviceTypeTried(D3DDEVTYPE type) const
{
    switch (type)
    {
    case D3DDEVTYPE_SW:
        return m_softwareDeviceRegistered;
    case D3DDEVTYPE_REF:
        return m_allowReferenceDevice;
    default:
        return true;
    }
}

DeviceRequirements CD3DScreensaver::Requirements() const
{
    // Filled by position, so the order must follow the fields of DeviceRequirements: threading,
    // depth use, depth bits, stencil bits.
    return {m_multithreadedDevice, m_useDepthBuffer, m_minDepthBits, m_minStencilBits};
}

bool CD3DScreensaver::HasUsableAdapter() const
{
    for (int i = 0; i < m_adapterCount; ++i)
        if (m_adapters[i] && m_adapters[i]->HasUsableDevice())
            return true;
    return false;
}

int CD3DScreensaver::FindBestAdapter() const
{
    std::vector<int> adapterOfMonitor;
    for (int m = 0; m < m_monitorCount; ++m)
        adapterOfMonitor.push_back(m_monitors[m].adapterIndex);
    std::vector<AdapterFlags> flags;
    // An empty slot still adds default flags, because the monitors' adapter indexes must keep
    // pointing at the right entry.
    for (int i = 0; i < m_adapterCount; ++i)
        flags.push_back(m_adapters[i] ? m_adapters[i]->flags : AdapterFlags());
    // The :: is needed: without it the name finds this member function and not the free one.
    return ::FindBestAdapter(adapterOfMonitor, flags);
}

// The record stays owned by m_adapters; the result is null when no monitor's adapter has a usable
// device.
AdapterRecord* CD3DScreensaver::BestAdapter() const
{
    const int best = FindBestAdapter();
    return best < 0 ? nullptr : m_adapters[best].get();
}
