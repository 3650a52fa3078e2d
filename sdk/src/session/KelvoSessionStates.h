// The signalling states of a session and its kinds.
#pragma once

#include <cstdint>

namespace kelvo {

inline constexpr int32_t kSessionIdle = 0;
inline constexpr int32_t kSessionJoining = 1;
inline constexpr int32_t kSessionJoined = 2;
inline constexpr int32_t kSessionStopped = 3;

inline constexpr int32_t kWhiteboardSessionType = 0;
inline constexpr int32_t kAnnotationSessionType = 1;

}  // namespace kelvo
