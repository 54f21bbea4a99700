// One Direct3D device, current for the whole test program: the particle batches are vertex
// buffers on it, which the tests lock and read back. It is made current again at the start of
// every test: a program that also runs the scene tests clears the current device at the end of
// each of theirs (and a test's own TestDevice clears it when it goes), which would leave every
// later batch without buffers.
#include "tests/particles_device/DeviceEnvironment.h"

#include "document/device/CurrentDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_device = std::make_unique<TestDevice>(kTestDeviceWidth, kTestDeviceHeight);
        ASSERT_TRUE(m_device->Device()) << m_device->Describe();
        SetCurrentDevice(m_device->Device());
    }

    void TearDown() override
    {
        SetCurrentDevice(nullptr);
        m_device.reset();
    }

    TestDevice* Device() const { return m_device.get(); }

private:
    std::unique_ptr<TestDevice> m_device;
};

DeviceEnvironment* const g_environment =
    static_cast<DeviceEnvironment*>(::testing::AddGlobalTestEnvironment(new DeviceEnvironment));

class PublishesTheDevice : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (TestDevice* device = g_environment->Device())
            SetCurrentDevice(device->Device());
    }
};

const bool g_publishesTheDevice = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PublishesTheDevice);
    return true;
}();
} // namespace

TestDevice* EnvironmentDevice()
{
    return g_environment->Device();
}
