// Small PDF files written by hand, byte for byte, for the damaged and hostile cases a test or a
// fuzz corpus needs (a wrong cross-reference table, a page count the page tree does not hold, an
// encryption dictionary): objects numbered from 1 in the order given, then a cross-reference table
// with their real offsets and the trailer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zv::platform {

inline std::string handmadePdf(const std::vector<std::string>& objects, const std::string& trailerExtra = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailerExtra + " >>\n";
  pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A catalog, a page tree claiming `count` pages and one page of 200 x 100 points.
inline std::string handmadePdfClaimingPages(const std::string& count) {
  return handmadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count " + count + " >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"});
}

// One page of 200 x 100 points behind the standard security handler with a user password.
inline std::string handmadeEncryptedPdf() {
  const std::string key(64, 'a');
  return handmadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
                      "<< /Filter /Standard /V 1 /R 2 /O <" + key + "> /U <" + key + "> /P -44 >>"},
                     "/Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff><00112233445566778899aabbccddeeff>]");
}

}  // namespace zv::platform
