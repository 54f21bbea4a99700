#include "tests/fuzz/SeedCorpus.h"

#include "tests/fuzz/DocumentProbes.h"
#include "sound/ToneWave.h"
#include "sound/WaveFormat.h"
#include "tools/demo-document/DemoDocument.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace
{
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF "WAVE" of the chunks in order; an odd chunk gets its pad byte.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks)
{
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& [tag, bytes] : chunks)
    {
        body.insert(body.end(), tag.begin(), tag.end());
        PutLE(body, static_cast<uint32_t>(bytes.size()), 4);
        body.insert(body.end(), bytes.begin(), bytes.end());
        if (bytes.size() % 2 != 0)
            body.push_back(0);
    }
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F'};
    PutLE(riff, static_cast<uint32_t>(body.size()), 4);
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}

// The 16 basic bytes of a format description.
std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    std::vector<uint8_t> format;
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    PutLE(format, tag, 2);
    PutLE(format, channels, 2);
    PutLE(format, rate, 4);
    PutLE(format, rate * block, 4);
    PutLE(format, block, 2);
    PutLE(format, bits, 2);
    return format;
}

std::vector<std::vector<uint8_t>> WaveSeeds()
{
    // An extensible format: the size word, then 22 bytes of valid bits, channel mask and
    // sub-format.
    std::vector<uint8_t> extensible = Format(0xFFFE, 2, 22050, 16);
    PutLE(extensible, 22, 2);
    PutLE(extensible, 16, 2);
    PutLE(extensible, 3, 4);
    for (int i = 0; i < 16; ++i)
        extensible.push_back(static_cast<uint8_t>(i == 0 ? 1 : 0));
    return {
        ToneWave({{440, 0.01}}),
        // A list chunk of odd size before the format, and samples of odd size at the end.
        Riff({{"LIST", {'I', 'N', 'F'}},
              {"fmt ", Format(1, 1, 8000, 8)},
              {"data", {1, 2, 3, 4, 5}}}),
        Riff({{"fmt ", extensible}, {"fact", {0, 1, 0, 0}}, {"data", std::vector<uint8_t>(16, 7)}}),
    };
}
} // namespace

std::vector<std::vector<uint8_t>> DocumentSeeds()
{
    auto seeds = WriteDocumentSeedsForFuzzing();
    // Whole scene documents: slides, layers with their camera records, stored pictures.
    seeds.push_back(WriteSizedDocument(1, 2, 2));
    seeds.push_back(WriteSizedDocument(3, 4, 3));
    // The special layer kinds, each with its record and the layer record after it.
    seeds.push_back(WriteLayerKindDocument(4, 3));
    // The sprite animations: their records, the generator bases' and their stored pictures.
    seeds.push_back(WriteAnimationDocument(4, 2));
    // The WAV files alone, and each as the stored sound of a document.
    for (const std::vector<uint8_t>& wave : WaveSeeds())
    {
        if (!ParseWave(wave.data(), wave.size()))
        {
            std::fprintf(stderr, "a WAV seed does not parse\n");
            return {};
        }
        seeds.push_back(wave);
        seeds.push_back(WriteSoundDocument(wave));
    }
    // The particle systems, one slide of them each: their records, their render blocks and
    // their base records.
    for (ParticleSlide which : kParticleSlides)
        seeds.push_back(WriteParticleSlideDocument(which, 4, 3, 2));
    // Every scene object of the demo document, on one slide of a tiny picture.
    seeds.push_back(WriteDemoObjectsDocument());
    // One object of every image-effect kind, each with its record and its base records.
    seeds.push_back(WriteImageEffectDocument(4, 3));
    return seeds;
}

bool WriteSeedFolder(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds)
{
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        const std::string path = folder + "/seed-" + std::to_string(i);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(seeds[i].data()),
                   static_cast<std::streamsize>(seeds[i].size()));
        if (!file)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
