// The SDK engine's objects as the signalling adaptor's targets: lookups go to the engine's maps
// (each under its own mutex, only for the lookup) and each object found is wrapped so that the
// adaptor's deliveries reach the object's entries while the wrapper holds the object alive.
#pragma once

#include "signal/IKelvoSignalObjects.h"

namespace kelvo {

class KelvoEngineImpl;

class KelvoEngineSignalObjects final : public IKelvoSignalObjects {
 public:
  explicit KelvoEngineSignalObjects(KelvoEngineImpl* owner) : owner_(owner) {}

  std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t type, const std::string& identity) override;
  int32_t findTypeByChannel(const std::string& channelId, std::string& identity) override;

 private:
  KelvoEngineImpl* const owner_;
};

}  // namespace kelvo
