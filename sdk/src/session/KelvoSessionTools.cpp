// The tool and style operations, undo and redo, the text format and stamps. The style setters run
// inside an action group on the sequence loop: a call from another thread is posted (0 at once)
// and there the operation is called again through its virtual slot, so a session kind's own
// version runs.
#include "codes/KelvoConversions.h"
#include "codes/KelvoPrinters.h"
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextFormats.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"

#include <string>

namespace kelvo {

namespace {

constexpr int kNoInputController = -1;

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

OvColor colorOf(float r, float g, float b, float a) { return OvColor{r, g, b, a}; }

}  // namespace

int KelvoSessionBase::inActionGroup(KelvoLoopThread::Operation again,
                                    const std::function<void(IOrvaneWbExternalController&)>& setter) {
  if (sequenceLoop_.handsOver()) {
    return runOnSequencePosted(std::move(again));
  }
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  if (input == nullptr) {
    return kNoInputController;
  }
  input->onShapeActionGroupBegin(false);
  setter(*input);
  return mapEngineResult(input->onShapeActionGroupEnd(false));
}

int KelvoSessionBase::onInputController(const char* name, int (IOrvaneWbExternalController::*call)()) {
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  if (input == nullptr) {
    return kNoInputController;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::" << name << " [" << uniqueId_ << "]";
  return mapEngineResult((input->*call)());
}

int KelvoSessionBase::setToolType(KelvoToolType type) {
  return runOnSequenceWaiting([this, type] {
    if (engine() == nullptr) {
      return static_cast<int>(kKelvoNoEngine);
    }
    IOrvaneWbExternalController* input = inputController();
    if (input == nullptr) {
      return kNoInputController;
    }
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setToolType type: " << static_cast<int>(type) << " [" << uniqueId_
                            << "]";
    return mapEngineResult(input->setDrawType(static_cast<OvWbDrawType>(toEngineToolType(type))));
  });
}

int KelvoSessionBase::setLineWidth(uint32_t size) {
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
                         input.setLineColor(colorOf(r, g, b, a));
                         input.setFontColor(colorOf(r, g, b, a));
                       });
}

int KelvoSessionBase::setFillType(KelvoFillType type) {
  return inActionGroup([this, type] { return setFillType(type); },
                       [this, type](IOrvaneWbExternalController& input) {
                         KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setFillType type: " << static_cast<int>(type)
                                                 << " [" << uniqueId_ << "]";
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
  return runOnSequencePosted([this] { return onInputController("undo", &IOrvaneWbExternalController::undo); });
}

int KelvoSessionBase::redo() {
  return runOnSequencePosted([this] { return onInputController("redo", &IOrvaneWbExternalController::redo); });
}

KelvoToolType KelvoSessionBase::getToolType() {
  IOrvaneWbExternalController* input = inputController();
  if (input == nullptr) {
    return kToolSelect;
  }
  KelvoToolType type = fromEngineToolType(static_cast<uint32_t>(input->getDrawType()));
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::getToolType, type: " << static_cast<int>(type) << " [" << uniqueId_
                          << "]";
  return type;
}

int KelvoSessionBase::getTextFormat(KelvoTextFormat* out) {
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  if (input == nullptr) {
    return kNoInputController;
  }
  if (out == nullptr) {
    return kKelvoInvalidParam;
  }
  *out = fromEngineTextFormat(input->getTextFormat());
  return kKelvoOk;
}

bool KelvoSessionBase::canUndo() {
  bool undo = false;
  bool redo = false;
  if (IOrvaneWbExternalController* input = inputController()) {
    input->getUndoRedoStatus(undo, redo);
  }
  return undo;
}

bool KelvoSessionBase::canRedo() {
  bool undo = false;
  bool redo = false;
  if (IOrvaneWbExternalController* input = inputController()) {
    input->getUndoRedoStatus(undo, redo);
  }
  return redo;
}

int KelvoSessionBase::addStamp(KelvoStampParam stamp) {
  if (isEmpty(stamp.stampId) || isEmpty(stamp.image)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  // The texts are copied: the host's may be gone when the posted operation runs.
  std::string id = stamp.stampId;
  std::string image = stamp.image;
  const bool flag = stamp.flag;
  return runOnSequencePosted([this, id, image, flag] {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addStamp stampId:" << id << " [" << uniqueId_ << "]";
    IOrvaneWbExternalController* input = inputController();
    if (input == nullptr) {
      return engine() == nullptr ? static_cast<int>(kKelvoNoEngine) : kNoInputController;
    }
    return mapEngineResult(input->addStamp(id, image, flag));
  });
}

int KelvoSessionBase::setStamp(const char* stampId) {
  if (isEmpty(stampId)) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setStamp, invalid args [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  std::string id = stampId;
  return runOnSequencePosted([this, id] {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setStamp stampId:" << id << " [" << uniqueId_ << "]";
    IOrvaneWbExternalController* input = inputController();
    if (input == nullptr) {
      return engine() == nullptr ? static_cast<int>(kKelvoNoEngine) : kNoInputController;
    }
    return mapEngineResult(input->setStamp(id));
  });
}

}  // namespace kelvo
