#include "install/memory_host.h"

#include <cerrno>

#include "install/dos_path.h"

namespace install {

std::string MemoryHost::key(const std::string& path) {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed) return "";
  std::string k = std::string(1, parsed->letter) + ":";
  for (const std::string& component : parsed->components) k += "\\" + upper_ascii(component);
  return parsed->components.empty() ? k + "\\" : k;
}

bool MemoryHost::parent_exists(const std::string& k) const {
  std::size_t slash = k.rfind('\\');
  if (slash == std::string::npos) return false;
  std::string parent = slash == 2 ? k.substr(0, 3) : k.substr(0, slash);
  return directories_.count(parent) > 0;
}

void MemoryHost::add_drive(char letter, std::optional<std::uint64_t> free) {
  drives_[letter] = free;
  directories_.insert(std::string(1, letter) + ":\\");
}

void MemoryHost::add_directory(const std::string& path) {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed) return;
  if (!drives_.count(parsed->letter)) add_drive(parsed->letter);
  std::string k = std::string(1, parsed->letter) + ":";
  for (const std::string& component : parsed->components) {
    k += "\\" + upper_ascii(component);
    directories_.insert(k);
  }
}

void MemoryHost::add_file(const std::string& path, std::string contents) {
  std::string k = key(path);
  add_directory(k.substr(0, k.rfind('\\') == 2 ? 3 : k.rfind('\\')));
  files_[k] = std::move(contents);
}

std::optional<std::string> MemoryHost::file(const std::string& path) const {
  auto found = files_.find(key(path));
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

bool MemoryHost::drive_exists(char letter) { return drives_.count(letter) > 0; }

std::optional<std::uint64_t> MemoryHost::free_bytes(char letter) {
  auto found = drives_.find(letter);
  return found == drives_.end() ? std::nullopt : found->second;
}

bool MemoryHost::path_allowed(const std::string& path) { return !key(path).empty(); }

bool MemoryHost::is_directory(const std::string& path) { return directories_.count(key(path)); }

bool MemoryHost::is_file(const std::string& path) { return files_.count(key(path)); }

bool MemoryHost::make_directory(const std::string& path) {
  std::string k = key(path);
  if (k.empty() || directories_.count(k) || files_.count(k) || !parent_exists(k)) return false;
  directories_.insert(k);
  return true;
}

std::optional<std::string> MemoryHost::read_file(const std::string& path) { return file(path); }

bool MemoryHost::replace_file(const std::string& path, std::string_view contents) {
  std::string k = key(path);
  if (k.empty() || failing_.count(k) || directories_.count(k) || !parent_exists(k)) return false;
  files_[k] = std::string(contents);
  return true;
}

bool MemoryHost::remove_file(const std::string& path) { return files_.erase(key(path)) > 0; }

bool MemoryHost::rename_file(const std::string& from, const std::string& to) {
  std::string f = key(from), t = key(to);
  auto found = files_.find(f);
  if (found == files_.end() || t.empty() || directories_.count(t) || !parent_exists(t))
    return false;
  if (f == t) return true;
  std::string contents = std::move(found->second);
  files_.erase(found);
  files_[t] = std::move(contents);
  return true;
}

bool MemoryHost::same_file(const std::string& a, const std::string& b) {
  std::string k = key(a);
  return !k.empty() && k == key(b) && files_.count(k);
}

ExtractResult MemoryHost::run_extractor(const std::string& directory, const std::string& archive,
                                        const std::optional<std::string>& member) {
  if (!extractor) return ExtractResult{false, ENOENT, false, 0};
  return extractor(*this, directory, archive, member);
}

int MemoryHost::read_byte(int timeout_ms) {
  if (input_.empty()) return kEndOfInput;
  if (timeout_ms < 0 && before_read) before_read();
  unsigned char b = static_cast<unsigned char>(input_.front());
  input_.pop_front();
  return b;
}

}  // namespace install
