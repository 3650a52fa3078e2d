// Makes the sink call a Delivery describes.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "Delivery.h"

namespace kelvo::fakeserver {

void callSink(IKelvoSignalChannelSink& sink, const Delivery& delivery);

}  // namespace kelvo::fakeserver
