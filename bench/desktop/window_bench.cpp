// The run stage drawn in a 540×960 window on whatever GL the machine has (Mesa's software
// rasteriser under Xvfb in bench/desktop.sh): the whole frame (game step, draw list, GL,
// finished), the renderer's part of it, and the draw calls per frame.
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/desktop/run_stage.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/renderer.h"
#include "game/looks/sprite_looks.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Window {
    GLFWwindow* handle = nullptr;
    Window() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        handle = glfwCreateWindow(kWidth, kHeight, "voltrun bench", nullptr, nullptr);
        if (!handle) return;
        glfwMakeContextCurrent(handle);
        glfwSwapInterval(0);  // as fast as it draws: vsync would measure the display
    }
    ~Window() {
        if (handle) glfwDestroyWindow(handle);
        glfwTerminate();
    }
};

struct RunStage {
    Window window;
    engine::gl::Renderer renderer;
    std::unique_ptr<engine::Engine> eng;
    std::string error;
    bool ok = false;

    RunStage() { Start(); }
    // A fresh game played to the run stage.
    void Start() {
        ok = false;
        eng.reset();
        if (!window.handle) {
            error = "no window (run under a display, e.g. bench/desktop.sh)";
            return;
        }
        if (!renderer.initialized()) {
            if (engine::Status init = renderer.Init({}); !init) {
                error = init.error();
                return;
            }
            game::AddGameSpriteLooks(renderer.sprites());
        }
        engine::SetLogSink([](std::string_view) {});  // the game's lines are not the figures
        engine::EngineConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        config.drawn = true;  // the effects play, as in the window
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->store().SetFloat("MoneyAmount", 1000);
        eng->store().SetInt("Onboarding", 1);
        if (!bench::PlayToRunStage(*eng, 4, error)) {
            error = "the game did not reach the run stage: " + error;
            return;
        }
        ok = true;
    }
    void Draw() {
        renderer.Render(eng->scene(), kWidth, kHeight, {0, 0, kWidth, kHeight});
        glFinish();  // software GL draws here: count its time in the frame
        glfwSwapBuffers(window.handle);
    }
};

RunStage& Stage() {
    static RunStage stage;
    return stage;
}

void Report(benchmark::State& state, RunStage& s) {
    const auto& st = s.renderer.stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
    state.counters["world_quads"] = st.worldQuads;
}

// Every frame of whole runs, from the first touch to the end-line blocks: the mean, the
// slowest and the most draw calls any frame took.
void BM_RunStageFrame(benchmark::State& state) {
    RunStage& s = Stage();
    double slowest = 0;
    int calls = 0;
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!bench::InRun()) {
            // The run ended (a line stopped the runner): time a new one, not the finish view.
            state.PauseTiming();
            s.Start();
            state.ResumeTiming();
            if (!s.ok) {
                state.SkipWithError(s.error.c_str());
                return;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        bench::RunFrame(*s.eng);
        s.Draw();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowest = std::max(slowest, ms);
        calls = std::max(calls, s.renderer.stats().drawCalls);
    }
    Report(state, s);
    state.counters["slowest_ms"] = slowest;
    state.counters["most_draw_calls"] = calls;
}
BENCHMARK(BM_RunStageFrame)->Unit(benchmark::kMillisecond)->Iterations(3600);  // about a run

// The renderer alone, on one frame of the run drawn again and again.
void BM_RunStageDrawOnly(benchmark::State& state) {
    RunStage& s = Stage();
    if (!s.ok || !bench::InRun()) s.Start();
    if (!s.ok) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) s.Draw();
    Report(state, s);
}
BENCHMARK(BM_RunStageDrawOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
