// Saves and loads a skin whose content is exactly MaxContentSize bytes through a
// twMemoryStream, beside a memcpy of the same bytes, and prints each as a ratio to that
// copy, so that the figures compare across machines.
#include "twskin.h"

#include "fastestreporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// 40 + 6 × 4 + 2 × 4064 code units + 4 × 2048 × 2047 = 16,777,216.
twJDSkin& SkinAtTheLimit()
{
    static twJDSkin skin;
    static const bool made = [] {
        std::memcpy(skin.Signature, "twPK", 4);
        skin.ProgramId = skin.Param1 = skin.Param2 = 1;
        skin.Width = 2048;
        skin.Height = 2047;
        skin.SkinName = u"Benchmark";
        skin.Comments.assign(4064 - skin.SkinName.size(), u'x');
        skin.Picture->SetSize(skin.Width, skin.Height);
        for (std::int32_t y = 0; y < skin.Height; ++y)
            for (std::int32_t x = 0; x < skin.Width; ++x)
                skin.Picture->SetPixel(x, y, static_cast<COLORREF>(x * 0x010203 + y * 0x030201));
        return true;
    }();
    (void)made;
    return skin;
}

const std::vector<std::uint8_t>& SkinFile()
{
    static const std::vector<std::uint8_t> bytes = [] {
        twMemoryStream stream;
        std::int32_t size = 0;
        if (SkinAtTheLimit().GetFileSize(size) != SkinOk || size != MaxContentSize ||
            SkinAtTheLimit().SaveToStream(stream) != SkinOk) {
            std::fprintf(stderr, "skin_bench: the skin at the limit cannot be written\n");
            std::exit(1);
        }
        return stream.Bytes();
    }();
    return bytes;
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<std::uint8_t>& source = SkinFile();
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

void BM_Save(benchmark::State& state)
{
    twJDSkin& skin = SkinAtTheLimit();
    twMemoryStream stream;
    for (auto _ : state) {
        stream.Rewind();
        if (skin.SaveToStream(stream) != SkinOk)
            state.SkipWithError("save failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SkinFile().size()));
}

void BM_Load(benchmark::State& state)
{
    twMemoryStream stream(SkinFile());
    twJDSkin skin;
    for (auto _ : state) {
        stream.Rewind();
        if (skin.LoadFromStream(stream) != SkinOk)
            state.SkipWithError("load failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SkinFile().size()));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// Rounds of a copy, a load and a save back to back, so that a disturbance from other work
// on the machine falls on all three alike; the median of each round's ratios.
void PrintPairedRatios(int rounds)
{
    const std::vector<std::uint8_t>& source = SkinFile();
    std::vector<std::uint8_t> target(source.size());
    twMemoryStream loadStream(source);
    twMemoryStream saveStream;
    twJDSkin loaded;
    twJDSkin& saved = SkinAtTheLimit();
    using Clock = std::chrono::steady_clock;
    const auto time = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> loadRatios, saveRatios;
    for (int round = 0; round < rounds; ++round) {
        const double copy = time([&] {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::ClobberMemory();
        });
        const double load = time([&] {
            loadStream.Rewind();
            benchmark::DoNotOptimize(loaded.LoadFromStream(loadStream));
        });
        const double save = time([&] {
            saveStream.Rewind();
            benchmark::DoNotOptimize(saved.SaveToStream(saveStream));
        });
        loadRatios.push_back(load / copy);
        saveRatios.push_back(save / copy);
    }
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    std::printf("paired rounds (%d): load/memcpy median %.1f, save/memcpy median %.1f\n", rounds,
                median(loadRatios), median(saveRatios));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SkinFile();
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    PrintPairedRatios(200);

    const auto copy = reporter.fastest.find("BM_Memcpy");
    if (copy == reporter.fastest.end())
        return 0;
    for (const auto& [name, label] : {std::pair{"BM_Load", "load"}, std::pair{"BM_Save", "save"}}) {
        const auto it = reporter.fastest.find(name);
        if (it != reporter.fastest.end())
            std::printf("%s/memcpy ratio: %.1f\n", label, it->second / copy->second);
    }
    return 0;
}
