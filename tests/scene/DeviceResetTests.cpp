// A device reset that fails puts the saver into its error state with its own code, so the box
// says "Could not reset the Direct3D device." rather than the generic text.
#include "shell/MoireScreensaver.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

namespace
{
constexpr HRESULT kErrResetFailed = static_cast<HRESULT>(0x8200000Cu);

// The saver with one unit on the test's device, reset with the given parameters.
class ResetProbe : public CMoireScreensaver
{
public:
    HRESULT ResetUnit(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& params)
    {
        device->AddRef();
        m_units[0] = RenderUnit();
        m_units[0].device = DX_ComPtr<IDirect3DDevice9>(device);
        m_units[0].presentParams = params;
        m_unitCount = 1;
        SelectUnit(0);
        ResetUnitDevice(m_units[0]);
        return ErrorCode();
    }
};

D3DPRESENT_PARAMETERS ParamsOf(IDirect3DDevice9* device)
{
    DX_ComPtr<IDirect3DSwapChain9> chain;
    D3DPRESENT_PARAMETERS params = {};
    if (SUCCEEDED(device->GetSwapChain(0, &chain)))
        chain->GetPresentParameters(&params);
    return params;
}
} // namespace

TEST(DeviceReset, AFailedResetShowsItsOwnMessage)
{
    TestDevice device(64, 64);
    ASSERT_TRUE(device.Device()) << device.Describe();
    {
        ResetProbe saver;
        EXPECT_EQ(saver.ResetUnit(device.Device(), ParamsOf(device.Device())), S_OK)
            << "a reset that succeeds entered the error state";
        EXPECT_FALSE(saver.InErrorState());
    }
    D3DPRESENT_PARAMETERS impossible = ParamsOf(device.Device());
    impossible.BackBufferCount = 0x100; // far beyond what any device takes
    ResetProbe saver;
    EXPECT_EQ(saver.ResetUnit(device.Device(), impossible), kErrResetFailed);
    EXPECT_TRUE(saver.InErrorState());
}
