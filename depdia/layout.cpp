// Node sizes, crossing reduction, the zoom level and the location of the nodes: levels are rows
// from the top of the page down, the nodes of a level side by side.
#include <algorithm>

#include "depdia/depdia.h"
#include "strudia/geometry.h"
#include "unitlib/utility.h"

namespace dep {

namespace {

// The layout parameters by position.
constexpr double kLevelGap = 12;  // between the nodes of a level, for sizing
constexpr double kRowGap = 16;  // between levels
constexpr double kPlacedGap = 8;  // between placed nodes
constexpr double kMarginX = 8;  // text margin across, and the gap between label lines
constexpr double kMarginY = 4;  // text margin down
constexpr double kLineHeight = 9;

}  // namespace

double TextWidth(std::string_view line) {
  double w = 0;
  for (char c : line) {
    if (c == 'M' || c == 'W') w += 6.5;
    else if (c == 'm' || c == 'w') w += 5.5;
    else if (c >= 'A' && c <= 'Z') w += 6;
    else w += 5;
  }
  return w;
}

std::vector<std::string> LabelLines(const Name& name) {
  std::vector<std::string> lines;
  for (const std::string& part : name) {
    std::string_view rest = part;
    for (;;) {
      std::size_t cut = rest.size() > 11 ? rest.find('_', 11) : std::string_view::npos;
      if (cut == std::string_view::npos) {
        lines.emplace_back(rest);
        break;
      }
      lines.emplace_back(rest.substr(0, cut + 1));
      rest = rest.substr(cut + 1);
      if (rest.empty()) break;
    }
  }
  return lines;
}

void SizeNode(Node& n, bool task) {
  n.lines = LabelLines(n.name);
  double widest = 0;
  for (const std::string& l : n.lines) widest = geom::Max(widest, TextWidth(l));
  double tw = widest + 5;
  double th = static_cast<double>(n.lines.size()) * kLineHeight +
              (static_cast<double>(n.lines.size()) - 1) * kMarginX;
  n.w = geom::Round(tw + 2 * kMarginX);
  n.bh = geom::Round(th + 2 * kMarginY);
  n.task = task;
  if (task) {
    double e = geom::Round(n.bh / 3);
    n.w2 = n.w + e;
    n.w3 = n.w2 + e;
  }
}

std::optional<std::string> UniqueName(const std::string& text, std::string_view ext,
                                      const std::unordered_set<std::string>& taken) {
  auto free = [&](const std::string& name) { return taken.count(ul::UpperText(name)) == 0; };
  std::string first = text.substr(0, 8) + std::string(ext);
  if (free(first)) return first;
  for (int n = 1; n <= 999; ++n) {
    std::size_t keep = n <= 9 ? 7 : n <= 99 ? 6 : 5;
    std::string name = text.substr(0, keep) + std::to_string(n) + std::string(ext);
    if (free(name)) return name;
  }
  return std::nullopt;
}

// Each level sorted by the mean position of its neighbours in another level. A sweep by a level
// that holds no neighbour of any node leaves the order as it is, so only the levels that hold
// neighbours are swept by: the cost stays bounded by the arcs of each level.
void Depdia::ReduceCrossings(Diagram& d) {
  std::vector<std::vector<int>>& levels = d.levels;
  if (levels.size() < 2) return;
  // Level and position by node; the tables are kept across diagrams and reset after each.
  std::vector<int>& level_of = scratch_level_;
  std::vector<int>& pos = scratch_pos_;
  level_of.resize(nodes_.size(), -1);
  pos.resize(nodes_.size(), 0);
  for (std::size_t l = 0; l < levels.size(); ++l)
    for (std::size_t p = 0; p < levels[l].size(); ++p) {
      level_of[static_cast<std::size_t>(levels[l][p])] = static_cast<int>(l);
      pos[static_cast<std::size_t>(levels[l][p])] = static_cast<int>(p);
    }
  auto neighbours = [&](int y, auto&& visit) {
    for (int x : targets_[static_cast<std::size_t>(y)]) visit(x);
    for (int x : dependents_[static_cast<std::size_t>(y)]) visit(x);
  };
  auto sweep = [&](std::size_t b, std::size_t a) {
    std::vector<int>& nodes = levels[b];
    struct Keyed {
      double key;
      int node;
    };
    std::vector<Keyed> keyed;
    std::unordered_set<int> seen;
    for (std::size_t p = 0; p < nodes.size(); ++p) {
      int y = nodes[p];
      double sum = 0;
      int count = 0;
      seen.clear();
      neighbours(y, [&](int x) {
        if (level_of[static_cast<std::size_t>(x)] != static_cast<int>(a) || !d.Has(x)) return;
        if (!seen.insert(x).second) return;
        sum += pos[static_cast<std::size_t>(x)];
        ++count;
      });
      keyed.push_back({count ? sum / count : static_cast<double>(p), y});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& l, const Keyed& r) {
      if (l.key != r.key) return l.key < r.key;
      return nodes_[static_cast<std::size_t>(l.node)].name <
             nodes_[static_cast<std::size_t>(r.node)].name;
    });
    for (std::size_t p = 0; p < keyed.size(); ++p) {
      nodes[p] = keyed[p].node;
      pos[static_cast<std::size_t>(keyed[p].node)] = static_cast<int>(p);
    }
  };
  for (int i = 0; i < 7; ++i) (i % 2 == 0) ? sweep(1, 0) : sweep(0, 1);
  for (std::size_t k = 1; k < levels.size(); ++k) {
    // The levels above k that hold a neighbour of a node of k, in order.
    std::vector<int> above;
    for (int y : levels[k])
      neighbours(y, [&](int x) {
        int l = level_of[static_cast<std::size_t>(x)];
        if (l >= 0 && l < static_cast<int>(k) && d.Has(x)) above.push_back(l);
      });
    std::sort(above.begin(), above.end());
    above.erase(std::unique(above.begin(), above.end()), above.end());
    for (int a : above) sweep(k, static_cast<std::size_t>(a));
  }
  for (const std::vector<int>& row : levels)
    for (int v : row) level_of[static_cast<std::size_t>(v)] = -1;
}

void Depdia::SizeAndZoom(Diagram& d) {
  d.width = d.height = 0;
  d.level_w.assign(d.levels.size(), 0);
  d.level_h.assign(d.levels.size(), 0);
  for (std::size_t l = 0; l < d.levels.size(); ++l) {
    std::vector<double> widths, heights;
    for (int v : d.levels[l]) {
      const Node& n = nodes_[static_cast<std::size_t>(v)];
      widths.push_back(n.task ? n.w3 : n.w);
      heights.push_back(n.bh);
    }
    d.level_w[l] = geom::SumList(widths) + (static_cast<double>(widths.size()) - 1) * kLevelGap;
    d.level_h[l] = geom::MaxList(heights);
    d.width = geom::Max(d.width, d.level_w[l]);
    d.height += d.level_h[l];
  }
  if (!d.levels.empty()) d.height += (static_cast<double>(d.levels.size()) - 1) * kRowGap;
  d.zoom_level = 1;
  for (int level : {4, 3, 2, 1}) {
    const Zoom& z = zooms_[static_cast<std::size_t>(level - 1)];
    if (d.height * z.char_h / 8 <= z.page_h && d.width * z.char_w / 4 <= z.page_w) {
      d.zoom_level = level;
      break;
    }
  }
  const Zoom& z = zooms_[static_cast<std::size_t>(d.zoom_level - 1)];
  d.page_w = z.page_w * 4 / z.char_w;
  d.page_h = z.page_h * 8 / z.char_h;
}

void Depdia::Locate(Diagram& d) {
  double n = static_cast<double>(d.levels.size() < 2 ? 2 : d.levels.size());
  double gap = geom::Max(geom::Round((d.page_h - d.height) / (n - 1)), 2);
  double top = 0;
  for (std::size_t l = 0; l < d.levels.size(); ++l) {
    if (l > 0) top = top - d.level_h[l - 1] - kRowGap - gap;
    const std::vector<int>& row = d.levels[l];
    double m = static_cast<double>(row.size());
    double g = geom::Max(geom::Round((d.page_w - d.level_w[l]) / (m + 1)), 2);
    double x = d.level_numbers[l] % 2 == 1 ? 8 : -8;
    for (int v : row) {
      const Node& node = nodes_[static_cast<std::size_t>(v)];
      double px = x + g;
      double e = node.task ? geom::Round(node.bh / 3) : 0;
      Placed& p = d.records[d.index.at(v)];
      p.x1 = px;
      p.y1 = top;
      p.x2 = geom::Round(geom::Round(px + e / 2) + (node.task ? node.w2 : node.w));
      p.y2 = geom::Round(top - node.bh);
      x = x + g + (node.task ? node.w3 : node.w) + kPlacedGap + g;
    }
  }
}

}  // namespace dep
