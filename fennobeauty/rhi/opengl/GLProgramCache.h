#pragma once
// Shares one linked program per pair of shader texts.
#include <string>
#include <unordered_map>

#include "rhi/RHIResources.h"
#include "rhi/opengl/GLProgram.h"

namespace FennoBeauty {

class GLProgramCache : public Ref {
 public:
  explicit GLProgramCache(GLDevice* device = nullptr) : mDevice(device) { mPrograms.max_load_factor(1.0f); }
  void setDevice(GLDevice* device) { mDevice = device; }

  // The program for these texts, cached or newly built; null when it does not compile or link.
  shared_ref<GLProgram> RetainWithSource(const char* vertexSource, const char* fragmentSource);
  shared_ref<GLProgram> RetainWithFiles(const char* vertexFile, const char* fragmentFile);
  void Release(shared_ref<GLProgram> program);
  void Purge() { mPrograms.clear(); }
  static std::string getHash(const char* vertexSource, const char* fragmentSource);
  size_t size() const { return mPrograms.size(); }

 private:
  std::unordered_map<std::string, shared_ref<GLProgram>> mPrograms;
  GLDevice* mDevice;
};

// Pipeline state made from shader texts (kind 3) or shader file names (kind 0).
class GLRenderPipelineState : public RHIRenderPipelineState {
 public:
  explicit GLRenderPipelineState(GLDevice* device) : mDevice(device) {}
  bool initWithDescriptor(const RHIRenderPipelineDescriptor& desc) override;
  shared_ref<GLProgram>& GetShaderProgram() { return mProgram; }

 private:
  shared_ref<GLProgram> mProgram;
  GLDevice* mDevice;
};

}  // namespace FennoBeauty
