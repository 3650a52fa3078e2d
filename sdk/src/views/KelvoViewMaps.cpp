/*
 * Implements the exported C view functions on one process-wide KelvoViewMaps. Each entry point
 * runs its method through guardApi or guardApiVoid under the function's name, with a null fallback
 * where a result is returned. Both create paths pass through addView, so createKelvoView and
 * createKelvoView2 share the one render-host view kept per container. Both destroy paths release
 * that view through removeView.
 */
#include "views/KelvoViewMaps.h"

#include "common/KelvoApiGuard.h"
#include "common/KelvoLog.h"
#include "views/OrvaneNodeViewHost.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

namespace kelvo {

// A function-local static, built on first use; the constructor is private, so this is the only
// instance.
KelvoViewMaps& KelvoViewMaps::instance() {
  static KelvoViewMaps maps;
  return maps;
}

OrvaneWhiteboardView* KelvoViewMaps::addView(void* container, bool flag, bool opaque) {
  auto found = views_.find(container);
  if (found != views_.end()) {
    return found->second;
  }
  // A null result is stored too, and later calls for that container return it without calling the
  // host again.
  OrvaneWhiteboardView* view = createOrvaneWhiteboardView(container, flag, opaque);
  views_[container] = view;
  KELVO_LOG(LS_INFO) << "addOrvaneWhiteboardView success " << container << ", view:" << static_cast<void*>(view)
                     << ", opaque:" << (opaque ? "1" : "0");
  return view;
}

void KelvoViewMaps::removeView(void* container) {
  auto found = views_.find(container);
  if (found == views_.end()) {
    return;
  }
  // The host call takes the stored pointer by reference and sets it to null before the entry is
  // erased.
  destroyOrvaneWhiteboardView(found->second);
  views_.erase(found);
  KELVO_LOG(LS_INFO) << "removeOrvaneWhiteboardView success " << container;
}

KelvoView* KelvoViewMaps::createView(void* container, bool flag, bool opaque) {
  if (container == nullptr) {
    return nullptr;  // nothing is stored for a null container
  }
  // No record is made when the view fails, though the null entry stays in the view map.
  if (addView(container, flag, opaque) == nullptr) {
    return nullptr;
  }
  // The render host's record starts with the container and a reserved null pointer.
  KelvoView* record = new KelvoView{container, nullptr};
  ownRecords_.insert(record);
  return record;
}

void KelvoViewMaps::destroyView(KelvoView** view) {
  if (view == nullptr || *view == nullptr) {
    return;
  }
  removeView((*view)->container);
  // erase returns 1 only for a record made by createView; for any other record the view is still
  // removed, but its memory is left alone.
  if (ownRecords_.erase(*view) == 1) {
    delete *view;
  }
  *view = nullptr;
}

KelvoView* KelvoViewMaps::createView2(void* container, bool flag, bool opaque) {
  // The map is checked first but never holds a null key, because a record is stored only after the
  // null check, so a null container still reaches that check.
  auto found = views2_.find(container);
  if (found != views2_.end()) {
    return found->second;
  }
  if (container == nullptr) {
    return nullptr;
  }
  if (addView(container, flag, opaque) == nullptr) {
    return nullptr;
  }
  KelvoView* record = new KelvoView{container, nullptr};
  // The record is stored only after the view exists, so a failed call leaves no entry here.
  views2_[container] = record;
  KELVO_LOG(LS_INFO) << "addKelvoWAView success " << container << ", view:" << static_cast<void*>(record)
                     << ", opaque:" << (opaque ? "1" : "0");
  return record;
}

KelvoView* KelvoViewMaps::getView2(void* container) {
  auto found = views2_.find(container);
  return found != views2_.end() ? found->second : nullptr;
}

void KelvoViewMaps::destroyView2(void* container) {
  auto found = views2_.find(container);
  if (found == views2_.end()) {
    return;
  }
  if (found->second != nullptr) {
    // The record's container is the map key here, so this removes the view that createView2 set
    // up.
    removeView(found->second->container);
    delete found->second;
  }
  views2_.erase(found);
  KELVO_LOG(LS_INFO) << "removeKelvoWAView success " << container;
}

}  // namespace kelvo

extern "C" {

kelvo::KelvoView* createKelvoView(void* container, bool flag, bool opaque) {
  // The typed null gives the fallback the same pointer type that the lambda returns.
  return kelvo::guardApi("createKelvoView", static_cast<kelvo::KelvoView*>(nullptr),
                         [&] { return kelvo::KelvoViewMaps::instance().createView(container, flag, opaque); });
}

void destroyKelvoView(kelvo::KelvoView** view) {
  kelvo::guardApiVoid("destroyKelvoView", [&] { kelvo::KelvoViewMaps::instance().destroyView(view); });
}

kelvo::KelvoView* createKelvoView2(void* container, bool flag, bool opaque) {
  return kelvo::guardApi("createKelvoView2", static_cast<kelvo::KelvoView*>(nullptr),
                         [&] { return kelvo::KelvoViewMaps::instance().createView2(container, flag, opaque); });
}

kelvo::KelvoView* getKelvoView2(void* container) {
  return kelvo::guardApi("getKelvoView2", static_cast<kelvo::KelvoView*>(nullptr),
                         [&] { return kelvo::KelvoViewMaps::instance().getView2(container); });
}

void destroyKelvoView2(void* container) {
  kelvo::guardApiVoid("destroyKelvoView2", [&] { kelvo::KelvoViewMaps::instance().destroyView2(container); });
}

}  // extern "C"
