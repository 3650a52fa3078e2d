// How the sink hears of a document saved page by page: one progress report per page and, after
// the last page, the completion with the save's result.
#pragma once

#include <cstdint>
#include <string>

#include "engine/IOrvaneWbEngineSink.h"

void reportWhiteboardFileSave(IOrvaneWbEngineSink& sink, const std::string& fileId, const std::string& path,
                              uint32_t page, uint32_t total, bool thumbnail, int result);
