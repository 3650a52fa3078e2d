// Log statement of the resource cache and its image objects: the engine's pattern (tag "Orvane",
// the object's address) under the cache's own source name.
#pragma once

#include "foundation/LogMessage.h"

#define ORV_CACHE_LOG(sev)                                                                           \
  !LogMessage::Loggable(sev) ? (void)0                                                               \
                             : LogMessageVoidify() &                                                 \
                                   LogMessage("src/OrvaneCacheManager", __LINE__, sev, "Orvane").stream() \
                                       << "[Orvane] [" << static_cast<const void*>(this) << "] "
