// The demo's output pictures: presented frames written as PNG files.
#pragma once

#include <string>

#include "HostPicture.h"

bool writePng(const std::string& path, const kelvo::host::Picture& picture);
