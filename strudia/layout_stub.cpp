// Stand-in for the layout stage until it is linked in: lays nothing out and writes nothing.
#include "strudia/model.h"

namespace strudia {

bool LayoutDiagram(ul::FactStore&, const NodeModel&, ul::Term, std::string& file_text) {
  file_text.clear();
  return true;
}

}  // namespace strudia
