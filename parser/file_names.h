// Names derived from the input file name: parse-file name, module name and full input path.
// "/" is the only separator; a name is absolute when it begins with "/".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace td {

// Replaces the name's extension (from its last dot in the file part) by extension, which holds
// its dot or is empty to remove the extension; appends it when the name has none. A leading
// "./" or "../" is never taken for an extension. The old extension goes to old when given.
void ChangeExtension(std::string& name, std::string_view extension, std::string* old = nullptr);

// dir: the path up to and including its last "/" (empty when there is none); file: the rest.
void SplitPath(std::string_view path, std::string* dir, std::string* file);

// The absolute path of name, from the current directory currentDir.
std::string FullPath(std::string_view name, std::string_view currentDir);

// The n-th numbered variant of a name (n = 0: the name itself): the directory, the first
// 7, 6 or 5 characters of the base for n of one, two or three digits, n, and the extension.
std::string NumberedName(std::string_view name, int n);

// Highest counter of the numbered names.
inline constexpr int kMaxNameNumber = 999;

// Changes name to its first variant (itself, then numbered 1 to 999) for which taken is false;
// false when every one of them is taken (name is then unchanged).
bool MakeUniqueName(std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace td
