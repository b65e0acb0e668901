// Compiles the renderer source that Debian ships with libimgui-dev (its examples folder) for
// OpenGL ES 3.0. Every name it exports, and its data record, is renamed so that it links
// beside the desktop build in libimgui.a.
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
