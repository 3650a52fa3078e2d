/*
 * Caches linked programs under a key built from the text of both sources, so equal sources share
 * one GLProgram. When the engine allows separate shader objects, RetainWithSource first builds a
 * program pipeline from per-stage programs kept in mVertexStages and mFragmentStages. If that
 * fails, it falls back to a single linked GLProgram. Failures are never cached, so a later call
 * tries again. GLRenderPipelineState turns a pipeline descriptor into a program through the
 * device's newRenderProgram.
 */
#include "rhi/opengl/GLProgramCache.h"

#include "Engine.h"
#include "Logging.h"
#include "common/StringUtils.h"
#include "rhi/opengl/GLDevice.h"

namespace FennoBeauty {

// A null source hashes like an empty one: (null, "b") and ("", "b") both give
// "vShader:,fShader:b".
std::string GLProgramCache::getHash(const char* vertexSource, const char* fragmentSource) {
  return StringUtils::Format("vShader:%s,fShader:%s", vertexSource ? vertexSource : "",
                             fragmentSource ? fragmentSource : "");
}

shared_ref<GLProgram> GLProgramCache::RetainWithSource(const char* vertexSource, const char* fragmentSource) {
  const std::string key = getHash(vertexSource, fragmentSource);
  auto cached = mPrograms.find(key);
  if (cached != mPrograms.end()) return cached->second;
  shared_ref<GLProgram> program;
  // The pipeline path is tried only when the device's engine enables separate shader objects. A
  // null result from it drops to the single-program path.
  if (mDevice && mDevice->isSeparateShaderObjectsAvailable()) program = retainPipeline(vertexSource, fragmentSource);
  if (!program) {
    program = shared_ref<GLProgram>(new GLProgram(mDevice));
    if (!program->initWithBytes(vertexSource, fragmentSource)) program = nullptr;
  }
  if (!program) {
    FB_LOGE("[%p] GLProgramCache RetainWithSource initWithBytes error vShader: %s, fShader: %s ",
            static_cast<void*>(this), vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : "");
    return nullptr;
  }
  mPrograms[key] = program;
  return program;
}

shared_ref<GLProgram> GLProgramCache::retainPipeline(const char* vertexSource, const char* fragmentSource) {
  auto* pipeline = new GLProgramPipeline(mDevice);
  shared_ref<GLProgram> program(pipeline);
  const GLuint vertex = stageProgram(mVertexStages, GL_VERTEX_SHADER, vertexSource, *pipeline);
  const GLuint fragment = stageProgram(mFragmentStages, GL_FRAGMENT_SHADER, fragmentSource, *pipeline);
  FB_LOGI("[%p] GLProgramCache::RetainWithSource use isSeparateShaderObjectsExtensionAvailable ",
          static_cast<void*>(this));
  // Both stages are needed: a null source gives a stage of 0, and then the pipeline is not used.
  if (vertex && fragment && pipeline->initWithShaderProgram(vertex, fragment)) return program;
  // Stages that do not make a valid pipeline (a vertex output no fragment input reads, say) still
  // link into one program.
  FB_LOGW("[%p] GLProgramCache::RetainWithSource no valid pipeline, linking one program ",
          static_cast<void*>(this));
  // Stage programs made along the way stay in their caches for later requests.
  return nullptr;
}

GLuint GLProgramCache::stageProgram(StagePrograms& stages, GLenum type, const char* source,
                                    GLProgramPipeline& builder) {
  // A null source has no stage program. A failed build returns 0 and is not stored, so the next
  // request tries again.
  if (!source) return 0;
  auto found = stages.find(source);
  if (found != stages.end()) return found->second;
  const GLuint program = builder.createShaderProgram(type, source);
  if (program) stages.emplace(source, program);
  return program;
}

// Deletes every cached stage program and empties both maps.
void GLProgramCache::PurgeStagePrograms() {
  for (StagePrograms* stages : {&mVertexStages, &mFragmentStages}) {
    for (const auto& [text, program] : *stages) glDeleteProgram(program);
    stages->clear();
  }
}

// The key comes from the file contents, not the file names, so two files with the same text share
// one program. This path never tries a program pipeline, and it needs both file names and a file
// utility.
shared_ref<GLProgram> GLProgramCache::RetainWithFiles(const char* vertexFile, const char* fragmentFile) {
  Engine* engine = mDevice ? mDevice->getEngine() : nullptr;
  if (!engine || !engine->getFileUtil() || !vertexFile || !fragmentFile) return nullptr;
  const std::string vertex = engine->getFileUtil()->GetTextFromFile(vertexFile);
  const std::string fragment = engine->getFileUtil()->GetTextFromFile(fragmentFile);
  const std::string key = getHash(vertex.c_str(), fragment.c_str());
  auto cached = mPrograms.find(key);
  if (cached != mPrograms.end()) return cached->second;
  shared_ref<GLProgram> program(new GLProgram(mDevice));
  if (!program->initWithBytes(vertex.c_str(), fragment.c_str())) return nullptr;
  mPrograms[key] = program;
  return program;
}

// Removes only the first cache entry that holds the same object, compared by pointer. A program
// that is not in the cache leaves the cache unchanged.
void GLProgramCache::Release(shared_ref<GLProgram> program) {
  for (auto it = mPrograms.begin(); it != mPrograms.end(); ++it) {
    if (it->second.get() == program.get()) {
      mPrograms.erase(it);
      break;
    }
  }
}

bool GLRenderPipelineState::initWithDescriptor(const RHIRenderPipelineDescriptor& desc) {
  shared_ref<GLProgram> program;
  // Source descriptors are used as given, while file names are read relative to
  // fennobeauty_res/shaders/ through the engine's file utility. Any other kind, or a missing
  // engine or file utility, fails.
  if (desc.kind == RHIRenderPipelineDescriptor::kShaderSources) {
    program = mDevice->newRenderProgram(desc.vertex.c_str(), desc.fragment.c_str());
  } else if (desc.kind == RHIRenderPipelineDescriptor::kShaderFiles) {
    Engine* engine = mDevice->getEngine();
    if (!engine || !engine->getFileUtil()) return false;
    const std::string vertex = engine->getFileUtil()->GetTextFromFile("fennobeauty_res/shaders/" + desc.vertex);
    const std::string fragment = engine->getFileUtil()->GetTextFromFile("fennobeauty_res/shaders/" + desc.fragment);
    program = mDevice->newRenderProgram(vertex.c_str(), fragment.c_str());
  } else {
    return false;
  }
  mProgram = program;
  // True only when the device produced a program.
  return mProgram != nullptr;
}

}  // namespace FennoBeauty
