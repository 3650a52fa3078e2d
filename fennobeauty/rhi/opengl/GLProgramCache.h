#pragma once
// Shares one linked program per pair of shader texts.
#include <string>
#include <unordered_map>

#include "rhi/RHIResources.h"
#include "rhi/opengl/GLProgram.h"
#include "rhi/opengl/GLProgramPipeline.h"

namespace FennoBeauty {

class GLProgramCache : public Ref {
 public:
  explicit GLProgramCache(GLDevice* device = nullptr) : mDevice(device) {
    mPrograms.max_load_factor(1.0f);
    mVertexStages.max_load_factor(1.0f);
    mFragmentStages.max_load_factor(1.0f);
  }
  void setDevice(GLDevice* device) { mDevice = device; }

  // The program for these texts, cached or newly built; null when it does not compile or link.
  // While the engine offers separate shader objects it is a program pipeline whose stage programs
  // are shared with every other pipeline of the same vertex or fragment text, unless the two
  // stages do not make a valid pipeline: then it is a linked program as without the switch.
  shared_ref<GLProgram> RetainWithSource(const char* vertexSource, const char* fragmentSource);
  shared_ref<GLProgram> RetainWithFiles(const char* vertexFile, const char* fragmentFile);
  void Release(shared_ref<GLProgram> program);
  void Purge() { mPrograms.clear(); }
  // Deletes the shared stage programs (with the device's context current, after Purge: no cached
  // pipeline uses them any more).
  void PurgeStagePrograms();
  static std::string getHash(const char* vertexSource, const char* fragmentSource);
  size_t size() const { return mPrograms.size(); }

 private:
  using StagePrograms = std::unordered_map<std::string, GLuint>;
  // A new pipeline of the two texts; null when they do not make a valid one.
  shared_ref<GLProgram> retainPipeline(const char* vertexSource, const char* fragmentSource);
  // The stage program of this text, from `stages` or newly built there; 0 when it fails.
  GLuint stageProgram(StagePrograms& stages, GLenum type, const char* source, GLProgramPipeline& builder);

  std::unordered_map<std::string, shared_ref<GLProgram>> mPrograms;
  StagePrograms mVertexStages;
  StagePrograms mFragmentStages;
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
