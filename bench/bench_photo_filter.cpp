// "Vintage" with mirroring over a 12-megapixel photo, next to a plain memcpy of the same
// buffer, in megapixels per second. Run: build/bench/bench/bench_photo_filter
#include "Shared/PhotoFilter.h"

#include <QRandomGenerator>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int photoWidth = 4000;
constexpr int photoHeight = 3000;
constexpr double megapixels = double(photoWidth) * photoHeight / 1e6;

// A decoded JPEG comes out as RGB32; random content keeps the work honest.
const QImage &photo() {
    static const QImage image = [] {
        QImage img(photoWidth, photoHeight, QImage::Format_RGB32);
        QRandomGenerator random(42);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        return img;
    }();
    return image;
}

void reportRate(benchmark::State &state) {
    state.counters["Mpx/s"] =
        benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void memcpyOfThePhoto(benchmark::State &state) {
    const QImage &image = photo();
    std::vector<uchar> target(size_t(image.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), image.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    reportRate(state);
}

// The renderer's path: a photo just decoded, which nobody else holds, filtered in its own
// buffer. Filtering the result again each round keeps the work per pixel the same.
void vintageMirroredInPlace(benchmark::State &state, PhotoFilter::Threads threads) {
    QImage image = photo().copy();
    const PhotoFilter vintage = PhotoFilter::with(QStringLiteral("vintage"));
    for (auto _ : state) {
        image = vintage.apply(std::move(image), true, threads);
        benchmark::DoNotOptimize(image.constBits());
    }
    reportRate(state);
}

// A caller that keeps its photo: every round allocates and first touches a new 48 MB result.
void vintageMirroredIntoNewImage(benchmark::State &state, PhotoFilter::Threads threads) {
    const QImage &image = photo();
    const PhotoFilter vintage = PhotoFilter::with(QStringLiteral("vintage"));
    for (auto _ : state) {
        QImage out = vintage.apply(image, true, threads);
        benchmark::DoNotOptimize(out.constBits());
    }
    reportRate(state);
}

} // namespace

BENCHMARK(memcpyOfThePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(vintageMirroredInPlace, oneThread, PhotoFilter::Threads::one)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(vintageMirroredInPlace, allThreads, PhotoFilter::Threads::all)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(vintageMirroredIntoNewImage, oneThread, PhotoFilter::Threads::one)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(vintageMirroredIntoNewImage, allThreads, PhotoFilter::Threads::all)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv) {
    benchmark::AddCustomContext("cores", std::to_string(QThread::idealThreadCount()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
