// Every library's code includes only its own headers and those of the libraries it depends on.
// The build hands every library the whole source tree as its include root, so without this a
// data file could include a toolkit header and nothing would notice until the layers had
// grown into one another. The layers come from the build itself (<build>/layers.txt, written
// by CMake from each library's dependencies).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string target;
  std::vector<std::string> deps;
};

// folder under src -> its library and direct dependencies
using Layers = std::map<std::string, Layer>;

Layers read_layers(std::istream& in) {
  Layers layers;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string folder;
    Layer layer;
    if (!(words >> folder >> layer.target)) continue;
    for (std::string dep; words >> dep;) layer.deps.push_back(dep);
    layers[folder] = layer;
  }
  return layers;
}

// The folder of `layers` that owns `path` (relative to src): the longest folder that is a
// prefix of it, so app/owner_center/pages/x.h belongs to app/owner_center, not app.
std::string owning_folder(const Layers& layers, const fs::path& path) {
  std::string best;
  const std::string p = path.generic_string();
  for (const auto& [folder, layer] : layers) {
    if (p.starts_with(folder + "/") && folder.size() > best.size()) best = folder;
  }
  return best;
}

// Everything a target may use: itself, its dependencies, theirs, and so on. Targets outside
// the table (SDL2::SDL2, kavlon_imgui) are leaves.
std::set<std::string> reachable(const Layers& layers, const std::string& target) {
  std::map<std::string, const Layer*> by_target;
  for (const auto& [folder, layer] : layers) by_target[layer.target] = &layer;
  std::set<std::string> seen;
  std::vector<std::string> todo{target};
  while (!todo.empty()) {
    const std::string t = todo.back();
    todo.pop_back();
    if (!seen.insert(t).second) continue;
    if (auto it = by_target.find(t); it != by_target.end()) {
      for (const auto& d : it->second->deps) todo.push_back(d);
    }
  }
  return seen;
}

// System headers that belong to a dependency of their own: a library may include them only
// when it depends on that target.
std::string target_of_system_header(const std::string& header) {
  if (header.starts_with("imgui")) return "kavlon_imgui";
  if (header.starts_with("SDL")) return "SDL2::SDL2";
  if (header.starts_with("GL/") || header.starts_with("GLES") || header.starts_with("EGL/")) return "OpenGL::GL";
  return {};
}

// Headers that only the platform layers may include, whatever their dependencies allow: the
// toolkit's internals stay behind gui, and SDL behind the window and its log shim (gui) and the
// tone output (alarm).
bool reserved_for_platform_layers(const std::string& header, const std::string& folder) {
  if (header == "imgui_internal.h") return folder != "gui";
  if (header.starts_with("SDL")) return folder != "gui" && folder != "alarm";
  return false;
}

// One line per include that crosses the layers, naming the file, the header and why.
std::vector<std::string> layer_violations(const fs::path& src, const Layers& layers) {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::map<std::string, std::set<std::string>> allowed;
  for (const auto& [folder, layer] : layers) allowed[folder] = reachable(layers, layer.target);

  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const fs::path rel = fs::relative(entry.path(), src);
    const std::string folder = owning_folder(layers, rel);
    if (folder.empty()) {
      out.push_back(rel.generic_string() + " lies in no library's folder");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      const auto first = line.find_first_not_of(" \t");
      if (first == std::string::npos || line[first] != '#') continue;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string header = m[2];
      std::string needed;
      if (m[1] == "<") {
        needed = target_of_system_header(header);
      } else if (fs::exists(src / header)) {
        const std::string owner = owning_folder(layers, header);
        if (owner != folder) needed = owner.empty() ? "?" : layers.at(owner).target;
      }
      if (m[1] == "<" && reserved_for_platform_layers(header, folder)) {
        out.push_back(rel.generic_string() + " includes " + header + ", which only the platform layers may use");
        continue;
      }
      // A quoted include beside the file (a back end's own header) stays inside its folder.
      if (!needed.empty() && !allowed[folder].contains(needed)) {
        out.push_back(rel.generic_string() + " includes " + header + ", which needs " + needed + ", not a dependency of " +
                      layers.at(folder).target);
      }
    }
  }
  return out;
}

TEST(IncludeLayers, EveryIncludeStaysWithinTheLibrarysDependencies) {
  std::ifstream in(fs::path(KAVLON_BINARY_DIR) / "layers.txt");
  ASSERT_TRUE(in) << "layers.txt is written by CMake at configure time";
  const Layers layers = read_layers(in);
  ASSERT_TRUE(layers.contains("base") && layers.contains("ui") && layers.contains("app/owner_center"));
  const auto violations = layer_violations(fs::path(KAVLON_SOURCE_DIR) / "src", layers);
  std::string all;
  for (const auto& v : violations) all += v + "\n";
  EXPECT_TRUE(violations.empty()) << all;
}

// The check itself must see a crossing: a tree where the data code reaches up into the board
// and the toolkit, next to includes that are allowed.
TEST(IncludeLayers, ACrossingIncludeIsReported) {
  TempFolder root;
  write_file(root / "base/log.h", "#pragma once\n#include <string>\n");
  write_file(root / "ui/board.h", "#pragma once\n#include \"base/log.h\"\n#include <imgui.h>\n");
  write_file(root / "ui/parts/row.h", "#pragma once\n#include \"ui/board.h\"\n");
  write_file(root / "data/engine.cpp", "#include \"base/log.h\"\n#include \"ui/board.h\"\n  #  include <SDL.h>\n");
  write_file(root / "ui/board.cpp", "#include <imgui.h>\n#include <imgui_internal.h>\n");
  std::istringstream table(
      "base kavlon_base spdlog::spdlog\n"
      "ui kavlon_ui kavlon_base kavlon_imgui\n"
      "data kavlon_data kavlon_base\n");
  auto violations = layer_violations(root.path(), read_layers(table));
  std::sort(violations.begin(), violations.end());
  ASSERT_EQ(violations.size(), 3u);
  EXPECT_EQ(violations[0], "data/engine.cpp includes SDL.h, which only the platform layers may use");
  EXPECT_EQ(violations[1].find("data/engine.cpp includes ui/board.h, which needs kavlon_ui"), 0u) << violations[1];
  EXPECT_EQ(violations[2], "ui/board.cpp includes imgui_internal.h, which only the platform layers may use");
}

}  // namespace
}  // namespace kavlon::test
