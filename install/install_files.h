// The texts that the installer rewrites: the product section of WIN.INI and the batch file
// that starts the chain. Both are DOS text files: lines end with CR LF (LF alone is read too)
// and a Ctrl-Z ends the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace install {

// The lines of a DOS text, without their line ends. A last line without a line end counts.
std::vector<std::string> dos_lines(std::string_view text);
// The lines, each ended by CR LF.
std::string dos_text(const std::vector<std::string>& lines);

// WIN.INI without its product sections: each line that is exactly "[Tandol]" and every line
// after it up to the next line that begins with "[" are dropped.
std::vector<std::string> without_product_section(const std::vector<std::string>& lines);

// The new product section: an empty line, "[Tandol]", the three directory keys of the install
// directory, then the lines of the display's section file.
std::vector<std::string> product_section(const std::string& tandol,
                                         const std::vector<std::string>& section_file);

// The line that starts the chain with the display's ini file and seven batch parameters.
std::string PrintChainrunEtc(const std::string& tandol, const std::string& ini_file);

// The batch file with every line that is exactly "replace-line" replaced by the driver line.
std::vector<std::string> with_driver_line(const std::vector<std::string>& lines,
                                          const std::string& driver_line);

}  // namespace install
