#pragma once
// An immutable text held by reference: copies share one buffer, so a configuration carrying
// imported pictures (data URIs of up to 11 MB each) is copied, compared and handed to a job in
// constant time whatever their size. Two values are equal when their texts are; values that
// share a buffer are known equal without reading it.
//
// A new text is a new value (assignment, or SharedText(std::move(s)), which takes the string's
// buffer without copying it); nothing can change the text a value holds. A value moved from is
// empty, as a moved-from std::string is in practice. Any thread may read a value; a value
// itself is not to be written from two threads at once (as std::string).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kavlon {

class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}  // NOLINT: implicit
  SharedText(const char* text) : SharedText(std::string(text)) {}                                 // NOLINT: implicit
  SharedText(const SharedText&) = default;
  SharedText& operator=(const SharedText&) = default;
  // The buffer moves over; the value moved from holds none, which reads as "".
  SharedText(SharedText&&) noexcept = default;
  SharedText& operator=(SharedText&&) noexcept = default;

  const std::string& str() const { return text_ ? *text_ : empty_string(); }
  operator const std::string&() const { return str(); }  // NOLINT: reads as the text it holds
  operator std::string_view() const { return str(); }   // NOLINT
  const char* data() const { return str().data(); }
  std::size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  // True when both hold the very same buffer (a copy of one another).
  bool shares_with(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.text_ == b.text_ || a.str() == b.str(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }

 private:
  static const std::string& empty_string() noexcept {
    static const std::string empty;
    return empty;
  }
  // Null for the empty text: a default or moved-from value allocates nothing.
  std::shared_ptr<const std::string> text_;
};

}  // namespace kavlon
