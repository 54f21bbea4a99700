// Document loading against document size: 1, 10 and 100 MB of stored pictures in ten slides,
// read the way the player reads its embedded document. Beside it, copying the same bytes twice,
// the bound the load should stay well under (it decodes straight from the bytes, and a stored
// picture is copied once, into its blob).
#include "show/slides/DocumentLoader.h"
#include "tools/demo-document/DemoDocument.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{
constexpr int kSlides = 10;

// A document whose stored pictures (of noise, which their compression cannot shrink: three
// bytes a pixel) come to about the given number of megabytes; made once per size.
const std::vector<uint8_t>& DocumentOf(int megabytes)
{
    static std::map<int, std::vector<uint8_t>> documents;
    std::vector<uint8_t>& document = documents[megabytes];
    if (document.empty())
    {
        const double pixels = megabytes * 1048576.0 / kSlides / 3.0;
        const auto side = static_cast<uint32_t>(std::sqrt(pixels));
        document = WriteNoiseDocument(kSlides, side, side);
    }
    return document;
}

void LoadDocument(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = DocumentOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        LoadedDocument document;
        if (FAILED(ReadDocument(bytes.data(), bytes.size(), document)))
            state.SkipWithError("the document did not load");
        benchmark::DoNotOptimize(document.show.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

void CopyBytesTwice(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = DocumentOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        std::vector<uint8_t> first(bytes.begin(), bytes.end());
        std::vector<uint8_t> second(first.begin(), first.end());
        benchmark::DoNotOptimize(second.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
} // namespace

BENCHMARK(LoadDocument)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyBytesTwice)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
