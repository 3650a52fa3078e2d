// A file path in parts: folder (empty or ending in a separator), base name and extension (empty
// or starting with "."). Both "/" and "\\" count as separators; "/" is added where one is missing.
#pragma once

#include <string>

namespace kelvo {

class FilePathParts {
public:
    FilePathParts() = default;
    // Joins a folder and a file name with exactly one separator between them.
    FilePathParts(const std::string& folder, const std::string& filename);
    // Splits a whole path at its last separator.
    explicit FilePathParts(const std::string& path);

    // folder + basename + extension; "./" for an empty path.
    std::string pathname() const;

    void SetFolder(const std::string& folder);
    // Refused (false) when the name holds a separator; the parts set so far stay.
    bool SetFilename(const std::string& filename);
    // Refused when it holds a separator or a "." other than a leading one.
    bool SetExtension(const std::string& extension);

    const std::string& folder() const { return folder_; }
    const std::string& basename() const { return basename_; }
    const std::string& extension() const { return extension_; }

    static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

private:
    std::string folder_;
    std::string basename_;
    std::string extension_;
    char delimiter_ = '/';
};

}  // namespace kelvo
