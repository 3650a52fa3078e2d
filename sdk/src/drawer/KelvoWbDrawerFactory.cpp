// The drawer's entry points: a drawer for a whiteboard object of this library, linked weakly to
// its session's engine. A null or foreign whiteboard gives no drawer.
#include "common/KelvoApiGuard.h"
#include "drawer/KelvoWbDrawerImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

extern "C" {

KelvoWbDrawerHandle* createKelvoWbDrawer(kelvo::IKelvoWhiteboard* whiteboard) {
  return kelvo::guardApi("createKelvoWbDrawer", static_cast<KelvoWbDrawerHandle*>(nullptr),
                         [&]() -> KelvoWbDrawerHandle* {
                           auto* own = dynamic_cast<kelvo::KelvoWhiteboardImpl*>(whiteboard);
                           if (own == nullptr || own->session() == nullptr) {
                             return nullptr;
                           }
                           return new kelvo::KelvoWbDrawerImpl(own->session()->engineLink());
                         });
}

void destroyKelvoWbDrawer(KelvoWbDrawerHandle** drawer) {
  if (drawer == nullptr) {
    return;
  }
  delete *drawer;
  *drawer = nullptr;
}

}  // extern "C"
