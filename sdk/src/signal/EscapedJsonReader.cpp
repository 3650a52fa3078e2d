/*
 * Walks the raw text of a JSON string and yields the bytes it stands for. Plain bytes are read in
 * place. Each escape is decoded when reached into a small pending buffer, which next() drains
 * before it moves on in the raw text. So peek() may move pos_ past an escape, and position()
 * reports where that escape began until its bytes are taken.
 */
#include "signal/EscapedJsonReader.h"

#include <cstring>

namespace kelvo {

int EscapedJsonReader::peek() {
  if (pendingAt_ < pendingSize_) {
    return static_cast<unsigned char>(pending_[pendingAt_]);
  }
  if (pos_ >= raw_.size()) {
    return kEnd;
  }
  if (raw_[pos_] != '\\') {
    return static_cast<unsigned char>(raw_[pos_]);
  }
  return decodePending() ? static_cast<unsigned char>(pending_[pendingAt_]) : kEnd;
}

int EscapedJsonReader::next() {
  const int c = peek();
  if (c == kEnd) {
    return kEnd;
  }
  if (pendingAt_ < pendingSize_) {
    ++pendingAt_;
  } else {
    ++pos_;
  }
  return c;
}

std::string_view EscapedJsonReader::plainRun() const {
  // Decoded bytes still pending come before any raw byte, so no run is given until they are taken.
  if (pendingAt_ < pendingSize_ || pos_ >= raw_.size()) {
    return {};
  }
  const char* from = raw_.data() + pos_;
  const void* escape = std::memchr(from, '\\', raw_.size() - pos_);
  const size_t size = escape == nullptr ? raw_.size() - pos_ : static_cast<size_t>(static_cast<const char*>(escape) - from);
  return {from, size};
}

void EscapedJsonReader::seek(size_t at) {
  pos_ = at < raw_.size() ? at : raw_.size();
  pendingAt_ = 0;
  pendingSize_ = 0;
}

bool EscapedJsonReader::decodePending() {
  pendingFrom_ = pos_;
  pendingAt_ = 0;
  // A quote or backslash escape (most escapes in a text of JSON texts) stands for its second byte.
  if (pos_ + 1 < raw_.size() && (raw_[pos_ + 1] == '"' || raw_[pos_ + 1] == '\\')) {
    pending_[0] = raw_[pos_ + 1];
    pendingSize_ = 1;
    pos_ += 2;
    return true;
  }
  size_t after = pos_;
  const size_t size = decodeJsonEscape(raw_, after, pending_);
  if (size == 0) {
    return false;
  }
  pos_ = after;
  pendingAt_ = 0;
  pendingSize_ = size;
  return true;
}

}  // namespace kelvo
