// Where scene-inspect takes a document's bytes from: a file, or resource "DDS" 107 of a
// program (only the Windows build opens programs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool ReadProgramDocument(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
