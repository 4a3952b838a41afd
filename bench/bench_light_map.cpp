// The light map of a dark level as the phone draws it: SDL's software
// renderer (as in the browser without WebGL) on the phone's 844 x 390 points,
// at one pixel to the point and at twice that, the scene's lights at the sizes
// a level's camera gives them: the hero's torch, three flying platforms'
// spotlights and the exit's lamps. Each iteration is the light map alone:
// cleared to the ambient light, the lights added, multiplied over the frame.
//   build/bin/bench_light_map
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "engine/render/SdlRenderDevice.h"

namespace {

void BM_LightMap(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int w = 844 * scale, h = 390 * scale;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    {
        engine::SdlRenderDevice device(renderer);
        const float ppu = h / 14.0f;  // a level's camera shows 14 units of height
        const engine::Color warm{1, 0.95f, 0.69f, 1}, green{0.36f, 1, 0.61f, 1};
        int frame = 0;
        for (auto _ : state) {
            device.BeginFrame();
            device.Clear({0.3f, 0.3f, 0.35f, 1});
            device.BeginLightMap({0.15f, 0.15f, 0.2f, 1});
            // The torch turns with the hero every two seconds.
            device.AddLight({w * 0.5f, h * 0.55f}, 7 * ppu, warm, 70, (frame / 120) % 2 ? 180.0f : 0.0f);
            for (int i = 0; i < 3; ++i)
                device.AddLight({w * (0.2f + 0.3f * i), h * 0.1f}, 6 * ppu, warm, 40, 270);
            device.AddLight({w * 0.8f, h * 0.7f}, 5 * ppu, green, 360, 90);
            device.AddLight({w * 0.85f, h * 0.65f}, 2 * ppu, green, 360, 90);
            device.EndLightMap();
            device.FinishFrame();
            ++frame;
        }
        state.counters["pixels"] = static_cast<double>(w) * h;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_LightMap)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
