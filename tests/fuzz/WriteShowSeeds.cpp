// Writes the running-show fuzzer's own seeds: every document seed of the reader's corpus read
// and written again with all its stored values at one extreme at a time. Unsigned words (rates,
// counts, sizes, speeds and the other raw values) become 0 or 0xFFFFFFFF, floats NaN, the
// largest float or minus infinity, while the document's structure (versions, counts, string
// lengths, stored blobs) stays as it was, so that the result still loads. Every kind the reader
// knows is reached this way, including kinds added later, through its own Write.
#include "tests/fuzz/SeedCorpus.h"

#include "document/archive/Archive.h"
#include "show/slides/DocumentLoader.h"
#include "tests/running/RunningShowSupport.h"

#include <cstdio>
#include <limits>

namespace
{
struct Extremes
{
    unsigned int word;
    float number;
};

const Extremes kExtremes[] = {
    {0xFFFFFFFFu, std::numeric_limits<float>::quiet_NaN()},
    {0xFFFFFFFFu, std::numeric_limits<float>::max()},
    {0u, -std::numeric_limits<float>::infinity()},
};

// Writes every unsigned word and float of a value as the extreme; a blob's size stays its own.
class ExtremeStream : public QN_IOF_W
{
public:
    explicit ExtremeStream(const Extremes& extremes) : m_extremes(extremes) {}

    void WriteUInt(unsigned int value) override
    {
        QN_IOF_W::WriteUInt(m_inBlob ? value : m_extremes.word);
    }
    void WriteFloat(float) override { QN_IOF_W::WriteFloat(m_extremes.number); }
    void WriteDataBlob(const DataBlob& blob) override
    {
        m_inBlob = true;
        QN_IOF_W::WriteDataBlob(blob);
        m_inBlob = false;
    }

private:
    Extremes m_extremes;
    bool m_inBlob = false;
};

std::vector<uint8_t> WriteAgain(const LoadedDocument& document, const Extremes& extremes)
{
    ExtremeStream stream(extremes);
    running_test::WriteLoadedDocument(document, stream);
    return stream.Bytes();
}

bool Loads(const std::vector<uint8_t>& bytes)
{
    LoadedDocument document;
    return SUCCEEDED(ReadDocument(bytes.data(), bytes.size(), document));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const auto seeds = DocumentSeeds();
    std::vector<std::vector<uint8_t>> extremes;
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        LoadedDocument document;
        if (FAILED(ReadDocument(seeds[i].data(), seeds[i].size(), document)))
            continue;
        for (const Extremes& values : kExtremes)
        {
            auto written = WriteAgain(document, values);
            // A variant the reader refuses would only fuzz the reader again.
            if (!Loads(written))
            {
                std::fprintf(stderr, "seed %zu with extreme values does not load\n", i);
                return 1;
            }
            extremes.push_back(std::move(written));
        }
    }
    return !extremes.empty() && WriteSeedFolder(argv[1], extremes) ? 0 : 1;
}
