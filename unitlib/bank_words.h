// The atoms that unitbank reads in parse trees and writes into the library file, interned once.
#pragma once

#include <cstdint>
#include <vector>

#include "unitlib/term.h"

namespace bank {

struct Words {
  // Writer and unit nodes.
  ul::AtomId keyed_tree, key, ref, ada_file, compilation_unit, library_unit, library_unit_b,
      subunit, expanded_name, id, id_list;
  // Declarations and their parts.
  ul::AtomId subprogram_d, subprogram_b, package_d, package_b, task_d, task_b, b_stub, generic_d,
      generic_instantiation, object_d, number_d, type_d, subtype_d, entry_d, renaming_d,
      exception_d, package_spec, generic_spec, subprogram_spec, formal_part, srcpos;
  // Statements, names and expressions.
  ul::AtomId aggregate, delay_stmt, selective_wait, select_alternative, accept_stmt,
      delay_alternative, terminate_alternative, call_stmt, entry_call_stmt, timed_entry_call,
      conditional_entry_call, primary, prefix, name, indexed_component, selected_component,
      selector, attribute, op_symbol, string_lit, character_lit, numeric_lit;
  // Classes.
  ul::AtomId package, subprogram, task, task_type, generic, instantiation, object, type, subtype,
      entry;
  // Other words.
  ul::AtomId procedure, function, anonymous, spec, subprogram_kind, generic_ref, alternative,
      predefined_module, empty, dontcare, declared, withed, used, time, date, call_kind_function;

  // What the walk makes of a node by its functor, as bits.
  enum Role : std::uint8_t {
    kRegion = 1,  // a declaration with a declarative region
    kBody = 2,  // a body, whose region continues its declaration's
    kDeclaration = 4,  // a node that may declare an entity
    kTasking = 8,  // a tasking statement or a call (terminate_alternative as an atom)
  };
  bool Has(ul::AtomId functor, Role role) const {
    return functor < roles.size() && (roles[functor] & role) != 0;
  }
  std::vector<std::uint8_t> roles;  // by atom id
};

Words MakeWords();

// The interned words (made on first use).
inline const Words& W() {
  static const Words words = MakeWords();
  return words;
}

}  // namespace bank
