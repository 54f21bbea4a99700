// The files the build made for the effect tests: compiled effects, their descriptions, the
// built-in pictures, and the programs and modules under test.
#pragma once

#include "document/holders/ComPtr.h"
#include "tools/effect-compiler/EffectDescription.h"

#include <windows.h>
#include <d3dx9.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::vector<uint8_t> ReadWholeFile(const std::string& path);

std::string EffectBinaryPath(const std::string& name);
std::string EffectDescriptionPath(const std::string& name);
std::string PicturePath(const std::string& fileName);

// The parsed description of resources/effects/NAME.fx.txt.
std::optional<EffectDescription> LoadDescription(const std::string& name);

// D3DXCreateEffect of the compiled NAME.fxo on the device; null on failure.
DX_ComPtr<ID3DXEffect> LoadEffect(IDirect3DDevice9* device, const std::string& name);
