// The tree of each construct: a table of small Ada fixtures, one construct each, with the
// detail level and the exact clauses that td_syntax writes for it (the first clauses of the
// parse file, innermost first). Each parse must also leave no structure slot and no list cell
// of the term store behind.

#include "parser/tree_build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/grammar_test_support.h"
#include "parser/memory_host.h"
#include "parser/term_store.h"

namespace td::grammar_test {
namespace {

// One row of the table. Rows do not depend on each other, since each gets its own host and its own
// run. The same construct may have rows at several levels: for X : constant := 5 the package holds
// just basic_d(dontcare) at level 1, number_d has a dontcare value at level 2, and number_d
// carries the whole exp tree at level 3. The members are filled by position from the braces of a
// row, so a new member in the middle or a changed order affects the whole table.
struct Fixture {
  // Goes into the failure messages only, so that a failing row can be found in the table. It is
  // not compared with anything and does not have to be unique. The rows give it string literals,
  // which live as long as the program, so a plain pointer is enough.
  const char* construct;
  // Becomes the -l option of the run. The level decides which parts turn into dontcare, and that
  // is a different answer from empty: X : T has empty for its initial value at levels 2 and 3
  // because the source gives none, while X : Integer := 1 has dontcare at level 2 because the
  // value was pruned. Pruning a statement does not take back clauses already written inside it: at
  // level 2 procedure Q in a block still gets key 1, although the statements around it are
  // dontcare.
  int level;
  // Each source is a single line, so positions can be checked by counting characters from offset
  // 0. In the first row the colon of X : Integer := 1; is at offset 15 and the text from there
  // through the semicolon has 15 characters, hence srcpos(15,15,1). A type starts at its keyword
  // instead: type H is ('0', X); begins at 13 and has 19 characters, hence srcpos(13,19,1).
  // Changing the spacing of a source moves these numbers. Adjacent literals in a row are joined
  // without a break.
  const char* source;  // the file t.ada
  // Keys count from 1 in the order of writing. An inner clause precedes the one that holds it, so
  // the refs in the table point back: the record with components writes those as 1 and 2 and then
  // the type as 3, with ref(key('t',1)) and ref(key('t',2)) in its list. A row may stop early, but
  // it has to start at the first clause and leave no gap, because clauses are compared by
  // position. One clause is usually split over several literals; a comma forgotten between two
  // clauses would silently join them into one string.
  std::vector<std::string> clauses;
};

// clang-format off
const Fixture kFixtures[] = {
    {"object at level 2: its initial value is pruned",
     2,
     "package t is X : Integer := 1; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('Integer')])),empty),dontcare,srcpos(15,15,1)))."}},
    {"constant object at level 3",
     3,
     "package t is C : constant Natural := 0; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('C')]),'constant',subtype_indication("
      "type_mark(expanded_name([id('Natural')])),empty),exp([relation(simple_exp(empty,term("
      "factor(primary(numeric_lit('0')),empty),[]),[]),empty,empty)],'xor'),srcpos(15,24,"
      "1)))."}},
    {"object of a constrained array type",
     3,
     "package t is A : array (1 .. 2) of Boolean; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('A')]),'',constrained_array_def("
      "index_constraint(discrete_range_list([discrete_range(range(simple_exp(empty,term("
      "factor(primary(numeric_lit('1')),empty),[]),[]),simple_exp(empty,term(factor(primary("
      "numeric_lit('2')),empty),[]),[])))])),subtype_indication(type_mark(expanded_name([id("
      "'Boolean')])),empty)),empty,srcpos(15,28,1)))."}},
    {"constant of a constrained array type",
     2,
     "package t is A : constant array (T) of T2 := (1, 2); end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('A')]),'constant',constrained_array_def("
      "index_constraint(discrete_range_list([discrete_range(range(name(id('T'))))])),"
      "subtype_indication(type_mark(expanded_name([id('T2')])),empty)),dontcare,srcpos(15,37,"
      "1)))."}},
    {"number declaration",
     2,
     "package t is X : constant := 5; end t;",
     {"keyed_tree(key('t',1),number_d(id_list([id('X')]),dontcare))."}},
    {"exception declaration",
     2,
     "package t is E, F : exception; end t;",
     {"keyed_tree(key('t',1),exception_d(id_list([id('E'),id('F')])))."}},
    {"object renaming",
     2,
     "package t is X : T renames Y.Z; end t;",
     {"keyed_tree(key('t',1),renaming_d(id('X'),type_mark(expanded_name([id('T')])),name("
      "selected_component(prefix(name(id('Y'))),selector(id('Z'))))))."}},
    {"exception renaming and package renaming",
     2,
     "package t is E : exception renames X.Y; package Q renames X.Y; end t;",
     {"keyed_tree(key('t',1),renaming_d(id('E'),expanded_name([id('X'),id('Y')]))).",
      "keyed_tree(key('t',2),renaming_d(id('Q'),expanded_name([id('X'),id('Y')])))."}},
    {"subprogram renaming",
     2,
     "package t is function \"+\" (L, R : T) return T renames P.\"+\"; end t;",
     {"keyed_tree(key('t',1),renaming_d(subprogram_spec(designator(op_symbol(string_lit("
      "'\"+\"'))),formal_part(param_spec_list([param_spec(id_list([id('L'),id('R')]),mode('',"
      "''),type_mark(expanded_name([id('T')])),empty)]),srcpos(26,10,1)),type_mark("
      "expanded_name([id('T')]))),name(selected_component(prefix(name(id('P'))),selector("
      "op_symbol(string_lit('\"+\"')))))))."}},
    {"enumeration type with character literals",
     2,
     "package t is type H is ('0', X); end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('H'),empty,type_def(enumeration_type_def("
      "enumeration_lit_list([enumeration_lit(character_lit('''0''')),enumeration_lit(id("
      "'X'))])))),srcpos(13,19,1)))."}},
    {"incomplete type with discriminant",
     2,
     "package t is type T (D : Integer := 0); end t;",
     {"keyed_tree(key('t',1),type_d(incomplete_type_d(id('T'),discriminant_part("
      "discriminant_spec_list([discriminant_spec(id_list([id('D')]),type_mark(expanded_name("
      "[id('Integer')])),dontcare)]))),srcpos(13,26,1)))."}},
    {"limited private type and its full declaration",
     2,
     "package t is type T (D : Boolean) is limited private; private type T ("
     "D : Boolean) is record null; end record; end t;",
     {"keyed_tree(key('t',1),type_d(private_type_d(id('T'),discriminant_part("
      "discriminant_spec_list([discriminant_spec(id_list([id('D')]),type_mark(expanded_name("
      "[id('Boolean')])),empty)])),'limited'),srcpos(13,40,1))).",
      "keyed_tree(key('t',2),type_d(full_type_d(id('T'),discriminant_part("
      "discriminant_spec_list([discriminant_spec(id_list([id('D')]),type_mark(expanded_name("
      "[id('Boolean')])),empty)])),type_def(record_type_def(component_list))),srcpos(62,48,"
      "1)))."}},
    {"private type",
     2,
     "package t is type T is private; end t;",
     {"keyed_tree(key('t',1),type_d(private_type_d(id('T'),empty,''),srcpos(13,18,1)))."}},
    {"integer, floating and fixed point types",
     3,
     "package t is type I is range 1 .. 9; type F is digits 6 range 0.0 .. 1.0; type X is de"
     "lta 0.5 range 0.0 .. 9.0; end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('I'),empty,type_def(integer_type_def("
      "range_constraint(range(simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),"
      "[]),[]),simple_exp(empty,term(factor(primary(numeric_lit('9')),empty),[]),[])))))),"
      "srcpos(13,23,1))).",
      "keyed_tree(key('t',2),type_d(full_type_d(id('F'),empty,type_def(real_type_def("
      "floating_point_constraint(floating_accuracy_def(simple_exp(empty,term(factor(primary("
      "numeric_lit('6')),empty),[]),[])),range_constraint(range(simple_exp(empty,term(factor("
      "primary(numeric_lit('0.0')),empty),[]),[]),simple_exp(empty,term(factor(primary("
      "numeric_lit('1.0')),empty),[]),[]))))))),srcpos(37,36,1))).",
      "keyed_tree(key('t',3),type_d(full_type_d(id('X'),empty,type_def(real_type_def("
      "fixed_point_constraint(fixed_accuracy_def(simple_exp(empty,term(factor(primary("
      "numeric_lit('0.5')),empty),[]),[])),range_constraint(range(simple_exp(empty,term("
      "factor(primary(numeric_lit('0.0')),empty),[]),[]),simple_exp(empty,term(factor("
      "primary(numeric_lit('9.0')),empty),[]),[]))))))),srcpos(74,37,1)))."}},
    {"real type at level 2",
     2,
     "package t is type F is digits 6; end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('F'),empty,type_def(real_type_def("
      "floating_point_constraint(floating_accuracy_def(dontcare),empty)))),srcpos(13,19,1)))."}},
    {"unconstrained array type",
     2,
     "package t is type V is array (Integer range <>, C range <>) of Float; end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('V'),empty,type_def(array_type_def("
      "unconstrained_array_def(index_subtype_def_list([index_subtype_def(name(id("
      "'Integer'))),index_subtype_def(name(id('C')))]),subtype_indication(type_mark("
      "expanded_name([id('Float')])),empty))))),srcpos(13,56,1)))."}},
    {"constrained array type",
     2,
     "package t is type V is array (1 .. 3, Color) of T; end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('V'),empty,type_def(array_type_def("
      "constrained_array_def(index_constraint(discrete_range_list([discrete_range(range("
      "dontcare,dontcare)),discrete_range(range(name(id('Color'))))])),subtype_indication("
      "type_mark(expanded_name([id('T')])),empty))))),srcpos(13,37,1)))."}},
    {"record with components",
     2,
     "package t is type R is record A, B : Integer := 0; C : T; end record; end t;",
     {"keyed_tree(key('t',1),component_d(id_list([id('A'),id('B')]),subtype_indication("
      "type_mark(expanded_name([id('Integer')])),empty),dontcare)).",
      "keyed_tree(key('t',2),component_d(id_list([id('C')]),subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),empty)).",
      "keyed_tree(key('t',3),type_d(full_type_d(id('R'),empty,type_def(record_type_def("
      "component_list(component_d_list([ref(key('t',1)),ref(key('t',2))]))))),srcpos(13,56,"
      "1)))."}},
    {"record with only a variant part",
     2,
     "package t is type R ("
     "D : Boolean) is record case D is when True => X : T; when others => null; end case; en"
     "d record; end t;",
     {"keyed_tree(key('t',1),component_d(id_list([id('X')]),subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),empty)).",
      "keyed_tree(key('t',2),type_d(full_type_d(id('R'),discriminant_part("
      "discriminant_spec_list([discriminant_spec(id_list([id('D')]),type_mark(expanded_name("
      "[id('Boolean')])),empty)])),type_def(record_type_def(component_list(component_d_list("
      "[]),variant_part(id('D'),variant_list([variant(choice_list([choice(dontcare)]),"
      "component_list(component_d_list([ref(key('t',1))]))),variant(choice_list([choice]),"
      "component_list)])))))),srcpos(13,103,1)))."}},
    {"access and derived types",
     2,
     "package t is type P is access T; type D is new T range 1 .. 2; end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('P'),empty,type_def(access_type_def("
      "subtype_indication(type_mark(expanded_name([id('T')])),empty)))),srcpos(13,19,1))).",
      "keyed_tree(key('t',2),type_d(full_type_d(id('D'),empty,type_def(derived_type_def("
      "subtype_indication(type_mark(expanded_name([id('T')])),constraint(range_constraint("
      "range(dontcare,dontcare))))))),srcpos(33,29,1)))."}},
    {"subtypes with constraints",
     3,
     "package t is subtype S is T ("
     "1 .. 2); subtype U is Float digits 4; subtype B is Buffer (N => 3); end t;",
     {"keyed_tree(key('t',1),subtype_d(id('S'),subtype_indication(type_mark(expanded_name("
      "[id('T')])),constraint(aggregate(component_association_list([component_association("
      "simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),[]),[]),simple_exp("
      "empty,term(factor(primary(numeric_lit('2')),empty),[]),[]))]),srcpos(28,8,1)))),"
      "srcpos(13,24,1))).",
      "keyed_tree(key('t',2),subtype_d(id('U'),subtype_indication(type_mark(expanded_name("
      "[id('Float')])),constraint(floating_point_constraint(floating_accuracy_def(simple_exp("
      "empty,term(factor(primary(numeric_lit('4')),empty),[]),[])),empty))),srcpos(38,28,"
      "1))).",
      "keyed_tree(key('t',3),subtype_d(id('B'),subtype_indication(type_mark(expanded_name("
      "[id('Buffer')])),constraint(aggregate(component_association_list("
      "[component_association(choice_list([choice(simple_exp(empty,term(factor(primary(name("
      "id('N'))),empty),[]),[]))]),exp([relation(simple_exp(empty,term(factor(primary("
      "numeric_lit('3')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(87,8,1)))),srcpos(67,"
      "29,1)))."}},
    {"subtype at level 2",
     2,
     "package t is subtype S is T range A .. B; end t;",
     {"keyed_tree(key('t',1),subtype_d(id('S'),subtype_indication(type_mark(expanded_name("
      "[id('T')])),constraint(range_constraint(range(dontcare,dontcare)))),srcpos(13,28,1)))."}},
    {"length and enumeration representation clauses",
     3,
     "package t is for T'Size use 8; for E use (A => 1); end t;",
     {"keyed_tree(key('t',1),rep_clause(type_rep_clause(length_clause(attribute(prefix(name("
      "id('T'))),attribute_designator(id('Size'))),simple_exp(empty,term(factor(primary("
      "numeric_lit('8')),empty),[]),[]))))).",
      "keyed_tree(key('t',2),rep_clause(type_rep_clause(enumeration_rep_clause(id('E'),"
      "aggregate(component_association_list([component_association(choice_list([choice("
      "simple_exp(empty,term(factor(primary(name(id('A'))),empty),[]),[]))]),exp([relation("
      "simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),[]),[]),empty,empty)],"
      "'xor'))]),srcpos(41,8,1))))))."}},
    {"record representation clause",
     2,
     "package t is for R use record at mod 4; A at 0 range 0 .. 7; end record; end t;",
     {"keyed_tree(key('t',1),rep_clause(type_rep_clause(record_rep_clause(id('R'),"
      "alignment_clause(dontcare),component_clause_list([component_clause(name(id('A')),"
      "dontcare,range(dontcare,dontcare))])))))."}},
    {"address clause",
     2,
     "package t is for X use at 16#10#; end t;",
     {"keyed_tree(key('t',1),rep_clause(address_clause(id('X'),dontcare)))."}},
    {"level 1: only program units are clauses",
     1,
     "package t is X : T; type U is range 1 .. 2; procedure P; E : exception; end t;",
     {"keyed_tree(key('t',1),subprogram_d(subprogram_spec(id('P'),empty))).",
      "keyed_tree(key('t',2),package_d(package_spec(id('t'),basic_d_item_list([basic_d("
      "dontcare),basic_d(dontcare),basic_d(ref(key('t',1))),basic_d(dontcare)]),empty))).",
      "keyed_tree(key('t',3),compilation_unit(context_clause("
      "with_clause__use_clause_list__list([])),library_unit(ref(key('t',2)))))."}},
    {"use clause among declarations",
     2,
     "package t is use A.B, C; end t;",
     {"keyed_tree(key('t',1),package_d(package_spec(id('t'),basic_d_item_list([use_clause("
      "expanded_name_list([expanded_name([id('A'),id('B')]),expanded_name([id('C')])]))]),"
      "empty)))."}},
    {"subprogram declaration with every mode",
     2,
     "package t is procedure P (A : T; B : in T; C : in out T; D : out T := 1); end t;",
     {"keyed_tree(key('t',1),subprogram_d(subprogram_spec(id('P'),formal_part("
      "param_spec_list([param_spec(id_list([id('A')]),mode('',''),type_mark(expanded_name("
      "[id('T')])),empty),param_spec(id_list([id('B')]),mode('in',''),type_mark("
      "expanded_name([id('T')])),empty),param_spec(id_list([id('C')]),mode('in','out'),"
      "type_mark(expanded_name([id('T')])),empty),param_spec(id_list([id('D')]),mode('',"
      "'out'),type_mark(expanded_name([id('T')])),dontcare)]),srcpos(25,47,1)))))."}},
    {"function with an operator designator",
     2,
     "package t is function \"and\" (L, R : T) return Boolean; end t;",
     {"keyed_tree(key('t',1),subprogram_d(subprogram_spec(designator(op_symbol(string_lit("
      "'\"and\"'))),formal_part(param_spec_list([param_spec(id_list([id('L'),id('R')]),mode("
      "'',''),type_mark(expanded_name([id('T')])),empty)]),srcpos(28,10,1)),type_mark("
      "expanded_name([id('Boolean')])))))."}},
    {"package body with statements and handlers",
     3,
     "package body t is begin null; exception when others => null; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',4),sequence_of_stmts([ref(key('t',3))])).",
      "keyed_tree(key('t',5),package_b(id('t'),empty,"
      "sequence_of_stats__exception_handler_list(ref(key('t',2)),exception_handler_list("
      "[exception_handler(exception_choice_list([exception_choice]),ref(key('t',4)))]))))."}},
    {"package body without statements",
     2,
     "package body t is X : T; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),empty,srcpos(20,4,1))).",
      "keyed_tree(key('t',2),package_b(id('t'),d_part(basic_d_item_list([basic_d(ref(key('t',"
      "1)))]),later_d_item_list([])),empty))."}},
    {"body stubs",
     2,
     "package body t is procedure P is separate; package body Q is separate; task body T is "
     "separate; end t;",
     {"keyed_tree(key('t',1),b_stub(subprogram_spec(id('P'),empty))).",
      "keyed_tree(key('t',2),b_stub(id('Q'))).",
      "keyed_tree(key('t',3),b_stub(id('T'))).",
      "keyed_tree(key('t',4),package_b(id('t'),d_part(basic_d_item_list([]),"
      "later_d_item_list([later_d_item(body(ref(key('t',1)))),later_d_item(body(ref(key('t',"
      "2)))),later_d_item(body(ref(key('t',3))))])),empty))."}},
    {"task with entries, a family and a representation clause",
     2,
     "package t is task T is entry E; entry F (1 .. 2) ("
     "X : T); for E use at 8; end T; end t;",
     {"keyed_tree(key('t',1),entry_d(id('E'),empty,empty)).",
      "keyed_tree(key('t',2),entry_d(id('F'),discrete_range(range(dontcare,dontcare)),"
      "formal_part(param_spec_list([param_spec(id_list([id('X')]),mode('',''),type_mark("
      "expanded_name([id('T')])),empty)]),srcpos(49,7,1)))).",
      "keyed_tree(key('t',3),rep_clause(address_clause(id('E'),dontcare))).",
      "keyed_tree(key('t',4),task_d(task_spec('',id('T'),entry_d_list__rep_clause_list("
      "entry_d_list([ref(key('t',1)),ref(key('t',2))]),rep_clause_list([ref(key('t',"
      "3))])))))."}},
    {"task type without entries and task without IS part",
     2,
     "package t is task type W is end W; task S; end t;",
     {"keyed_tree(key('t',1),task_d(task_spec('type',id('W'),entry_d_list__rep_clause_list("
      "entry_d_list([]),rep_clause_list([]))))).",
      "keyed_tree(key('t',2),task_d(task_spec('',id('S'),empty)))."}},
    {"subunit with an expanded parent name",
     3,
     "separate (P.Q) procedure t is begin null; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),subprogram_b(subprogram_spec(id('t'),empty),empty,ref(key('t',"
      "2)),empty)).",
      "keyed_tree(key('t',4),compilation_unit(context_clause("
      "with_clause__use_clause_list__list([])),secondary_unit(subunit(expanded_name([id('P'),"
      "id('Q')]),proper_b(ref(key('t',3)))))))."}},
    {"generic formal objects, types and subprograms",
     3,
     "generic X : in out T; Y : T := 0; type P is private; type L ("
     "D : T) is limited private; type A is array ("
     "I range <>) of T; type R is access T; with procedure Q is Z; with function F return T "
     "is <>; with procedure S; package t is end t;",
     {"keyed_tree(key('t',1),generic_d(generic_spec(generic_formal_part(generic_param_d_list("
      "[generic_param_d(id_list([id('X')]),mode('in','out'),type_mark(expanded_name([id("
      "'T')])),empty),generic_param_d(id_list([id('Y')]),mode('',''),type_mark(expanded_name("
      "[id('T')])),exp([relation(simple_exp(empty,term(factor(primary(numeric_lit('0')),"
      "empty),[]),[]),empty,empty)],'xor')),generic_param_d(private_type_d(id('P'),empty,"
      "'')),generic_param_d(private_type_d(id('L'),discriminant_part(discriminant_spec_list("
      "[discriminant_spec(id_list([id('D')]),type_mark(expanded_name([id('T')])),empty)])),"
      "'limited')),generic_param_d(id('A'),generic_type_def(array_type_def("
      "unconstrained_array_def(index_subtype_def_list([index_subtype_def(name(id('I')))]),"
      "subtype_indication(type_mark(expanded_name([id('T')])),empty))))),generic_param_d(id("
      "'R'),generic_type_def(access_type_def(subtype_indication(type_mark(expanded_name([id("
      "'T')])),empty)))),generic_param_d(subprogram_spec(id('Q'),empty),name(id('Z'))),"
      "generic_param_d(subprogram_spec(designator(id('F')),empty,type_mark(expanded_name([id("
      "'T')]))),'box'),generic_param_d(subprogram_spec(id('S'),empty),empty)])),package_spec("
      "id('t'),basic_d_item_list([]),empty))))."}},
    {"generic subprogram",
     2,
     "generic type T is (<>); procedure t (X : T);",
     {"keyed_tree(key('t',1),generic_d(generic_spec(generic_formal_part(generic_param_d_list("
      "[generic_param_d(id('T'),generic_type_def)])),subprogram_spec(id('t'),formal_part("
      "param_spec_list([param_spec(id_list([id('X')]),mode('',''),type_mark(expanded_name("
      "[id('T')])),empty)]),srcpos(36,7,1))))))."}},
    {"instantiations at level 2",
     2,
     "package t is package I is new G (Integer,"
     " \"+\" => Add); procedure P is new G; function \"-\" is new G (N => 1); end t;",
     {"keyed_tree(key('t',1),generic_instantiation(id('I'),expanded_name([id('G')]),"
      "generic_actual_part(generic_association_list([generic_association(empty,"
      "generic_actual_param(dontcare)),generic_association(generic_formal_param(op_symbol("
      "string_lit('\"+\"'))),generic_actual_param(dontcare))])))).",
      "keyed_tree(key('t',2),generic_instantiation(subprogram_spec(id('P'),empty),"
      "expanded_name([id('G')]),empty)).",
      "keyed_tree(key('t',3),generic_instantiation(designator(op_symbol(string_lit("
      "'\"-\"'))),expanded_name([id('G')]),generic_actual_part(generic_association_list("
      "[generic_association(generic_formal_param(id('N')),generic_actual_param("
      "dontcare))]))))."}},
    {"instantiation at level 3",
     3,
     "procedure t is new G (X, 1 + 2);",
     {"keyed_tree(key('t',1),generic_instantiation(subprogram_spec(id('t'),empty),"
      "expanded_name([id('G')]),generic_actual_part(generic_association_list("
      "[generic_association(empty,generic_actual_param(exp([relation(simple_exp(empty,term("
      "factor(primary(name(id('X'))),empty),[]),[]),empty,empty)],'xor'))),"
      "generic_association(empty,generic_actual_param(exp([relation(simple_exp(empty,term("
      "factor(primary(numeric_lit('1')),empty),[]),[binary_adding_op__term(binary_adding_op("
      "'+'),term(factor(primary(numeric_lit('2')),empty),[]))]),empty,empty)],'xor')))]))))."}},
    {"context clause",
     2,
     "with A, B; use A.X, B; pragma Page; use C; with D; package t is end t;",
     {"keyed_tree(key('t',1),package_d(package_spec(id('t'),basic_d_item_list([]),empty))).",
      "keyed_tree(key('t',2),compilation_unit(context_clause("
      "with_clause__use_clause_list__list([with_clause__use_clause_list(with_clause(id_list("
      "[id('A'),id('B')])),use_clause_list([use_clause(expanded_name_list([expanded_name([id("
      "'A'),id('X')]),expanded_name([id('B')])])),use_clause(expanded_name_list("
      "[expanded_name([id('C')])]))])),with_clause__use_clause_list(with_clause(id_list([id("
      "'D')])),use_clause_list([]))])),library_unit(ref(key('t',1)))))."}},
    {"pragmas leave no trace",
     3,
     "package t is pragma Page; X : T; pragma Pack (X, Size => 4); end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),empty,srcpos(28,4,1))).",
      "keyed_tree(key('t',2),package_d(package_spec(id('t'),basic_d_item_list([basic_d(ref("
      "key('t',1)))]),empty)))."}},
    {"labels and goto",
     3,
     "procedure t is begin <<A>> <<B>> goto A; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([label(id('A')),label(id('B'))]),simple_stmt("
      "goto_stmt(expanded_name([id('A')])))))."}},
    {"if with elsif and else",
     3,
     "procedure t is begin if A then null; elsif B then null; else null; end if; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',4),sequence_of_stmts([ref(key('t',3))])).",
      "keyed_tree(key('t',5),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',6),sequence_of_stmts([ref(key('t',5))])).",
      "keyed_tree(key('t',7),stmt(label_list([]),compound_stmt(if_stmt(condition(exp("
      "[relation(simple_exp(empty,term(factor(primary(name(id('A'))),empty),[]),[]),empty,"
      "empty)],'xor')),ref(key('t',2)),elsif_list([elsif(condition(exp([relation(simple_exp("
      "empty,term(factor(primary(name(id('B'))),empty),[]),[]),empty,empty)],'xor')),ref(key("
      "'t',4)))]),ref(key('t',6))))))."}},
    {"case with every kind of choice",
     3,
     "procedure t is begin case X is when 1 | 2 .. 3 => null; when T range 4 .. 5 => null; w"
     "hen others => null; end case; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',4),sequence_of_stmts([ref(key('t',3))])).",
      "keyed_tree(key('t',5),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',6),sequence_of_stmts([ref(key('t',5))])).",
      "keyed_tree(key('t',7),stmt(label_list([]),compound_stmt(case_stmt(exp([relation("
      "simple_exp(empty,term(factor(primary(name(id('X'))),empty),[]),[]),empty,empty)],"
      "'xor'),case_stmt_alt_list([case_stmt_alternative(choice_list([choice(simple_exp(empty,"
      "term(factor(primary(numeric_lit('1')),empty),[]),[])),choice(simple_exp(empty,term("
      "factor(primary(numeric_lit('2')),empty),[]),[]),simple_exp(empty,term(factor(primary("
      "numeric_lit('3')),empty),[]),[]))]),ref(key('t',2))),case_stmt_alternative("
      "choice_list([choice(name(id('T')),range_constraint(range(simple_exp(empty,term(factor("
      "primary(numeric_lit('4')),empty),[]),[]),simple_exp(empty,term(factor(primary("
      "numeric_lit('5')),empty),[]),[]))))]),ref(key('t',4))),case_stmt_alternative("
      "choice_list([choice]),ref(key('t',6)))])))))."}},
    {"named loops with while, for and exit",
     3,
     "procedure t is begin L : while C loop exit L when D; end loop L; for I in reverse T ra"
     "nge 1 .. 2 loop exit; end loop; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(exit_stmt(expanded_name([id("
      "'L')]),condition(exp([relation(simple_exp(empty,term(factor(primary(name(id('D'))),"
      "empty),[]),[]),empty,empty)],'xor')))))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),compound_stmt(loop_stmt(id('L'),"
      "iteration_scheme(condition(exp([relation(simple_exp(empty,term(factor(primary(name(id("
      "'C'))),empty),[]),[]),empty,empty)],'xor'))),ref(key('t',2)))))).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(exit_stmt(empty,empty)))).",
      "keyed_tree(key('t',5),sequence_of_stmts([ref(key('t',4))])).",
      "keyed_tree(key('t',6),stmt(label_list([]),compound_stmt(loop_stmt('',iteration_scheme("
      "loop_param_spec(id('I'),discrete_range(name(id('T')),range_constraint(range("
      "simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),[]),[]),simple_exp("
      "empty,term(factor(primary(numeric_lit('2')),empty),[]),[])))))),ref(key('t',5))))))."}},
    {"block with declarations and handlers",
     3,
     "procedure t is begin B : declare X : T; begin null; exception when E | P.F => raise; e"
     "nd B; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),empty,srcpos(35,4,1))).",
      "keyed_tree(key('t',2),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',3),sequence_of_stmts([ref(key('t',2))])).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(raise_stmt(empty)))).",
      "keyed_tree(key('t',5),sequence_of_stmts([ref(key('t',4))])).",
      "keyed_tree(key('t',6),stmt(label_list([]),compound_stmt(block_stmt(id('B'),d_part("
      "basic_d_item_list([basic_d(ref(key('t',1)))]),later_d_item_list([])),ref(key('t',3)),"
      "exception_handler_list([exception_handler(exception_choice_list([exception_choice("
      "expanded_name([id('E')])),exception_choice(expanded_name([id('P'),id('F')]))]),ref("
      "key('t',5)))])))))."}},
    {"return, raise, abort and code statements",
     3,
     "procedure t is begin return; return X; raise P.E; abort A, B.C; M'(Op => 1); end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(return_stmt(empty)))).",
      "keyed_tree(key('t',2),stmt(label_list([]),simple_stmt(return_stmt(exp([relation("
      "simple_exp(empty,term(factor(primary(name(id('X'))),empty),[]),[]),empty,empty)],"
      "'xor'))))).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(raise_stmt(expanded_name([id("
      "'P'),id('E')]))))).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(abort_stmt(name_list([name(id("
      "'A')),name(selected_component(prefix(name(id('B'))),selector(id('C'))))]))))).",
      "keyed_tree(key('t',5),stmt(label_list([]),simple_stmt(code_stmt(qualified_exp(prefix("
      "name(id('M'))),aggregate(component_association_list([component_association("
      "choice_list([choice(simple_exp(empty,term(factor(primary(name(id('Op'))),empty),[]),"
      "[]))]),exp([relation(simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),"
      "[]),[]),empty,empty)],'xor'))]),srcpos(66,9,1)))))))."}},
    {"delay and calls",
     3,
     "procedure t is begin delay 1.0; P; Q.R (X => 1, 2); E (3) (Y); end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(delay_stmt(simple_exp(empty,"
      "term(factor(primary(numeric_lit('1.0')),empty),[]),[]),srcpos(21,10,1))))).",
      "keyed_tree(key('t',2),stmt(label_list([]),simple_stmt(call_stmt(name(id('P')))))).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(call_stmt(name("
      "indexed_component(prefix(name(selected_component(prefix(name(id('Q'))),selector(id("
      "'R'))))),aggregate(component_association_list([component_association(choice_list("
      "[choice(simple_exp(empty,term(factor(primary(name(id('X'))),empty),[]),[]))]),exp("
      "[relation(simple_exp(empty,term(factor(primary(numeric_lit('1')),empty),[]),[]),empty,"
      "empty)],'xor')),component_association(exp([relation(simple_exp(empty,term(factor("
      "primary(numeric_lit('2')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(39,11,"
      "1)))))))).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(call_stmt(name("
      "indexed_component(prefix(name(indexed_component(prefix(name(id('E'))),aggregate("
      "component_association_list([component_association(exp([relation(simple_exp(empty,term("
      "factor(primary(numeric_lit('3')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(54,3,"
      "1))))),aggregate(component_association_list([component_association(exp([relation("
      "simple_exp(empty,term(factor(primary(name(id('Y'))),empty),[]),[]),empty,empty)],"
      "'xor'))]),srcpos(58,3,1))))))))."}},
    {"accept statements",
     3,
     "package body t is task body T is begin accept E; accept F (I) ("
     "X : T) do null; end F; end T; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),compound_stmt(accept_stmt(id('E'),empty,"
      "empty,empty)))).",
      "keyed_tree(key('t',2),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',3),sequence_of_stmts([ref(key('t',2))])).",
      "keyed_tree(key('t',4),stmt(label_list([]),compound_stmt(accept_stmt(id('F'),exp("
      "[relation(simple_exp(empty,term(factor(primary(name(id('I'))),empty),[]),[]),empty,"
      "empty)],'xor'),formal_part(param_spec_list([param_spec(id_list([id('X')]),mode('',''),"
      "type_mark(expanded_name([id('T')])),empty)]),srcpos(62,7,1)),ref(key('t',3))))))."}},
    {"selective wait with a guard, a delay, terminate and else",
     3,
     "package body t is task body T is begin select when C => accept E; or delay 1.0; null; "
     "or terminate; else null; end select; end T; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',4),sequence_of_stmts([ref(key('t',3))])).",
      "keyed_tree(key('t',5),stmt(label_list([]),compound_stmt(select_stmt(selective_wait("
      "select_alt_list([select_alternative(condition(exp([relation(simple_exp(empty,term("
      "factor(primary(name(id('C'))),empty),[]),[]),empty,empty)],'xor')),"
      "selective_wait_alternative(accept_alternative(accept_stmt(id('E'),empty,empty,empty),"
      "empty)),srcpos(46,9,1)),select_alternative(empty,selective_wait_alternative("
      "delay_alternative(delay_stmt(simple_exp(empty,term(factor(primary(numeric_lit('1.0')),"
      "empty),[]),[]),srcpos(69,10,1)),ref(key('t',2))))),select_alternative(empty,"
      "selective_wait_alternative(terminate_alternative))]),ref(key('t',4)))))))."}},
    {"conditional and timed entry calls",
     3,
     "procedure t is begin select T.E; else null; end select; select T.E; null; or delay 2.0"
     "; end select; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),compound_stmt(select_stmt("
      "conditional_entry_call(entry_call_stmt(name(selected_component(prefix(name(id('T'))),"
      "selector(id('E'))))),empty,ref(key('t',2))))))).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',5),sequence_of_stmts([ref(key('t',4))])).",
      "keyed_tree(key('t',6),stmt(label_list([]),compound_stmt(select_stmt(timed_entry_call("
      "entry_call_stmt(name(selected_component(prefix(name(id('T'))),selector(id('E'))))),"
      "ref(key('t',5)),delay_alternative(delay_stmt(simple_exp(empty,term(factor(primary("
      "numeric_lit('2.0')),empty),[]),[]),srcpos(77,10,1)),empty))))))."}},
    {"statements at level 2: a procedure in a block is still written",
     2,
     "procedure t is begin declare procedure Q is begin null; end Q; begin Q; end; end t;",
     {"keyed_tree(key('t',1),subprogram_b(subprogram_spec(id('Q'),empty),empty,dontcare,"
      "empty)).",
      "keyed_tree(key('t',2),subprogram_b(subprogram_spec(id('t'),empty),empty,dontcare,"
      "empty)).",
      "keyed_tree(key('t',3),compilation_unit(context_clause("
      "with_clause__use_clause_list__list([])),library_unit(ref(key('t',2)))))."}},
    {"logical operators and short-circuit forms",
     3,
     "package t is X : B := A and B and C; Y : B := A and then B; Z : B := A or B; U : B := "
     "A or else B; V : B := A xor B; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term("
      "factor(primary(name(id('C'))),empty),[]),[]),empty,empty)],'and'),srcpos(15,21,1))).",
      "keyed_tree(key('t',2),object_d(id_list([id('Y')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]),empty,empty)],'and then'),srcpos(39,20,1))).",
      "keyed_tree(key('t',3),object_d(id_list([id('Z')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]),empty,empty)],'or'),srcpos(62,14,1))).",
      "keyed_tree(key('t',4),object_d(id_list([id('U')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]),empty,empty)],'or else'),srcpos(79,19,1))).",
      "keyed_tree(key('t',5),object_d(id_list([id('V')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]),empty,empty)],'xor'),srcpos(101,15,1)))."}},
    {"relations and membership tests",
     3,
     "package t is X : B := A /= B; Y : B := A not in 1 .. 2; Z : B := A in T; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),relational_op('/='),simple_exp(empty,term(factor("
      "primary(name(id('B'))),empty),[]),[]))],'xor'),srcpos(15,14,1))).",
      "keyed_tree(key('t',2),object_d(id_list([id('Y')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),'not',range(simple_exp(empty,term(factor(primary("
      "numeric_lit('1')),empty),[]),[]),simple_exp(empty,term(factor(primary(numeric_lit("
      "'2')),empty),[]),[])))],'xor'),srcpos(32,23,1))).",
      "keyed_tree(key('t',3),object_d(id_list([id('Z')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(id('A'))),empty),[]),[]),empty,range(name(id('T'))))],'xor'),srcpos(58,14,1)))."}},
    {"adding, multiplying and highest precedence operators",
     3,
     "package t is X : T := -A + B * C mod 2 - D ** 2 & abs E; Y : T := not F; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),exp([relation(simple_exp(unary_adding_op('-'),term("
      "factor(primary(name(id('A'))),empty),[]),[binary_adding_op__term(binary_adding_op("
      "'+'),term(factor(primary(name(id('B'))),empty),[multiplying_op__factor(multiplying_op("
      "'*'),factor(primary(name(id('C'))),empty)),multiplying_op__factor(multiplying_op("
      "'mod'),factor(primary(numeric_lit('2')),empty))])),binary_adding_op__term("
      "binary_adding_op('-'),term(factor(primary(name(id('D'))),primary(numeric_lit('2'))),"
      "[])),binary_adding_op__term(binary_adding_op('&'),term(factor('abs',primary(name(id("
      "'E')))),[]))]),empty,empty)],'xor'),srcpos(15,41,1))).",
      "keyed_tree(key('t',2),object_d(id_list([id('Y')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),exp([relation(simple_exp(empty,term(factor('not',"
      "primary(name(id('F')))),[]),[]),empty,empty)],'xor'),srcpos(59,13,1)))."}},
    {"aggregates, qualified expressions and allocators",
     3,
     "package t is X : T := (1, A => 2, 3 .. 4 => 5, others => ("
     "6)); Y : P := new T; Z : P := new T (1); W : P := new T'(1); V : T := T'(1); end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "aggregate(component_association_list([component_association(exp([relation(simple_exp("
      "empty,term(factor(primary(numeric_lit('1')),empty),[]),[]),empty,empty)],'xor')),"
      "component_association(choice_list([choice(simple_exp(empty,term(factor(primary(name("
      "id('A'))),empty),[]),[]))]),exp([relation(simple_exp(empty,term(factor(primary("
      "numeric_lit('2')),empty),[]),[]),empty,empty)],'xor')),component_association("
      "choice_list([choice(simple_exp(empty,term(factor(primary(numeric_lit('3')),empty),[]),"
      "[]),simple_exp(empty,term(factor(primary(numeric_lit('4')),empty),[]),[]))]),exp("
      "[relation(simple_exp(empty,term(factor(primary(numeric_lit('5')),empty),[]),[]),empty,"
      "empty)],'xor')),component_association(choice_list([choice]),exp([relation(simple_exp("
      "empty,term(factor(primary(aggregate(component_association_list([component_association("
      "exp([relation(simple_exp(empty,term(factor(primary(numeric_lit('6')),empty),[]),[]),"
      "empty,empty)],'xor'))]),srcpos(57,3,1))),empty),[]),[]),empty,empty)],'xor'))]),"
      "srcpos(22,39,1))),empty),[]),[]),empty,empty)],'xor'),srcpos(15,47,1))).",
      "keyed_tree(key('t',2),object_d(id_list([id('Y')]),'',subtype_indication(type_mark("
      "expanded_name([id('P')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "allocator(type_mark(expanded_name([id('T')])))),empty),[]),[]),empty,empty)],'xor'),"
      "srcpos(65,13,1))).",
      "keyed_tree(key('t',3),object_d(id_list([id('Z')]),'',subtype_indication(type_mark("
      "expanded_name([id('P')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "allocator(type_mark(expanded_name([id('T')])),aggregate(component_association_list("
      "[component_association(exp([relation(simple_exp(empty,term(factor(primary(numeric_lit("
      "'1')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(94,3,1)))),empty),[]),[]),empty,"
      "empty)],'xor'),srcpos(81,17,1))).",
      "keyed_tree(key('t',4),object_d(id_list([id('W')]),'',subtype_indication(type_mark("
      "expanded_name([id('P')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "allocator(qualified_exp(type_mark(expanded_name([id('T')])),aggregate("
      "component_association_list([component_association(exp([relation(simple_exp(empty,term("
      "factor(primary(numeric_lit('1')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(114,3,"
      "1))))),empty),[]),[]),empty,empty)],'xor'),srcpos(101,17,1))).",
      "keyed_tree(key('t',5),object_d(id_list([id('V')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "qualified_exp(prefix(name(id('T'))),aggregate(component_association_list("
      "[component_association(exp([relation(simple_exp(empty,term(factor(primary(numeric_lit("
      "'1')),empty),[]),[]),empty,empty)],'xor'))]),srcpos(130,3,1)))),empty),[]),[]),empty,"
      "empty)],'xor'),srcpos(121,13,1)))."}},
    {"names: attributes, selectors and literals",
     3,
     "package t is X : T := A.all.B'First + C'Digits + D'Delta + E'Range + F.'x' + P.\"+\" +"
     " 'y' + \"ab\" + 16#F# + null; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('T')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "name(attribute(prefix(name(selected_component(prefix(name(selected_component(prefix("
      "name(id('A'))),selector))),selector(id('B'))))),attribute_designator(id('First'))))),"
      "empty),[]),[binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name("
      "attribute(prefix(name(id('C'))),attribute_designator('digits')))),empty),[])),"
      "binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name(attribute("
      "prefix(name(id('D'))),attribute_designator('delta')))),empty),[])),"
      "binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name(attribute("
      "prefix(name(id('E'))),attribute_designator('range')))),empty),[])),"
      "binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name("
      "selected_component(prefix(name(id('F'))),selector(character_lit('''x'''))))),empty),"
      "[])),binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name("
      "selected_component(prefix(name(id('P'))),selector(op_symbol(string_lit('\"+\"')))))),"
      "empty),[])),binary_adding_op__term(binary_adding_op('+'),term(factor(primary(name("
      "character_lit('''y'''))),empty),[])),binary_adding_op__term(binary_adding_op('+'),"
      "term(factor(primary(name(op_symbol(string_lit('\"ab\"')))),empty),[])),"
      "binary_adding_op__term(binary_adding_op('+'),term(factor(primary(numeric_lit("
      "'16#F#')),empty),[])),binary_adding_op__term(binary_adding_op('+'),term(factor("
      "primary('null'),empty),[]))]),empty,empty)],'xor'),srcpos(15,96,1)))."}},
    {"number declaration at level 3",
     3,
     "package t is X : constant := 5; end t;",
     {"keyed_tree(key('t',1),number_d(id_list([id('X')]),exp([relation(simple_exp(empty,term("
      "factor(primary(numeric_lit('5')),empty),[]),[]),empty,empty)],'xor')))."}},
    {"number declaration at level 1",
     1,
     "package t is X : constant := 5; end t;",
     {"keyed_tree(key('t',1),package_d(package_spec(id('t'),basic_d_item_list([basic_d("
      "dontcare)]),empty)))."}},
    {"enumeration type",
     2,
     "package t is type T is (A, B); end t;",
     {"keyed_tree(key('t',1),type_d(full_type_d(id('T'),empty,type_def(enumeration_type_def("
      "enumeration_lit_list([enumeration_lit(id('A')),enumeration_lit(id('B'))])))),srcpos("
      "13,17,1)))."}},
    {"several identifiers: the position starts at the colon",
     2,
     "package t is A, B : Integer; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('A'),id('B')]),'',subtype_indication("
      "type_mark(expanded_name([id('Integer')])),empty),empty,srcpos(18,10,1)))."}},
    {"REVERSE leaves no trace",
     3,
     "procedure t is begin for I in reverse 1 .. 10 loop null; end loop; for I in 1 .. 10 lo"
     "op null; end loop; end t;",
     {"keyed_tree(key('t',1),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',2),sequence_of_stmts([ref(key('t',1))])).",
      "keyed_tree(key('t',3),stmt(label_list([]),compound_stmt(loop_stmt('',iteration_scheme("
      "loop_param_spec(id('I'),discrete_range(range(simple_exp(empty,term(factor(primary("
      "numeric_lit('1')),empty),[]),[]),simple_exp(empty,term(factor(primary(numeric_lit("
      "'10')),empty),[]),[]))))),ref(key('t',2)))))).",
      "keyed_tree(key('t',4),stmt(label_list([]),simple_stmt(null_stmt))).",
      "keyed_tree(key('t',5),sequence_of_stmts([ref(key('t',4))])).",
      "keyed_tree(key('t',6),stmt(label_list([]),compound_stmt(loop_stmt('',iteration_scheme("
      "loop_param_spec(id('I'),discrete_range(range(simple_exp(empty,term(factor(primary("
      "numeric_lit('1')),empty),[]),[]),simple_exp(empty,term(factor(primary(numeric_lit("
      "'10')),empty),[]),[]))))),ref(key('t',5))))))."}},
    {"the four box forms of a generic formal type",
     2,
     "generic type A is range <>; type B is digits <>; type C is delta <>; type D is ("
     "<>); package t is end t;",
     {"keyed_tree(key('t',1),generic_d(generic_spec(generic_formal_part(generic_param_d_list("
      "[generic_param_d(id('A'),generic_type_def),generic_param_d(id('B'),generic_type_def),"
      "generic_param_d(id('C'),generic_type_def),generic_param_d(id('D'),"
      "generic_type_def)])),package_spec(id('t'),basic_d_item_list([]),empty))))."}},
    {"logical operators mixed through parentheses",
     3,
     "package t is X : B := (A and B) or C; end t;",
     {"keyed_tree(key('t',1),object_d(id_list([id('X')]),'',subtype_indication(type_mark("
      "expanded_name([id('B')])),empty),exp([relation(simple_exp(empty,term(factor(primary("
      "aggregate(component_association_list([component_association(exp([relation(simple_exp("
      "empty,term(factor(primary(name(id('A'))),empty),[]),[]),empty,empty),relation("
      "simple_exp(empty,term(factor(primary(name(id('B'))),empty),[]),[]),empty,empty)],"
      "'and'))]),srcpos(22,9,1))),empty),[]),[]),empty,empty),relation(simple_exp(empty,term("
      "factor(primary(name(id('C'))),empty),[]),[]),empty,empty)],'or'),srcpos(15,22,1)))."}},
};
// clang-format on

// Structure slots and list cells still in use in the term store.
int LiveEntries() {
  // Goes through the tables of the store instead of following terms from a root, so it also finds
  // entries that nothing refers to any more. A slot and a cell count 1 each: a forgotten node with
  // a one-element list as its argument gives 2. The store is reached through free functions and no
  // host is passed in, so the answer describes the store at the moment of the call. The tests ask
  // right after a run, before another run can add or release entries.
  int live = 0;
  // Tables are addressed by tag, starting at kFirstTableTag. The value of KnobCount() is itself
  // taken as the last tag, hence the <=; with < the last table would go uncounted and whatever was
  // left in it would not be noticed.
  for (int table = kFirstTableTag; table <= KnobCount(); ++table) {
    // The counter stays an int for the loop and is converted once, explicitly, because the braces
    // of Term{tag, ...} do not accept an int variable where it would have to be narrowed.
    auto tag = static_cast<std::uint16_t>(table);
    // The kind is asked for entry 0 and the answer is applied to the whole table, so it is treated
    // as a property of the tag and not of the single entry. That saves asking again for each slot
    // or cell.
    switch (KindOf(Term{tag, 0})) {
      case TermKind::kStructure:
        // A slot counts as used when its functor is above 0, so a released slot has to read as 0
        // or less. The comparison binds tighter than += and yields a bool, which adds 1 or 0. The
        // loop looks at the whole table instead of stopping at the first free slot, since a slot
        // left behind may lie between released ones.
        for (int s = 0; s < kStructureSlots; ++s) live += GetFunctor(Term{tag, s}) > 0;
        break;
      case TermKind::kList:
        // A null head marks a free cell, so a cell is recognised by its element and not by its
        // tail. The last cell of a list, whose tail is the empty list, therefore counts like the
        // others, and a forgotten list of three elements adds 3.
        for (int c = 0; c < kListCells; ++c) live += !IsNull(ListHead(Term{tag, c}));
        break;
      // Tables of other kinds are passed over, so entries that remain in them after a run do not
      // make a test fail. The result speaks for structures and lists alone.
      default: break;
    }
  }
  // The tests demand 0. Another value is the sum over all tables, so a failure message tells how
  // many entries are left but not in which table, nor whether they are slots or cells.
  return live;
}

// The clauses of t.par after a run on the source at the level; empty when the run failed.
std::vector<std::string> Parse(const std::string& source, int level, std::string* err) {
  // A new host for each call gives the run a set of files of its own, so the t.par of an earlier
  // call cannot be taken for the result of this one. The host and its files end with this
  // function. LiveEntries needs neither, which is why it can still be asked after the return.
  MemoryHost host;
  // The source is stored under /work, the run is given the bare name t.ada, and the result is
  // looked for under /work again, so the three have to agree on the directory and on the name t.
  // Sources from the corpus are parsed under this name too, whatever their own file is called.
  host.files["/work/t.ada"] = source;
  // The level stands directly behind the option letter, so level 3 becomes -l3. The run goes the
  // whole way from the arguments to the written file, which means that a failing test may have its
  // cause in the reading or the writing as well as in the tree. The status is kept and tested only
  // after the messages have been stored, because a failed run is the one whose messages are
  // needed.
  int status = host.Run({"-l" + std::to_string(level), "t.ada"});
  *err = host.out + host.err;
  // An empty vector is the sign of a failure, and *err already holds the reason at this point.
  // Callers have to test for it before they compare anything, or the failure would look like a
  // list of missing clauses. The output file is not read in this case, even if the run wrote some
  // clauses before it stopped.
  if (status != 0) return {};
  // Splits the text into one string per clause. The callers rely on the strings coming in the
  // order of the file: the table compares them by position, and the long list test joins them
  // again and searches forward.
  return Clauses(host.files["/work/t.par"]);
}

// Three checks are made for each row: the run succeeded, the store is empty again, and the leading
// clauses are the expected ones. The last two are independent, so one row can report both a
// leftover and a wrong tree. Clauses are compared as text, so a renamed functor, a swapped
// argument, a shifted position or another way of quoting fails in the rows that contain it, and
// those rows have to be changed together with the code.
TEST(TreeBuilding, EachConstructGivesItsClauses) {
  // Taken by reference, since a row owns a vector of strings that would otherwise be copied on
  // each pass.
  for (const Fixture& f : kFixtures) {
    // Parse fills this after a successful run as well, so text in it does not mean that the run
    // failed. That is told by the empty vector alone.
    std::string err;
    // Not const, because the result may be cut to the length of the row further down.
    std::vector<std::string> clauses = Parse(f.source, f.level, &err);
    // ASSERT leaves the whole test, so the rows behind a failed run are not tried, while the
    // EXPECT checks below let the loop go on. The store is not examined after a failed run either.
    // Terms that an interrupted parse may have left are therefore not reported as the leftovers of
    // this row or a later one.
    ASSERT_FALSE(clauses.empty()) << f.construct << ": " << err;
    // Placed between this run and the next, so that a leftover is reported with the construct that
    // caused it. Both ends of a term are covered by the levels in the table: at level 3 the parts
    // of an expression go into a written clause, while below it Pruned and DetailedOnly release
    // them.
    EXPECT_EQ(LiveEntries(), 0) << f.construct;
    // A row usually lists fewer clauses than the run writes. The first one names a single
    // object_d, while the run goes on to write the package and the compilation unit, and that rest
    // is dropped here. The condition matters because resize can also lengthen: a result that is
    // too short would be filled up with empty strings, and the message would show clauses that
    // were never written. Left as it is, a short result fails the comparison by its size.
    if (clauses.size() > f.clauses.size()) clauses.resize(f.clauses.size());
    // The vectors must agree in length and in each string, so a run that writes only the first two
    // of three expected clauses fails although both match. The level belongs in the message
    // because the same construct can appear in the table at more than one level.
    EXPECT_EQ(clauses, f.clauses) << f.construct << " at level " << f.level;
  }
}

// Complements the table: nothing is said about the shape of the trees, only that whole files from
// the accept corpus parse and leave nothing behind at each level. The levels differ in where a
// term ends. At level 3 DetailedNode and its relatives pass their parts on to the term store,
// below it Pruned frees the parts before a node exists, and ClauseFrom releases a finished term
// whose level is not reached. A release forgotten on one of these paths can be seen only at the
// levels that take it.
TEST(TreeBuilding, PrunedTreesAreReleasedAtEveryLevel) {
  // The path is used to read the text and to label the messages. The parser itself sees the text
  // as t.ada.
  for (const std::string& file : AdaFiles(CorpusDir("accept"))) {
    // Three runs cover the answers that the level tests can give. DetailLevel() > 2 holds at 3
    // alone, which decides whether expressions and statements are built. Levels 1 and 2 are told
    // apart by ClauseFrom: with level 2 as its argument it releases the term in the first run and
    // writes it in the other two.
    for (int level = 1; level <= 3; ++level) {
      std::string err;
      // The call that fills err stands in the tested condition, and err is also part of the
      // message. This works because the macro evaluates the condition first and builds the message
      // only when it has failed, so the text is there in time. The clauses are thrown away. Their
      // presence is enough here: it shows that the run ended with status 0 and wrote at least one
      // clause.
      ASSERT_FALSE(Parse(read_file(file), level, &err).empty()) << file << ": " << err;
      // Asked after each run and not once per file, so that a leftover can be assigned to a level.
      // As an EXPECT it lets the remaining levels and files run, and one pass of the test gives
      // the whole list of places to look at.
      EXPECT_EQ(LiveEntries(), 0) << file << " at level " << level;
    }
  }
}

// A list of this length reaches what the small rows of the table do not: hundreds of elements
// added to one list, a term too long for a single clause, and the release of a long chain of
// cells. The expected text is not spelled out. The test looks for each literal behind the one
// before it, so it does not depend on where the writer makes its cuts.
TEST(TreeBuilding, LongListsAreBuiltInOrder) {
  // 400 enumeration literals: the list grows at its end, in source order, and the writer
  // cuts it into continuation clauses.
  std::string source = "package t is type E is (";
  // Only the first literal goes without a separator: 0 gives L0, 1 gives a comma, a space and L1,
  // and so on up to L399. The parentheses around the choice are needed because + binds tighter
  // than ?:. Without them the number would belong to the second branch alone, and each later
  // literal would be a bare L.
  for (int i = 0; i < 400; ++i) source += (i ? ", L" : "L") + std::to_string(i);
  // The source is now one line of 2321 characters: 24 before the first literal, 2288 for the
  // literals and 9 here. The literals take 2 characters for L0, 4 each for the next 9, 5 each for
  // the 90 with two digits and 6 each for the 300 with three, separators included. The run
  // therefore also has to accept a line of this length.
  source += "); end t;";
  std::string err;
  // Level 2 is the lowest level that can be used here. At level 1 a type declaration inside a
  // package is reduced to basic_d(dontcare), and there would be no literal to find.
  std::vector<std::string> clauses = Parse(source, 2, &err);
  // Without this check a failed run would show up below as a missing literal with the bare index
  // 0. Here the message carries what the run itself printed.
  ASSERT_FALSE(clauses.empty()) << err;
  // The literals are spread over several clauses, and a search in single clauses would have to
  // know which of them holds which literal. In one joined text a single offset can move through
  // all of them.
  std::string all;
  // Joining keeps the order in which the clauses were written, and the order check below rests on
  // that. Nothing is removed at the joints, so a literal has to stand whole inside one clause: if
  // a cut went through it, the end of one clause and the start of the next would lie between its
  // halves and the search would miss it.
  for (const std::string& c : clauses) all += c;
  // Offset of the literal found last. It starts at 0, so L0 may stand behind whatever opens the
  // first clause.
  std::size_t at = 0;
  // Uses the same count and the same numbering as the loop that wrote the source, so the literals
  // are looked for in the order in which they were declared.
  for (int i = 0; i < 400; ++i) {
    // The closing quote and the brackets are part of the pattern: without them L1 would also be
    // found in L10 or L100. The search begins at the previous literal and not behind it, which is
    // enough because no two patterns are equal, so the old hit cannot match again. If L5 stood in
    // front of L4, the search for L5 from the offset of L4 would find nothing and the wrong order
    // would be noticed.
    std::size_t next = all.find("enumeration_lit(id('L" + std::to_string(i) + "'))", at);
    // Ends the test at the first literal that is absent or out of order. Going on would bring
    // nothing new: the offset would become npos, and each later search from there would fail as
    // well. The index in the message names the literal, so 7 stands for L7.
    ASSERT_NE(next, std::string::npos) << i;
    // The offset can only grow, because find does not return a place before its starting point.
    // This is what makes 400 single hits a proof of the order and not merely of presence.
    at = next;
  }
  // The list holds a cell for each literal, so a chain of which only the first part was released
  // would leave a large count here. The check also covers the cuts between continuation clauses,
  // where the cells on either side have to be given back too. It is reached only when all literals
  // were found.
  EXPECT_EQ(LiveEntries(), 0);
}

}  // namespace
}  // namespace td::grammar_test
