#pragma once
// Helpers for the live-stream tests: stand-in programs on PATH that record how they were
// called, a short HLS stream made by the real ffmpeg, and waiting for a condition. The
// loopback server is support/loopback_server.h.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/child_process.h"
#include "support/loopback_server.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kavlon::test {

// Stand-in programs in a scratch folder that is the whole PATH while this object lives: a
// program not added is missing. Each call appends its arguments to "{name}.calls".
class ShimPrograms {
 public:
  ShimPrograms() : path_env_("PATH", folder_.path().c_str()) {}

  // `script` runs after the recording, in /bin/sh (use full paths: PATH holds only shims).
  void add(const std::string& name, const std::string& script) {
    const auto file = folder_.path() / name;
    write_file(file, "#!/bin/sh\nprintf '%s\\037' \"$@\" >> '" + calls_file(name).string() +
                          "'\nprintf '\\n' >> '" + calls_file(name).string() + "'\n" + script + "\n");
    ::chmod(file.c_str(), 0755);
  }
  void remove(const std::string& name) { std::filesystem::remove(folder_.path() / name); }

  // The argument lists of every call so far, oldest first.
  std::vector<std::vector<std::string>> calls(const std::string& name) const {
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(read_file(calls_file(name)));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> args;
      std::size_t start = 0;
      for (std::size_t sep; (sep = line.find('\037', start)) != std::string::npos; start = sep + 1) {
        args.push_back(line.substr(start, sep - start));
      }
      out.push_back(std::move(args));
    }
    return out;
  }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  std::filesystem::path calls_file(const std::string& name) const { return folder_.path() / (name + ".calls"); }
  TempFolder folder_;
  ScopedEnv path_env_;
};

// Writes `seconds` of ffmpeg's colour test pattern (`size` "WxH", `rate` frames a second) as a
// finished HLS stream of 1 s segments: `folder`/live.m3u8. Empty on success, else why not.
inline std::string make_test_hls(const std::filesystem::path& folder, int seconds, const std::string& size = "320x180",
                                 int rate = 10) {
  auto made = run_and_collect({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                               "testsrc=size=" + size + ":rate=" + std::to_string(rate), "-t",
                               std::to_string(seconds), "-c:v", "mpeg2video", "-f", "hls", "-hls_time", "1",
                               "-hls_list_size", "0", "-hls_playlist_type", "vod", (folder / "live.m3u8").string()},
                              std::chrono::seconds(60));
  if (!made.ok()) return "ffmpeg is needed: " + made.error();
  if (!made->status.success()) return made->err;
  return {};
}

// A live stream of the same pattern: ffmpeg writes `folder`/live.m3u8 in real time (1 s segments,
// the last five listed) until the returned process is dropped. Returns once the playlist is there.
inline Result<ChildProcess> start_live_test_hls(const std::filesystem::path& folder, const std::string& size = "320x180",
                                                int rate = 10) {
  auto producer = ChildProcess::spawn({"ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                       "testsrc=size=" + size + ":rate=" + std::to_string(rate), "-t", "300", "-c:v",
                                       "mpeg2video", "-f", "hls", "-hls_time", "1", "-hls_list_size", "5",
                                       (folder / "live.m3u8").string()});
  if (!producer) return producer;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(folder / "live.m3u8")) {
    if (std::chrono::steady_clock::now() > give_up) return make_error("ffmpeg wrote no live playlist");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return producer;
}

// Calls `step` every few milliseconds until it returns true or `limit` passes.
inline bool eventually(const std::function<bool()>& step, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (step()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return step();
}

}  // namespace kavlon::test
