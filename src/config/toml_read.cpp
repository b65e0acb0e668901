#include "config/toml_read.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "base/ascii.h"
#include "base/float_narrow.h"
#include "base/shown_value.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "config/fields.h"
#include "config/toml_parse.h"
#include "config/toml_write.h"

namespace kavlon::config {
namespace {

// ----- positions and lines --------------------------------------------------------------------

using Pos = TomlPosition;

Pos pos_of(const toml::source_position& p) { return {p.line, p.column}; }

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts_.push_back(i + 1);
  }

  // The line's text without its line break; empty for a line that does not exist.
  std::string_view line(std::uint32_t n) const {
    if (n == 0 || n > starts_.size()) return {};
    const std::size_t begin = starts_[n - 1];
    std::size_t end = n < starts_.size() ? starts_[n] - 1 : text_.size();
    if (end > begin && text_[end - 1] == '\r') --end;
    return text_.substr(begin, end - begin);
  }

  // Byte offset of a position (the column may stand one past the line's end).
  std::optional<std::size_t> offset(Pos p) const {
    if (p.line == 0 || p.line > starts_.size() || p.column == 0) return std::nullopt;
    std::size_t at = starts_[p.line - 1];
    if (p.line == 1 && text_.starts_with("\xEF\xBB\xBF")) at = 3;  // toml++ does not count the mark
    for (std::uint32_t col = 1; col < p.column; ++col) {
      if (at >= text_.size() || text_[at] == '\n') return std::nullopt;
      ++at;
      while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
  }

  std::uint32_t count() const { return static_cast<std::uint32_t>(starts_.size()); }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// ----- numbers toml++ cannot hold ---------------------------------------------------------------
// toml++ keeps integers as signed 64-bit and refuses floats of more than 128 digits, yet the
// unsigned 64-bit fields must take values up to 2^64-1 and our writer prints floats without an
// exponent. Such numbers are found in the one scan before parsing and stand in the parsed tree
// as strings of the same length (so every position stays); they are remembered here by their
// position, and the readers treat such a string as the number it replaced.

struct BigNumber {
  bool is_unsigned = false;
  std::uint64_t u = 0;
  double d = 0;
  std::string token;  // as written, for float fields that parse it at their own width
};
using BigNumbers = std::map<Pos, BigNumber>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Underscores only between digits, as TOML allows; returns the token without them.
std::optional<std::string> strip_underscores(std::string_view token) {
  std::string out;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '_') {
      if (i == 0 || i + 1 == token.size() || !is_digit(token[i - 1]) || !is_digit(token[i + 1])) return std::nullopt;
      continue;
    }
    out += token[i];
  }
  return out;
}

std::optional<std::uint64_t> parse_big_unsigned(std::string_view token) {
  auto digits = strip_underscores(token);
  if (!digits || digits->empty()) return std::nullopt;
  std::string_view s = *digits;
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || !std::all_of(s.begin(), s.end(), is_digit) || (s.size() > 1 && s.front() == '0'))
    return std::nullopt;
  std::uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return v;
}

// A TOML decimal float: [+-] int [. digits] [(e|E) [+-] digits], fraction or exponent present.
template <typename F>
std::optional<F> parse_toml_float(std::string_view token) {
  auto plain = strip_underscores(token);
  if (!plain) return std::nullopt;
  std::string_view s = *plain;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s == "nan") return negative ? -std::numeric_limits<F>::quiet_NaN() : std::numeric_limits<F>::quiet_NaN();
  if (s == "inf") return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  std::size_t i = 0;
  const std::size_t int_begin = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == int_begin || (i - int_begin > 1 && s[int_begin] == '0')) return std::nullopt;
  bool frac_or_exp = false;
  if (i < s.size() && s[i] == '.') {
    const std::size_t f = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == f) return std::nullopt;
    frac_or_exp = true;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t e = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == e) return std::nullopt;
    frac_or_exp = true;
  }
  if (i != s.size() || !frac_or_exp) return std::nullopt;
  F v{};
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ptr != s.data() + s.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow becomes infinity and underflow zero, as a correctly rounding reader gives:
    // the decimal exponent of the first significant digit tells which it was.
    const std::size_t epos = s.find_first_of("eE");
    const std::string_view mantissa = s.substr(0, epos);
    long long exponent = 0;
    if (epos != std::string_view::npos) {
      std::string_view e = s.substr(epos + 1);
      const bool eneg = !e.empty() && e.front() == '-';
      if (!e.empty() && (e.front() == '+' || e.front() == '-')) e.remove_prefix(1);
      for (char c : e) exponent = std::min(exponent * 10 + (c - '0'), 100000LL);
      if (eneg) exponent = -exponent;
    }
    const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
      v = F(0);
    } else {
      const long long magnitude =
          (first < dot ? static_cast<long long>(dot - first) - 1 : -static_cast<long long>(first - dot)) + exponent;
      v = magnitude >= 0 ? std::numeric_limits<F>::infinity() : F(0);
    }
  } else if (r.ec != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

bool is_float_char(char c) { return is_digit(c) || c == '_' || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

// Floats longer than this are read here rather than by toml++, which refuses them from 127
// characters on; below it toml++ reads them to the same value.
constexpr std::size_t long_float_chars = 100;

// The stand-in rule for the scan: true (and the number noted) for an unsigned integer above the
// signed 64-bit range, or a valid float too long for toml++. Anything else is left to toml++,
// which reads it or gives its own error.
bool note_big_number(std::string_view token, Pos at, BigNumbers& marks) {
  if (token.size() < 19) return false;  // 2^63 has 19 digits
  BigNumber number;
  number.token = std::string(token);
  if (const auto u = parse_big_unsigned(token)) {
    number.is_unsigned = true;
    number.u = *u;
  } else if (token.size() <= long_float_chars) {
    return false;
  } else if (const auto d = parse_toml_float<double>(token)) {
    number.d = *d;
  } else {
    return false;
  }
  marks[at] = std::move(number);
  return true;
}

// ----- secrets in quoted lines ------------------------------------------------------------------

// A line as keys are compared here, loosely on purpose: TOML's \u and \U escapes decoded, ASCII
// letters lowered, and blanks, quotes, '_' and '-' dropped. So "board_token", "Board-Token",
// 'board_token' and "board\u005Ftoken" all read "boardtoken".
std::string folded(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == 'u' || line[i + 1] == 'U')) {
      const std::size_t digits = line[i + 1] == 'u' ? 4 : 8;
      std::uint32_t code = 0;
      const bool whole = i + 2 + digits <= line.size() &&
                         std::from_chars(line.data() + i + 2, line.data() + i + 2 + digits, code, 16).ptr ==
                             line.data() + i + 2 + digits;
      if (whole) {
        i += 1 + digits;
        if (code >= 0x80) continue;
        c = static_cast<char>(code);
      }
    }
    c = ascii_lower(c);
    if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '_' || c == '-') continue;
    out += c;
  }
  return out;
}

bool is_header(std::string_view line, std::string_view* name) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.starts_with("[")) return false;
  std::string_view inner = line.substr(line.starts_with("[[") ? 2 : 1);
  *name = inner.substr(0, inner.find(']'));
  return true;
}

// The last line of a multi-line string that opens on line n and stays open at its end (n itself
// when none does).
std::uint32_t end_of_open_string(const Lines& lines, std::uint32_t n) {
  std::uint32_t last = n;
  for (std::string_view delim : {std::string_view("\"\"\""), std::string_view("'''")}) {
    const std::string_view line = lines.line(n);
    std::size_t count = 0;
    for (std::size_t at = line.find(delim); at != std::string_view::npos; at = line.find(delim, at + 3)) ++count;
    if (count % 2 == 0) continue;
    std::uint32_t end = n;
    while (end < lines.count() && lines.line(++end).find(delim) == std::string_view::npos) {
    }
    last = std::max(last, end);
  }
  return last;
}

// Whether `pattern` stands somewhere in `text` with at most `edits` characters changed, put in or
// left out (the text is not cut to a word: any stretch of it counts).
bool contains_nearly(std::string_view text, std::string_view pattern, std::size_t edits) {
  // Edit distance of the pattern to the best stretch of the text ending at each character, one
  // row per character of the pattern; a stretch may start anywhere at no cost.
  std::vector<std::size_t> row(text.size() + 1, 0), next(text.size() + 1);
  for (std::size_t i = 1; i <= pattern.size(); ++i) {
    next[0] = i;
    for (std::size_t j = 1; j <= text.size(); ++j) {
      next[j] = std::min({row[j - 1] + (pattern[i - 1] == text[j - 1] ? 0 : 1), row[j] + 1, next[j - 1] + 1});
    }
    std::swap(row, next);
  }
  return *std::min_element(row.begin(), row.end()) <= edits;
}

// Lines may be megabytes long (an imported picture); a name further in is not looked for.
constexpr std::size_t name_search_limit = 64 * 1024;

// Whether written text names the remote-management section or a token, in any spelling: letter
// case, quotes, blanks, '_' and '-' aside (folded), and a name damaged by a character or two
// still counts, because a paste that mangled the key may have left the credential beside it.
bool names_credential(std::string_view written) {
  const std::string key = folded(written.substr(0, name_search_limit));
  return key.find("token") != std::string::npos || contains_nearly(key, "boardtoken", 2) ||
         contains_nearly(key, "remotemanagement", 2);
}

// Whether the line of a reading error may show the remote-management credential, found in the text
// alone: a syntax error leaves no tree, and damage may hide where the section begins and ends, so
// this errs towards hiding. A line that names the section or a token itself; a line of a statement
// whose key or table names them (dotted keys, an inline table, an array, a [remote_management]
// table however quoted), through the end of its value however many lines the value spans, or would
// span if it were never closed, and on through the lines without "=" that follow it in the same
// table (the rest of an array closed too early); any other line under such a table's header; and
// a line inside a multi-line string opened on a line that names them.
bool may_show_credential(std::string_view text, const Lines& lines, std::uint32_t line) {
  if (names_credential(lines.line(line))) return true;
  bool carried = false;
  std::string_view table;
  for (const TomlStatement& s : scan_toml_statements(text)) {
    const bool same_table = s.table.data() == table.data() && s.table.size() == table.size();
    carried = (carried && same_table && !s.has_value) || names_credential(s.table) || names_credential(s.key);
    table = s.table;
    if (carried && line >= s.first_line && line <= s.last_line) return true;
  }
  bool in_remote = false;
  for (std::uint32_t n = 1; n <= line; ++n) {
    const std::string_view at = lines.line(n);
    std::string_view header;
    if (is_header(at, &header)) in_remote = names_credential(header);
    if (n == line) return in_remote;
    const std::string key = folded(at.substr(0, name_search_limit));
    const bool named = key.find("token") != std::string::npos || key.find("remotemanagement") != std::string::npos;
    if (named && end_of_open_string(lines, n) >= line) return true;
  }
  return false;
}

// Single-quoted pieces of a toml++ description may repeat the text at fault.
std::string redact_quoted(std::string_view desc) {
  std::string out;
  bool inside = false;
  for (char c : desc) {
    if (c == '\'') {
      out += c;
      if (!inside) out += "<redacted>";
      inside = !inside;
      continue;
    }
    if (!inside) out += c;
  }
  return out;
}

constexpr std::size_t quoted_line_limit = 400;  // characters of a quoted line shown, escapes counted as shown

// A secret line shows only its key when that is plainly one of the section's own (`board_token =`,
// `remote_management.poll_seconds =`), so the owner still sees which line it is; anything else
// might hold the credential.
std::string redacted_line(std::string_view line) {
  static constexpr std::string_view keys[] = {"enabled",  "service_url",      "display_name", "board_id",
                                              "board_token", "applied_revision", "poll_seconds", "protocol_version"};
  std::string_view rest = trim_ascii_white_space(line);
  const std::size_t eq = rest.find('=');
  if (eq == std::string_view::npos) return "<redacted>";
  std::string_view key = trim_ascii_white_space(rest.substr(0, eq));
  if (key.starts_with("remote_management.")) key.remove_prefix(std::string_view("remote_management.").size());
  if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return "<redacted>";
  return shown_value(line.substr(0, line.find('=') + 1), quoted_line_limit) + " <redacted>";
}

std::string format_error(std::string_view description, Pos pos, std::string_view path, std::string_view line,
                         bool secret_line) {
  std::string out = "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
  if (!path.empty()) out += ", key `" + std::string(path) + "`";
  out += ": ";
  out += description;
  if (pos.line == 0) return out;
  const std::string number = std::to_string(pos.line);
  const std::string gutter(number.size(), ' ');
  const std::string shown = secret_line ? redacted_line(line) : shown_value(line, quoted_line_limit);
  out += "\n" + number + " | " + shown;
  // No caret past the part of a long line that is shown (a deep key may be 70 KB long).
  if (!secret_line && pos.column <= quoted_line_limit)
    out += "\n" + gutter + " | " + std::string(pos.column > 0 ? pos.column - 1 : 0, ' ') + "^";
  return out;
}

// ----- the record reader ------------------------------------------------------------------------

enum class Kind { boolean, integer, big_unsigned, floating, string, table, array, date_time };

struct Failure {
  std::string description;
  Pos pos;
  std::string path;
};

class Reader {
 public:
  Reader(const BigNumbers& big, std::string_view text) : big_(big), text_(text), lines_(text) {}

  template <typename T>
  void read(const toml::node& node, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
      if (auto b = node.as_boolean()) out = b->get();
      else fail_type(node, "a boolean");
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      out = static_cast<std::uint8_t>(read_unsigned(node, 0xFFu, "u8"));
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      out = static_cast<std::uint32_t>(read_unsigned(node, 0xFFFFFFFFu, "u32"));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      out = read_unsigned(node, std::numeric_limits<std::uint64_t>::max(), "u64");
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      const Kind k = kind(node);
      if (k == Kind::integer) out = node.as_integer()->get();
      else if (k == Kind::big_unsigned) fail(node, "invalid value: " + found(node) + ", expected i64");
      else fail_type(node, "i64");
    } else if constexpr (std::is_floating_point_v<T>) {
      out = read_float<T>(node);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (kind(node) == Kind::string) out = node.as_string()->get();
      else fail_type(node, "a string");
    } else if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<SharedText>>) {
      std::string s;
      read(node, s);
      out = std::move(s);
    } else if constexpr (ConfigEnum<T>) {
      out = read_enum<T>(node);
    } else if constexpr (is_vector<T>::value) {
      const auto* array = node.as_array();
      if (!array) fail_type(node, "a sequence");
      T list;
      list.reserve(array->size());
      for (std::size_t i = 0; i < array->size(); ++i) {
        Segment seg(*this, "[" + std::to_string(i) + "]");
        typename T::value_type element{};
        read(*array->get(i), element);
        list.push_back(std::move(element));
      }
      out = std::move(list);
    } else {
      static_assert(ConfigRecord<T>);
      read_record(node, out);
    }
  }

  template <ConfigRecord R>
  void read_record(const toml::node& node, R& out) {
    constexpr std::size_t n = field_count<R>;
    R result{};
    if (const auto* table = node.as_table()) {
      std::array<bool, n> seen{};
      for (const auto& [key, value] : ordered(*table)) {
        const std::size_t index = field_key_index<R>(key->str());
        if (index >= n) continue;  // unknown key: skipped, value and all
        seen[index] = true;
        Segment seg(*this, std::string(key->str()));
        visit_field<R>(index, [&](const auto& desc) { read(*value, result.*desc.member); });
      }
      if constexpr (RecordMeta<R>::all_required) {
        std::size_t i = 0;
        for_each_field<R>([&](const auto& desc) {
          if (!seen[i++]) fail(node, "missing field `" + std::string(desc.key) + "`");
        });
      }
    } else if (const auto* array = node.as_array()) {
      if (RecordMeta<R>::all_required && array->size() < n)
        fail(node, "invalid length " + std::to_string(array->size()) + ", expected " + record_text<R>() + " with " +
                       std::to_string(n) + " elements");
      for (std::size_t i = 0; i < std::min(n, array->size()); ++i) {
        Segment seg(*this, "[" + std::to_string(i) + "]");
        visit_field<R>(i, [&](const auto& desc) { read(*array->get(i), result.*desc.member); });
      }
    } else {
      fail_type(node, record_text<R>());
    }
    out = std::move(result);
  }

  const std::string& path() const { return path_; }

 private:
  // Pushes a key (or "[i]") on the key path for the lifetime of the object.
  struct Segment {
    Segment(Reader& r, const std::string& s) : reader(r), saved(r.path_.size()) {
      if (!r.path_.empty() && s.front() != '[') r.path_ += '.';
      r.path_ += s;
    }
    ~Segment() { reader.path_.resize(saved); }
    Reader& reader;
    std::size_t saved;
  };

  // A table's entries in file order (toml++ keeps them sorted by key).
  static std::vector<std::pair<const toml::key*, const toml::node*>> ordered(const toml::table& table) {
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    for (const auto& [key, value] : table) entries.emplace_back(&key, &value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return pos_of(a.first->source().begin) < pos_of(b.first->source().begin);
    });
    return entries;
  }

  const BigNumber* big(const toml::node& node) const {
    if (!node.is_string()) return nullptr;
    const auto it = big_.find(pos_of(node.source().begin));
    return it == big_.end() ? nullptr : &it->second;
  }

  Kind kind(const toml::node& node) const {
    switch (node.type()) {
      case toml::node_type::boolean: return Kind::boolean;
      case toml::node_type::integer: return Kind::integer;
      case toml::node_type::floating_point: return Kind::floating;
      case toml::node_type::table: return Kind::table;
      case toml::node_type::array: return Kind::array;
      case toml::node_type::string:
        if (const auto* b = big(node)) return b->is_unsigned ? Kind::big_unsigned : Kind::floating;
        return Kind::string;
      default: return Kind::date_time;
    }
  }

  // Values under the remote-management section, or under a key naming a token, are not shown.
  bool secret_path() const {
    return path_.starts_with("remote_management") || names_credential(path_);
  }

  // "string \"x\"", "integer `5`", "map" ...: what was found, for type errors.
  std::string found(const toml::node& node) const {
    const bool hide = secret_path();
    switch (kind(node)) {
      case Kind::boolean: return hide ? "boolean" : std::string("boolean `") + (node.as_boolean()->get() ? "true" : "false") + "`";
      case Kind::integer: return hide ? "integer" : "integer `" + std::to_string(node.as_integer()->get()) + "`";
      case Kind::big_unsigned: return hide ? "integer" : "integer `" + std::to_string(big(node)->u) + "`";
      case Kind::floating: {
        if (hide) return "floating point";
        const double d = big(node) ? big(node)->d : node.as_floating_point()->get();
        return "floating point `" + toml_float_value(d) + "`";
      }
      case Kind::string: return hide ? "string" : "string " + quoted_literal(node.as_string()->get());
      case Kind::table: return "map";
      case Kind::array: return "sequence";
      case Kind::date_time: return "date-time";
    }
    return "value";
  }

  [[noreturn]] void fail(const toml::node& node, std::string description) const {
    throw Failure{std::move(description), pos_of(node.source().begin), path_};
  }
  [[noreturn]] void fail_type(const toml::node& node, const std::string& expected) const {
    fail(node, "invalid type: " + found(node) + ", expected " + expected);
  }

  std::uint64_t read_unsigned(const toml::node& node, std::uint64_t max, const char* type) const {
    switch (kind(node)) {
      case Kind::integer: {
        const std::int64_t v = node.as_integer()->get();
        if (v < 0 || static_cast<std::uint64_t>(v) > max)
          fail(node, "invalid value: " + found(node) + ", expected " + type);
        return static_cast<std::uint64_t>(v);
      }
      case Kind::big_unsigned: {
        const std::uint64_t v = big(node)->u;
        if (v > max) fail(node, "invalid value: " + found(node) + ", expected " + type);
        return v;
      }
      default: fail_type(node, type);
    }
  }

  // The float token at a node's position, parsed at the field's own width: toml++ hands over
  // a double only, and narrowing that again could round twice.
  template <typename F>
  std::optional<F> float_from_source(const toml::node& node) const {
    const auto at = lines_.offset(pos_of(node.source().begin));
    if (!at) return std::nullopt;
    std::size_t end = *at;
    while (end < text_.size() && (is_float_char(text_[end]) || (text_[end] >= 'a' && text_[end] <= 'z'))) ++end;
    return parse_toml_float<F>(text_.substr(*at, end - *at));
  }

  template <typename F>
  F read_float(const toml::node& node) const {
    const char* type = std::is_same_v<F, float> ? "f32" : "f64";
    switch (kind(node)) {
      case Kind::integer: return static_cast<F>(node.as_integer()->get());
      case Kind::big_unsigned: return static_cast<F>(big(node)->u);
      case Kind::floating: {
        if (const auto* b = big(node)) {
          if (auto v = parse_toml_float<F>(b->token)) return *v;
          return narrow<F>(b->d);
        }
        if (auto v = float_from_source<F>(node)) return *v;
        return narrow<F>(node.as_floating_point()->get());
      }
      default: fail_type(node, type);
    }
  }

  template <typename F>
  static F narrow(double d) {
    if constexpr (std::is_same_v<F, double>) {
      return d;
    } else {
      return narrow_to_float(d);
    }
  }

  template <ConfigEnum E>
  E read_enum(const toml::node& node) const {
    if (kind(node) == Kind::string) {
      const std::string& name = node.as_string()->get();
      if (auto v = enum_from_name<E>(name)) return *v;
      fail(node, unknown_variant_message<E>(name));
    }
    if (const auto* table = node.as_table()) {
      if (table->size() != 1) fail(node, "invalid value: map, expected map with a single key");
      const auto first = table->begin();  // the entry proxy lives in the iterator
      const toml::key& key = first->first;
      const toml::node& value = first->second;
      const auto v = enum_from_name<E>(key.str());
      if (!v) fail(node, unknown_variant_message<E>(key.str()));
      const bool empty = (value.is_table() && value.as_table()->empty()) || (value.is_array() && value.as_array()->empty());
      if (!empty) fail(value, "invalid type: " + found(value) + ", expected unit");
      return *v;
    }
    fail_type(node, "string or map");
  }

  const BigNumbers& big_;
  std::string_view text_;
  Lines lines_;
  std::string path_;
};

// Lines of the parsed document that hold the credential, from the tree itself.
std::optional<std::pair<std::uint32_t, std::uint32_t>> token_lines(const toml::table& root) {
  const toml::node* section = root.get("remote_management");
  if (!section) return std::nullopt;
  const toml::node* token = nullptr;
  if (const auto* t = section->as_table()) token = t->get("board_token");
  else if (const auto* a = section->as_array()) token = a->get(4);
  if (!token) return std::nullopt;
  return std::make_pair(token->source().begin.line, std::max(token->source().end.line, token->source().begin.line));
}


// ----- UTF-8 ------------------------------------------------------------------------------------

}  // namespace

std::optional<std::string> utf8_error(std::string_view bytes) {
  std::uint32_t line = 1, column = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Char c = decode_utf8_char(bytes, i);
    if (!c.valid) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
      return "the configuration text is not valid UTF-8: invalid byte " + std::string(hex) + " at line " +
             std::to_string(line) + ", column " + std::to_string(column) + " (byte " + std::to_string(i) + ")";
    }
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += c.size;
  }
  return std::nullopt;
}

Result<AppConfig> read_toml_config(std::string_view text) {
  if (auto bad = utf8_error(text)) return make_error(*bad);

  BigNumbers big;
  auto parsed = parse_toml(text, [&big](std::string_view token, Pos at) { return note_big_number(token, at, big); });
  if (const auto* failure = std::get_if<TomlParseFailure>(&parsed)) {
    if (failure->at.line == 0) return make_error("the configuration text could not be read: " + failure->description);
    const Lines lines(text);  // stand-ins keep every position: quote what the owner wrote
    const bool secret = may_show_credential(text, lines, failure->at.line);
    const std::string desc = secret ? redact_quoted(failure->description) : failure->description;
    return make_error(format_error(desc, failure->at, "", lines.line(failure->at.line), secret));
  }
  const toml::table& root = std::get<toml::table>(parsed);

  Reader reader(big, text);
  AppConfig config;
  try {
    reader.read_record(root, config);
  } catch (const Failure& f) {
    const Lines lines(text);
    const auto token = token_lines(root);
    const bool secret = (token && f.pos.line >= token->first && f.pos.line <= token->second) ||
                        f.path.starts_with("remote_management") || names_credential(f.path) ||
                        may_show_credential(text, lines, f.pos.line);
    return make_error(format_error(f.description, f.pos, f.path, lines.line(f.pos.line), secret));
  }
  return config;
}

Result<AppConfig> AppConfig::from_toml_str(std::string_view text) { return read_toml_config(text); }

Result<AppConfig> AppConfig::from_toml_bytes(std::string_view bytes) { return read_toml_config(bytes); }

}  // namespace kavlon::config
