// Compiles the renderer source that Debian ships with libimgui-dev (its examples folder) for
// OpenGL ES 3.0. Every name it exports, and its data record, is renamed so that it cannot meet
// the desktop build of the same renderer in libimgui.a.
#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Init ImGui_ImplGles3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplGles3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplGles3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ImGui_ImplGles3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplGles3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplGles3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplGles3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplGles3_DestroyDeviceObjects
#define ImGui_ImplOpenGL3_Data ImGui_ImplGles3_Data
#define ImGui_ImplOpenGL3_GetBackendData ImGui_ImplGles3_GetBackendData
#define ImGui_ImplOpenGL3_SetupRenderState ImGui_ImplGles3_SetupRenderState

#include "gui/gles3/imgui_impl_gles3.h"
#include KAVLON_IMGUI_OPENGL3_SOURCE

#include <algorithm>

// The toolkit's own drawing loop (ImGui_ImplGles3_RenderDrawData, unused) uploads each draw
// list into the same buffers in turn, so every list after the first rewrites a buffer that the
// draws before it still read: a software rasteriser must finish those first, once per list.
namespace kavlon::gui::gles3 {

namespace {

// Buffers grow by half again beyond what a frame needs, so a frame a little larger than the
// last does not reallocate.
GLsizeiptr grown(GLsizeiptr needed) { return std::max<GLsizeiptr>(needed + needed / 2, 64 * 1024); }

}  // namespace

void render(const ImDrawData& frame, int fb_width, int fb_height, std::span<const ImDrawVert> vertices,
            std::span<const std::uint32_t> indices, std::span<const Draw> draws) {
  ImGui_ImplGles3_Data* bd = ImGui_ImplGles3_GetBackendData();
  if (bd == nullptr || bd->ShaderHandle == 0 || fb_width <= 0 || fb_height <= 0 || draws.empty()) return;
  // Vertex arrays belong to one GL context, and the program may have several windows: one
  // for this frame, as the toolkit's own loop does.
  GLuint vertex_array = 0;
  glGenVertexArrays(1, &vertex_array);
  glActiveTexture(GL_TEXTURE0);
  ImGui_ImplGles3_SetupRenderState(const_cast<ImDrawData*>(&frame), fb_width, fb_height, vertex_array);
  const auto vertex_bytes = static_cast<GLsizeiptr>(vertices.size_bytes());
  const auto index_bytes = static_cast<GLsizeiptr>(indices.size_bytes());
  if (bd->VertexBufferSize < vertex_bytes) {
    bd->VertexBufferSize = grown(vertex_bytes);
    glBufferData(GL_ARRAY_BUFFER, bd->VertexBufferSize, nullptr, GL_STREAM_DRAW);
  }
  if (bd->IndexBufferSize < index_bytes) {
    bd->IndexBufferSize = grown(index_bytes);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bd->IndexBufferSize, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, vertices.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, indices.data());
  ImTextureID bound = nullptr;
  for (const Draw& d : draws) {
    if (d.width <= 0 || d.height <= 0 || d.count == 0) continue;
    if (d.texture != bound || bound == nullptr) {
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(d.texture)));
      bound = d.texture;
    }
    glScissor(d.x, d.y, d.width, d.height);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.first) * sizeof(std::uint32_t)));
  }
  glDeleteVertexArrays(1, &vertex_array);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

BufferSizes buffer_sizes() {
  const ImGui_ImplGles3_Data* bd = ImGui_ImplGles3_GetBackendData();
  if (bd == nullptr) return {};
  // Asked through a binding point that no drawing state refers to.
  auto size_of = [](GLuint buffer) -> long long {
    if (buffer == 0) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint64 size = 0;
    glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(previous));
    return size;
  };
  return {size_of(bd->VboHandle), size_of(bd->ElementsHandle)};
}

}  // namespace kavlon::gui::gles3
