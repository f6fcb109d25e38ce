// Diagram file names.
#include "strudia/diagram_names.h"

#include <algorithm>

#include "strudia/generator_shared.h"
#include "unitlib/host.h"
#include "unitlib/utility.h"

namespace strudia {

using ul::A;
using ul::I;
using ul::Term;

namespace {

// Both lengths leave out the dot, so the longest whole file name is their sum plus one: 8 + 3 + 1
// = 12 characters for format_8_3.
struct NameFormat {
  std::string_view word;
  std::int32_t name_length, extension_length;
};
constexpr NameFormat kFormats[] = {{"format_8_3", 8, 3},
                                   {"format_10_3", 10, 3},
                                   {"format_18_3", 18, 3},
                                   {"format_26_3", 26, 3},
                                   {"format_18_3_alt", 18, 3}};

// An operator symbol keeps its double quotes in the label; such a label names no file.
constexpr char kLabelMarker = '"';

// A negative count is taken as zero, since the cast to an unsigned size would otherwise turn it
// into a huge one and keep the whole string. A count beyond the end returns the string unchanged.
std::string Cut(const std::string& s, std::int32_t n) {
  return s.substr(0, static_cast<std::size_t>(std::max(n, 0)));
}

// Lower-cases A to Z and makes every "/" and every character below a blank "_", so that the
// name stays a plain file name in the output directory.
std::string FileNamePart(std::string_view text) {
  std::string s = PlainFileName(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Reads the fact anew on each call, so a name replaced by CheckOutputName is seen by the later
// callers. Without a fact the default name stands in.
Term DiagramBase(ul::FactStore& store) {
  Term b = Term::NewVar();
  return store.First(Term::Struct("diagram_base", {b})) ? b.Deref() : A(kSystemDiagram);
}

}  // namespace

// Makes the key under which used_ and written_ hold a name, so "OUT.bde" and "out.bde" count as
// one. Only ASCII letters are folded; other bytes must match exactly.
std::string DiagramNames::Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Must run before names are handed out, because UniqueName cuts to name_length_ and TopLevel
// returns the diagram_base fact as it then stands.
void DiagramNames::CheckOutputName(ul::FactStore& store) {
  Term format = Term::NewVar(), total = Term::NewVar();
  // The one-argument form is looked for first and wins even when a two-argument fact stands before
  // it. In that case total stays unbound and the format's own length holds.
  bool found = store.First(Term::Struct("name_format", {format})) ||
               store.First(Term::Struct("name_format", {format, total}));
  const NameFormat* known = nullptr;
  if (found && format.Deref().IsAtom()) {
    for (const NameFormat& f : kFormats)
      if (format.Deref().Text() == f.word) known = &f;
  }
  if (known == nullptr) {
    ul::WriteLine("WARNING:  Missing or invalid file name format directive.");
    ul::WriteLine("          Using default file format.");
    name_length_ = 8;
    extension_length_ = 3;
  } else {
    name_length_ = known->name_length;
    extension_length_ = known->extension_length;
    Term t = total.Deref();
    // A total that is not an integer is passed over without a warning, and the format's lengths
    // stay.
    if (t.IsInt()) {
      // A total that leaves no character for the name is as invalid as one above the format's.
      if (t.AsInt() > name_length_ + extension_length_ + 1 || t.AsInt() < extension_length_ + 2) {
        ul::WriteLine("WARNING:  Total file name length supplied is invalid.");
        ul::WriteLine("          Will use defaults.");
      } else {
        // The total counts name, dot and extension: format_10_3 with 12 gives 12 - 3 - 1 = 8. For
        // format_8_3 the accepted totals run from 5 to 12.
        name_length_ = t.AsInt() - extension_length_ - 1;
      }
    }
  }
  store.AddFront(Term::Struct("name_limits", {I(name_length_), I(extension_length_)}));

  std::string base = ul::TextOf(DiagramBase(store));
  // The default name is exempt, as its ten characters can exceed a small total and there is
  // nothing else to fall back on. Only the whole length counts, not where the dot stands.
  if (base != kSystemDiagram &&
      base.size() > static_cast<std::size_t>(name_length_ + extension_length_ + 1)) {
    store.RemoveFirst(Term::Struct("diagram_base", {Term::NewVar()}));
    store.AddFront(Term::Struct("diagram_base", {A(kSystemDiagram)}));
    ul::WriteLine("WARNING:  Command line output file name is invalid.");
    ul::WriteLine("          Default file name (system.bde) will be used.");
  }
}

void DiagramNames::RegisterExisting(const std::string& output_dir) {
  // Every entry whose name ends in the extension in any letter case is taken, also one that is
  // not a regular file: a new file of that name could not be created beside it.
  std::vector<std::string> entries;
  // A directory that cannot be listed adds no used names.
  if (!ul::CurrentHost().ListDirectory(output_dir, entries)) return;
  for (const std::string& e : entries) {
    std::string folded = Folded(e);
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the extension.
    if (folded.size() >= kDiagramExtension.size() &&
        folded.compare(folded.size() - kDiagramExtension.size(), kDiagramExtension.size(),
                       kDiagramExtension) == 0)
      Use(e);
  }
}

// The name is not tested against the used ones, but it is recorded so that no nested diagram is
// given it afterwards.
std::string DiagramNames::TopLevel(ul::FactStore& store) {
  std::string name = ul::TextOf(DiagramBase(store));
  Use(name);
  return name;
}

std::optional<std::string> DiagramNames::LabelBase(std::string_view label) {
  if (label.empty() || label.find(kLabelMarker) != std::string_view::npos) return std::nullopt;
  return FileNamePart(label);
}

std::string DiagramNames::StemBase(ul::FactStore& store) const {
  std::string top = ul::TextOf(DiagramBase(store));
  // Four characters or fewer leave no stem once the extension's length is taken off. The cut below
  // goes by length alone, so the last four characters go whatever they are.
  if (top.size() <= kDiagramExtension.size() || top == kSystemDiagram) return "system";
  return FileNamePart(std::string_view(top).substr(0, top.size() - kDiagramExtension.size()));
}

// Tries the bare base first and then the counters 1 to 99, always from 1, so each base has its own
// run of numbers.
std::optional<std::string> DiagramNames::UniqueName(const std::string& base) {
  std::string ext(kDiagramExtension);
  std::string candidate = Cut(base, name_length_) + ext;
  if (!Used(candidate)) {
    Use(candidate);
    return candidate;
  }
  // One place is kept for a single digit: with length 8, "sensor_controller" becomes "sensor_" and
  // gives "sensor_1".
  std::string base1 = Cut(base, name_length_ - 1);
  for (int k = 1; k <= kMaxNameCounter; ++k) {
    std::string prefix = base1;
    // Two digits need a second place, but a short base is left whole: "sensor_" shrinks to give
    // "sensor10", while "io" gives "io10".
    if (k > 9 && static_cast<std::int32_t>(prefix.size()) > name_length_ - 2)
      prefix = Cut(prefix, name_length_ - 2);
    candidate = prefix + std::to_string(k) + ext;
    if (!Used(candidate)) {
      Use(candidate);
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> DiagramNames::NameFor(ul::FactStore& store, Term id) {
  std::uint64_t key = id.Deref().bits();
  if (auto it = given_.find(key); it != given_.end()) return it->second;
  // A failed id is remembered, so its error is printed once and failures() counts it once.
  if (failed_.count(key) != 0) return std::nullopt;
  Term label = Term::NewVar();
  std::optional<std::string> base;
  if (store.First(
          Term::Struct("node_info", {id, label, Term::NewVar(), Term::NewVar(), Term::NewVar()})))
    base = LabelBase(ul::TextOf(label));
  // The stem of the top-level name serves both for a node without a node_info fact and for a label
  // that LabelBase refuses.
  std::optional<std::string> name = UniqueName(base ? *base : StemBase(store));
  if (!name) {
    failed_.insert(key);
    // The message shows the label when the lookup bound it, otherwise the id.
    ul::WriteLine({A("ERROR:  no diagram file name is left for "),
                   label.Deref().IsVar() ? id : label, A("; its diagram is not written")});
    return std::nullopt;
  }
  given_.emplace(key, *name);
  return name;
}

}  // namespace strudia
