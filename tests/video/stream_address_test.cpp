/*
 * Checks how a configured address is turned into one that can be played inline, or into an error
 * text fit to show. Playlist addresses and the Kotel preset are settled without a lookup, StreamVu
 * player pages need a link record and then a player record, and video site links are handed to
 * yt-dlp. A loopback server stands in for the StreamVu records and shim scripts stand in for
 * yt-dlp. Both keep a log of what they were asked, so the tests can also check the order of
 * lookups, their encoding and that refused input starts none.
 */
#include "video/stream_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "video/web_address.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using config::WebEmbedKind;

// At 36 characters with dashes, it meets both rules for a player id: at least 32 characters and at
// least one "-".
constexpr std::string_view kPlayerId = "0f8e2c4a-1b3d-4e5f-a6b7-c8d9e0f1a2b3";

TEST(StreamAddress, HlsAddressComesBackUnchanged) {
  // The playlist ending is found in upper case and before a query too, and the space in the token
  // stays unencoded. This check has to come ahead of the StreamVu one, which would refuse these
  // addresses for lack of a player id.
  for (const char* url : {"https://cdn.example/live/INDEX.M3U8?token=a b", "http://x.example/a.m3u8"}) {
    for (auto kind : {WebEmbedKind::iframe, WebEmbedKind::streamvu_direct_hls}) {
      auto got = resolve_inline_stream_url(url, kind);
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, url);
    }
  }
}

TEST(StreamAddress, KotelPresetPlaysTheFixedPlaylistWhateverTheKind) {
  StreamServices services;
  // A substitute playlist proves that the result is taken from the services passed in, while the
  // preset is recognised from the address and not from the kind.
  services.kotel_playlist_url = "https://kotel.test/playlist.m3u8";
  for (auto kind : {WebEmbedKind::iframe, WebEmbedKind::streamvu_direct_hls}) {
    auto got = resolve_inline_stream_url(config::services::kotel_url, kind, services);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, "https://kotel.test/playlist.m3u8");
  }
  // The built-in playlist is itself a Kotel address.
  EXPECT_EQ(config::detect_from_url(config::services::kotel_playlist_url), config::WebEmbedPreset::kotel);
}

TEST(StreamAddress, OrdinaryPageAsIframeIsRefused) {
  auto got = resolve_inline_stream_url("https://www.example.org/live", WebEmbedKind::iframe);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Inline playback requires HLS (.m3u8), StreamVu link, or YouTube URL.");
}

TEST(StreamAddress, StreamVuPlayerId) {
  const std::string id(kPlayerId);
  struct Case {
    std::string url;
    std::optional<std::string> id;
  };
  // The id is the text after the first "?", up to the next "&" or "?", with outer spaces removed.
  // The last row has 32 characters, so its length passes and the absent "-" is what rules it out.
  for (const Case& c : std::vector<Case>{
           {"https://p.example/player/?" + id, id},
           {"  https://p.example/player/? " + id + " &autoplay=1 ", id},
           {"https://p.example/player/?" + id + "?x", id},
           {"https://p.example/player/" + id, std::nullopt},                      // no "?"
           {"https://p.example/player/?0f8e2c4a-1b3d-4e5f-a6b7", std::nullopt},  // shorter than 32
           {"https://p.example/player/?0f8e2c4a-1b3d-4e5f-a6b7-c8d9e0f1", "0f8e2c4a-1b3d-4e5f-a6b7-c8d9e0f1"},  // 32
           {"https://p.example/player/?0f8e2c4a-1b3d-4e5f-a6b7-c8d9e0f", std::nullopt},  // 31
           {"https://p.example/player/?0f8e2c4a1b3d4e5fa6b7c8d9e0f1a2b3", std::nullopt},  // no "-"
       }) {
    EXPECT_EQ(compute_streamvu_player_id(c.url), c.id) << c.url;
  }
}

TEST(StreamAddress, StreamVuRecordsReadAsObjectsOrArrays) {
  // Unknown fields are skipped, nested ones included. In the array form the values are matched by
  // position.
  auto link = read_streamvu_link(R"({"playeruuid":"abc","other":[1,{"x":2}]})");
  ASSERT_TRUE(link.ok()) << link.error();
  EXPECT_EQ(link->player_uuid, "abc");
  auto link_array = read_streamvu_link(R"(["abc"])");
  ASSERT_TRUE(link_array.ok()) << link_array.error();
  EXPECT_EQ(link_array->player_uuid, "abc");

  auto player = read_streamvu_player(R"({"usetoken":"no","streamserver":"svucdna","pathstream":"a/b.m3u8",
                                        "svucdnadomain":null})");
  ASSERT_TRUE(player.ok()) << player.error();
  EXPECT_EQ(player->path_stream, "a/b.m3u8");
  EXPECT_EQ(player->cdn_domain, std::nullopt);
  auto player_array = read_streamvu_player(R"(["no","svucdna","a.m3u8","cdn.example"])");
  ASSERT_TRUE(player_array.ok()) << player_array.error();
  EXPECT_EQ(player_array->cdn_domain, "cdn.example");

  // In order: a repeated field, a missing one, a wrong type, an array too short, one too long, a
  // bare string, cut-off JSON and empty input.
  for (const char* bad : {R"({"playeruuid":"a","playeruuid":"b"})", R"({})", R"({"playeruuid":7})", R"([])",
                          R"(["a","b"])", R"("a")", R"({"playeruuid":)", ""}) {
    EXPECT_FALSE(read_streamvu_link(bad).ok()) << bad;
  }
  // The texts are those of the program's one strict JSON reader.
  EXPECT_EQ(read_streamvu_link(R"({"playeruuid":"a","playeruuid":"b"})").error(), "duplicate field `playeruuid`");
  EXPECT_EQ(read_streamvu_player(R"({"usetoken":"no","streamserver":"s"})").error(),
            "missing field `pathstream` in struct StreamVuPlayerNative");
  // The domain may be null or absent, but a value of the wrong type is still an error and is not
  // read as absent.
  EXPECT_FALSE(read_streamvu_player(R"({"usetoken":"no","streamserver":"s","pathstream":"p","svucdnadomain":3})").ok());
}

// A fake StreamVu service: link records by id, player records by uuid; every request path
// (as sent, still encoded) is recorded.
class FakeStreamVu {
 public:
  FakeStreamVu() {
    // This handler runs on the server's side while the test thread calls serve() and targets(), so
    // the mutex guards both containers. The request is logged before its body is looked up, so
    // requests answered with 404 show up in targets() as well.
    server_.routes().Get(R"(/(links|players)/(.*)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      auto it = bodies_.find(req.target);
      if (it == bodies_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/json");
    });
    server_.start();
    services_.streamvu_records_origin = server_.origin();
  }
  // The target must be written as it is sent, with its leading slash and encoding, since it is
  // compared with the raw request target. Serving a target again replaces its body, which lets one
  // fake go through several cases.
  void serve(const std::string& target, const std::string& body) {
    std::lock_guard lock(mutex_);
    bodies_[target] = body;
  }
  // Returns a copy made under the lock, so the caller can read it while further requests are
  // logged.
  std::vector<std::string> targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  const StreamServices& services() const { return services_; }
  std::string origin() const { return server_.origin(); }

 private:
  StreamServices services_;
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::vector<std::string> targets_;
  test::LoopbackServer server_;  // last: stopped before what its handler uses
};

TEST(StreamAddress, StreamVuLinkThenPlayerGiveTheStream) {
  FakeStreamVu fake;
  const std::string player_url = "https://p.example/player/?" + std::string(kPlayerId) + "&autoplay=1";
  fake.serve("/links/" + std::string(kPlayerId) + ".json", R"({"playeruuid":"uuid-1"})");

  struct Case {
    std::string player_record;
    std::string expected;  // the stream, or the error
    bool ok;
  };
  // Leading slashes of the path are dropped before it is joined to the domain, so
  // "//live/770/index.m3u8" gets a single slash. A path that is already a full address is used as
  // it stands, even for a server name that is otherwise unsupported. Letter case does not matter
  // in the token flag or server name: "SVUCDNA" gets as far as the missing domain. Line breaks in
  // a server name are escaped, which keeps the error on one line.
  for (const Case& c : std::vector<Case>{
           {R"({"usetoken":"no","streamserver":"svucdna","pathstream":"//live/770/index.m3u8","svucdnadomain":"cdn.example"})",
            "https://cdn.example/live/770/index.m3u8", true},
           {R"({"usetoken":"No","streamserver":"other","pathstream":"HTTPS://Direct.example/a.m3u8"})",
            "HTTPS://Direct.example/a.m3u8", true},
           {R"({"usetoken":"YES","streamserver":"svucdna","pathstream":"a","svucdnadomain":"cdn.example"})",
            "tokenized StreamVu HLS is not supported for native playback", false},
           {R"({"usetoken":"no","streamserver":"SVUCDNA","pathstream":"a","svucdnadomain":null})",
            "missing svucdnadomain", false},
           {R"({"usetoken":"no","streamserver":"akamai","pathstream":"a"})",
            "unsupported StreamVu streamserver 'akamai'", false},
           {R"({"usetoken":"no","streamserver":"aka\r\nmai","pathstream":"a"})",
            "unsupported StreamVu streamserver 'aka\\r\\nmai'", false},
       }) {
    fake.serve("/players/uuid-1.json", c.player_record);
    auto got = resolve_inline_stream_url(player_url, WebEmbedKind::streamvu_direct_hls, fake.services());
    ASSERT_EQ(got.ok(), c.ok) << c.player_record;
    EXPECT_EQ(c.ok ? *got : got.error(), c.expected);
  }
  // The link record has to be fetched first, because the player record's path is made from the
  // uuid in it.
  EXPECT_EQ(fake.targets().front(), "/links/" + std::string(kPlayerId) + ".json");
}

TEST(StreamAddress, StreamVuFailuresNameTheStep) {
  FakeStreamVu fake;
  const std::string id(kPlayerId);
  const std::string url = "https://p.example/player/?" + id;
  auto resolve = [&] { return resolve_inline_stream_url(url, WebEmbedKind::streamvu_direct_hls, fake.services()); };

  // No link record is served yet, so the fake answers 404 and the error must carry the step, the
  // full address and the status.
  auto missing = resolve();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "link lookup failed: " + fake.origin() + "/links/" + id + ".json: status code 404");

  fake.serve("/links/" + id + ".json", R"({"playeruuid":"a","playeruuid":"b"})");
  auto twice = resolve();
  ASSERT_FALSE(twice.ok());
  EXPECT_TRUE(twice.error().starts_with("link JSON parse failed: ")) << twice.error();

  // The player uuid comes from the service: it goes into the path as one encoded segment.
  fake.serve("/links/" + id + ".json", R"({"playeruuid":"../admin?x=1 #"})");
  auto player_missing = resolve();
  ASSERT_FALSE(player_missing.ok());
  EXPECT_TRUE(player_missing.error().starts_with("player lookup failed: ")) << player_missing.error();
  // The slash becomes %2F, the question mark %3F and the hash %23. Left as they are, they would
  // split the path, begin a query or cut off the rest, and a different record would be asked for.
  EXPECT_EQ(fake.targets().back(), "/players/..%2Fadmin%3Fx%3D1%20%23.json");

  fake.serve("/links/" + id + ".json", R"({"playeruuid":"p"})");
  fake.serve("/players/p.json", "not json");
  auto garbled = resolve();
  ASSERT_FALSE(garbled.ok());
  EXPECT_TRUE(garbled.error().starts_with("player JSON parse failed: ")) << garbled.error();

  // An address that holds no player id makes no request at all.
  const auto before = fake.targets().size();
  for (const char* bad : {"https://p.example/player/", "https://p.example/player/?short-id"}) {
    auto invalid = resolve_inline_stream_url(bad, WebEmbedKind::streamvu_direct_hls, fake.services());
    ASSERT_FALSE(invalid.ok());
    EXPECT_EQ(invalid.error(), "invalid StreamVu player URL");
  }
  EXPECT_EQ(fake.targets().size(), before);
}

TEST(StreamAddress, VideoSiteLinksGoThroughYtDlp) {
  test::ShimPrograms shims;
  const std::string link = "https://youtu.be/abcdefghijk";
  auto resolve = [&] { return resolve_inline_stream_url(link, WebEmbedKind::iframe); };

  // No yt-dlp shim has been added at this point, so the lookup has to report the program as not
  // found, with the install hint.
  auto missing = resolve();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "yt-dlp not found. Install with: sudo apt-get install -y yt-dlp");

  struct Case {
    std::string script;  // what yt-dlp does when asked for the address
    std::string expected;
    bool ok;
  };
  // The first output line that starts with a lower-case http address after trimming wins, so the
  // warning and the second address are passed over. On failure the error text is trimmed and its
  // invalid byte \377 becomes U+FFFD; without error text the exit status is reported instead.
  for (const Case& c : std::vector<Case>{
           {R"(printf 'WARNING: slow\r\n  https://media.example/v.m3u8  \r\nhttps://second.example\n')",
            "https://media.example/v.m3u8", true},
           {R"(printf 'HTTPS://upper.example\n')", "yt-dlp returned no playable stream URL", false},
           {R"(printf 'ERROR: \377 video unavailable \n' >&2; exit 1)", "yt-dlp error: ERROR: \uFFFD video unavailable",
            false},
           {"exit 2", "yt-dlp exited with status 2", false},
       }) {
    // The shim answers the --version probe with success before the case's own script runs, so each
    // script affects only the request for the address.
    shims.add("yt-dlp", "[ \"$1\" = --version ] && exit 0\n" + c.script);
    auto got = resolve();
    ASSERT_EQ(got.ok(), c.ok) << c.script << " " << (got.ok() ? *got : got.error());
    EXPECT_EQ(c.ok ? *got : got.error(), c.expected);
  }
  const auto calls = shims.calls("yt-dlp");
  // Four cases with two calls each, the probe and the lookup, make 8. The first attempt, made
  // before the shim existed, adds none.
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"--version"}));
  // The "--" ends the options, so yt-dlp takes what follows as an address even if it begins with a
  // dash.
  EXPECT_EQ(calls[1], (std::vector<std::string>{"-g", "--no-playlist", "--no-warnings", "--", link}));

  // Only web addresses reach yt-dlp, whatever else the text holds.
  for (const char* hostile : {"--exec=touch /tmp/x youtube.com/", "file:///etc/youtube.com/x"}) {
    auto refused = resolve_inline_stream_url(hostile, WebEmbedKind::iframe);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), kNotWebAddressText);
  }
  EXPECT_EQ(shims.calls("yt-dlp").size(), 8u);
}

TEST(StreamAddress, WebAddressGate) {
  for (const char* yes : {"http://a", "https://a", "HTTPS://A", "hTtP://a"}) EXPECT_TRUE(is_web_address(yes)) << yes;
  // The scheme must stand at the very start and be complete: a leading space is not trimmed, and
  // "https:/a" lacks a slash.
  for (const char* no : {"-i", "--help", "file:///x", "ftp://a", " https://a", "https:/a", ""}) {
    EXPECT_FALSE(is_web_address(no)) << no;
    EXPECT_FALSE(check_web_address(no).ok());
  }
}

}  // namespace
}  // namespace kavlon::video
