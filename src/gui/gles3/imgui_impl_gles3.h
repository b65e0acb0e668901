#pragma once
// The toolkit's OpenGL 3 renderer, compiled from the source Debian ships for OpenGL ES 3.0
// ("#version 300 es" headers, no desktop-only calls) under names of its own, and used for
// every context the window makes: its calls are the common part of OpenGL ES 3.0 and desktop
// OpenGL 3.0 and 3.2, and it compiles the shaders of whichever version it is given at Init.
// Its shaders, font texture and render state are the toolkit's; the drawing loop is ours
// (gles3::render), so a frame's geometry goes to the GPU in one upload.

#include <imgui.h>

#include <cstdint>
#include <span>

bool ImGui_ImplGles3_Init(const char* glsl_version);
void ImGui_ImplGles3_Shutdown();
void ImGui_ImplGles3_NewFrame();
bool ImGui_ImplGles3_CreateFontsTexture();
void ImGui_ImplGles3_DestroyFontsTexture();
bool ImGui_ImplGles3_CreateDeviceObjects();
void ImGui_ImplGles3_DestroyDeviceObjects();

namespace kavlon::gui::gles3 {

// One drawing call: `count` of the uploaded indices from `first`, with `texture`, cut by the
// scissor box (pixels, bottom-up as GL counts them).
struct Draw {
  ImTextureID texture = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  std::uint32_t first = 0, count = 0;
};

// Paints `draws` in order into the framebuffer bound now, projecting `frame`'s display
// rectangle onto `fb_width` x `fb_height` pixels. The vertices and indices go to the GPU once,
// into buffers that only ever grow and are updated in place: no allocation per frame, and no
// buffer rewritten while the draws before it still read it. Leaves the scissor test and
// blending off. The window's GL context and toolkit context current.
void render(const ImDrawData& frame, int fb_width, int fb_height, std::span<const ImDrawVert> vertices,
            std::span<const std::uint32_t> indices, std::span<const Draw> draws);

// The sizes, in bytes, of the vertex and index buffers as the GL holds them now (0 before the
// first render). The renderer's GL context current.
struct BufferSizes {
  long long vertex = 0, index = 0;
};
BufferSizes buffer_sizes();

}  // namespace kavlon::gui::gles3
