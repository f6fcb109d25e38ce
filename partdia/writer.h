// The diagram file of version 5: a header, one record per node in writing order (the top-level
// nodes of each group, each followed by the leaves of its columns), and a trailer; CR LF.
#pragma once

#include <string>
#include <vector>

#include "partdia/layout.h"
#include "partdia/model.h"

namespace partdia {

// The text of the diagram file of a located layout, numbering the nodes from 1.
std::string DiagramText(const Model& model, const std::vector<Item>& items, const Laid& laid,
                        const Mapping& map);

}  // namespace partdia
