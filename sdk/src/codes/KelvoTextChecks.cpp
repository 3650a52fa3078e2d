/*
 * Walks the text one sequence at a time with utf8SequenceLength and fails at the first malformed
 * sequence; a null text passes.
 */
#include "codes/KelvoTextChecks.h"

namespace kelvo {

bool isUtf8Text(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    // Zero also covers a sequence cut short at the end, because missing bytes read as 0.
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

bool isUtf8Text(const char* text) { return text == nullptr || isUtf8Text(std::string_view(text)); }

bool allUtf8Texts(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    if (!isUtf8Text(text)) {
      return false;
    }
  }
  return true;
}

}  // namespace kelvo
