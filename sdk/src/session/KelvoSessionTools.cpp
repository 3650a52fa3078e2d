// The tool and style operations, undo and redo, the text format and stamps. The style setters run
// inside an action group on the sequence loop: a call from another thread is posted (0 at once)
// and there the operation is called again through its virtual slot, so a session kind's own
// version runs.
#include "codes/KelvoConversions.h"
#include "codes/KelvoPrinters.h"
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "codes/KelvoTextFormats.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"

#include <string>
#include <utility>

namespace kelvo {

namespace {

// Returned unmapped when an engine exists but has no input controller; a missing engine gives
// kKelvoNoEngine instead.
constexpr int kNoInputController = -1;

// Null and "" both count as empty, so addStamp and setStamp refuse either before any UTF-8 check.
bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The components pass through unchanged; nothing here clamps them to a range.
OvColor colorOf(float r, float g, float b, float a) { return OvColor{r, g, b, a}; }

}  // namespace

// One engine reference is taken and kept for the whole of call; without an engine, call never runs
// and kKelvoNoEngine is returned.
int KelvoSessionBase::withEngine(const std::function<int(IOrvaneWbEngine&)>& call) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  return current != nullptr ? call(*current) : static_cast<int>(kKelvoNoEngine);
}

// There are two failure levels: no engine gives kKelvoNoEngine, and an engine without an input
// controller gives -1. Otherwise call's own result is returned as is, so each caller maps engine
// codes itself.
int KelvoSessionBase::withInputController(const std::function<int(IOrvaneWbExternalController&)>& call) {
  return withEngine([&call](IOrvaneWbEngine& current) {
    IOrvaneWbExternalController* input = inputControllerOf(current);
    return input != nullptr ? call(*input) : kNoInputController;
  });
}

// When sequenceLoop_.handsOver() is true, again is posted and its posting result is returned
// before the setter has run. again calls the virtual setter once more, on the loop, where
// handsOver is false and the setter runs inside the group. Example: setLineWidth(3) from a host
// thread posts, then on the loop calls setLineWidth(3) again, which reaches the engine.
int KelvoSessionBase::inActionGroup(KelvoLoopThread::Operation again,
                                    const std::function<void(IOrvaneWbExternalController&)>& setter) {
  if (sequenceLoop_.handsOver()) {
    return runOnSequencePosted(std::move(again));
  }
  return withInputController([&setter](IOrvaneWbExternalController& input) {
    // Begin is called before the setter and end after it, both with false. The begin result is
    // ignored; only the end result is mapped and returned.
    input.onShapeActionGroupBegin(false);
    setter(input);
    return mapEngineResult(input.onShapeActionGroupEnd(false));
  });
}

// name is only logged, and only once an input controller exists. The member pointer picks a
// no-argument controller operation, so undo and redo share this path.
int KelvoSessionBase::onInputController(const char* name, int (IOrvaneWbExternalController::*call)()) {
  return withInputController([this, name, call](IOrvaneWbExternalController& input) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::" << name << " [" << uniqueId_ << "]";
    return mapEngineResult((input.*call)());
  });
}

// The call goes through runOnSequenceWaiting rather than posting and opens no action group, so the
// caller gets the mapped engine answer, kKelvoNoEngine or -1.
int KelvoSessionBase::setToolType(KelvoToolType type) {
  return runOnSequenceWaiting([this, type] {
    return withInputController([this, type](IOrvaneWbExternalController& input) {
      KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setToolType type: " << static_cast<int>(type) << " ["
                              << uniqueId_ << "]";
      // The host's tool value is converted by toEngineToolType before the cast to the engine's
      // draw type.
      return mapEngineResult(input.setDrawType(static_cast<OvWbDrawType>(toEngineToolType(type))));
    });
  });
}

int KelvoSessionBase::setLineWidth(uint32_t size) {
  // The first lambda is the posted retry through the virtual slot; the second is the engine change
  // run inside the action group.
  return inActionGroup([this, size] { return setLineWidth(size); },
                       [this, size](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setLineWidth size: " << size << " ["
                                                 << uniqueId_ << "]";
                         input.setLineWidth(size);
                       });
}

int KelvoSessionBase::setColor(float r, float g, float b, float a) {
  return inActionGroup([this, r, g, b, a] { return setColor(r, g, b, a); },
                       [this, r, g, b, a](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setColor color: " << colorToString(r, g, b, a)
                                                 << " [" << uniqueId_ << "]";
                         // One colour sets both the line and the font colour, inside a single
                         // action group.
                         input.setLineColor(colorOf(r, g, b, a));
                         input.setFontColor(colorOf(r, g, b, a));
                       });
}

int KelvoSessionBase::setFillType(KelvoFillType type) {
  return inActionGroup([this, type] { return setFillType(type); },
                       [this, type](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setFillType type: " << static_cast<int>(type)
                                                 << " [" << uniqueId_ << "]";
                         // The host's fill type is converted by toEngineFillType before the cast
                         // to the engine's type.
                         input.setFillType(static_cast<OvFillType>(toEngineFillType(type)));
                       });
}

int KelvoSessionBase::setFillColor(float r, float g, float b, float a) {
  return inActionGroup([this, r, g, b, a] { return setFillColor(r, g, b, a); },
                       [this, r, g, b, a](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setFillColor color: "
                                                 << colorToString(r, g, b, a) << " [" << uniqueId_ << "]";
                         input.setFillColor(colorOf(r, g, b, a));
                       });
}

int KelvoSessionBase::setFontStyle(KelvoFontStyle style) {
  return inActionGroup([this, style] { return setFontStyle(style); },
                       [this, style](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setFontStyle style: "
                                                 << static_cast<int>(style) << " [" << uniqueId_ << "]";
                         // The host's font style is converted by toEngineFontStyle before the cast
                         // to the engine's type.
                         input.setFontStyle(static_cast<OvFontStyle>(toEngineFontStyle(style)));
                       });
}

int KelvoSessionBase::setFontSize(uint32_t size) {
  return inActionGroup([this, size] { return setFontSize(size); },
                       [this, size](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setFontSize size: " << size << " ["
                                                 << uniqueId_ << "]";
                         input.setFontSize(size);
                       });
}

int KelvoSessionBase::undo() {
  // There is no handsOver check here: the operation is handed to runOnSequencePosted, and the
  // engine's answer is produced by onInputController wherever the operation runs.
  return runOnSequencePosted([this] { return onInputController("undo", &IOrvaneWbExternalController::undo); });
}

int KelvoSessionBase::redo() {
  return runOnSequencePosted([this] { return onInputController("redo", &IOrvaneWbExternalController::redo); });
}

// The type starts at kToolSelect, so without an engine or input controller the select tool is
// reported. The lambda's kKelvoOk is discarded.
KelvoToolType KelvoSessionBase::getToolType() {
  KelvoToolType type = kToolSelect;
  withInputController([this, &type](IOrvaneWbExternalController& input) {
    type = fromEngineToolType(static_cast<uint32_t>(input.getDrawType()));
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::getToolType, type: " << static_cast<int>(type) << " ["
                            << uniqueId_ << "]";
    return kKelvoOk;
  });
  return type;
}

// The null check on out sits inside the lambda, so without an engine or controller the
// missing-engine codes are returned, not kKelvoInvalidParam.
int KelvoSessionBase::getTextFormat(KelvoTextFormat* out) {
  return withInputController([out](IOrvaneWbExternalController& input) {
    if (out == nullptr) {
      return static_cast<int>(kKelvoInvalidParam);
    }
    *out = fromEngineTextFormat(input.getTextFormat());
    return static_cast<int>(kKelvoOk);
  });
}

// Both flags start false and stay false without an engine or controller. The controller's return
// value is ignored; only the flags written by getUndoRedoStatus come back.
std::pair<bool, bool> KelvoSessionBase::undoRedoStatus() {
  bool undo = false;
  bool redo = false;
  withInputController(
      [&undo, &redo](IOrvaneWbExternalController& input) { return input.getUndoRedoStatus(undo, redo); });
  return {undo, redo};
}

bool KelvoSessionBase::canUndo() { return undoRedoStatus().first; }

bool KelvoSessionBase::canRedo() { return undoRedoStatus().second; }

// The checks run in order on the caller's thread: empty id or image, then UTF-8, then engine
// presence. Only then is the work posted, so an engine gone by the time it runs yields
// kKelvoNoEngine from withInputController on the loop.
int KelvoSessionBase::addStamp(KelvoStampParam stamp) {
  if (isEmpty(stamp.stampId) || isEmpty(stamp.image)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  if (!allUtf8Texts({stamp.stampId, stamp.image})) {
    return refuseNotUtf8("addStamp");
  }
  if (engineRef() == nullptr) {
    return kKelvoNoEngine;
  }
  // The texts are copied: the host's may be gone when the posted operation runs.
  std::string id = stamp.stampId;
  std::string image = stamp.image;
  const bool flag = stamp.flag;
  return runOnSequencePosted([this, id, image, flag] {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addStamp stampId:" << id << " [" << uniqueId_ << "]";
    // [&] refers to the posted operation's own copies of id, image and flag, which live until
    // withInputController returns.
    return withInputController(
        [&](IOrvaneWbExternalController& input) { return mapEngineResult(input.addStamp(id, image, flag)); });
  });
}

// The checks run in the same order as in addStamp, with one text; the id is copied for the posted
// operation.
int KelvoSessionBase::setStamp(const char* stampId) {
  if (isEmpty(stampId)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  if (!isUtf8Text(stampId)) {
    return refuseNotUtf8("setStamp");
  }
  if (engineRef() == nullptr) {
    return kKelvoNoEngine;
  }
  std::string id = stampId;
  return runOnSequencePosted([this, id] {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setStamp stampId:" << id << " [" << uniqueId_ << "]";
    return withInputController([&id](IOrvaneWbExternalController& input) { return mapEngineResult(input.setStamp(id)); });
  });
}

}  // namespace kelvo
