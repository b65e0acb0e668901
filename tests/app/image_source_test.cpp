/*
 * Checks how a configured picture source is told apart and loaded: blank, embedded data URI,
 * http(s) URL or file path. Nearly every case runs through load_image and judges two results,
 * whether a picture came back and what was logged, since the wording of the warning shows which
 * step failed. Downloads are replaced by a hook in the options, so nothing here touches the
 * network. File cases work in a temporary folder whose config.toml path need not exist; only its
 * folder matters for finding relative names.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "app/image_source.h"
#include "base/base64.h"
#include "image_fixtures.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempFolder;

std::string as_text(const test::Bytes& b) { return std::string(b.begin(), b.end()); }

// Options for sources that must not be downloaded. If one were wrongly taken for a URL, the hook's
// error would end up in the log and break the expected text.
ImageLoadOptions no_network() {
  ImageLoadOptions o;
  o.download = [](const std::string&, std::stop_token) -> Result<std::string> { return make_error("network not expected"); };
  return o;
}

TEST(ImageSource, BlankSourcesGiveNothingSilently) {
  // Absent, empty and only spaces and a tab all mean "no picture set", which is not worth a
  // warning.
  for (const std::optional<std::string>& src : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                std::optional<std::string>{"  \t "}}) {
    LogCapture log;
    EXPECT_FALSE(load_image("background", src, "config.toml", no_network()));
    EXPECT_EQ(log.text(), "");
  }
}

TEST(ImageSource, EmbeddedImages) {
  const std::string png64 = base64_encode(as_text(test::make_png(2, 2, 1, 2, 3)));
  struct Case {
    std::string source;
    const char* name;
    // Whether a picture is expected; `log` is then a part of the expected warning, or empty when
    // nothing at all may be logged.
    bool loads;
    std::string log;
  };
  // The failures, in order: no comma after "base64", characters outside the base64 alphabet, text
  // cut one character short, and sound base64 that holds a GIF. The last one gets past the
  // unpacking, so its warning says "decoding image" and no longer "decoding embedded image".
  const std::vector<Case> cases = {
      {"data:image/png;base64," + png64, "background", true, ""},
      {"  data:image/jpeg;base64," + png64 + "  ", "logo", true, ""},  // media type is ignored
      {"data:image/png;base64" + png64, "background", false,
       "WARN failed decoding embedded image background: invalid embedded image"},
      {"data:image/png;base64,@@@@" + png64, "logo", false,
       "WARN failed decoding embedded image logo: invalid base64 image: "},
      {"data:image/png;base64," + png64.substr(0, png64.size() - 1), "logo", false,
       "WARN failed decoding embedded image logo: invalid base64 image: "},
      {"data:image/gif;base64," + base64_encode(as_text(test::kGif)), "logo", false,
       "WARN failed decoding image logo: "},
  };
  for (const auto& c : cases) {
    LogCapture log;
    const auto img = load_image(c.name, c.source, "config.toml", no_network());
    // Only the start of the source is printed, as the whole picture would swamp the failure
    // message.
    EXPECT_EQ(img.has_value(), c.loads) << c.source.substr(0, 40);
    if (c.log.empty()) {
      EXPECT_EQ(log.text(), "");
    } else {
      EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    }
  }
}

TEST(ImageSource, DownloadsGoThroughTheDownloaderAndReportItsError) {
  const std::string png = as_text(test::make_png(3, 1, 9, 9, 9));
  ImageLoadOptions o;
  std::vector<std::string> asked;
  o.download = [&](const std::string& url, std::stop_token) -> Result<std::string> {
    asked.push_back(url);
    if (url.ends_with("/missing.png")) return make_error("HTTP status 404");
    return png;
  };
  EXPECT_TRUE(load_image("logo", " https://example.org/a.png ", "config.toml", o));
  // Begins after the successful load, so only the failing one is captured.
  LogCapture log;
  EXPECT_FALSE(load_image("logo", "http://example.org/missing.png", "config.toml", o));
  EXPECT_NE(log.text().find("WARN failed downloading image http://example.org/missing.png: HTTP status 404"),
            std::string::npos)
      << log.text();
  // The first URL reaches the downloader without its surrounding spaces, and each is asked for
  // once: a 404 is not tried again.
  EXPECT_EQ(asked, (std::vector<std::string>{"https://example.org/a.png", "http://example.org/missing.png"}));
}

TEST(ImageSource, CapitalSchemeIsAFilePath) {
  LogCapture log;
  EXPECT_FALSE(load_image("logo", "HTTPS://example.org/a.png", "config.toml", no_network()));
  // "Reading", not "downloading": the scheme is matched in lower case only, so the text is looked
  // up as a file name.
  EXPECT_NE(log.text().find("WARN failed reading image HTTPS://example.org/a.png: "), std::string::npos)
      << log.text();
}

TEST(ImageSource, RelativePathSearchOrder) {
  TempFolder dir;
  test::write_file(dir / "cwd/assets/a.png", "cwd");
  test::write_file(dir / "conf/assets/a.png", "conf");
  test::write_file(dir / "conf/assets/b.png", "conf");
  test::write_file(dir / "extra/assets/c.png", "extra");
  test::ScopedWorkingFolder cwd(dir / "cwd");
  ::setenv("KAVLON_CONFIG_DIR", (" " + (dir / "extra").string() + " ").c_str(), 1);
  const fs::path config = dir / "conf/config.toml";
  // The file exists under both cwd and conf. The working folder wins, and the path comes back
  // relative, just as configured.
  EXPECT_EQ(resolve_image_path("assets/a.png", config), fs::path("assets/a.png"));
  EXPECT_EQ(resolve_image_path("assets/b.png", config), dir / "conf/assets/b.png");
  // Found last, through KAVLON_CONFIG_DIR, whose value was set with a space at each end and must
  // be trimmed.
  EXPECT_EQ(resolve_image_path("assets/c.png", config), dir / "extra/assets/c.png");
  // Found nowhere, the path is returned unchanged, so a later read error names what the user
  // wrote.
  EXPECT_EQ(resolve_image_path("assets/none.png", config), fs::path("assets/none.png"));
  EXPECT_EQ(resolve_image_path("/abs/x.png", config), fs::path("/abs/x.png"));
  ::unsetenv("KAVLON_CONFIG_DIR");
}

TEST(ImageSource, FilesAreReadAndDecoded) {
  TempFolder dir;
  test::write_file(dir / "assets/ok.png", as_text(test::make_png(5, 4, 0, 0, 0)));
  test::write_file(dir / "assets/anim.gif", as_text(test::kGif));
  test::write_file(dir / "assets/notes.txt", "hello");
  const fs::path config = dir / "config.toml";
  const auto ok = load_image("background", "assets/ok.png", config, no_network());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 5u);
  // A configured path is trimmed like every configuration text, no-break spaces included.
  EXPECT_TRUE(load_image("background", "\u00A0assets/ok.png\u3000\n", config, no_network()));
  // Both files are read without trouble and fail in decoding, so the warning gives the picture's
  // name; a read error gives the path instead.
  for (const char* bad : {"assets/anim.gif", "assets/notes.txt"}) {
    LogCapture log;
    EXPECT_FALSE(load_image("payment_venmo", bad, config, no_network()));
    EXPECT_NE(log.text().find("WARN failed decoding image payment_venmo: "), std::string::npos) << log.text();
  }
  LogCapture log;
  EXPECT_FALSE(load_image("logo", "assets/nowhere.png", config, no_network()));
  EXPECT_NE(log.text().find("WARN failed reading image assets/nowhere.png: No such file or directory"),
            std::string::npos)
      << log.text();
}

TEST(ImageSource, OnlyRegularFilesOfAtMostEightMegabytesAreRead) {
  // /dev/zero read whole never ends; opening a FIFO nobody writes to waits for ever; both
  // once cost a gigabyte, or a stuck thread, at every reload.
  TempFolder dir;
  const fs::path fifo = dir / "pipe.png";
  // Without the FIFO its case would report a missing file, not an irregular one.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string png = as_text(test::make_png(3, 2, 1, 2, 3));
  png.resize(kMaxImageBytes, '\0');  // filler after the end chunk, which decoders ignore
  test::write_file(dir / "exact.png", png);
  // One byte past the limit, while exact.png sits right on it.
  test::write_file(dir / "over.png", png + "x");
  // Writing a file inside makes folder.png itself a directory.
  test::write_file(dir / "folder.png/inside", "");
  const fs::path config = dir / "config.toml";
  struct Case {
    std::string source;
    std::string log;  // empty: the picture loads
  };
  // Relative names are found beside config.toml, so their warnings carry the full path. The device
  // and the FIFO are absolute and appear as given.
  const std::vector<Case> cases = {
      {"/dev/zero", "WARN failed reading image /dev/zero: Image file is not a regular file: /dev/zero"},
      {fifo.string(), "WARN failed reading image " + fifo.string() + ": Image file is not a regular file: " + fifo.string()},
      {"folder.png", "WARN failed reading image " + (dir / "folder.png").string() +
                         ": Image file is not a regular file: " + (dir / "folder.png").string()},
      {"over.png", "WARN failed reading image " + (dir / "over.png").string() + ": image exceeds the 8 MB limit"},
      {"exact.png", ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const auto img = load_image("background", c.source, config, no_network());
    // An empty `log` doubles as the expectation that the picture loads.
    EXPECT_EQ(img.has_value(), c.log.empty()) << c.source;
    if (c.log.empty()) {
      EXPECT_EQ(log.text(), "") << c.source;
    } else {
      EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    }
  }
}

}  // namespace
}  // namespace kavlon::app
