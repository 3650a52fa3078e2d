// Operations whose behaviour is built by later work on messages, shapes, resources, views and
// render hooks. Until then they change nothing: int operations refuse with -7 (not supported),
// the others do nothing or return an empty result.
#include "controller/COrvaneWbControllerImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

int COrvaneWbControllerImpl::setBgImageFiles(const std::vector<std::string>& urls) { return kNotBuilt; }
int COrvaneWbControllerImpl::addBgImageFiles(std::string fileId, const std::vector<std::string>& urls, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addPdfFile(std::string fileId, const std::string& url, const std::string& download, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height, const std::string& name) { return kNotBuilt; }
