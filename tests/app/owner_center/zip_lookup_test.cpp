/*
 * Tests a ZIP code lookup from the owner's raw entry to the place, coordinates or error message it
 * ends in. Most tests start a lookup as a job against a fake local service and wait for its single
 * message, which holds either a result or an error text. The fake is told what to reply, or how
 * long to stall, before the lookup starts, and it records the requests it saw. Entry clean-up, the
 * default service settings and the reading of malformed JSON are checked without a request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/owner_center/zip_lookup.h"
#include "fake_zip_service.h"

namespace kavlon::owner {
namespace {

using test::FakeZipService;
using test::wait_for_message;

// Characters other than ASCII digits are skipped wherever they stand, then the first five digits
// are kept; fewer than five give no ZIP. "11213-4567" holds nine digits and gives "11213". The
// result is text, so "02139" keeps its leading zero.
TEST(ZipLookup, EntriesReduceToTheirFirstFiveDigits) {
  struct Case {
    const char* entry;
    std::optional<std::string> zip;
  };
  const Case cases[] = {
      {"11213", "11213"},         {"11213-4567", "11213"}, {" 112 13 ", "11213"}, {"123456789", "12345"},
      {"1121", std::nullopt},     {"ABCDE", std::nullopt}, {"", std::nullopt},    {"zip: 0 2 1 3 9!", "02139"},
      {"\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5", std::nullopt},  // Arabic-Indic digits are not ASCII digits
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_us_zip(c.entry), c.zip) << c.entry;
}

TEST(ZipLookup, TheBoardAsksThePublicServiceAndGivesUpAfterFifteenSeconds) {
  const ZipLookupService board;
  EXPECT_EQ(board.origin, "https://api.zippopotam.us");
  EXPECT_EQ(board.total_timeout, std::chrono::seconds(15));
}

TEST(ZipLookup, RepliesFromTheService) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::optional<ZipLookupResult> result;  // none: the error below
    std::string error;                      // "{url}" stands for the request's address
  };
  // Wraps the given fields as the only entry of the places list, so a case spells out just what it
  // varies.
  const auto place = [](const std::string& fields) { return R"({"post code":"11213","places":[{)" + fields + "}]}"; };
  // The label is the place name, the state if there is one, and the ZIP; a blank or non-string
  // name falls back to "ZIP 11213". Coordinates must arrive as JSON strings holding a whole number
  // text: "-7.39e1" reads as -73.9, while " 40.6" and "73.9W" are refused. A repeated key is an
  // error only if the lookup reads it. Values quoted in errors have control characters escaped and
  // are cut, here from 100,000 characters to 80 and an ellipsis.
  const Case cases[] = {
      {"place and state", 200,
       place(R"("place name":"Springfield","longitude":"-73.9448","state abbreviation":"IL","latitude":"40.6687")"),
       ZipLookupResult{"11213", "Springfield, IL 11213", 40.6687, -73.9448}, ""},
      {"place only, trimmed", 200, place(R"("place name":"  Brooklyn ","latitude":"40.6","longitude":"-73.9")"),
       ZipLookupResult{"11213", "Brooklyn 11213", 40.6, -73.9}, ""},
      {"no place name", 200,
       place(R"("place name":" ","state abbreviation":"NY","latitude":"+40.5","longitude":"-7.39e1")"),
       ZipLookupResult{"11213", "ZIP 11213", 40.5, -73.9}, ""},
      {"place name not a string", 200, place(R"("place name":5,"latitude":"40","longitude":"-74")"),
       ZipLookupResult{"11213", "ZIP 11213", 40, -74}, ""},
      {"an unread key twice", 200,
       place(R"("place name":"Springfield","country":"US","country":"US","latitude":"40","longitude":"-74")"),
       ZipLookupResult{"11213", "Springfield 11213", 40, -74}, ""},
      {"empty places", 200, R"({"places":[]})", std::nullopt, "unexpected response: empty places[]"},
      {"no places", 200, R"({"post code":"11213"})", std::nullopt, "unexpected response: missing places[]"},
      {"places not a list", 200, R"({"places":{"latitude":"40"}})", std::nullopt,
       "unexpected response: missing places[]"},
      {"not an object", 200, R"([{"places":[]}])", std::nullopt, "unexpected response: missing places[]"},
      {"latitude a number", 200, place(R"("latitude":40.6,"longitude":"-73.9")"), std::nullopt,
       "unexpected response: missing latitude"},
      {"no longitude", 200, place(R"("latitude":"40.6")"), std::nullopt, "unexpected response: missing longitude"},
      {"place not an object", 200, R"({"places":["11213"]})", std::nullopt, "unexpected response: missing latitude"},
      {"latitude with a blank", 200, place(R"("latitude":" 40.6","longitude":"-73.9")"), std::nullopt,
       "invalid latitude:  40.6"},
      {"latitude not a number", 200, place(R"("latitude":"nan","longitude":"-73.9")"), std::nullopt,
       "invalid latitude: nan"},
      {"longitude not a number", 200, place(R"("latitude":"40.6","longitude":"73.9W")"), std::nullopt,
       "invalid longitude: 73.9W"},
      {"latitude with a line break", 200, place(R"("latitude":"40\n\u001b[2J","longitude":"-73.9")"), std::nullopt,
       "invalid latitude: 40\\n\\x1b[2J"},
      {"longitude of 100 KB", 200, place(R"("latitude":"40.6","longitude":")" + std::string(100'000, 'W') + "\""),
       std::nullopt, "invalid longitude: " + std::string(80, 'W') + "…"},
      {"latitude twice", 200, place(R"("latitude":"40.6","longitude":"-73.9","latitude":"89.9")"), std::nullopt,
       "unexpected response: duplicate field `latitude`"},
      {"places twice", 200, R"({"places":[],"places":[{"latitude":"1","longitude":"2"}]})", std::nullopt,
       "unexpected response: duplicate field `places`"},
      {"unknown ZIP", 404, "{}", std::nullopt, "{url}: status code 404"},
  };
  FakeZipService fake;
  const ZipLookupService service = fake.service();
  // Built from the fake's own origin, which the table cannot know; the "{url}" mark is replaced
  // with it below.
  const std::string url = service.origin + "/us/11213";
  for (const Case& c : cases) {
    fake.reply(c.status, c.body);
    // Declared before the job handle, so it is destroyed after it; each case gets a fresh pair.
    JobOwner jobs;
    Job<ZipLookupMessage> rx = start_zip_lookup(jobs, "11213", service);
    const std::optional<ZipLookupMessage> got = wait_for_message(rx);
    // An empty optional means no message came in time; stopping here keeps the lines below from
    // dereferencing it.
    ASSERT_TRUE(got) << c.name;
    if (c.result) {
      ASSERT_TRUE(got->ok()) << c.name << ": " << got->error();
      EXPECT_EQ(got->value().zip_code, c.result->zip_code) << c.name;
      EXPECT_EQ(got->value().place_label, c.result->place_label) << c.name;
      EXPECT_DOUBLE_EQ(got->value().latitude, c.result->latitude) << c.name;
      EXPECT_DOUBLE_EQ(got->value().longitude, c.result->longitude) << c.name;
    } else {
      ASSERT_FALSE(got->ok()) << c.name;
      std::string expected = c.error;
      // Five is the length of the "{url}" mark itself.
      if (expected.starts_with("{url}")) expected.replace(0, 5, url);
      EXPECT_EQ(got->error(), expected) << c.name;
    }
  }
  const auto seen = fake.seen();
  ASSERT_FALSE(seen.empty());
  // Every case asks for the same ZIP, so the first request stands for them all.
  EXPECT_EQ(seen.front().path, "/us/11213");
  EXPECT_EQ(seen.front().accept, "application/json");
  EXPECT_EQ(seen.front().user_agent, std::nullopt);
}

// Calls the reply reader directly, with no job or service. The bodies are not JSON at all, empty,
// cut off, and one complete value followed by a second, which must be refused too.
TEST(ZipLookup, AReplyThatIsNotJsonNamesTheReadersMessage) {
  for (const char* body : {"<html>Not found</html>", "", "{\"places\":[", "{} {}"}) {
    const Result<ZipLookupResult> got = read_zip_lookup_reply("11213", body);
    ASSERT_FALSE(got.ok()) << body;
    EXPECT_TRUE(got.error().starts_with("Failed to read JSON: ")) << got.error();
    // Strictly longer than the prefix, so the JSON reader's own explanation has to follow it.
    EXPECT_GT(got.error().size(), std::string("Failed to read JSON: ").size()) << body;
  }
}

TEST(ZipLookup, AStalledServiceEndsInATimeOut) {
  FakeZipService fake;
  fake.stall(std::chrono::seconds(8));
  JobOwner jobs;
  // The order of the times makes the test: the lookup gives up after 300 ms, the wait ends at 6 s
  // and the service would answer at 8 s. A message within the wait can therefore only come from
  // the time limit.
  Job<ZipLookupMessage> rx = start_zip_lookup(jobs, "11213", fake.service(std::chrono::milliseconds(300)));
  // The message comes long before the service would answer.
  const std::optional<ZipLookupMessage> got = wait_for_message(rx, std::chrono::seconds(6));
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->ok());
  // Only the address in front is compared; the wording of the time-out after it is left open.
  EXPECT_TRUE(got->error().starts_with(fake.service().origin + "/us/11213: ")) << got->error();
}

TEST(ZipLookup, AnUnreachableServiceIsAnError) {
  // Port 1 on the loopback address, where normally nothing listens, so the connection fails
  // without leaving this computer.
  ZipLookupService nowhere{"http://127.0.0.1:1", std::chrono::seconds(5)};
  JobOwner jobs;
  Job<ZipLookupMessage> rx = start_zip_lookup(jobs, "11213", nowhere);
  const std::optional<ZipLookupMessage> got = wait_for_message(rx);
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->ok());
  EXPECT_TRUE(got->error().starts_with("http://127.0.0.1:1/us/11213: ")) << got->error();
}

// A lookup nobody waits for any more (the owner looked up another ZIP, the board closes) ends
// its request at once instead of holding a thread until the service answers.
TEST(ZipLookup, ALookupAskedToStopEndsItsRequest) {
  FakeZipService fake;
  fake.stall(std::chrono::seconds(30));
  JobOwner jobs;
  // With a 30 s stall and a 60 s limit, neither an answer nor a time-out can come soon, which
  // leaves the stop as the cause of an early end.
  Job<ZipLookupMessage> job = start_zip_lookup(jobs, "11213", fake.service(std::chrono::seconds(60)));
  // Waits until the request has reached the service, at least 4 s (2000 naps of 2 ms) before
  // giving up. Stopping sooner could cancel the job before it had sent anything, and a request in
  // progress would go untested.
  for (int i = 0; i < 2000 && fake.seen().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(fake.seen().size(), 1u);
  job.stop();
  // A stopped job still delivers its message, so the waiting side gets an error rather than
  // silence.
  const std::optional<ZipLookupMessage> got = wait_for_message(job);
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->ok());
  EXPECT_EQ(got->error(), fake.service().origin + "/us/11213: cancelled");
}

}  // namespace
}  // namespace kavlon::owner
