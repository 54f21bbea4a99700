// The Direct3D device the particle tests of the Windows build run on: made before the first
// test, made current at the start of each, and kept until the last has run.
#pragma once

#include "tests/device/TestDevice.h"

// The side lengths of its back buffer: the 4:3 of the tests' pictures.
constexpr UINT kTestDeviceWidth = 400;
constexpr UINT kTestDeviceHeight = 300;

// Null before the environment set up, or when no device could be made.
TestDevice* EnvironmentDevice();
