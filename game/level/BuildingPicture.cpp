#include "level/BuildingPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/SdlRenderDevice.h"
#include "level/BuildingScene.h"

namespace level {

namespace {
constexpr float kColumnUnits = 24;  // the building is 22 units wide, walls included
}

bool RenderBuilding(const LevelSetup& setup, const std::string& file, std::string& error, BuildingPicture* out,
                    int floorsPerColumn) {
    if (!engine::OutputFile::CheckPath(file, &error)) return false;
    BuildingPlan plan = GenerateBuilding(setup);
    if (!plan.ok) {
        error = "the building of level " + std::to_string(setup.levelNumber) + " does not generate: " + plan.error;
        return false;
    }
    const int floors = static_cast<int>(plan.floors.size()) - 1;  // the ceiling sits on the top floor
    const int perColumn = std::max(1, std::min(floorsPerColumn, floors));
    const int columns = (floors + perColumn - 1) / perColumn;
    // A column shows its floors, each room with its slab, under one more unit:
    // the ceiling's roof, or the slab of the last floor of the column before.
    const float columnHeight = 5.0f * static_cast<float>(perColumn) + 1.0f;
    const int colW = static_cast<int>(kColumnUnits) * kPicturePixelsPerUnit;
    const int colH = static_cast<int>(columnHeight) * kPicturePixelsPerUnit;

    // The off-screen surface sets the screen's size; the game's own screen comes back afterwards
    // (a level camera with a minimum width would otherwise see a column's tall shape).
    struct KeepScreen {
        int w = engine::Screen::width(), h = engine::Screen::height();
        ~KeepScreen() { engine::Screen::SetSize(w, h); }
    } keepScreen;
    engine::SdlBackend backend(engine::SdlBackend::Mode::Offscreen, colW, colH);
    if (!backend.ok()) {
        error = "cannot draw off screen: " + backend.error();
        return false;
    }
    if (backend.device()->width() != colW || backend.device()->height() != colH) {
        error = "a column of " + std::to_string(perColumn) + " floors is too tall to draw";
        return false;
    }
    engine::GameObject* camObject = engine::NewObject("BuildingPictureCamera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->orthographicSize = columnHeight / 2;
    // Full light: the lamps a building carries (the exit's) would otherwise
    // leave everything they do not reach black.
    auto* light = camObject->AddComponent<engine::Light2D>();
    light->lightType = engine::LightType::Global;
    light->intensity = 1;

    const int width = colW * columns, height = colH;
    std::vector<uint32_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
    std::vector<uint32_t> px;
    for (int c = 0; c < columns; ++c) {
        float top = 5.0f - 5.0f * static_cast<float>(c * perColumn);
        camObject->transform()->SetPosition({0, top - columnHeight / 2});
        backend.PumpEvents();
        backend.Render();
        if (!backend.device()->ReadPixels(px)) {
            error = std::string("cannot read the drawn picture: ") + SDL_GetError();
            engine::DestroyImmediate(camObject);
            return false;
        }
        for (int y = 0; y < colH; ++y)
            std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y) * colW, colW,
                        picture.begin() + static_cast<std::ptrdiff_t>(y) * width + c * colW);
    }
    engine::DestroyImmediate(camObject);

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    std::vector<uint8_t> png;
    bool ok = engine::OutputFile::EncodePng(s, png, &error) && engine::OutputFile::Write(file, png, &error);
    SDL_FreeSurface(s);
    if (!ok) return false;
    if (out) *out = {width, height, columns, perColumn};
    engine::Log::Info("building of level " + std::to_string(setup.levelNumber) + " drawn to " + file + " (" +
                      std::to_string(columns) + " column(s), " + std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

}  // namespace level
