// How the signalling adaptor finds the object a result or push is for. The SDK engine answers
// from its object maps (KelvoEngineSignalObjects); tests answer with recording objects.
#pragma once

#include "signal/IKelvoSignalTarget.h"

#include <memory>
#include <string>

namespace kelvo {

class IKelvoSignalObjects {
 public:
  virtual ~IKelvoSignalObjects() = default;

  // The object of a tag: type kSignalTagWhiteboard or kSignalTagAnnotation and its id; null for
  // any other type or an unknown id. The pointer keeps the object alive for the delivery.
  virtual std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t type, const std::string& identity) = 0;

  // The object on a channel, annotations first: its type with its id in identity, or -1.
  virtual int32_t findTypeByChannel(const std::string& channelId, std::string& identity) = 0;
};

}  // namespace kelvo
