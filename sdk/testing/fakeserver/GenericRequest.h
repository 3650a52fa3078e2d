// A generic request(path, body, tag) read into a ServerRequest.
#pragma once

#include <optional>

#include "ServerRequest.h"

namespace kelvo::fakeserver {

// Nothing for an unknown path, a path with no generic form, or a body that is not a one-element
// JSON array holding an object. The channel and pid come from the body's "request" object, the
// channel from the tag when "request" has none.
std::optional<ServerRequest> parseGenericRequest(const char* path, const char* body, const char* tag);

}  // namespace kelvo::fakeserver
