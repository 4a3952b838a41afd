// icongen ART_FILE SPRITE SIZE OUT.png
// Draws the sprite SPRITE ("icon/small") of the art file into a transparent
// SIZE x SIZE picture, scaled up by the largest whole factor that fits and
// centred, so the pixels stay square and sharp.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Art.h"
#include "engine/render/Texture.h"

namespace {
// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string& why) {
    std::fprintf(stderr, "icongen: %s\n", why.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: icongen ART_FILE SPRITE SIZE OUT.png");
    const std::string file = argv[1], name = argv[2], out = argv[4];
    int size = 0;
    // std::stoi throws on text that is no number or is too large; size then stays 0 and the range
    // check below reports it.
    try {
        size = std::stoi(argv[3]);
    } catch (...) {
    }
    if (size < 1 || size > 1024) return Fail(std::string("the size must be 1 to 1024 pixels, not ") + argv[3]);

    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot read " + file);
    std::ostringstream text;
    text << in.rdbuf();
    // The prefix is the file name without folders and cut at its first dot: "art/icon.txt" gives
    // "icon". Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    std::string prefix = file.substr(file.find_last_of('/') + 1);
    prefix = prefix.substr(0, prefix.find('.'));
    engine::ArtParseResult art = engine::ParseArt(text.str(), file, prefix);
    // All errors are printed before giving up, so they can be corrected in one go.
    for (const auto& e : art.errors) std::fprintf(stderr, "icongen: %s\n", e.c_str());
    if (!art.errors.empty()) return 1;

    const engine::TextureStore::Image* img = nullptr;
    for (const auto& s : art.sprites)
        if (s->name == name) img = engine::TextureStore::Get(s->texture);
    if (!img) return Fail(file + " has no sprite " + name);
    const int side = std::max(img->w, img->h);
    // Whole division rounds down: a sprite with a longer side of 24 in a 64 pixel picture gets
    // factor 2. A factor of 0 means it does not fit even unscaled.
    const int scale = size / side;
    if (scale < 1) return Fail("the sprite " + name + " is " + std::to_string(side) + " pixels, more than " + std::to_string(size));

    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!pic) return Fail(SDL_GetError());
    SDL_FillRect(pic, nullptr, 0);
    // In that example the sprite covers 48 pixels, which leaves a margin of 8 on each side. An odd
    // remainder puts the extra pixel on the right or at the bottom.
    const int x0 = (size - img->w * scale) / 2, y0 = (size - img->h * scale) / 2;
    for (int y = 0; y < img->h * scale; ++y) {
        // Rows are stepped by pitch, which counts bytes and may be larger than the width times
        // four. Dividing x and y by the scale below repeats each source pixel as a square block.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic->pixels) + (y0 + y) * pic->pitch);
        for (int x = 0; x < img->w * scale; ++x)
            row[x0 + x] = img->rgba[static_cast<size_t>((y / scale) * img->w + x / scale)];
    }
    const bool ok = IMG_SavePNG(pic, out.c_str()) == 0;
    SDL_FreeSurface(pic);
    if (!ok) return Fail("cannot write " + out + ": " + IMG_GetError());
    return 0;
}
