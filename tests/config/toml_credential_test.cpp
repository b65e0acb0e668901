// The remote-management credential never appears in a TOML reading error, however the text
// around it is damaged: such errors go to standard error at start-up, into the reload warning
// and onto the Owner Center's paste page.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

using namespace kavlon::config;

namespace {

// Mixed case and punctuation, so a piece of it cannot turn up by chance.
const std::string kToken = "Qz7Wx4Kp9Lm2Nb6Vc8Hj3Tr5Yd1Fg0Sa-Ue.Io~Pk";

// A piece of the token long enough to help a guesser, or empty.
std::string leaked_piece(std::string_view error) {
  constexpr std::size_t piece = 6;
  for (std::size_t i = 0; i + piece <= kToken.size(); ++i) {
    if (error.find(kToken.substr(i, piece)) != std::string_view::npos) return kToken.substr(i, piece);
  }
  return {};
}

std::string error_of(const std::string& text) {
  auto r = AppConfig::from_toml_str(text);
  return r ? std::string() : r.error();
}

// The remote-management block in the shapes an owner or a paste may give it, between other
// sections so that what stands before and after matters too.
struct Shape {
  const char* name;
  std::vector<std::string> lines;
};

std::vector<Shape> shapes() {
  const std::string t = kToken;
  return {
      {"table",
       {"[remote_management]", "enabled = true", "service_url = \"https://c.example\"", "board_id = \"board-1\"",
        "board_token = \"" + t + "\"", "poll_seconds = 30"}},
      {"quoted header and key",
       {"[\"remote_management\"]", "\"board_id\" = 'board-1'", "\"board_token\" = '" + t + "'", "protocol_version = 2"}},
      {"dotted keys",
       {"remote_management.enabled = true", "remote_management.board_token = \"" + t + "\"",
        "remote_management.board_id = \"board-1\""}},
      {"inline table",
       {"remote_management = { enabled = true, board_id = \"board-1\", board_token = \"" + t + "\", poll_seconds = 30 }"}},
      {"one-line array",
       {"remote_management = [true, \"https://c.example\", \"n\", \"board-1\", \"" + t + "\", 0, 30, 2]"}},
      {"multi-line array",
       {"remote_management = [", "  true,", "  \"https://c.example\",", "  \"Main\",", "  \"board-1\",",
        "  \"" + t + "\",", "  0,", "  30,", "  2,", "]"}},
      {"multi-line string",
       {"[remote_management]", "board_id = \"board-1\"", "board_token = \"\"\"", t + "\"\"\"", "enabled = true"}},
  };
}

std::string document(const std::vector<std::string>& block) {
  std::string text = "window_title = \"Board\"\n\n[location]\nname = \"Shul\"\n\n";
  if (!block.empty() && !block.front().starts_with("[")) text = "window_title = \"Board\"\n";
  for (const auto& line : block) text += line + "\n";
  if (!block.empty() && !block.front().starts_with("[")) text += "\n[location]\nname = \"Shul\"\n";
  return text + "\n[alerts]\nsof_zman_ksh_enabled = true\n";
}

}  // namespace

TEST(TomlCredential, DamagedShapesHideTheToken) {
  const std::string t = kToken;
  const std::string cases[] = {
      // A multi-line array, broken on the token's line, on a later line, or closed too early.
      "remote_management = [\n  true,\n  \"https://c.example\",\n  \"Main\",\n  \"board-1\",\n  \"" + t + "\" x,\n]\n",
      "remote_management = [\n  true,\n  \"https://c.example\",\n  \"Main\",\n  \"board-1\",\n  \"" + t + "\",\n  0 0,\n]\n",
      "remote_management = [\n  true,\n  \"https://c.example\",\n  \"Main\",\n  \"board-1\",]\n  \"" + t + "\",\n  0,\n]\n",
      // The array one element further on: the token stands where a number belongs.
      "remote_management = [true, \"https://c.example\", \"Main\", \"board-1\", \"board-1\", \"" + t + "\"]\n",
      // The section's or the key's name damaged, so that nothing on the line spells it right.
      "r=emote_management = [true, \"https://c.example\", \"n\", \"board-1\", \"" + t + "\"]\n",
      "remote_managment = { board_id = \"board-1\", board_token = \"" + t + "\", }\n",
      "remote_management.b=oard_token = \"" + t + "\"\n",
      "[remote_management]\nboard_tokn = \"" + t + "\" x\n",
      "[remote_managment]\n\"" + t + "\"\n",
      "[remote_management]\n= \"" + t + "\"\n",
      // A multi-line string holding the token, broken further down.
      "[remote_management]\nboard_token = \"\"\"\n" + t + "\n\\q\"\"\"\n",
      // The token in the wrong field.
      "[remote_management]\npoll_seconds = \"" + t + "\"\n",
      "[remote_management]\nenabled = '" + t + "'\n",
  };
  for (const auto& text : cases) {
    const std::string error = error_of(text);
    ASSERT_FALSE(error.empty()) << text;
    EXPECT_EQ(leaked_piece(error), "") << error;
    // Still a useful message: where the fault is.
    EXPECT_TRUE(error.starts_with("line ")) << error;
  }
}

TEST(TomlCredential, EveryShapeReadsWhenWhole) {
  for (const auto& shape : shapes()) {
    auto r = AppConfig::from_toml_str(document(shape.lines));
    ASSERT_TRUE(r) << shape.name << ": " << r.error();
    EXPECT_EQ(r->remote_management.board_token, kToken) << shape.name;
  }
}

// Each line of each shape damaged one way at a time: a character dropped, a character or a
// delimiter put in, the line cut short, dropped or doubled. Whatever error results must hold
// no piece of the token.
TEST(TomlCredential, NoDamagedLineOfTheBlockShowsTheToken) {
  const std::vector<std::string> inserts = {"\"", "'", "=", "[", "]", "{", "}", ",", "#", "\n", "\\", "x", "\"\"\""};
  std::size_t refused = 0, leaks = 0;
  for (const auto& shape : shapes()) {
    for (std::size_t n = 0; n < shape.lines.size(); ++n) {
      const std::string& line = shape.lines[n];
      std::vector<std::string> damaged;
      for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size()) damaged.push_back(line.substr(0, i) + line.substr(i + 1));
        damaged.push_back(line.substr(0, i));
        for (const auto& piece : inserts) damaged.push_back(line.substr(0, i) + piece + line.substr(i));
      }
      damaged.push_back("");
      damaged.push_back(line + "\n" + line);
      for (const auto& variant : damaged) {
        auto block = shape.lines;
        block[n] = variant;
        const std::string text = document(block);
        const std::string error = error_of(text);
        if (error.empty()) continue;
        ++refused;
        const std::string piece = leaked_piece(error);
        if (!piece.empty() && ++leaks <= 20) ADD_FAILURE() << shape.name << ": \"" << piece << "\" in\n" << error << "\n--- from ---\n" << text;
      }
    }
  }
  EXPECT_EQ(leaks, 0u);
  // The damage must mostly refuse the text, or the sweep tests nothing.
  EXPECT_GT(refused, 2000u);
  std::printf("%zu refusals, %zu leaks\n", refused, leaks);
}
