// What the resource-manager tests share: one Direct3D device for the whole test program (made
// the current device), a fresh manager made the current document for every test, pictures
// and effects of the build, and a manager record built from its tables.
#pragma once

#include "document/device/DocResManager.h"
#include "document/resources/ResourceTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The one device of the test program; null when none could be made.
IDirect3DDevice9* ResmanDevice();

std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string PicturePath(const std::string& fileName); // the build's generated pictures
std::string EffectPath(const std::string& name);      // NAME.fxo of the effect compiler

// A width x height PNG of one colour, encoded by D3DX.
std::vector<uint8_t> MakePng(UINT width, UINT height, D3DCOLOR colour);
// A blob carrying a picture file's bytes under its name.
ResourceBlob PictureBlob(const qvi_string& name, const std::vector<uint8_t>& bytes);

// The body of the record (after its class name and version) that holds these tables.
std::vector<uint8_t> RecordBody(const DocResRecord& record);

// The width and height of a texture's level 0; 0 x 0 without a texture.
std::pair<UINT, UINT> LevelSize(IDirect3DTexture9* texture);
// The reference count of a COM object, left unchanged.
ULONG RefCount(IUnknown* object);

class ResmanTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads a record body into the manager; false when the read fails.
    bool Load(const DocResRecord& record, int version = 4);

    std::unique_ptr<QN_DocResManager> m_manager;
};
