#include "signal/KelvoSignalHandler.h"

#include "common/KelvoLog.h"
#include "gray/KelvoGrayConfig.h"

namespace kelvo {

KelvoSignalHandler::KelvoSignalHandler(KelvoEngineImpl* owner)
    : owner_(owner),
      useNewApi_(KelvoGrayConfig::instance().getBoolValue(kGraySignalNewApi, false)),
      isTavrix_(KelvoGrayConfig::instance().getBoolValue(kGrayTavrix, false)) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSignalHandler ctor, owner: " << static_cast<const void*>(owner_)
                          << ", useNewApi: " << useNewApi_ << ", isTavrix: " << isTavrix_;
}

IKelvoSignalChannel* KelvoSignalHandler::setSignalChannel(IKelvoSignalChannel* channel) {
  std::lock_guard<std::mutex> lock(channelMutex_);
  IKelvoSignalChannel* previous = channel_;
  channel_ = channel;
  return previous;
}

IKelvoSignalChannel* KelvoSignalHandler::channel() {
  std::lock_guard<std::mutex> lock(channelMutex_);
  return channel_;
}

}  // namespace kelvo
