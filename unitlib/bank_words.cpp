#include "unitlib/bank_words.h"

namespace bank {

Words MakeWords() {
  auto a = [](const char* s) { return ul::Intern(s); };
  Words w{};
  w.keyed_tree = a("keyed_tree");
  w.key = a("key");
  w.ref = a("ref");
  w.ada_file = a("ada_file");
  w.compilation_unit = a("compilation_unit");
  w.library_unit = a("library_unit");
  w.library_unit_b = a("library_unit_b");
  w.subunit = a("subunit");
  w.expanded_name = a("expanded_name");
  w.id = a("id");
  w.id_list = a("id_list");
  w.subprogram_d = a("subprogram_d");
  w.subprogram_b = a("subprogram_b");
  w.package_d = a("package_d");
  w.package_b = a("package_b");
  w.task_d = a("task_d");
  w.task_b = a("task_b");
  w.b_stub = a("b_stub");
  w.generic_d = a("generic_d");
  w.generic_instantiation = a("generic_instantiation");
  w.object_d = a("object_d");
  w.number_d = a("number_d");
  w.type_d = a("type_d");
  w.subtype_d = a("subtype_d");
  w.entry_d = a("entry_d");
  w.renaming_d = a("renaming_d");
  w.exception_d = a("exception_d");
  w.package_spec = a("package_spec");
  w.generic_spec = a("generic_spec");
  w.subprogram_spec = a("subprogram_spec");
  w.formal_part = a("formal_part");
  w.srcpos = a("srcpos");
  w.aggregate = a("aggregate");
  w.delay_stmt = a("delay_stmt");
  w.selective_wait = a("selective_wait");
  w.select_alternative = a("select_alternative");
  w.accept_stmt = a("accept_stmt");
  w.delay_alternative = a("delay_alternative");
  w.terminate_alternative = a("terminate_alternative");
  w.call_stmt = a("call_stmt");
  w.entry_call_stmt = a("entry_call_stmt");
  w.timed_entry_call = a("timed_entry_call");
  w.conditional_entry_call = a("conditional_entry_call");
  w.primary = a("primary");
  w.prefix = a("prefix");
  w.name = a("name");
  w.indexed_component = a("indexed_component");
  w.selected_component = a("selected_component");
  w.selector = a("selector");
  w.attribute = a("attribute");
  w.op_symbol = a("op_symbol");
  w.string_lit = a("string_lit");
  w.character_lit = a("character_lit");
  w.numeric_lit = a("numeric_lit");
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
  auto give = [&w](std::initializer_list<ul::AtomId> functors, Words::Role role) {
    for (ul::AtomId f : functors) {
      if (f >= w.roles.size()) w.roles.resize(f + 1, 0);
      w.roles[f] |= role;
    }
  };
  give({w.subprogram_d, w.subprogram_b, w.package_d, w.package_b, w.task_d, w.task_b, w.b_stub,
        w.generic_d},
       Words::kRegion);
  give({w.subprogram_b, w.package_b, w.task_b}, Words::kBody);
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
