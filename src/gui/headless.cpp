#include "gui/headless.h"

#include <imgui.h>

namespace kavlon::gui {

Headless::Headless(Vec2 display_size, bool record) : ctx_(display_size) { ctx_.set_recording(record); }

const FrameRecord& Headless::frame(const std::function<void(Context&)>& body, const FrameInput& input) {
  ctx_.begin_headless_frame(input);
  try {
    body(ctx_);
  } catch (...) {
    // The guards have closed every pair while unwinding: end the frame, or the next one
    // would begin inside it.
    ctx_.end_frame();
    throw;
  }
  ctx_.end_frame();
  return ctx_.record();
}

const ImDrawData* Headless::draw_data() const {
  ctx_.make_current();
  return ImGui::GetDrawData();
}

DrawStats Headless::draw_stats() const {
  DrawStats s;
  const ImDrawData* d = draw_data();
  if (!d) return s;
  s.lists = d->CmdListsCount;
  for (int i = 0; i < d->CmdListsCount; ++i) {
    s.commands += d->CmdLists[i]->CmdBuffer.Size;
  }
  s.vertices = d->TotalVtxCount;
  s.indices = d->TotalIdxCount;
  return s;
}

}  // namespace kavlon::gui
