// Name resolution: the context clause of a compilation unit (withed and used names, the
// specification of a body, the ancestors of a subunit), auxiliary parse files, name lookup
// through the visible names and the children of entities, and names turned back into text.
#include <string>
#include <vector>

#include "unitlib/bank.h"
#include "unitlib/bank_words.h"
#include "unitlib/host.h"
#include "unitlib/parse_functors.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

namespace {

// The name that a selector or a simple name stands for: id(N), character_lit(N) or
// op_symbol(string_lit(N)) give N.
std::optional<Term> SelectorName(Term x) {
  const Words& w = W();
  x = x.Deref();
  if (x.Is(w.id, 1) || x.Is(w.character_lit, 1)) return x.Arg(1).Deref();
  if (x.Is(w.op_symbol, 1) && x.Arg(1).Deref().Is(w.string_lit, 1))
    return x.Arg(1).Deref().Arg(1).Deref();
  return std::nullopt;
}

}  // namespace

void Bank::ProcessContextClause(Term unit, const ul::UnitInfo& info) {
  const Words& w = W();
  for (Term withed : ul::ListElements(info.withed_names)) {
    withed = withed.Deref();
    if (!FindUnit(Term::List({withed}), w.library_unit)) {
      ul::WriteLine({Term::Atom("WARNING: "), Term::Atom("Withed unit "), withed,
                     Term::Atom(" not in library")});
    }
    if (auto e = env_.FirstLibraryNamed(UpperAtom(withed))) {
      scope_.Add({e->own_name, e->ref, kOuterRegion, w.withed});
    }
  }
  for (Term used : ul::ListElements(info.used_names)) {
    used = used.Deref();
    Term ids = used.Is(w.expanded_name, 1) ? used.Arg(1) : used;
    std::optional<EntRef> p = FindInScopeFirst(used);
    if (!p) {
      ul::WriteLine({Term::Atom("WARNING: "),
                     Term::Atom("Unable to resolve use clause reference to: "), ids});
      continue;
    }
    auto pkg = env_.Lookup(*p);
    if (!pkg || pkg->cls != w.package) {
      ul::WriteLine(
          {Term::Atom("WARNING: "), Term::Atom("Use clause specifying non-package "), ids});
      continue;
    }
    for (EntRef c : env_.Children(*p)) {
      if (!env_.IsExported(c)) continue;
      if (auto info_c = env_.Lookup(c)) scope_.Add({info_c->own_name, c, kOuterRegion, w.used});
    }
  }
  // A library unit body: the auxiliary consult of its specification's parse file.
  if (auto body =
          FindSubterm(trees_, unit, 5, [&](Term t) { return t.Functor() == w.library_unit_b; })) {
    if (auto id = FindSubterm(trees_, *body, 5, [&](Term t) { return t.Is(w.id, 1); })) {
      FindUnit(Term::List({id->Arg(1).Deref()}), w.library_unit);
    }
  }
  // A subunit: every ancestor unit must have been analysed before.
  auto sub = FindSubterm(trees_, unit, 5, [&](Term t) {
    return t.Is(w.subunit, 2) && t.Arg(1).Deref().Is(w.expanded_name, 1);
  });
  if (sub) {
    for (Term path = ReversedNames(sub->Arg(1)); path.Deref().IsList();
         path = path.Deref().Tail()) {
      if (FindUnit(path, w.subunit) || FindUnit(path, w.library_unit_b) ||
          FindUnit(path, w.library_unit))
        continue;
      ul::WriteLine({Term::Atom("SEMANTICAL ERROR: "), Term::Atom("Subunit ancestor unit "), path,
                     Term::Atom(" not found in library")});
      ul::Halt(-2);
    }
  }
}

bool Bank::FindUnit(Term name_path, ul::AtomId category) {
  auto key = env_.FindUnit(name_path, category);
  if (!key) return false;
  Term k = key->Deref();
  if (k.Is(W().key, 2)) ConsultAuxiliary(k.Arg(1).Deref());
  return true;
}

void Bank::ConsultAuxiliary(Term module) {
  module = module.Deref();
  if (module.IsAtom(W().predefined_module) || ul::Identical(module, current_module_)) return;
  for (Term m : auxiliary_modules_) {
    if (ul::Identical(m, module)) return;
  }
  const ParseFileRecord* file = model_.ParseFileOfModule(module);
  if (file == nullptr) return;
  ul::WriteLine({Term::Atom("Consulting auxiliary parse file: "), Term::Atom(file->path)});
  // Every parse file with a record had its trees kept when it was analysed: none is read twice.
  trees_.AddAuxiliary(file->path);
  auxiliary_modules_.push_back(module);
}

// ---- Lookup ---------------------------------------------------------------------------------

std::optional<EntRef> Bank::SimpleLookup(Term name) {
  ul::AtomId upper = UpperAtom(name);
  if (auto id = scope_.Lookup(upper)) return id;
  for (const auto& [n, id] : env_.AlwaysVisible()) {
    if (n == upper) return id;
  }
  return std::nullopt;
}

std::optional<EntRef> Bank::FindInScopeFirst(Term name) {
  std::optional<EntRef> first;
  FindInScope(name, [&](EntRef id) {
    first = id;
    return true;
  });
  return first;
}

bool Bank::FindInScope(Term name, const std::function<bool(EntRef)>& on_hit) {
  const Words& w = W();
  // A name nests through the prefixes of its selected and indexed components. It is taken
  // apart from the outside in, keeping the selectors met on the way, down to the innermost
  // name, which resolves to one entity at most. From there each selector leads to the children
  // of that name, depth first in their order, until on_hit accepts one.
  std::vector<ul::AtomId> selectors;  // outermost first
  std::optional<EntRef> base;
  Term t = name.Deref();
  for (;;) {
    if (t.Is(w.id, 1)) {
      base = SimpleLookup(t.Arg(1));
      break;
    }
    if (t.Is(w.name, 1)) {
      Term x = t.Arg(1).Deref();
      if (auto n = SelectorName(x)) {
        base = SimpleLookup(*n);
        break;
      }
      if (x.Is(w.indexed_component, 2)) {
        Term p = x.Arg(1).Deref();
        if (p.Is(w.prefix, 1)) {
          t = p.Arg(1).Deref();
          continue;
        }
      }
      if (x.Is(w.attribute, 2)) return false;
      if (x.Is(w.selected_component, 2)) {
        Term sel = x.Arg(2).Deref();
        if (sel.IsAtom(w.selector)) return false;
        Term p = x.Arg(1).Deref();
        std::optional<Term> n = sel.Is(w.selector, 1) ? SelectorName(sel.Arg(1)) : std::nullopt;
        if (p.Is(w.prefix, 1) && n) {
          selectors.push_back(UpperAtom(*n));
          t = p.Arg(1).Deref();
          continue;
        }
      }
    }
    if (t.Is(w.expanded_name, 1)) {
      std::vector<Term> ids = ul::ListElements(t.Arg(1));
      if (ids.empty()) return false;
      base = SimpleLookup(IdText(ids[0]));
      for (std::size_t i = 1; base && i < ids.size(); ++i) {
        std::vector<EntRef> next = env_.ChildrenNamed(*base, UpperAtom(IdText(ids[i])));
        base = next.empty() ? std::nullopt : std::optional<EntRef>(next.front());
      }
      break;
    }
    ul::WriteLine({Term::Atom("INTERNAL ERROR: "), Term::Atom("find_in_scope: "), t});
    return false;
  }
  if (!base) return false;
  struct Step {
    EntRef entity;
    std::size_t applied;  // selectors, innermost first, that led to it
  };
  std::vector<Step> stack{{*base, 0}};
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    if (step.applied == selectors.size()) {
      if (on_hit(step.entity)) return true;
      continue;
    }
    ul::AtomId upper = selectors[selectors.size() - 1 - step.applied];
    std::vector<EntRef> children = env_.ChildrenNamed(step.entity, upper);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back({*it, step.applied + 1});
  }
  return false;
}

// ---- Names as text --------------------------------------------------------------------------

std::string Bank::ReconstructName(Term name) {
  const Words& w = W();
  static const ul::AtomId kOperatorNodes[] = {ul::ParseAtom(ul::ParseFunctor::relational_op),
                                              ul::ParseAtom(ul::ParseFunctor::binary_adding_op),
                                              ul::ParseAtom(ul::ParseFunctor::unary_adding_op),
                                              ul::ParseAtom(ul::ParseFunctor::multiplying_op)};
  auto joined = [](Term list, const char* sep) {
    std::string s;
    bool first = true;
    for (Term e : ul::ListElements(list)) {
      if (!first) s += sep;
      first = false;
      s += ul::TextOf(IdText(e));
    }
    return s;
  };
  // Names nest through their prefixes: the text is built from the inside out, each level
  // adding what follows its prefix.
  std::vector<std::string> suffixes;
  std::string text;
  Term t = name.Deref();
  for (;;) {
    if (t.IsAtomic()) {
      text = t.IsAtom(w.empty) ? "" : t.IsAtom(w.dontcare) ? "..." : ul::TextOf(t);
      break;
    }
    if (t.Is(w.name, 1) || t.Is(w.op_symbol, 1)) {
      t = t.Arg(1).Deref();
      continue;
    }
    bool leaf = t.Is(w.id, 1) || t.Is(w.numeric_lit, 1) || t.Is(w.character_lit, 1) ||
                t.Is(w.string_lit, 1);
    for (ul::AtomId op : kOperatorNodes) leaf = leaf || t.Is(op, 1);
    if (leaf) {
      text = ul::TextOf(t.Arg(1).Deref());
      break;
    }
    if (t.Is(w.id_list, 1)) {
      text = joined(t.Arg(1), ", ");
      break;
    }
    if (t.Is(w.expanded_name, 1)) {
      text = joined(t.Arg(1), ".");
      break;
    }
    if (t.Is(w.indexed_component, 2) && t.Arg(1).Deref().Is(w.prefix, 1)) {
      t = t.Arg(1).Deref().Arg(1).Deref();
      continue;
    }
    if (t.Is(w.selected_component, 2) && t.Arg(1).Deref().Is(w.prefix, 1)) {
      Term sel = t.Arg(2).Deref();
      std::optional<std::string> suffix;
      if (sel.IsAtom(w.selector)) {
        suffix = ".all";
      } else if (sel.Is(w.selector, 1)) {
        if (auto n = SelectorName(sel.Arg(1))) suffix = std::string(".").append(ul::TextOf(*n));
      }
      if (suffix) {
        suffixes.push_back(*suffix);
        t = t.Arg(1).Deref().Arg(1).Deref();
        continue;
      }
    }
    text = std::string("<").append(t.IsCompound() ? ul::SymbolText(t.Functor()) : "").append(">");
    ul::WriteLine({Term::Atom("WARNING: "), Term::Atom("Unable to reconstruct source for: "),
                   Term::Atom(text)});
    break;
  }
  for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) text += *it;
  return text;
}

}  // namespace bank
