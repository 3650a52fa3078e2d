// Reads the bytes that the raw text of a JSON string stands for, one at a time or in runs, without
// decoding the whole string first. A join response carries its snapshot's messages as one JSON
// string of tens of megabytes holding a JSON text; reading that text straight from the escaped
// bytes spares a decoded copy of it.
//
// The raw text must have passed checkJsonString (SignalLongStrings.h): escapes are then well formed
// and no byte stands for a quote or a control character without an escape.
#pragma once

#include "signal/SignalLongStrings.h"

#include <cstddef>
#include <string_view>

namespace kelvo {

class EscapedJsonReader {
 public:
  static constexpr int kEnd = -1;

  explicit EscapedJsonReader(std::string_view raw) : raw_(raw) {}

  // The next byte (0-255) without taking it, or kEnd.
  int peek();
  // The next byte, taken, or kEnd.
  int next();
  // The raw bytes from here up to the next escape: they stand for themselves.
  std::string_view plainRun() const;
  // Takes n bytes of the plain run.
  void skipPlain(size_t n) { pos_ += n; }

  // Where the next byte starts in the raw text. Only meaningful between characters: a character an
  // escape decodes to several bytes of is never split by a caller that looks for JSON syntax.
  size_t position() const { return pendingAt_ < pendingSize_ ? pendingFrom_ : pos_; }
  // Reads on from a position given by position().
  void seek(size_t at);

 private:
  // Decodes the escape at pos_ into pending_; false when it is not one.
  bool decodePending();

  std::string_view raw_;
  size_t pos_ = 0;
  char pending_[kMaxEscapeBytes] = {};
  size_t pendingAt_ = 0;
  size_t pendingSize_ = 0;
  size_t pendingFrom_ = 0;
};

}  // namespace kelvo
