// The process-wide view maps behind the exported view functions (host UI thread only, no lock):
// the view map keeps the render host's view of each container (a null entry included, until it
// is removed); the second map keeps one KelvoView record per container for createKelvoView2.
// destroyKelvoView removes the view of the record's container but frees the record only when
// createKelvoView made it (a record of the second map or the host's own is left alone).
#pragma once

#include <zorviwhiteboard/KelvoTypes.h>

#include <map>
#include <set>

struct OrvaneWhiteboardView;

namespace kelvo {

class KelvoViewMaps {
 public:
  static KelvoViewMaps& instance();

  KelvoView* createView(void* container, bool flag, bool opaque);
  void destroyView(KelvoView** view);
  KelvoView* createView2(void* container, bool flag, bool opaque);
  KelvoView* getView2(void* container);
  void destroyView2(void* container);

 private:
  KelvoViewMaps() = default;
  // The container's view, made on first use; an existing entry (null too) is returned as it is.
  OrvaneWhiteboardView* addView(void* container, bool flag, bool opaque);
  void removeView(void* container);

  std::map<void*, OrvaneWhiteboardView*> views_;
  std::map<void*, KelvoView*> views2_;
  // Records handed out by createView; destroyView frees only these.
  std::set<KelvoView*> ownRecords_;
};

}  // namespace kelvo
