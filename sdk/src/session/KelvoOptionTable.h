// The options a session kind offers through setOption: each id has a name (for the warning
// line), the size of its value and the engine option it sets. The whiteboard's auto-select
// option has no engine option: it goes to the input controller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo {

inline constexpr int32_t kOptionToInputController = -1;

struct KelvoOptionSpec {
  uint32_t id;
  const char* name;
  uint32_t size;          // 1 bool, 4 int32 or float, 20 palm-eraser configuration
  int32_t engineOption;   // the engine's option number, or kOptionToInputController
};

struct KelvoOptionTable {
  const char* owner;  // "KelvoSessionWhiteboard" or "KelvoSessionAnnotation"
  const KelvoOptionSpec* specs;
  size_t count;

  // The entry of id, or null when the kind does not offer it.
  const KelvoOptionSpec* find(uint32_t id) const;
};

// The two kinds' tables (KelvoOptionTables.cpp).
const KelvoOptionTable& whiteboardOptionTable();
const KelvoOptionTable& annotationOptionTable();

// The annotation's scale-base option, whose value the session also keeps.
inline constexpr uint32_t kAnnotationScaleBaseMode = 8;

}  // namespace kelvo
