// Fonts and text.
//
// The face is IPAGothic, found through fontconfig (a fixed-pitch face that
// draws Japanese), else whatever fontconfig offers as Japanese monospace. On
// Windows, which has no fontconfig and no such face of its own, the game ships
// skorvel-gothic.ttf beside its program, IPAGothic cut down to the game's own
// characters (tools/cut_font.py); in a browser it is at the top of the
// program's file system, where SDL's base path points. The original ipag.ttf
// put there instead is taken first: its licence asks that a player can go
// back to it.
// Sizes are pixels: SDL_ttf sizes are points at 72 dpi, one point a pixel.
//
// Weight: the game asks for weight 600, but the face has one weight only.
// SDL_ttf's synthetic bold (TTF_STYLE_BOLD) thickens strokes by about a tenth
// of the size, which closes the counters of the 20-pixel kana; the face is used
// as it is, and the one-pixel outline already makes the strokes read heavier.
//
// Each font keeps two TTF_Font objects, plain and outlined, because
// TTF_SetFontOutline empties the glyph cache on every call. A text is rendered
// once per font, as two layers (the outlined render and the plain one), and
// kept in a bounded cache. A layer keeps its coverage and up to four textures
// already in a colour: SDL's software renderer blends a plain texture in
// about half the time it takes to blend and colour-modulate one, and text is
// most of what a play frame blends. A colour a layer has no texture for
// recolours the one least recently used, so a steady frame creates no
// texture, and a flashing colour creates none after its first frame. The
// outlined render is 2 px wider and taller than the plain one and shifted by
// the outline, so it goes at (x - 1, y - 1) under the plain glyphs at (x, y).

#include <SDL.h>
#include <SDL_ttf.h>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_probe.h"

namespace {

constexpr int kOutline = 1;
// The cache's bounds: entries and texture pixels (about 16 MB).
constexpr size_t kMaxCachedTexts = 512;
constexpr int64_t kMaxCachedPixels = 4 * 1024 * 1024;

struct Font {
  TTF_Font* plain;  // null once released
  TTF_Font* outlined;
  int32_t generation;
};

// Every fringed HUD text is drawn twice a frame, in its fringe colour and its
// face colour, and two of them may be the same text: the score and the best
// score, both " 0" as a game begins.
constexpr int kTintsPerLayer = 4;

struct Tint {
  SDL_Texture* texture;  // null until a colour needs it
  Colour colour;
  uint64_t lastUsed;
};

// One render's coverage, cut down to the box of its visible pixels: a line's
// leading blanks and the empty band above and below the glyphs cost as much
// to blend as ink does (the title's letters are drawn with up to six leading
// blanks each). (dx, dy) is where the box lay in the render; a render with no
// visible pixel keeps nothing.
struct Layer {
  std::vector<Uint8> alpha;  // w * h, row by row
  Tint tints[kTintsPerLayer];
  int dx, dy;
  int w, h;
};

struct RenderedText {
  Layer outline;
  Layer glyphs;
  uint64_t lastUsed;
};

// Lives from PlatformInit to PlatformEnd. Font handles index `fonts`.
struct TextState {
  bool started = false;
  std::string facePath;
  std::vector<Font> fonts;
  std::unordered_map<std::string, RenderedText> cache;
  // Reused for every look-up, so a cached text costs no heap allocation.
  std::string lookupKey;
  // A recoloured layer's pixels on their way to its texture, reused.
  std::vector<Uint32> tinted;
  int64_t cachedPixels = 0;
  uint64_t useCounter = 0;
};

TextState text;

#if defined(_WIN32) || defined(__EMSCRIPTEN__)

constexpr const char* kNoFace = "no font (skorvel-gothic.ttf beside the program)";

std::string FindFace() {
  // UTF-8, as SDL's file calls take it, whatever the folder is called.
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return {};
  }
  const std::string folder = base;
  SDL_free(base);
  for (const char* name : {"ipag.ttf", "skorvel-gothic.ttf"}) {
    if (SDL_RWops* file = SDL_RWFromFile((folder + name).c_str(), "rb")) {
      SDL_RWclose(file);
      return folder + name;
    }
  }
  return {};
}

#else

// fontconfig always answers with something; take it only if it is the face
// asked for, or (second try) a Japanese monospace face of any name.
std::string MatchFace(const char* pattern, const char* requiredFamily) {
  std::string path;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (wanted == nullptr) {
    return path;
  }
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    const bool familyOk =
        requiredFamily == nullptr ||
        (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
         SDL_strcasecmp(reinterpret_cast<const char*>(family), requiredFamily) == 0);
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(wanted);
  return path;
}

constexpr const char* kNoFace =
    "no font (IPAGothic or a Japanese monospace face, through fontconfig)";

std::string FindFace() {
  if (FcInit() == FcFalse) {
    return {};
  }
  std::string path = MatchFace("IPAGothic", "IPAGothic");
  if (path.empty()) {
    path = MatchFace("monospace:lang=ja", nullptr);
  }
  return path;
}

#endif

const Font* LiveFont(int32_t handle) {
  if (!text.started || handle < 0 || handle >= static_cast<int32_t>(text.fonts.size())) {
    return nullptr;
  }
  const Font& font = text.fonts[static_cast<size_t>(handle)];
  if (font.generation != sdlRun.generation || font.plain == nullptr) {
    return nullptr;
  }
  return &font;
}

// Texture pixels an entry may come to hold: every tint of both layers.
int64_t PixelsOf(const RenderedText& entry) {
  return (static_cast<int64_t>(entry.outline.w) * entry.outline.h +
          static_cast<int64_t>(entry.glyphs.w) * entry.glyphs.h) *
         kTintsPerLayer;
}

void DropLayer(Layer& layer) {
  for (Tint& tint : layer.tints) {
    if (tint.texture != nullptr) {
      SDL_DestroyTexture(tint.texture);
      tint.texture = nullptr;
    }
  }
}

void DropEntry(RenderedText& entry) {
  DropLayer(entry.outline);
  DropLayer(entry.glyphs);
  text.cachedPixels -= PixelsOf(entry);
}

void EvictLeastRecent() {
  auto oldest = text.cache.end();
  for (auto it = text.cache.begin(); it != text.cache.end(); ++it) {
    if (oldest == text.cache.end() || it->second.lastUsed < oldest->second.lastUsed) {
      oldest = it;
    }
  }
  if (oldest != text.cache.end()) {
    DropEntry(oldest->second);
    text.cache.erase(oldest);
  }
}

// The box of pixels with any alpha in a 32-bit render; empty when none.
SDL_Rect VisibleBox(const SDL_Surface* surface) {
  const Uint32 alphaMask = surface->format->Amask;
  int left = surface->w, top = surface->h, right = -1, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & alphaMask) != 0) {
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y;
      }
    }
  }
  if (right < 0) {
    return SDL_Rect{0, 0, 0, 0};
  }
  return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// false when the text could not be rendered at all. A render that is all
// blank succeeds with an empty layer.
bool RenderLayer(TTF_Font* font, const char* utf8, Layer* layer) {
  *layer = Layer{};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) {
    return false;
  }
  SDL_Surface* surface = rendered;
  if (rendered->format->BytesPerPixel != 4 || rendered->format->Amask == 0) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
      return false;
    }
  }
  const SDL_Rect box = VisibleBox(surface);
  if (box.w > 0) {
    const SDL_PixelFormat* format = surface->format;
    layer->alpha.resize(static_cast<size_t>(box.w) * static_cast<size_t>(box.h));
    for (int y = 0; y < box.h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                          static_cast<ptrdiff_t>(box.y + y) * surface->pitch);
      for (int x = 0; x < box.w; ++x) {
        layer->alpha[static_cast<size_t>(y) * static_cast<size_t>(box.w) + static_cast<size_t>(x)] =
            static_cast<Uint8>((row[box.x + x] & format->Amask) >> format->Ashift);
      }
    }
    layer->dx = box.x;
    layer->dy = box.y;
    layer->w = box.w;
    layer->h = box.h;
  }
  SDL_FreeSurface(surface);
  return true;
}

// The layer's texture in `colour`: one it has, else the least recently used
// one recoloured, or a new one while it has fewer than kTintsPerLayer. Null
// when SDL cannot make or fill one. A texture recoloured after an earlier draw
// of this frame used it does not change that draw: SDL runs the draws queued
// with a texture before it takes new pixels.
SDL_Texture* TextureInColour(Layer& layer, Colour colour) {
  Tint* pick = &layer.tints[0];
  for (Tint& tint : layer.tints) {
    if (tint.texture != nullptr && tint.colour == colour) {
      tint.lastUsed = ++text.useCounter;
      return tint.texture;
    }
    if (pick->texture != nullptr && (tint.texture == nullptr || tint.lastUsed < pick->lastUsed)) {
      pick = &tint;
    }
  }
  if (pick->texture == nullptr) {
    pick->texture = SDL_CreateTexture(sdlRun.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, layer.w, layer.h);
    if (pick->texture == nullptr) {
      return nullptr;
    }
    ++sdlRun.texturesCreated;
    SDL_SetTextureBlendMode(pick->texture, SDL_BLENDMODE_BLEND);
  }
  const Uint32 rgb = colour & 0xFFFFFFu;
  text.tinted.resize(layer.alpha.size());
  for (size_t i = 0; i < layer.alpha.size(); ++i) {
    text.tinted[i] = (static_cast<Uint32>(layer.alpha[i]) << 24) | rgb;
  }
  if (SDL_UpdateTexture(pick->texture, nullptr, text.tinted.data(),
                        layer.w * static_cast<int>(sizeof(Uint32))) != 0) {
    // Its pixels are unknown now: it is made again when next wanted.
    SDL_DestroyTexture(pick->texture);
    pick->texture = nullptr;
    return nullptr;
  }
  pick->colour = colour;
  pick->lastUsed = ++text.useCounter;
  return pick->texture;
}

RenderedText* Rendered(int32_t handle, const Font& font, const char* utf8) {
  std::string& key = text.lookupKey;
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%d\n", static_cast<int>(handle));
  key.assign(prefix);
  key.append(utf8);
  auto found = text.cache.find(key);
  if (found != text.cache.end()) {
    found->second.lastUsed = ++text.useCounter;
    return &found->second;
  }
  RenderedText entry{};
  if (!RenderLayer(font.outlined, utf8, &entry.outline) ||
      !RenderLayer(font.plain, utf8, &entry.glyphs)) {
    return nullptr;
  }
  const int64_t pixels = PixelsOf(entry);
  while (!text.cache.empty() &&
         (text.cache.size() >= kMaxCachedTexts || text.cachedPixels + pixels > kMaxCachedPixels)) {
    EvictLeastRecent();
  }
  entry.lastUsed = ++text.useCounter;
  text.cachedPixels += pixels;
  return &text.cache.emplace(key, std::move(entry)).first->second;
}

// (x, y) is where the whole render's top left goes.
void CopyTinted(Layer& layer, int x, int y, Colour colour) {
  if (layer.alpha.empty()) {
    return;
  }
  SDL_Texture* texture = TextureInColour(layer, colour);
  if (texture == nullptr) {
    return;
  }
  const SDL_Rect place{x + layer.dx, y + layer.dy, layer.w, layer.h};
  CountCopy(sdlRun.drawn);
  SDL_RenderCopy(sdlRun.renderer, texture, nullptr, &place);
}

void DrawLine(int32_t x, int32_t y, const char* utf8, Colour colour, int32_t handle,
              const Font& font, Colour edgeColour) {
  RenderedText* rendered = Rendered(handle, font, utf8);
  if (rendered == nullptr) {
    return;
  }
  CopyTinted(rendered->outline, x - kOutline, y - kOutline, edgeColour);
  CopyTinted(rendered->glyphs, x, y, colour);
}

}  // namespace

bool StartText() {
  text = TextState{};
  if (TTF_Init() != 0) {
    return false;
  }
  text.facePath = FindFace();
  if (text.facePath.empty()) {
    ReportTrouble("%s; playing without texts", kNoFace);
  }
  text.started = true;
  return true;
}

void FlushTextCache() {
  for (auto& [key, entry] : text.cache) {
    DropEntry(entry);
  }
  text.cache.clear();
  text.cachedPixels = 0;
}

void ReleaseFonts() {
  FlushTextCache();
  for (Font& font : text.fonts) {
    if (font.plain != nullptr) {
      TTF_CloseFont(font.plain);
      TTF_CloseFont(font.outlined);
      font.plain = nullptr;
      font.outlined = nullptr;
    }
  }
}

void EndText() {
  if (!text.started) {
    return;
  }
  ReleaseFonts();
  TTF_Quit();
  text = TextState{};
}

int32_t LiveTextTextureCount() {
  int32_t count = 0;
  for (const auto& [key, entry] : text.cache) {
    for (const Layer* layer : {&entry.outline, &entry.glyphs}) {
      for (const Tint& tint : layer->tints) {
        count += tint.texture != nullptr ? 1 : 0;
      }
    }
  }
  return count;
}

int32_t CreateFontToHandle(const char* /*face*/, int32_t size, int32_t /*thickness*/,
                           int32_t /*type*/, int32_t /*charset*/, int32_t edgeSize,
                           int32_t /*italic*/, int32_t /*dataIndex*/, int32_t /*id*/) {
  if (!text.started || text.facePath.empty() || size <= 0) {
    return -1;
  }
  TTF_Font* plain = TTF_OpenFont(text.facePath.c_str(), size);
  TTF_Font* outlined = TTF_OpenFont(text.facePath.c_str(), size);
  if (plain == nullptr || outlined == nullptr) {
    if (plain != nullptr) {
      TTF_CloseFont(plain);
    }
    if (outlined != nullptr) {
      TTF_CloseFont(outlined);
    }
    return -1;
  }
  // The game always asks for the one-pixel outline; other edge sizes are
  // drawn with it too so that the outline and glyph renders stay aligned.
  (void)edgeSize;
  TTF_SetFontOutline(outlined, kOutline);
  text.fonts.push_back(Font{plain, outlined, sdlRun.generation});
  return static_cast<int32_t>(text.fonts.size() - 1);
}

int32_t DrawTextWithFont(int32_t x, int32_t y, const char* utf8, Colour colour, int32_t font,
                         Colour edgeColour, int32_t vertical) {
  if (utf8 == nullptr || utf8[0] == '\0') {
    return 0;
  }
  const Font* live = LiveFont(font);
  if (live == nullptr) {
    return -1;
  }
  // Only left to right is drawn; nothing in the game writes top to bottom.
  if (vertical != 0) {
    return -1;
  }
  DrawLine(x, y, utf8, colour, font, *live, edgeColour);
  return 0;
}

void ProbeFlushTextCache() { FlushTextCache(); }

void ProbeFlushRenderer() {
  if (sdlRun.renderer != nullptr) {
    SDL_RenderFlush(sdlRun.renderer);
  }
}
