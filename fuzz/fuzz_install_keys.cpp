// The installer on a machine in memory with both product disks in drive A, driven by the bytes
// typed: the key decoder, the line editor, the arrow-key menus, the confirmation list and, when
// the keys get that far, the disk steps. The run ends with the installer's own status, whether
// the keys complete it or run out.
#include "fuzz/fuzz_support.h"
#include "install/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  install::MemoryHost host;
  install_test::add_product_disks(host);
  host.type(fuzz::Text(data, size));
  const int status = install::Installer(host).run();
  fuzz::Require(status == 0 || status == 1 || status == 255, "a status of the installer");
  return 0;
}
