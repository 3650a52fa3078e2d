/*
 * Runs the image library's alpha blend. Only on success does it delete the document page's file,
 * and a failed delete is only logged; it never changes the result returned.
 */
#include "engine/DocumentLayerBlend.h"

#include <filesystem>
#include <system_error>

#include "foundation/LogMessage.h"
#include "resources/ImageUtils.h"

int blendBoardOverDocument(const std::string& documentPath, const std::string& boardPath, const std::string& outPath,
                           bool stretch) {
    const int result = orvane::OrvaneImageAlphaBlend(documentPath.c_str(), boardPath.c_str(), outPath.c_str(), stretch);
    if (result != 0) {
        ORVANE_LOG(LS_ERROR) << "blendBoardOverDocument failed " << result << ": " << documentPath << ", " << boardPath;
        return result;
    }
    std::error_code error;
    // A file that is already gone makes remove return false with no error code, so only a real
    // failure is logged.
    if (!std::filesystem::remove(documentPath, error) && error) {
        ORVANE_LOG(LS_WARNING) << "blendBoardOverDocument cannot delete " << documentPath << ": " << error.message();
    }
    return result;
}
