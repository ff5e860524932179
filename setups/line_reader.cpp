#include "setups/line_reader.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/files/files.h"

namespace setups {

void LineReader::Open(const std::string& path) {
  Close();
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (path.empty() || !fs::exists(st)) throw ActionError("File not found");
  // what is no plain file is not opened: a FIFO would hold the open until a writer comes
  if (!fs::is_regular_file(st)) throw ActionError("Path/File access error");
  errno = 0;
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!in->is_open()) throw ActionError(errno == EACCES ? "Permission denied" : "Path/File access error");
  // a byte-order mark that an editor wrote before the text is passed over
  char head[files::kByteOrderMark.size()] = {};
  in->read(head, sizeof head);
  if (std::string_view(head, static_cast<size_t>(in->gcount())) != files::kByteOrderMark) {
    in->clear();
    in->seekg(0);
  }
  in_ = std::move(in);
}

bool LineReader::AtEnd() {
  if (!in_) return true;
  const bool end = in_->peek() == std::char_traits<char>::eof();
  if (in_->bad()) throw ActionError("Device I/O error");  // a failed read is no end of file
  return end;
}

std::string LineReader::ReadLine() {
  if (AtEnd()) {
    if (in_ && in_->bad()) throw ActionError("Device I/O error");
    throw ActionError("Input past end of file");
  }
  std::string line;
  for (int c = in_->get(); c != std::char_traits<char>::eof(); c = in_->get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (in_->peek() == '\n') in_->get();
      break;
    }
    line += static_cast<char>(c);
  }
  if (in_->bad()) throw ActionError("Device I/O error");
  in_->clear(in_->rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
  return line;
}

}  // namespace setups
