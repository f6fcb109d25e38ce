/*
 * Builds the table of atoms that the analysis compares terms with, so that testing a functor means
 * comparing ids and not text. The atoms come from the functors of parse files and from the
 * analysis's own words. Functors that steer the walk are then given role bits in a vector indexed
 * by atom, which is why the atoms have to be filled in before the roles.
 */
#include "unitlib/bank_words.h"

#include "unitlib/parse_functors.h"

namespace bank {

Words MakeWords() {
  auto a = [](const char* s) { return ul::Intern(s); };  // words of the analysis
  auto f = [](ul::ParseFunctor functor) { return ul::ParseAtom(functor); };  // of parse files
  // Value-initialised, so roles starts out empty and is grown by give below.
  Words w{};
  w.keyed_tree = f(ul::ParseFunctor::keyed_tree);
  w.key = f(ul::ParseFunctor::key);
  w.ref = f(ul::ParseFunctor::ref);
  w.ada_file = f(ul::ParseFunctor::ada_file);
  w.compilation_unit = f(ul::ParseFunctor::compilation_unit);
  w.library_unit = f(ul::ParseFunctor::library_unit);
  w.library_unit_b = f(ul::ParseFunctor::library_unit_b);
  w.subunit = f(ul::ParseFunctor::subunit);
  w.expanded_name = f(ul::ParseFunctor::expanded_name);
  w.id = f(ul::ParseFunctor::id);
  w.id_list = f(ul::ParseFunctor::id_list);
  w.subprogram_d = f(ul::ParseFunctor::subprogram_d);
  w.subprogram_b = f(ul::ParseFunctor::subprogram_b);
  w.package_d = f(ul::ParseFunctor::package_d);
  w.package_b = f(ul::ParseFunctor::package_b);
  w.task_d = f(ul::ParseFunctor::task_d);
  w.task_b = f(ul::ParseFunctor::task_b);
  w.b_stub = f(ul::ParseFunctor::b_stub);
  w.generic_d = f(ul::ParseFunctor::generic_d);
  w.generic_instantiation = f(ul::ParseFunctor::generic_instantiation);
  w.object_d = f(ul::ParseFunctor::object_d);
  w.number_d = f(ul::ParseFunctor::number_d);
  w.type_d = f(ul::ParseFunctor::type_d);
  w.subtype_d = f(ul::ParseFunctor::subtype_d);
  w.entry_d = f(ul::ParseFunctor::entry_d);
  w.renaming_d = f(ul::ParseFunctor::renaming_d);
  w.exception_d = f(ul::ParseFunctor::exception_d);
  w.package_spec = f(ul::ParseFunctor::package_spec);
  w.generic_spec = f(ul::ParseFunctor::generic_spec);
  w.subprogram_spec = f(ul::ParseFunctor::subprogram_spec);
  w.formal_part = f(ul::ParseFunctor::formal_part);
  w.srcpos = f(ul::ParseFunctor::srcpos);
  w.aggregate = f(ul::ParseFunctor::aggregate);
  w.delay_stmt = f(ul::ParseFunctor::delay_stmt);
  w.selective_wait = f(ul::ParseFunctor::selective_wait);
  w.select_alternative = f(ul::ParseFunctor::select_alternative);
  w.accept_stmt = f(ul::ParseFunctor::accept_stmt);
  w.delay_alternative = f(ul::ParseFunctor::delay_alternative);
  w.terminate_alternative = f(ul::ParseFunctor::terminate_alternative);
  w.call_stmt = f(ul::ParseFunctor::call_stmt);
  w.entry_call_stmt = f(ul::ParseFunctor::entry_call_stmt);
  w.timed_entry_call = f(ul::ParseFunctor::timed_entry_call);
  w.conditional_entry_call = f(ul::ParseFunctor::conditional_entry_call);
  w.primary = f(ul::ParseFunctor::primary);
  w.prefix = f(ul::ParseFunctor::prefix);
  w.name = f(ul::ParseFunctor::name);
  w.indexed_component = f(ul::ParseFunctor::indexed_component);
  w.selected_component = f(ul::ParseFunctor::selected_component);
  w.selector = f(ul::ParseFunctor::selector);
  w.attribute = f(ul::ParseFunctor::attribute);
  w.op_symbol = f(ul::ParseFunctor::op_symbol);
  w.string_lit = f(ul::ParseFunctor::string_lit);
  w.character_lit = f(ul::ParseFunctor::character_lit);
  w.numeric_lit = f(ul::ParseFunctor::numeric_lit);
  // These words serve as entity classes, attribute keys and attribute values, apart from the
  // functors above: a package_d node yields an entity of class package. They are compared with
  // atoms made elsewhere, such as the classes from ul::kind_class, so their spelling matters.
  w.package = a("package");
  w.subprogram = a("subprogram");
  w.task = a("task");
  w.task_type = a("task_type");
  w.generic = a("generic");
  w.instantiation = a("instantiation");
  w.object = a("object");
  w.type = a("type");
  w.subtype = a("subtype");
  w.entry = a("entry");
  w.procedure = a("procedure");
  w.function = a("function");
  w.anonymous = a("anonymous");
  w.spec = a("spec");
  w.subprogram_kind = a("subprogram_kind");
  w.generic_ref = a("generic_ref");
  w.alternative = a("alternative");
  w.predefined_module = a("predefined_module");
  w.empty = a("empty");
  w.dontcare = a("dontcare");
  w.declared = a("declared");
  w.withed = a("withed");
  w.used = a("used");
  w.time = a("time");
  w.date = a("date");
  w.call_kind_function = a("function_call");
  // Roles are added with |=, so an atom may appear in several calls: subprogram_b ends up with the
  // region, body and declaration bits.
  auto give = [&w](std::initializer_list<ul::AtomId> functors, Words::Role role) {
    for (ul::AtomId f : functors) {
      // The vector grows to the highest atom given so far. With 12 entries, atom 40 extends it to
      // 41, and the gap is filled with 0, meaning no role.
      if (f >= w.roles.size()) w.roles.resize(f + 1, 0);
      w.roles[f] |= role;
    }
  };
  // A generic_instantiation is left out: its parts are walked, but no scope is entered or saved
  // for it.
  give({w.subprogram_d, w.subprogram_b, w.package_d, w.package_b, w.task_d, w.task_b, w.b_stub,
        w.generic_d},
       Words::kRegion);
  // A kind listed here must also be a region, or Walk never closes its scope with Leave. A stub is
  // absent, so its scope is saved instead.
  give({w.subprogram_b, w.package_b, w.task_b}, Words::kBody);
  // Leaving a functor out of this list means that its node gets no entity and its arguments are
  // walked in the surrounding context.
  give({w.subprogram_d, w.subprogram_b, w.package_d, w.package_b, w.task_d, w.task_b, w.b_stub,
        w.generic_d, w.generic_instantiation, w.object_d, w.number_d, w.type_d, w.subtype_d,
        w.entry_d, w.renaming_d, w.exception_d},
       Words::kDeclaration);
  give({w.terminate_alternative, w.selective_wait, w.select_alternative, w.accept_stmt,
        w.delay_alternative, w.call_stmt, w.entry_call_stmt, w.timed_entry_call,
        w.conditional_entry_call, w.primary, w.prefix},
       Words::kTasking);
  return w;
}

}  // namespace bank
