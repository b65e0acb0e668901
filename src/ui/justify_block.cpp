/*
 * Turns source text into justified lines in one pass: the text is cut at line feeds, words gather
 * until a blank line or the end, and the gathered paragraph is then broken and padded. Widths come
 * from the caller's measure function, and padding is done in whole spaces. JustifyCache wraps this
 * and repeats the work when the hash of the text, the width or the size no longer matches its key.
 */
#include "ui/justify_block.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "ui/text_hash.h"

namespace kavlon::ui {

namespace {

// Splits a trimmed line at runs of Unicode white space (tabs and no-break spaces included);
// the words stay slices of the source.
void split_words(std::string_view line, std::vector<std::string_view>& words) {
  // npos means that no word is open.
  std::size_t word_start = std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size()) {
    const Utf8Char c = decode_utf8_char(line, i);
    const std::size_t n = c.size;
    // Malformed bytes do not count as white space, so they stay inside their word.
    const bool space = c.valid && is_white_space(c.code_point);
    if (space) {
      if (word_start != std::string_view::npos) words.push_back(line.substr(word_start, i - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = i;
    }
    i += n;
  }
  if (word_start != std::string_view::npos) words.push_back(line.substr(word_start));
}

// Holds slices of the source and a reference to the measure function, so both must outlive it.
// Lines and paragraph ends are fed in source order, and finish() comes last.
class Justifier {
 public:
  // The space width is held to at least 1 because the padding divides by it.
  Justifier(float available_width, const gui::MeasureFn& measure)
      : measure_(measure), width_(std::max(available_width - 6.0f, 40.0f)), space_(std::max(measure(" "), 1.0f)) {}

  // Words of successive lines join the same paragraph, so the source's own line breaks do not
  // survive.
  void add_line(std::string_view line) { split_words(line, pending_); }

  // Leaves one blank line after text, however many blank source lines follow one another.
  void close_paragraph() {
    flush();
    if (out_.empty()) {
      out_.assign(1, '\n');
    } else if (out_.size() >= 2 && out_[out_.size() - 1] == '\n' && out_[out_.size() - 2] == '\n') {
      // already ends with a blank line
    } else if (out_.back() == '\n') {
      out_ += '\n';
    } else {
      out_.append(2, '\n');
    }
  }

  // Flushes the last paragraph, which may have no blank line after it, then cuts line feeds at
  // both ends. Input without words gives an empty text.
  std::string finish() {
    flush();
    const std::size_t first = out_.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    const std::size_t last = out_.find_last_not_of('\n');
    return out_.substr(first, last - first + 1);
  }

  void reserve(std::size_t n) { out_.reserve(n); }

 private:
  void flush() {
    if (pending_.empty()) return;
    // Greedy breaking: a word that does not fit opens the next line; words are never split.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, last) word indices
    std::size_t start = 0;
    float line_w = measure_(pending_[0]);
    for (std::size_t i = 1; i < pending_.size(); ++i) {
      const float w = measure_(pending_[i]);
      // With a width of 94, spaces of 4 and three words of 40, the second word fits (84) and the
      // third does not (128), so it opens a new line.
      if (line_w + space_ + w > width_) {
        lines.emplace_back(start, i);
        start = i;
        line_w = w;
      } else {
        line_w += space_ + w;
      }
    }
    lines.emplace_back(start, pending_.size());

    for (std::size_t li = 0; li < lines.size(); ++li) {
      if (li > 0) out_ += '\n';
      const auto [a, b] = lines[li];
      const std::size_t gaps = b - a - 1;
      const bool last = li + 1 == lines.size();
      if (last || gaps == 0) {
        for (std::size_t i = a; i < b; ++i) {
          if (i > a) out_ += ' ';
          out_.append(pending_[i]);
        }
        continue;
      }
      float words_w = 0;
      for (std::size_t i = a; i < b; ++i) words_w += measure_(pending_[i]);
      const float g = static_cast<float>(gaps);
      // Whole spaces that still fit once each gap has its single one. Two words of 40 in a width
      // of 94 with spaces of 4 leave 10, so two more fit and the gap gets three.
      const auto room = static_cast<std::size_t>(std::floor(std::max(width_ - (words_w + g * space_), 0.0f) / space_));
      const std::size_t extra = std::min(room, 8 * gaps);
      for (std::size_t i = a; i < b; ++i) {
        if (i > a) {
          const std::size_t gap_index = i - a - 1;
          // What does not divide evenly goes to the leftmost gaps: 5 extra spaces over 3 gaps give
          // 3, 3 and 2 spaces.
          const std::size_t n = 1 + extra / gaps + (gap_index < extra % gaps ? 1 : 0);
          out_.append(n, ' ');
        }
        out_.append(pending_[i]);
      }
    }
    pending_.clear();
  }

  const gui::MeasureFn& measure_;
  float width_;
  float space_;
  std::vector<std::string_view> pending_;
  std::string out_;
};

}  // namespace

std::string compute_justified_block(std::string_view source, float available_width, const gui::MeasureFn& measure) {
  Justifier j(available_width, measure);
  j.reserve(source.size() + 64);
  std::size_t pos = 0;
  // The bound is inclusive so that the piece after a final line feed, or an empty source, is still
  // handled as a line. The last piece sets pos past the end, which stops the loop.
  while (pos <= source.size()) {
    std::size_t nl = source.find('\n', pos);
    if (nl == std::string_view::npos) nl = source.size();
    const std::string_view line = trim_white_space(source.substr(pos, nl - pos));
    if (line.empty()) {
      j.close_paragraph();
    } else {
      j.add_line(line);
    }
    pos = nl + 1;
  }
  return j.finish();
}

std::string justify_ltr_block(const gui::Ui& ui, std::string_view source, float size) {
  return compute_justified_block(source, ui.rect().width(), ui.measurer({gui::kProportional, size, {}}));
}

std::uint64_t justify_text_hash(std::string_view source) { return compute_text_hash(source); }

std::int32_t justify_tenths(float value) { return static_cast<std::int32_t>(std::lround(static_cast<double>(value) * 10.0)); }

// The key is in tenths, so widths of 300.01 and 300.04 share one entry and keep the same line
// breaks. The measure function is not part of the key, so one cache must stay with one font
// family.
bool JustifyCache::update(std::string_view source, float available_width, float size, const gui::MeasureFn& measure) {
  const std::uint64_t h = justify_text_hash(source);
  const std::int32_t wt = justify_tenths(available_width);
  const std::int32_t st = justify_tenths(size);
  if (h == key_hash && wt == width_tenths && st == size_tenths) return false;
  key_hash = h;
  width_tenths = wt;
  size_tenths = st;
  text = compute_justified_block(source, available_width, measure);
  return true;
}

bool JustifyCache::update(const gui::Ui& ui, std::string_view source, float size) {
  return update(source, ui.rect().width(), size, ui.measurer({gui::kProportional, size, {}}));
}

}  // namespace kavlon::ui
