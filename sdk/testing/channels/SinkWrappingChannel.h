// A host channel in front of an endpoint that puts a watching sink (a ForwardingSignalSink made
// from the SDK engine's sink) between the endpoint and the sink the engine registers.
#pragma once

#include "ForwardingSignalChannel.h"

#include <memory>

namespace kelvo::testing {

template <class Sink>
class SinkWrappingChannel final : public ForwardingSignalChannel {
 public:
  explicit SinkWrappingChannel(IKelvoSignalChannel* inner) : ForwardingSignalChannel(inner) {}

  // The watching sink in front of the engine's (null before the engine registered one).
  const Sink* watch() const { return sink_.get(); }

  void setSink(IKelvoSignalChannelSink* sink) override {
    if (sink == nullptr) {
      inner().setSink(nullptr);  // withdrawn before the wrapper goes
      sink_.reset();
      return;
    }
    sink_ = std::make_unique<Sink>(sink);
    inner().setSink(sink_.get());
  }

 private:
  std::unique_ptr<Sink> sink_;
};

}  // namespace kelvo::testing
