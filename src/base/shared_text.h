#pragma once
// An immutable text held by reference: copies share one buffer, so a configuration carrying
// imported pictures (data URIs of up to 11 MB each) is copied, compared and handed to a job in
// constant time whatever their size. Two values are equal when their texts are; values that
// share a buffer are known equal without reading it.
//
// A new text is a new value (assignment, or SharedText(std::move(s)), which takes the string's
// buffer without copying it); nothing can change the text a value holds. Any thread may read a
// value; a value itself is not to be written from two threads at once (as std::string).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kavlon {

class SharedText {
 public:
  SharedText() : text_(empty_text()) {}
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}  // NOLINT: implicit
  SharedText(const char* text) : SharedText(std::string(text)) {}                                 // NOLINT: implicit

  const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }  // NOLINT: reads as the text it holds
  operator std::string_view() const { return *text_; }   // NOLINT
  const char* data() const { return text_->data(); }
  std::size_t size() const { return text_->size(); }
  bool empty() const { return text_->empty(); }
  // True when both hold the very same buffer (a copy of one another).
  bool shares_with(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.text_ == b.text_ || *a.text_ == *b.text_;
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return *a.text_ == b; }
  friend bool operator==(const SharedText& a, const char* b) { return *a.text_ == b; }

 private:
  static const std::shared_ptr<const std::string>& empty_text() {
    static const auto empty = std::make_shared<const std::string>();
    return empty;
  }
  std::shared_ptr<const std::string> text_;
};

}  // namespace kavlon
