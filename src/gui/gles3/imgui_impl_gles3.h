#pragma once
// The toolkit's OpenGL 3 renderer built for OpenGL ES 3.0 ("#version 300 es" shaders, no
// desktop-only calls), under names of its own: the desktop build of the same renderer in
// libimgui.a keeps the ImGui_ImplOpenGL3_ names. Same contract as that renderer.

struct ImDrawData;

bool ImGui_ImplGles3_Init(const char* glsl_version);
void ImGui_ImplGles3_Shutdown();
void ImGui_ImplGles3_NewFrame();
void ImGui_ImplGles3_RenderDrawData(ImDrawData* draw_data);
bool ImGui_ImplGles3_CreateFontsTexture();
void ImGui_ImplGles3_DestroyFontsTexture();
bool ImGui_ImplGles3_CreateDeviceObjects();
void ImGui_ImplGles3_DestroyDeviceObjects();
