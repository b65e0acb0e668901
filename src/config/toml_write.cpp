/*
 * Turns a configuration into TOML text in two passes. Writer first walks the fields depth first
 * and files each key line under the table it belongs to; text() then prints the tables in the
 * order they were opened. The split is needed because TOML gives a key to the last header above
 * it, while a record may declare a plain field after a nested one. Strings go through
 * toml_string_value, which scans the text once and picks a quoting form from what the scan found.
 */
#include "config/toml_write.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "config/fields.h"

namespace kavlon::config {
namespace {

// Below 0x20 except tab and line feed, or DEL.
bool is_control(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// The triple flags mean three or more quotes in a row, the run that would close a multi-line
// string early. Shorter runs set only the plain flags.
struct StringScan {
  bool control = false, backslash = false, dquote = false, squote = false, newline = false;
  bool triple_dquote = false, triple_squote = false;
};

StringScan scan(std::string_view s) {
  StringScan r;
  int dq_run = 0, sq_run = 0;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_control(c)) r.control = true;
    if (c == '\\') r.backslash = true;
    if (c == '\n') r.newline = true;
    if (c == '"') {
      r.dquote = true;
      if (++dq_run >= 3) r.triple_dquote = true;
    } else {
      dq_run = 0;
    }
    if (c == '\'') {
      r.squote = true;
      if (++sq_run >= 3) r.triple_squote = true;
    } else {
      sq_run = 0;
    }
  }
  return r;
}

// Escapes for both basic forms; the caller decides about quotes and line feeds.
void append_escaped_char(std::string& out, unsigned char c) {
  // scan does not count a tab as a control character, so a tab alone forces no escaped form, but
  // any basic form still writes it as \t.
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  if (is_control(c)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
    out += buf;
    return;
  }
  out += static_cast<char>(c);
}

std::string basic_one_line(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else append_escaped_char(out, c);
  }
  return out + "\"";
}

std::string basic_multi_line(std::string_view s, bool has_newline) {
  std::string out = "\"\"\"";
  // TOML drops a line feed that directly follows the opening delimiter, so this one is not part of
  // the value, and a text that itself begins with a line feed keeps its own.
  if (has_newline) out += '\n';
  int run = 0;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') {
      // Each third quote in a row is escaped, so three bare ones never meet. Five quotes become
      // two bare, one escaped, two bare. Up to two bare quotes may stand right before the closing
      // delimiter, which TOML 1.0 allows.
      if (run == 2) {
        out += "\\\"";
        run = 0;
      } else {
        out += '"';
        ++run;
      }
      continue;
    }
    run = 0;
    if (c == '\n') out += '\n';
    else append_escaped_char(out, c);
  }
  return out + "\"\"\"";
}

// A template so that each width gets its own shortest digits: 0.1f gives "0.1", while the same
// value widened to double would give "0.10000000149011612".
template <typename F>
std::string float_text(F value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Fixed notation spells out all the zeros: the smallest doubles need well over 300 characters,
  // which 512 holds, so the result code is not tested.
  char buf[512];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string out(buf, res.ptr);
  // 3.0 comes out of to_chars as "3", which TOML would read as an integer.
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string scalar_text(bool v) { return v ? "true" : "false"; }
std::string scalar_text(std::uint8_t v) { return std::to_string(static_cast<unsigned>(v)); }
std::string scalar_text(std::uint32_t v) { return std::to_string(v); }
std::string scalar_text(std::uint64_t v) { return std::to_string(v); }
std::string scalar_text(std::int64_t v) { return std::to_string(v); }
std::string scalar_text(float v) { return float_text(v); }
std::string scalar_text(double v) { return float_text(v); }
std::string scalar_text(const std::string& v) { return toml_string_value(v); }
template <ConfigEnum E>
std::string scalar_text(E v) {
  return toml_string_value(enum_name(v));
}

struct Table {
  std::string path;
  bool array_entry = false;
  std::vector<std::string> lines;
  bool has_children = false;
};

class Writer {
 public:
  explicit Writer(TomlLayout layout) : layout_(layout) {}

  template <ConfigRecord R>
  void record(const R& value, const std::string& path, bool array_entry) {
    // Kept as an index, not a reference: nested records push to tables_ while this one is still
    // being filled, and the vector may move its elements.
    const std::size_t self = tables_.size();
    tables_.push_back(Table{path, array_entry, {}, false});
    for_each_field<R>([&](const auto& desc) { this->field(self, path, desc.key, value.*desc.member); });
  }

  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      const Table& t = tables_[i];
      if (i > 0) {
        // A table holding nothing but sub-tables needs no header, since [a.b] already implies a.
        // An empty table without children keeps its header or it would vanish, and so does an
        // array entry, because each [[...]] adds one element.
        if (t.lines.empty() && t.has_children && !t.array_entry) continue;
        out += '\n';
        out += t.array_entry ? "[[" + t.path + "]]\n" : "[" + t.path + "]\n";
      }
      for (const auto& line : t.lines) {
        out += line;
        out += '\n';
      }
    }
    return out;
  }

 private:
  static std::string join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }

  void line(std::size_t table, std::string_view key, const std::string& value) {
    tables_[table].lines.push_back(std::string(key) + " = " + value);
  }

  template <typename T>
  void field(std::size_t table, const std::string& path, std::string_view key, const T& value) {
    if constexpr (ConfigRecord<T>) {
      tables_[table].has_children = true;
      record(value, join(path, key), false);
    } else if constexpr (is_vector<T>::value) {
      using E = typename is_vector<T>::element;
      if constexpr (ConfigRecord<E>) {
        // With no elements there would be no [[...]] header to show the array, so the empty list
        // is written as a plain key.
        if (value.empty()) {
          line(table, key, "[]");
        } else {
          tables_[table].has_children = true;
          for (const auto& element : value) record(element, join(path, key), true);
        }
      } else {
        line(table, key, array_text(value));
      }
    } else if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<SharedText>>) {
      // TOML has no null, so an unset optional leaves no line at all.
      if (value) line(table, key, toml_string_value(*value));
    } else {
      line(table, key, scalar_text(value));
    }
  }

  template <typename E>
  std::string array_text(const std::vector<E>& values) const {
    if (values.empty()) return "[]";
    if (values.size() == 1) return "[" + scalar_text(values[0]) + "]";
    std::string out = "[";
    if (layout_ == TomlLayout::compact) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += scalar_text(values[i]);
      }
      return out + "]";
    }
    out += '\n';
    for (const auto& v : values) out += "    " + scalar_text(v) + ",\n";
    return out + "]";
  }

  TomlLayout layout_;
  std::vector<Table> tables_;
};

}  // namespace

std::string toml_string_value(std::string_view s) {
  const StringScan f = scan(s);
  if (!f.control && !f.backslash && !f.dquote && !f.newline) return basic_one_line(s);
  if (!f.control && !f.squote && !f.newline) return "'" + std::string(s) + "'";
  if (!f.control && !f.backslash && !f.triple_dquote) return basic_multi_line(s, f.newline);
  if (!f.control && !f.triple_squote) return std::string("'''") + (f.newline ? "\n" : "") + std::string(s) + "'''";
  // Reached when the text holds a control character, or three single quotes in a row together with
  // a backslash or three double quotes; only escapes can carry these.
  return f.newline ? basic_multi_line(s, true) : basic_one_line(s);
}

std::string toml_float_value(double value) { return float_text(value); }
std::string toml_float_value(float value) { return float_text(value); }

Result<std::string> write_toml(const AppConfig& config, TomlLayout layout) {
  Writer w(layout);
  w.record(config, "", false);
  return w.text();
}

Result<std::string> AppConfig::to_toml_pretty() const { return write_toml(*this, TomlLayout::pretty); }
Result<std::string> AppConfig::to_toml() const { return write_toml(*this, TomlLayout::compact); }

}  // namespace kavlon::config
