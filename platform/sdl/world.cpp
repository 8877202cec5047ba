// The 3D view: flat triangles and lines in world space, projected on the CPU.
//
// Points go through a left-handed look-at view and a perspective with depth
// 0..1, and are clipped in homogeneous space before the divide by w: against
// the near and far planes (a point behind the camera would otherwise flip
// across the screen) and against a guard band around the screen. The band
// keeps coordinates small for SDL's software rasteriser, whose edge tests are
// 32-bit, and keeps lines short, since SDL_RenderDrawLineF walks every pixel
// of a line, visible or not.

#include <SDL.h>

#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/common/backend_common.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

constexpr float kScreenW = static_cast<float>(kScreenWidth);
constexpr float kScreenH = static_cast<float>(kScreenHeight);
const float kEyeDistance = DefaultEyeDistance();
// Half-widths of the clip region in units of w: triangles may reach well
// past the screen; lines are cut just outside it.
constexpr float kTriangleGuard = 4.0f;
constexpr float kLineGuard = 1.05f;
constexpr int kMaxClipped = 12;

// The current view and projection: the default view from PlatformInit and
// every SelectBackBuffer, else the last SetCameraLookAt.
glm::mat4 viewProjection(1.0f);

glm::mat4 Projection() {
  return glm::perspectiveLH_ZO(kFieldOfViewY, kScreenW / kScreenH, 0.1f * kEyeDistance,
                               kEyeDistance + 20000.0f);
}

void Look(glm::vec3 eye, glm::vec3 target) {
  const glm::vec3 forward = target - eye;
  if (glm::dot(forward, forward) < 1e-12f) {
    return;
  }
  // World +y, made perpendicular to the view by lookAtLH; looking straight up
  // or down it has no such part, so +z stands in.
  glm::vec3 up(0.0f, 1.0f, 0.0f);
  const glm::vec3 f = glm::normalize(forward);
  if (std::fabs(f.y) > 0.9999f) {
    up = glm::vec3(0.0f, 0.0f, 1.0f);
  }
  viewProjection = Projection() * glm::lookAtLH(eye, target, up);
}

glm::vec4 Clip(Point3 p) { return viewProjection * glm::vec4(p.x, p.y, p.z, 1.0f); }

// Signed distances to the six planes; inside where all are >= 0.
std::array<float, 6> PlaneDistances(const glm::vec4& v, float guard) {
  return {
      v.z, v.w - v.z, guard * v.w - v.x, guard * v.w + v.x, guard * v.w - v.y, guard * v.w + v.y};
}

bool Inside(const glm::vec4& v, float guard) {
  for (float distance : PlaneDistances(v, guard)) {
    if (distance < 0.0f) {
      return false;
    }
  }
  return true;
}

SDL_FPoint ToScreen(const glm::vec4& v) {
  const float x = v.x / v.w;
  const float y = v.y / v.w;
  return SDL_FPoint{(x + 1.0f) * 0.5f * kScreenW, (1.0f - y) * 0.5f * kScreenH};
}

SDL_Color ToSdl(Colour colour) {
  return SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                   static_cast<Uint8>(colour), 255};
}

// Sutherland-Hodgman against one plane. Returns the new vertex count.
int ClipPolygon(const glm::vec4* in, int count, glm::vec4* out, int plane, float guard) {
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const glm::vec4& a = in[i];
    const glm::vec4& b = in[(i + 1) % count];
    const float da = PlaneDistances(a, guard)[plane];
    const float db = PlaneDistances(b, guard)[plane];
    if (da >= 0.0f) {
      out[written++] = a;
    }
    if ((da >= 0.0f) != (db >= 0.0f)) {
      out[written++] = a + (b - a) * (da / (da - db));
    }
  }
  return written;
}

}  // namespace

void ResetDefaultView() {
  const Point3 eye = DefaultViewEye();
  const Point3 target = DefaultViewTarget();
  Look(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(target.x, target.y, target.z));
}

int32_t SetCameraLookAt(Point3 eye, Point3 target) {
  Look(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(target.x, target.y, target.z));
  return 0;
}

int32_t DrawTriangleInWorld(Point3 p1, Point3 p2, Point3 p3, Colour colour, int32_t /*filled*/) {
  if (!sdlRun.started) {
    return -1;
  }
  glm::vec4 a[kMaxClipped] = {Clip(p1), Clip(p2), Clip(p3)};
  int count = 3;
  // Nearly every triangle lies wholly inside: it skips the six clipping
  // passes, which cost as much as SDL's queueing of the triangle.
  if (!Inside(a[0], kTriangleGuard) || !Inside(a[1], kTriangleGuard) ||
      !Inside(a[2], kTriangleGuard)) {
    glm::vec4 b[kMaxClipped];
    for (int plane = 0; plane < 6 && count > 0; ++plane) {
      count = ClipPolygon(a, count, b, plane, kTriangleGuard);
      for (int i = 0; i < count; ++i) {
        a[i] = b[i];
      }
    }
  }
  if (count < 3) {
    return 0;
  }
  const SDL_Color sdlColour = ToSdl(colour);
  SDL_Vertex vertices[kMaxClipped];
  for (int i = 0; i < count; ++i) {
    vertices[i] = SDL_Vertex{ToScreen(a[i]), sdlColour, SDL_FPoint{0.0f, 0.0f}};
  }
  // A fan over the clipped polygon, which stays convex.
  int indices[3 * (kMaxClipped - 2)];
  int used = 0;
  for (int i = 1; i + 1 < count; ++i) {
    indices[used++] = 0;
    indices[used++] = i;
    indices[used++] = i + 1;
  }
  // Opaque: any other blend mode makes the software renderer allocate a
  // surface per triangle.
  SDL_SetRenderDrawBlendMode(sdlRun.renderer, SDL_BLENDMODE_NONE);
  CountPolygon(sdlRun.drawn, vertices, count);
  return SDL_RenderGeometry(sdlRun.renderer, nullptr, vertices, count, indices, used) == 0 ? 0 : -1;
}

int32_t DrawLineInWorld(Point3 p1, Point3 p2, Colour colour) {
  if (!sdlRun.started) {
    return -1;
  }
  glm::vec4 a = Clip(p1);
  glm::vec4 b = Clip(p2);
  // Liang-Barsky in homogeneous space.
  float enter = 0.0f;
  float leave = 1.0f;
  const std::array<float, 6> da = PlaneDistances(a, kLineGuard);
  const std::array<float, 6> db = PlaneDistances(b, kLineGuard);
  for (int plane = 0; plane < 6; ++plane) {
    if (da[plane] < 0.0f && db[plane] < 0.0f) {
      return 0;
    }
    if (da[plane] < 0.0f) {
      enter = std::fmax(enter, da[plane] / (da[plane] - db[plane]));
    } else if (db[plane] < 0.0f) {
      leave = std::fmin(leave, da[plane] / (da[plane] - db[plane]));
    }
  }
  if (enter > leave) {
    return 0;
  }
  const glm::vec4 from = a + (b - a) * enter;
  const glm::vec4 to = a + (b - a) * leave;
  const SDL_FPoint s = ToScreen(from);
  const SDL_FPoint e = ToScreen(to);
  const SDL_Color c = ToSdl(colour);
  SDL_SetRenderDrawBlendMode(sdlRun.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdlRun.renderer, c.r, c.g, c.b, 255);
  // Ends rounded to whole pixels here: the software renderer's line call
  // truncates them, which put lines ending a hair short of a pixel edge one
  // pixel off where other renderers draw them.
  const SDL_FPoint first{std::round(s.x), std::round(s.y)};
  const SDL_FPoint last{std::round(e.x), std::round(e.y)};
  CountLine(sdlRun.drawn, first.x, first.y, last.x, last.y);
  return SDL_RenderDrawLineF(sdlRun.renderer, first.x, first.y, last.x, last.y) == 0 ? 0 : -1;
}
