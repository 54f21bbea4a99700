// The seed corpus of the document fuzzer: valid documents from the writing stream and WAV files
// of the forms the WAV parser meets; and a folder written from a list of seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every seed, or none when a WAV seed does not parse (a seed the parser refuses would start the
// fuzzer from noise).
std::vector<std::vector<uint8_t>> DocumentSeeds();

// The seeds as files seed-0, seed-1, ... of the folder; false (with a message) when one cannot
// be written.
bool WriteSeedFolder(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds);
