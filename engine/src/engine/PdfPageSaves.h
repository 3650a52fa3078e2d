// The results of the page compositions of PDF documents saved page by page. The controller saves
// each board page, the host renders the matching document page, and the engine lays one over the
// other page after page; the save's completion must not call the document saved when a page
// failed, so the first failed page of each save is kept until its last page is reported.
//
// Threads: any; one mutex, a leaf, guards the table (nothing is called under it).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The folder of a saved page picture: the text before the path's last '/'; empty when there is no
// '/' or only a leading one.
std::string saveFolderOf(const std::string& pagePicturePath);

class PdfPageSaves {
public:
    // Records the result of page `page` of `total` of the save of document fileId and returns the
    // save's result so far: the first non-zero page result since the save's first page, else 0.
    // Page 1 starts the save afresh; the last page (page >= total) closes it.
    int record(const std::string& fileId, uint32_t page, uint32_t total, int pageResult);

private:
    std::mutex mutex_;
    std::map<std::string, int> firstFailure_;  // by document id; only saves with a failed page
};
