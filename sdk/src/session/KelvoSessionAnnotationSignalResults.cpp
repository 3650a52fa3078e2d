// Signalling results of the annotation that reach its host.
#include "session/KelvoSessionAnnotation.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo {

int KelvoSessionAnnotation::onUserInfoUpdate(std::vector<KelvoUserInfo> items) {
  // The user id texts belong to the caller: the task keeps its own copies and points the list at
  // them, so they stay valid until the host has been called. The data pointer is the host's own.
  struct Copied {
    std::vector<std::string> userIds;
    std::vector<KelvoUserInfo> items;
  };
  auto copied = std::make_shared<Copied>();
  copied->userIds.reserve(items.size());
  for (const KelvoUserInfo& item : items) {
    copied->userIds.emplace_back(item.userId != nullptr ? item.userId : "");
  }
  for (size_t i = 0; i < items.size(); ++i) {
    copied->items.push_back({copied->userIds[i].c_str(), items[i].data});
  }
  delivery_.deliver([copied](IKelvoAnnotationCallback& host) {
    host.onUserInfoUpdate(copied->items.data(), copied->items.size());
  });
  return kKelvoOk;
}

}  // namespace kelvo
