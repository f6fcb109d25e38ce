/* The Ada 83 grammar of td_syntax. Tokens come from the scanner (scanner.h); the C names of
   the token codes carry the prefix TOK_. Every reduction builds its part of the parse tree in
   the term store; the clause-forming nodes are written to the parse file as soon as they are
   reduced (tree_build.h). */
%code requires {
#include "parser/term.h"
#include "parser/tree_build.h"
}

%code top {
/* Both stacks hold 150 entries. The skeleton reports overflow once the entry at the top index
   of its arrays is filled, so they get one more element than the parser may use; overflow is
   reported as the parser's own stack overflow, never as bison's "memory exhausted". */
#define YYINITDEPTH 151
#define YYMAXDEPTH 151
#define YY_(Msgid) td::grammar::ParserMessage(Msgid)
#include "parser/grammar.h"
}

%code {
#include "parser/run.h"
#include "parser/scanner.h"
#include "parser/srcpos.h"
#include "parser/term_store.h"

namespace {

using F = td::Functor;
using td::kDontcare;
using td::kEmpty;
using td::kEmptyQuoted;
using td::kNil;
using td::Term;
using namespace td::tree;

int yylex(YYSTYPE* lval) {
    td::TokenValue v;
    int tok = td::NextToken(v);
    switch (tok) {
        case TOK_IDENTIFIER:
        case TOK_NUMERIC_LIT:
        case TOK_STRING_LIT:
        case TOK_CHAR_LIT:
            lval->term = v.term;
            break;
        default:
            lval->pos = v.pos;
            break;
    }
    return tok;
}

void yyerror(const char* message) { td::ReportSyntaxError(message); }

// type_d(decl, srcpos(TYPE ... ";")), built where the positions of TYPE and ";" are at hand;
// type_d writes it as a clause from level 2.
Term TypeDeclaration(Term decl, td::SourcePosition from, td::SourcePosition to) {
    return Node(F::type_d, {decl, td::MakeSrcpos(from, to)});
}

}  // namespace
}

%define api.pure full
%define api.token.prefix {TOK_}
/* The scanner returns the parser's own symbol numbers, so no token is translated. */
%define api.token.raw
%expect 0
/* With %expect 0 an LALR parser also fails on any reduce/reduce conflict. */


%union {
    td::Term term;
    td::SourcePosition pos;
}

/* The 63 reserved words of Ada 83. */
%token ABORT ABS ACCEPT ACCESS ALL AND ARRAY AT BEGIN BODY CASE CONSTANT DECLARE
%token <pos> DELAY
%token DELTA DIGITS DO ELSE ELSIF END ENTRY EXCEPTION EXIT FOR FUNCTION GENERIC GOTO IF IN IS
%token LIMITED LOOP MOD NEW NOT NULL OF OR OTHERS OUT PACKAGE PRAGMA PRIVATE PROCEDURE RAISE
%token RANGE RECORD REM RENAMES RETURN REVERSE SELECT SEPARATE
%token <pos> SUBTYPE
%token TASK TERMINATE THEN
%token <pos> TYPE
%token USE
%token <pos> WHEN
%token WHILE WITH XOR

/* Literals and identifiers. */
%token <term> IDENTIFIER NUMERIC_LIT STRING_LIT CHAR_LIT

/* Compound delimiters. */
%token <pos> ARROW "=>"
%token DOUBLE_DOT ".." DOUBLE_STAR "**" ASSIGN ":=" NOT_EQUAL "/=" GREATER_EQUAL ">="
%token LESS_EQUAL "<=" LEFT_LABEL "<<" RIGHT_LABEL ">>" BOX "<>"

/* Single delimiters. */
%token AMPERSAND "&" APOSTROPHE "'"
%token <pos> LEFT_PAREN "(" RIGHT_PAREN ")"
%token STAR "*" PLUS "+" COMMA "," MINUS "-" DOT "." SLASH "/"
%token <pos> COLON ":" SEMICOLON ";"
%token LESS "<" EQUAL "=" GREATER ">" BAR "|"

/* Nonterminals without a value: compilation, compilation_unit_list, pragma_list, pragma,
   pragma_args_opt, pragma_arg_list, pragma_arg, end_name_opt, end_designator_opt,
   reverse_opt, terminate_alt_body. */
%type <term> compilation_unit library_unit secondary_unit library_unit_b library_unit_body
%type <term> subunit context_clause with_use_groups with_clause with_name_tail
%type <term> use_clause_list use_clause expanded_name expanded_name_tail

%type <term> declarative_part d_part basic_declarative_items basic_declarative_item
%type <term> later_declarative_items later_d_item body proper_b basic_d object_d number_d
%type <term> id_list identifier_list_tail init_opt exception_d renaming_d

%type <term> type_d full_type_d incomplete_type_d private_type_d limited_opt type_def subtype_d
%type <term> subtype_indication type_mark
%type <term> constraint_opt constraint derived_type_def range_constraint range
%type <term> enumeration_type_def enumeration_literal_tail enumeration_literal_spec
%type <term> enumeration_lit integer_type_def real_type_def floating_point_constraint
%type <term> floating_accuracy_def fixed_point_constraint fixed_accuracy_def
%type <term> range_constraint_opt array_type_def unconstrained_array_def
%type <term> index_subtype_def_tail index_subtype_def constrained_array_def index_constraint
%type <term> discrete_range_tail discrete_range record_type_def component_list
%type <term> component_declarations component_d component_subtype_definition
%type <term> discriminant_part discriminant_spec_tail discriminant_spec variant_part
%type <term> variant_tail variant choice_tail choice access_type_def

%type <term> name simple_name prefix indexed_component selected_component selector attribute
%type <term> attribute_designator op_symbol aggregate component_association_tail
%type <term> component_association exp and_relations and_then_relations or_relations
%type <term> or_else_relations single_or_xor_relations xor_relations relation
%type <term> relational_tail_opt membership_relation not_opt pruned_simple_exp simple_exp
%type <term> term_alias term factor exponent_opt primary qualified_exp_alias qualified_exp
%type <term> allocator relational_op binary_adding_op unary_adding_op multiplying_op

%type <term> sequence_of_stmts statement_tail stmt labels label simple_stmt compound_stmt
%type <term> null_stmt assignment_stmt if_stmt elsif_parts else_part_opt condition case_stmt
%type <term> case_statement_alternatives case_alternative_tail case_stmt_alternative
%type <term> loop_stmt loop_name_opt iteration_scheme_opt iteration_scheme loop_param_spec
%type <term> block_stmt declare_part_opt exit_stmt expanded_name_opt exit_when_opt
%type <term> return_stmt return_expression_opt goto_stmt raise_stmt abort_stmt
%type <term> abort_name_tail code_stmt code_statement_expr delay_stmt

%type <term> subprogram_d subprogram_spec designator formal_part_opt formal_part
%type <term> parameter_spec_tail param_spec mode in_opt subprogram_b package_d package_spec
%type <term> private_part package_b sequence_of_stats__exception_handler_list b_stub task_d
%type <term> task_spec task_type_opt entry_d_list__rep_clause_list entry_declarations
%type <term> task_rep_clauses entry_d task_b

%type <term> accept_stmt ent_idx_fml_part entry_index accept_do_part_opt select_stmt
%type <term> selective_wait select_alternative_tail select_alternative_alias
%type <term> select_alternative selective_wait_alternative accept_alternative_alias
%type <term> delay_alternative_alias accept_alternative delay_alternative
%type <term> terminate_alternative statements_opt conditional_entry_call timed_entry_call
%type <term> entry_call_stmt

%type <term> exception_handler_list exception_handlers exception_handler
%type <term> exception_choice_tail exception_choice

%type <term> generic_d generic_spec generic_formal_part generic_parameter_declarations
%type <term> generic_param_d generic_mode generic_subprogram_default_opt generic_type_def
%type <term> generic_instantiation subprogram_spec_is generic_actual_part_opt
%type <term> generic_actual_part generic_association_tail generic_association_alias
%type <term> generic_association generic_formal_param generic_actual_param
%type <term> generic_actual_expression

%type <term> rep_clause type_rep_clause length_clause enumeration_rep_clause
%type <term> record_rep_clause for_name_use alignment_clause_opt alignment_clause
%type <term> component_clauses component_clause address_clause

%start compilation

%%

/* Compilation units and context clauses. */

compilation
    : compilation_unit_list
    ;

compilation_unit_list
    : pragma_list
    | compilation_unit_list compilation_unit pragma_list  { Discard($2); }
    ;

compilation_unit
    : context_clause library_unit    { $$ = Clause(Node(F::compilation_unit, {$1, $2})); }
    | context_clause secondary_unit  { $$ = Clause(Node(F::compilation_unit, {$1, $2})); }
    ;

library_unit
    : subprogram_d           { $$ = Node(F::library_unit, {$1}); }
    | package_d              { $$ = Node(F::library_unit, {$1}); }
    | generic_d              { $$ = Node(F::library_unit, {$1}); }
    | generic_instantiation  { $$ = Node(F::library_unit, {$1}); }
    | subprogram_b           { $$ = Node(F::library_unit, {$1}); }
    ;

secondary_unit
    : library_unit_b  { $$ = Node(F::secondary_unit, {$1}); }
    | subunit         { $$ = Node(F::secondary_unit, {$1}); }
    ;

library_unit_b
    : library_unit_body  { $$ = Node(F::library_unit_b, {$1}); }
    ;

library_unit_body
    : package_b
    ;

subunit
    : SEPARATE "(" expanded_name ")" proper_b  { $$ = Node(F::subunit, {$3, $5}); }
    ;

context_clause
    : with_use_groups
        { $$ = Node(F::context_clause, {Node(F::with_clause__use_clause_list__list, {$1})}); }
    ;

with_use_groups
    : %empty  { $$ = kNil; }
    | with_use_groups with_clause use_clause_list
        { $$ = Append($1, Node(F::with_clause__use_clause_list, {$2, $3})); }
    ;

with_clause
    : WITH simple_name with_name_tail ";"
        { $$ = Node(F::with_clause, {Node(F::id_list, {Prepend($2, $3)})}); }
    ;

with_name_tail
    : %empty                          { $$ = kNil; }
    | with_name_tail "," simple_name  { $$ = Append($1, $3); }
    ;

use_clause_list
    : pragma_list                             { $$ = Node(F::use_clause_list, {kNil}); }
    | use_clause_list use_clause pragma_list  { $$ = ExtendLastList($1, 1, $2); }
    ;

use_clause
    : USE expanded_name expanded_name_tail ";"
        { $$ = Node(F::use_clause, {Node(F::expanded_name_list, {Prepend($2, $3)})}); }
    ;

expanded_name
    : IDENTIFIER                    { $$ = Node(F::expanded_name, {One($1)}); }
    | expanded_name "." IDENTIFIER  { $$ = ExtendLastList($1, 1, $3); }
    ;

expanded_name_tail
    : %empty                              { $$ = kNil; }
    | expanded_name_tail "," expanded_name  { $$ = Append($1, $3); }
    ;

/* Declarative parts and declarations. */

declarative_part
    : d_part
    ;

d_part
    : basic_declarative_items  { $$ = DeclarativePart($1); }
    | basic_declarative_items body later_declarative_items
        {
            $$ = Node(F::d_part, {Node(F::basic_d_item_list, {$1}),
                                  Node(F::later_d_item_list,
                                       {Prepend(Node(F::later_d_item, {$2}), $3)})});
        }
    ;

basic_declarative_items
    : pragma_list  { $$ = kNil; }
    | basic_declarative_items basic_declarative_item pragma_list  { $$ = Append($1, $2); }
    ;

basic_declarative_item
    : basic_d
    | rep_clause
    | use_clause
    ;

later_declarative_items
    : pragma_list  { $$ = kNil; }
    | later_declarative_items later_d_item pragma_list  { $$ = Append($1, $2); }
    ;

later_d_item
    : body                   { $$ = Node(F::later_d_item, {$1}); }
    | subprogram_d           { $$ = Node(F::later_d_item, {$1}); }
    | package_d              { $$ = Node(F::later_d_item, {$1}); }
    | task_d                 { $$ = Node(F::later_d_item, {$1}); }
    | generic_d              { $$ = Node(F::later_d_item, {$1}); }
    | use_clause             { $$ = Node(F::later_d_item, {$1}); }
    | generic_instantiation  { $$ = Node(F::later_d_item, {$1}); }
    ;

body
    : proper_b  { $$ = Node(F::body, {$1}); }
    | b_stub    { $$ = Node(F::body, {$1}); }
    ;

proper_b
    : subprogram_b  { $$ = Node(F::proper_b, {$1}); }
    | package_b     { $$ = Node(F::proper_b, {$1}); }
    | task_b        { $$ = Node(F::proper_b, {$1}); }
    ;

basic_d
    : object_d               { $$ = Node(F::basic_d, {$1}); }
    | number_d               { $$ = Node(F::basic_d, {$1}); }
    | type_d                 { $$ = Node(F::basic_d, {$1}); }
    | subtype_d              { $$ = Node(F::basic_d, {$1}); }
    | subprogram_d           { $$ = Node(F::basic_d, {$1}); }
    | package_d              { $$ = Node(F::basic_d, {$1}); }
    | task_d                 { $$ = Node(F::basic_d, {$1}); }
    | generic_d              { $$ = Node(F::basic_d, {$1}); }
    | exception_d            { $$ = Node(F::basic_d, {$1}); }
    | generic_instantiation  { $$ = Node(F::basic_d, {$1}); }
    | renaming_d             { $$ = Node(F::basic_d, {$1}); }
    ;

object_d
    : id_list ":" subtype_indication init_opt ";"
        {
            $$ = ClauseFrom(2, Node(F::object_d, {$1, kEmptyQuoted, $3, $4,
                                                  td::MakeSrcpos($2, $5)}));
        }
    | id_list ":" CONSTANT subtype_indication init_opt ";"
        {
            $$ = ClauseFrom(2, Node(F::object_d, {$1, Word("constant"), $4, $5,
                                                  td::MakeSrcpos($2, $6)}));
        }
    | id_list ":" constrained_array_def init_opt ";"
        {
            $$ = ClauseFrom(2, Node(F::object_d, {$1, kEmptyQuoted, $3, $4,
                                                  td::MakeSrcpos($2, $5)}));
        }
    | id_list ":" CONSTANT constrained_array_def init_opt ";"
        {
            $$ = ClauseFrom(2, Node(F::object_d, {$1, Word("constant"), $4, $5,
                                                  td::MakeSrcpos($2, $6)}));
        }
    ;

number_d
    : id_list ":" CONSTANT ":=" exp ";"  { $$ = ClauseFrom(2, Node(F::number_d, {$1, $5})); }
    ;

id_list
    : IDENTIFIER identifier_list_tail  { $$ = Node(F::id_list, {Prepend($1, $2)}); }
    ;

identifier_list_tail
    : %empty                                { $$ = kNil; }
    | identifier_list_tail "," IDENTIFIER  { $$ = Append($1, $3); }
    ;

init_opt
    : %empty    { $$ = kEmpty; }
    | ":=" exp  { $$ = $2; }
    ;

exception_d
    : id_list ":" EXCEPTION ";"  { $$ = ClauseFrom(2, Node(F::exception_d, {$1})); }
    ;

renaming_d
    : id_list ":" type_mark RENAMES name ";"
        {
            Term id = SingleIdentifier($1);
            $$ = ClauseFrom(2, Node(F::renaming_d, {id, $3, $5}));
        }
    | id_list ":" EXCEPTION RENAMES expanded_name ";"
        {
            Term id = SingleIdentifier($1);
            $$ = ClauseFrom(2, Node(F::renaming_d, {id, $5}));
        }
    | PACKAGE IDENTIFIER RENAMES expanded_name ";"
        { $$ = ClauseFrom(2, Node(F::renaming_d, {$2, $4})); }
    | subprogram_spec RENAMES name ";"
        { $$ = ClauseFrom(2, Node(F::renaming_d, {$1, $3})); }
    ;

/* Types. */

type_d
    : full_type_d        { $$ = ClauseFrom(2, $1); }
    | incomplete_type_d  { $$ = ClauseFrom(2, $1); }
    | private_type_d     { $$ = ClauseFrom(2, $1); }
    ;

full_type_d
    : TYPE IDENTIFIER IS type_def ";"
        { $$ = TypeDeclaration(Node(F::full_type_d, {$2, kEmpty, $4}), $1, $5); }
    | TYPE IDENTIFIER discriminant_part IS type_def ";"
        { $$ = TypeDeclaration(Node(F::full_type_d, {$2, $3, $5}), $1, $6); }
    ;

incomplete_type_d
    : TYPE IDENTIFIER ";"
        { $$ = TypeDeclaration(Node(F::incomplete_type_d, {$2, kEmpty}), $1, $3); }
    | TYPE IDENTIFIER discriminant_part ";"
        { $$ = TypeDeclaration(Node(F::incomplete_type_d, {$2, $3}), $1, $4); }
    ;

private_type_d
    : TYPE IDENTIFIER IS limited_opt PRIVATE ";"
        { $$ = TypeDeclaration(Node(F::private_type_d, {$2, kEmpty, $4}), $1, $6); }
    | TYPE IDENTIFIER discriminant_part IS limited_opt PRIVATE ";"
        { $$ = TypeDeclaration(Node(F::private_type_d, {$2, $3, $5}), $1, $7); }
    ;

limited_opt
    : %empty   { $$ = kEmptyQuoted; }
    | LIMITED  { $$ = Word("limited"); }
    ;

type_def
    : enumeration_type_def  { $$ = Node(F::type_def, {$1}); }
    | integer_type_def      { $$ = Node(F::type_def, {$1}); }
    | real_type_def         { $$ = Node(F::type_def, {$1}); }
    | array_type_def        { $$ = Node(F::type_def, {$1}); }
    | record_type_def       { $$ = Node(F::type_def, {$1}); }
    | access_type_def       { $$ = Node(F::type_def, {$1}); }
    | derived_type_def      { $$ = Node(F::type_def, {$1}); }
    ;

subtype_d
    : SUBTYPE IDENTIFIER IS subtype_indication ";"
        { $$ = ClauseFrom(2, Node(F::subtype_d, {$2, $4, td::MakeSrcpos($1, $5)})); }
    ;

subtype_indication
    : type_mark constraint_opt  { $$ = Node(F::subtype_indication, {$1, $2}); }
    ;

type_mark
    : expanded_name  { $$ = Node(F::type_mark, {$1}); }
    ;

constraint_opt
    : %empty  { $$ = kEmpty; }
    | constraint
    ;

constraint
    : range_constraint           { $$ = Node(F::constraint, {$1}); }
    | floating_point_constraint  { $$ = Node(F::constraint, {$1}); }
    | fixed_point_constraint     { $$ = Node(F::constraint, {$1}); }
    | aggregate                  { $$ = Node(F::constraint, {$1}); }
    ;

derived_type_def
    : NEW subtype_indication  { $$ = Node(F::derived_type_def, {$2}); }
    ;

range_constraint
    : RANGE range  { $$ = Node(F::range_constraint, {$2}); }
    ;

range
    : name                                       { $$ = Node(F::range, {$1}); }
    | pruned_simple_exp ".." pruned_simple_exp  { $$ = Node(F::range, {$1, $3}); }
    ;

enumeration_type_def
    : "(" enumeration_literal_spec enumeration_literal_tail ")"
        {
            $$ = Node(F::enumeration_type_def,
                      {Node(F::enumeration_lit_list, {Prepend($2, $3)})});
        }
    ;

enumeration_literal_tail
    : %empty  { $$ = kNil; }
    | enumeration_literal_tail "," enumeration_literal_spec  { $$ = Append($1, $3); }
    ;

enumeration_literal_spec
    : enumeration_lit
    ;

enumeration_lit
    : IDENTIFIER  { $$ = Node(F::enumeration_lit, {$1}); }
    | CHAR_LIT    { $$ = Node(F::enumeration_lit, {$1}); }
    ;

integer_type_def
    : range_constraint  { $$ = Node(F::integer_type_def, {$1}); }
    ;

real_type_def
    : floating_point_constraint  { $$ = Node(F::real_type_def, {$1}); }
    | fixed_point_constraint     { $$ = Node(F::real_type_def, {$1}); }
    ;

floating_point_constraint
    : floating_accuracy_def range_constraint_opt
        { $$ = Node(F::floating_point_constraint, {$1, $2}); }
    ;

floating_accuracy_def
    : DIGITS pruned_simple_exp  { $$ = Node(F::floating_accuracy_def, {$2}); }
    ;

fixed_point_constraint
    : fixed_accuracy_def range_constraint_opt
        { $$ = Node(F::fixed_point_constraint, {$1, $2}); }
    ;

fixed_accuracy_def
    : DELTA pruned_simple_exp  { $$ = Node(F::fixed_accuracy_def, {$2}); }
    ;

range_constraint_opt
    : %empty  { $$ = kEmpty; }
    | range_constraint
    ;

array_type_def
    : unconstrained_array_def  { $$ = Node(F::array_type_def, {$1}); }
    | constrained_array_def    { $$ = Node(F::array_type_def, {$1}); }
    ;

unconstrained_array_def
    : ARRAY "(" index_subtype_def index_subtype_def_tail ")" OF subtype_indication
        {
            $$ = Node(F::unconstrained_array_def,
                      {Node(F::index_subtype_def_list, {Prepend($3, $4)}), $7});
        }
    ;

index_subtype_def_tail
    : %empty  { $$ = kNil; }
    | index_subtype_def_tail "," index_subtype_def  { $$ = Append($1, $3); }
    ;

index_subtype_def
    : name RANGE "<>"  { $$ = Node(F::index_subtype_def, {$1}); }
    ;

constrained_array_def
    : ARRAY index_constraint OF subtype_indication
        { $$ = Node(F::constrained_array_def, {$2, $4}); }
    ;

index_constraint
    : "(" discrete_range discrete_range_tail ")"
        {
            $$ = Node(F::index_constraint,
                      {Node(F::discrete_range_list, {Prepend($2, $3)})});
        }
    ;

discrete_range_tail
    : %empty  { $$ = kNil; }
    | discrete_range_tail "," discrete_range  { $$ = Append($1, $3); }
    ;

discrete_range
    : name range_constraint  { $$ = Node(F::discrete_range, {$1, $2}); }
    | range                  { $$ = Node(F::discrete_range, {$1}); }
    ;

record_type_def
    : RECORD component_list END RECORD  { $$ = Node(F::record_type_def, {$2}); }
    ;

component_list
    : pragma_list component_declarations component_d pragma_list
        { $$ = Node(F::component_list, {Node(F::component_d_list, {Append($2, $3)})}); }
    | pragma_list component_declarations variant_part pragma_list
        { $$ = Node(F::component_list, {Node(F::component_d_list, {$2}), $3}); }
    | pragma_list NULL ";" pragma_list
        { $$ = Node(F::component_list); }
    ;

component_declarations
    : %empty  { $$ = kNil; }
    | component_declarations component_d pragma_list  { $$ = Append($1, $2); }
    ;

component_d
    : id_list ":" component_subtype_definition init_opt ";"
        { $$ = ClauseFrom(2, Node(F::component_d, {$1, $3, $4})); }
    ;

component_subtype_definition
    : subtype_indication
    ;

discriminant_part
    : "(" discriminant_spec discriminant_spec_tail ")"
        {
            $$ = Node(F::discriminant_part,
                      {Node(F::discriminant_spec_list, {Prepend($2, $3)})});
        }
    ;

discriminant_spec_tail
    : %empty  { $$ = kNil; }
    | discriminant_spec_tail ";" discriminant_spec  { $$ = Append($1, $3); }
    ;

discriminant_spec
    : id_list ":" type_mark init_opt  { $$ = Node(F::discriminant_spec, {$1, $3, $4}); }
    ;

variant_part
    : CASE simple_name IS pragma_list variant variant_tail END CASE ";"
        { $$ = Node(F::variant_part, {$2, Node(F::variant_list, {Prepend($5, $6)})}); }
    ;

variant_tail
    : %empty  { $$ = kNil; }
    | variant_tail variant  { $$ = Append($1, $2); }
    ;

variant
    : WHEN choice choice_tail "=>" component_list
        { $$ = Node(F::variant, {Node(F::choice_list, {Prepend($2, $3)}), $5}); }
    ;

choice_tail
    : %empty  { $$ = kNil; }
    | choice_tail "|" choice  { $$ = Append($1, $3); }
    ;

choice
    : pruned_simple_exp                          { $$ = Node(F::choice, {$1}); }
    | name range_constraint                      { $$ = Node(F::choice, {$1, $2}); }
    | pruned_simple_exp ".." pruned_simple_exp  { $$ = Node(F::choice, {$1, $3}); }
    | OTHERS                                     { $$ = Node(F::choice); }
    ;

access_type_def
    : ACCESS subtype_indication  { $$ = Node(F::access_type_def, {$2}); }
    ;

/* Names and expressions. */

name
    : simple_name          { $$ = Node(F::name, {$1}); }
    | CHAR_LIT             { $$ = Node(F::name, {$1}); }
    | op_symbol            { $$ = Node(F::name, {$1}); }
    | indexed_component    { $$ = Node(F::name, {$1}); }
    | selected_component   { $$ = Node(F::name, {$1}); }
    | attribute            { $$ = Node(F::name, {$1}); }
    ;

simple_name
    : IDENTIFIER
    ;

prefix
    : name  { $$ = Node(F::prefix, {$1}); }
    ;

indexed_component
    : prefix aggregate  { $$ = Node(F::indexed_component, {$1, $2}); }
    ;

selected_component
    : prefix "." selector  { $$ = Node(F::selected_component, {$1, $3}); }
    ;

selector
    : simple_name  { $$ = Node(F::selector, {$1}); }
    | CHAR_LIT     { $$ = Node(F::selector, {$1}); }
    | op_symbol    { $$ = Node(F::selector, {$1}); }
    | ALL          { $$ = Node(F::selector); }
    ;

attribute
    : prefix "'" attribute_designator  { $$ = Node(F::attribute, {$1, $3}); }
    ;

attribute_designator
    : simple_name  { $$ = Node(F::attribute_designator, {$1}); }
    | DIGITS       { $$ = Node(F::attribute_designator, {Word("digits")}); }
    | DELTA        { $$ = Node(F::attribute_designator, {Word("delta")}); }
    | RANGE        { $$ = Node(F::attribute_designator, {Word("range")}); }
    ;

op_symbol
    : STRING_LIT  { $$ = Node(F::op_symbol, {$1}); }
    ;

aggregate
    : "(" component_association component_association_tail ")"
        {
            $$ = Node(F::aggregate, {Node(F::component_association_list, {Prepend($2, $3)}),
                                     td::MakeSrcpos($1, $4)});
        }
    ;

component_association_tail
    : %empty  { $$ = kNil; }
    | component_association_tail "," component_association  { $$ = Append($1, $3); }
    ;

component_association
    : exp  { $$ = Node(F::component_association, {$1}); }
    | choice choice_tail "=>" exp
        { $$ = Node(F::component_association, {Node(F::choice_list, {Prepend($1, $2)}), $4}); }
    | pruned_simple_exp ".." pruned_simple_exp
        { $$ = Node(F::component_association, {$1, $3}); }
    | name range_constraint
        { $$ = Node(F::component_association, {$1, $2}); }
    ;

exp
    : and_relations            { $$ = DetailedNode(F::exp, {$1, DetailedWord("and")}); }
    | and_then_relations       { $$ = DetailedNode(F::exp, {$1, DetailedWord("and then")}); }
    | or_relations             { $$ = DetailedNode(F::exp, {$1, DetailedWord("or")}); }
    | or_else_relations        { $$ = DetailedNode(F::exp, {$1, DetailedWord("or else")}); }
    | single_or_xor_relations  { $$ = DetailedNode(F::exp, {$1, DetailedWord("xor")}); }
    ;

and_relations
    : relation AND relation       { $$ = DetailedPrepend($1, DetailedOne($3)); }
    | and_relations AND relation  { $$ = DetailedAppend($1, $3); }
    ;

and_then_relations
    : relation AND THEN relation            { $$ = DetailedPrepend($1, DetailedOne($4)); }
    | and_then_relations AND THEN relation  { $$ = DetailedAppend($1, $4); }
    ;

or_relations
    : relation OR relation      { $$ = DetailedPrepend($1, DetailedOne($3)); }
    | or_relations OR relation  { $$ = DetailedAppend($1, $3); }
    ;

or_else_relations
    : relation OR ELSE relation           { $$ = DetailedPrepend($1, DetailedOne($4)); }
    | or_else_relations OR ELSE relation  { $$ = DetailedAppend($1, $4); }
    ;

single_or_xor_relations
    : relation  { $$ = DetailedOne($1); }
    | xor_relations
    ;

xor_relations
    : relation XOR relation       { $$ = DetailedPrepend($1, DetailedOne($3)); }
    | xor_relations XOR relation  { $$ = DetailedAppend($1, $3); }
    ;

relation
    : pruned_simple_exp relational_tail_opt  { $$ = Relation($1, $2); }
    | membership_relation
    ;

relational_tail_opt
    : %empty                            { $$ = kEmpty; }
    | relational_op pruned_simple_exp  { $$ = DetailedNode(F::relation, {$1, $2}); }
    ;

membership_relation
    : pruned_simple_exp not_opt IN range  { $$ = DetailedNode(F::relation, {$1, $2, $4}); }
    ;

not_opt
    : %empty  { $$ = kEmpty; }
    | NOT     { $$ = DetailedWord("not"); }
    ;

pruned_simple_exp
    : simple_exp  { $$ = DetailedOnly($1); }
    ;

simple_exp
    : term_alias                  { $$ = DetailedNode(F::simple_exp, {kEmpty, $1, kNil}); }
    | unary_adding_op term_alias  { $$ = DetailedNode(F::simple_exp, {$1, $2, kNil}); }
    | simple_exp binary_adding_op term_alias
        { $$ = DetailedExtendLastList($1, 3, DetailedNode(F::binary_adding_op__term, {$2, $3})); }
    ;

term_alias
    : term
    ;

term
    : factor  { $$ = DetailedNode(F::term, {$1, kNil}); }
    | term multiplying_op factor
        { $$ = DetailedExtendLastList($1, 2, DetailedNode(F::multiplying_op__factor, {$2, $3})); }
    ;

factor
    : primary exponent_opt  { $$ = DetailedNode(F::factor, {$1, $2}); }
    | ABS primary           { $$ = DetailedNode(F::factor, {DetailedWord("abs"), $2}); }
    | NOT primary           { $$ = DetailedNode(F::factor, {DetailedWord("not"), $2}); }
    ;

exponent_opt
    : %empty        { $$ = kEmpty; }
    | "**" primary  { $$ = $2; }
    ;

primary
    : NUMERIC_LIT          { $$ = DetailedNode(F::primary, {$1}); }
    | NULL                 { $$ = DetailedNode(F::primary, {DetailedWord("null")}); }
    | allocator            { $$ = DetailedNode(F::primary, {$1}); }
    | qualified_exp_alias  { $$ = DetailedNode(F::primary, {$1}); }
    | name                 { $$ = DetailedNode(F::primary, {$1}); }
    | aggregate            { $$ = DetailedNode(F::primary, {$1}); }
    ;

qualified_exp_alias
    : qualified_exp
    ;

qualified_exp
    : prefix "'" aggregate  { $$ = DetailedNode(F::qualified_exp, {$1, $3}); }
    ;

allocator
    : NEW type_mark                { $$ = DetailedNode(F::allocator, {$2}); }
    | NEW type_mark aggregate      { $$ = DetailedNode(F::allocator, {$2, $3}); }
    | NEW type_mark "'" aggregate
        { $$ = DetailedNode(F::allocator, {DetailedNode(F::qualified_exp, {$2, $4})}); }
    ;

relational_op
    : "="   { $$ = DetailedNode(F::relational_op, {DetailedWord("=")}); }
    | "/="  { $$ = DetailedNode(F::relational_op, {DetailedWord("/=")}); }
    | "<"   { $$ = DetailedNode(F::relational_op, {DetailedWord("<")}); }
    | "<="  { $$ = DetailedNode(F::relational_op, {DetailedWord("<=")}); }
    | ">"   { $$ = DetailedNode(F::relational_op, {DetailedWord(">")}); }
    | ">="  { $$ = DetailedNode(F::relational_op, {DetailedWord(">=")}); }
    ;

binary_adding_op
    : "+"  { $$ = DetailedNode(F::binary_adding_op, {DetailedWord("+")}); }
    | "-"  { $$ = DetailedNode(F::binary_adding_op, {DetailedWord("-")}); }
    | "&"  { $$ = DetailedNode(F::binary_adding_op, {DetailedWord("&")}); }
    ;

unary_adding_op
    : "+"  { $$ = DetailedNode(F::unary_adding_op, {DetailedWord("+")}); }
    | "-"  { $$ = DetailedNode(F::unary_adding_op, {DetailedWord("-")}); }
    ;

multiplying_op
    : "*"  { $$ = DetailedNode(F::multiplying_op, {DetailedWord("*")}); }
    | "/"  { $$ = DetailedNode(F::multiplying_op, {DetailedWord("/")}); }
    | MOD  { $$ = DetailedNode(F::multiplying_op, {DetailedWord("mod")}); }
    | REM  { $$ = DetailedNode(F::multiplying_op, {DetailedWord("rem")}); }
    ;

/* Statements. */

sequence_of_stmts
    : pragma_list stmt statement_tail
        { $$ = ClauseFrom(3, DetailedNode(F::sequence_of_stmts, {DetailedPrepend($2, $3)})); }
    ;

statement_tail
    : pragma_list  { $$ = kNil; }
    | statement_tail stmt pragma_list  { $$ = DetailedAppend($1, $2); }
    ;

stmt
    : labels simple_stmt
        { $$ = ClauseFrom(3, DetailedNode(F::stmt, {DetailedNode(F::label_list, {$1}), $2})); }
    | labels compound_stmt
        { $$ = ClauseFrom(3, DetailedNode(F::stmt, {DetailedNode(F::label_list, {$1}), $2})); }
    ;

labels
    : %empty        { $$ = kNil; }
    | labels label  { $$ = DetailedAppend($1, $2); }
    ;

label
    : "<<" simple_name ">>"  { $$ = DetailedNode(F::label, {$2}); }
    ;

simple_stmt
    : null_stmt        { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | assignment_stmt  { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | exit_stmt        { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | return_stmt      { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | goto_stmt        { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | delay_stmt       { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | abort_stmt       { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | raise_stmt       { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | code_stmt        { $$ = DetailedNode(F::simple_stmt, {$1}); }
    | name ";"         { $$ = DetailedNode(F::simple_stmt, {DetailedNode(F::call_stmt, {$1})}); }
    ;

compound_stmt
    : if_stmt      { $$ = DetailedNode(F::compound_stmt, {$1}); }
    | case_stmt    { $$ = DetailedNode(F::compound_stmt, {$1}); }
    | loop_stmt    { $$ = DetailedNode(F::compound_stmt, {$1}); }
    | block_stmt   { $$ = DetailedNode(F::compound_stmt, {$1}); }
    | accept_stmt  { $$ = DetailedNode(F::compound_stmt, {$1}); }
    | select_stmt  { $$ = DetailedNode(F::compound_stmt, {$1}); }
    ;

null_stmt
    : NULL ";"  { $$ = DetailedNode(F::null_stmt); }
    ;

assignment_stmt
    : name ":=" exp ";"  { $$ = DetailedNode(F::assignment_stmt, {$1, $3}); }
    ;

if_stmt
    : IF condition THEN sequence_of_stmts elsif_parts else_part_opt END IF ";"
        { $$ = DetailedNode(F::if_stmt, {$2, $4, DetailedNode(F::elsif_list, {$5}), $6}); }
    ;

elsif_parts
    : %empty  { $$ = kNil; }
    | elsif_parts ELSIF condition THEN sequence_of_stmts
        { $$ = DetailedAppend($1, DetailedNode(F::elsif, {$3, $5})); }
    ;

else_part_opt
    : %empty                  { $$ = kEmpty; }
    | ELSE sequence_of_stmts  { $$ = $2; }
    ;

condition
    : exp  { $$ = DetailedNode(F::condition, {$1}); }
    ;

case_stmt
    : CASE exp IS case_statement_alternatives END CASE ";"
        { $$ = DetailedNode(F::case_stmt, {$2, DetailedNode(F::case_stmt_alt_list, {$4})}); }
    ;

case_statement_alternatives
    : pragma_list case_stmt_alternative case_alternative_tail  { $$ = DetailedPrepend($2, $3); }
    ;

case_alternative_tail
    : %empty  { $$ = kNil; }
    | case_alternative_tail case_stmt_alternative  { $$ = DetailedAppend($1, $2); }
    ;

case_stmt_alternative
    : WHEN choice choice_tail "=>" sequence_of_stmts
        {
            $$ = DetailedNode(F::case_stmt_alternative,
                              {DetailedNode(F::choice_list, {DetailedPrepend($2, $3)}), $5});
        }
    ;

loop_stmt
    : loop_name_opt iteration_scheme_opt LOOP sequence_of_stmts END LOOP end_name_opt ";"
        { $$ = DetailedNode(F::loop_stmt, {$1, $2, $4}); }
    ;

loop_name_opt
    : %empty           { $$ = kEmptyQuoted; }
    | simple_name ":"  { $$ = $1; }
    ;

end_name_opt
    : %empty
    | simple_name  { Discard($1); }
    ;

iteration_scheme_opt
    : %empty  { $$ = kEmpty; }
    | iteration_scheme
    ;

iteration_scheme
    : WHILE condition      { $$ = DetailedNode(F::iteration_scheme, {$2}); }
    | FOR loop_param_spec  { $$ = DetailedNode(F::iteration_scheme, {$2}); }
    ;

loop_param_spec
    : IDENTIFIER IN reverse_opt discrete_range  { $$ = DetailedNode(F::loop_param_spec, {$1, $4}); }
    ;

reverse_opt
    : %empty
    | REVERSE
    ;

block_stmt
    : loop_name_opt declare_part_opt BEGIN sequence_of_stmts exception_handler_list END
      end_name_opt ";"
        { $$ = DetailedNode(F::block_stmt, {$1, $2, $4, $5}); }
    ;

declare_part_opt
    : %empty          { $$ = kEmpty; }
    | DECLARE d_part  { $$ = $2; }
    ;

exit_stmt
    : EXIT expanded_name_opt exit_when_opt ";"  { $$ = DetailedNode(F::exit_stmt, {$2, $3}); }
    ;

expanded_name_opt
    : %empty  { $$ = kEmpty; }
    | expanded_name
    ;

exit_when_opt
    : %empty          { $$ = kEmpty; }
    | WHEN condition  { $$ = $2; }
    ;

return_stmt
    : RETURN return_expression_opt ";"  { $$ = DetailedNode(F::return_stmt, {$2}); }
    ;

return_expression_opt
    : %empty  { $$ = kEmpty; }
    | exp
    ;

goto_stmt
    : GOTO expanded_name ";"  { $$ = DetailedNode(F::goto_stmt, {$2}); }
    ;

raise_stmt
    : RAISE expanded_name_opt ";"  { $$ = DetailedNode(F::raise_stmt, {$2}); }
    ;

abort_stmt
    : ABORT name abort_name_tail ";"
        {
            $$ = DetailedNode(F::abort_stmt,
                              {DetailedNode(F::name_list, {DetailedPrepend($2, $3)})});
        }
    ;

abort_name_tail
    : %empty  { $$ = kNil; }
    | abort_name_tail "," name  { $$ = DetailedAppend($1, $3); }
    ;

code_stmt
    : code_statement_expr ";"  { $$ = DetailedNode(F::code_stmt, {$1}); }
    ;

code_statement_expr
    : qualified_exp_alias
    ;

delay_stmt
    : DELAY pruned_simple_exp ";"
        { $$ = DetailedNode(F::delay_stmt, {$2, td::MakeSrcpos($1, $3)}); }
    ;

/* Subprograms, packages and tasks. */

subprogram_d
    : subprogram_spec ";"  { $$ = Clause(Node(F::subprogram_d, {$1})); }
    ;

subprogram_spec
    : PROCEDURE IDENTIFIER formal_part_opt
        { $$ = Node(F::subprogram_spec, {$2, $3}); }
    | FUNCTION designator formal_part_opt RETURN type_mark
        { $$ = Node(F::subprogram_spec, {$2, $3, $5}); }
    ;

designator
    : IDENTIFIER  { $$ = Node(F::designator, {$1}); }
    | op_symbol   { $$ = Node(F::designator, {$1}); }
    ;

formal_part_opt
    : %empty  { $$ = kEmpty; }
    | formal_part
    ;

formal_part
    : "(" param_spec parameter_spec_tail ")"
        {
            $$ = Node(F::formal_part, {Node(F::param_spec_list, {Prepend($2, $3)}),
                                       td::MakeSrcpos($1, $4)});
        }
    ;

parameter_spec_tail
    : %empty  { $$ = kNil; }
    | parameter_spec_tail ";" param_spec  { $$ = Append($1, $3); }
    ;

param_spec
    : id_list ":" mode type_mark init_opt  { $$ = Node(F::param_spec, {$1, $3, $4, $5}); }
    ;

mode
    : in_opt  { $$ = Node(F::mode, {$1, kEmptyQuoted}); }
    | IN OUT  { $$ = Node(F::mode, {Word("in"), Word("out")}); }
    | OUT     { $$ = Node(F::mode, {kEmptyQuoted, Word("out")}); }
    ;

in_opt
    : %empty  { $$ = kEmptyQuoted; }
    | IN      { $$ = Word("in"); }
    ;

subprogram_b
    : subprogram_spec IS declarative_part BEGIN sequence_of_stmts exception_handler_list END
      end_designator_opt ";"
        { $$ = Clause(Node(F::subprogram_b, {$1, $3, $5, $6})); }
    ;

end_designator_opt
    : %empty
    | designator  { Discard($1); }
    ;

package_d
    : package_spec ";"  { $$ = Clause(Node(F::package_d, {$1})); }
    ;

package_spec
    : PACKAGE IDENTIFIER IS basic_declarative_items private_part END end_name_opt
        { $$ = Node(F::package_spec, {$2, Node(F::basic_d_item_list, {$4}), $5}); }
    ;

private_part
    : %empty                        { $$ = kEmpty; }
    | PRIVATE basic_declarative_items  { $$ = Node(F::basic_d_item_list, {$2}); }
    ;

package_b
    : PACKAGE BODY simple_name IS declarative_part sequence_of_stats__exception_handler_list
      END end_name_opt ";"
        { $$ = Clause(Node(F::package_b, {$3, $5, $6})); }
    ;

sequence_of_stats__exception_handler_list
    : %empty  { $$ = kEmpty; }
    | BEGIN sequence_of_stmts exception_handler_list
        { $$ = Node(F::sequence_of_stats__exception_handler_list, {$2, $3}); }
    ;

b_stub
    : subprogram_spec IS SEPARATE ";"            { $$ = Clause(Node(F::b_stub, {$1})); }
    | PACKAGE BODY simple_name IS SEPARATE ";"  { $$ = Clause(Node(F::b_stub, {$3})); }
    | TASK BODY simple_name IS SEPARATE ";"     { $$ = Clause(Node(F::b_stub, {$3})); }
    ;

task_d
    : task_spec ";"  { $$ = Clause(Node(F::task_d, {$1})); }
    ;

task_spec
    : TASK task_type_opt IDENTIFIER entry_d_list__rep_clause_list
        { $$ = Node(F::task_spec, {$2, $3, $4}); }
    ;

task_type_opt
    : %empty  { $$ = kEmptyQuoted; }
    | TYPE    { $$ = Word("type"); }
    ;

entry_d_list__rep_clause_list
    : %empty  { $$ = kEmpty; }
    | IS entry_declarations task_rep_clauses END end_name_opt
        {
            $$ = Node(F::entry_d_list__rep_clause_list,
                      {Node(F::entry_d_list, {$2}), Node(F::rep_clause_list, {$3})});
        }
    ;

entry_declarations
    : pragma_list  { $$ = kNil; }
    | entry_declarations entry_d pragma_list  { $$ = Append($1, $2); }
    ;

task_rep_clauses
    : %empty  { $$ = kNil; }
    | task_rep_clauses rep_clause pragma_list  { $$ = Append($1, $2); }
    ;

entry_d
    : ENTRY IDENTIFIER formal_part_opt ";"
        { $$ = ClauseFrom(2, Node(F::entry_d, {$2, kEmpty, $3})); }
    | ENTRY IDENTIFIER "(" discrete_range ")" formal_part_opt ";"
        { $$ = ClauseFrom(2, Node(F::entry_d, {$2, $4, $6})); }
    ;

task_b
    : TASK BODY simple_name IS declarative_part BEGIN sequence_of_stmts exception_handler_list
      END end_name_opt ";"
        { $$ = Clause(Node(F::task_b, {$3, $5, $7, $8})); }
    ;

/* Tasking statements. */

accept_stmt
    : ACCEPT simple_name ent_idx_fml_part accept_do_part_opt ";"
        { $$ = AcceptStatement($2, $3, $4); }
    ;

ent_idx_fml_part
    : formal_part_opt  { $$ = DetailedNode(F::ent_idx_fml_part, {kEmpty, $1}); }
    | "(" entry_index ")" formal_part_opt  { $$ = DetailedNode(F::ent_idx_fml_part, {$2, $4}); }
    ;

entry_index
    : exp
    ;

accept_do_part_opt
    : %empty                                     { $$ = kEmpty; }
    | DO sequence_of_stmts END end_name_opt  { $$ = $2; }
    ;

select_stmt
    : selective_wait          { $$ = DetailedNode(F::select_stmt, {$1}); }
    | conditional_entry_call  { $$ = DetailedNode(F::select_stmt, {$1}); }
    | timed_entry_call        { $$ = DetailedNode(F::select_stmt, {$1}); }
    ;

selective_wait
    : SELECT select_alternative_alias select_alternative_tail else_part_opt END SELECT ";"
        {
            $$ = DetailedNode(F::selective_wait,
                              {DetailedNode(F::select_alt_list, {DetailedPrepend($2, $3)}), $4});
        }
    ;

select_alternative_tail
    : %empty  { $$ = kNil; }
    | select_alternative_tail OR select_alternative_alias  { $$ = DetailedAppend($1, $3); }
    ;

select_alternative_alias
    : select_alternative
    ;

select_alternative
    : selective_wait_alternative
        { $$ = DetailedNode(F::select_alternative, {kEmpty, $1}); }
    | WHEN condition "=>" selective_wait_alternative
        { $$ = DetailedNode(F::select_alternative, {$2, $4, td::MakeSrcpos($1, $3)}); }
    ;

selective_wait_alternative
    : accept_alternative_alias  { $$ = DetailedNode(F::selective_wait_alternative, {$1}); }
    | delay_alternative_alias   { $$ = DetailedNode(F::selective_wait_alternative, {$1}); }
    | terminate_alternative     { $$ = DetailedNode(F::selective_wait_alternative, {$1}); }
    ;

accept_alternative_alias
    : accept_alternative
    ;

delay_alternative_alias
    : delay_alternative
    ;

accept_alternative
    : pragma_list accept_stmt statements_opt
        { $$ = DetailedNode(F::accept_alternative, {$2, $3}); }
    ;

delay_alternative
    : pragma_list delay_stmt statements_opt
        { $$ = DetailedNode(F::delay_alternative, {$2, $3}); }
    ;

terminate_alternative
    : terminate_alt_body  { $$ = DetailedNode(F::terminate_alternative); }
    ;

terminate_alt_body
    : pragma_list TERMINATE ";" pragma_list
    ;

statements_opt
    : pragma_list  { $$ = kEmpty; }
    | sequence_of_stmts
    ;

conditional_entry_call
    : SELECT entry_call_stmt statements_opt ELSE sequence_of_stmts END SELECT ";"
        { $$ = DetailedNode(F::conditional_entry_call, {$2, $3, $5}); }
    ;

timed_entry_call
    : SELECT entry_call_stmt statements_opt OR delay_alternative_alias END SELECT ";"
        { $$ = DetailedNode(F::timed_entry_call, {$2, $3, $5}); }
    ;

entry_call_stmt
    : pragma_list name ";"  { $$ = DetailedNode(F::entry_call_stmt, {$2}); }
    ;

/* Exceptions. */

exception_handler_list
    : %empty  { $$ = kEmpty; }
    | EXCEPTION pragma_list exception_handlers
        { $$ = Node(F::exception_handler_list, {$3}); }
    ;

exception_handlers
    : exception_handler                     { $$ = One($1); }
    | exception_handlers exception_handler  { $$ = Append($1, $2); }
    ;

exception_handler
    : WHEN exception_choice exception_choice_tail "=>" sequence_of_stmts
        {
            $$ = Node(F::exception_handler,
                      {Node(F::exception_choice_list, {Prepend($2, $3)}), $5});
        }
    ;

exception_choice_tail
    : %empty  { $$ = kNil; }
    | exception_choice_tail "|" exception_choice  { $$ = Append($1, $3); }
    ;

exception_choice
    : expanded_name  { $$ = Node(F::exception_choice, {$1}); }
    | OTHERS         { $$ = Node(F::exception_choice); }
    ;

/* Generic units. */

generic_d
    : generic_spec ";"  { $$ = Clause(Node(F::generic_d, {$1})); }
    ;

generic_spec
    : generic_formal_part subprogram_spec  { $$ = Node(F::generic_spec, {$1, $2}); }
    | generic_formal_part package_spec     { $$ = Node(F::generic_spec, {$1, $2}); }
    ;

generic_formal_part
    : GENERIC generic_parameter_declarations
        { $$ = Node(F::generic_formal_part, {Node(F::generic_param_d_list, {$2})}); }
    ;

/* Ada 83 allows pragmas among the generic parameter declarations. */
generic_parameter_declarations
    : pragma_list  { $$ = kNil; }
    | generic_parameter_declarations generic_param_d pragma_list  { $$ = Append($1, $2); }
    ;

generic_param_d
    : id_list ":" generic_mode type_mark init_opt ";"
        { $$ = Node(F::generic_param_d, {$1, $3, $4, $5}); }
    | TYPE IDENTIFIER IS generic_type_def ";"
        { $$ = Node(F::generic_param_d, {$2, $4}); }
    | private_type_d
        { $$ = Node(F::generic_param_d, {WithoutPosition($1)}); }
    | WITH subprogram_spec generic_subprogram_default_opt ";"
        { $$ = Node(F::generic_param_d, {$2, $3}); }
    ;

generic_mode
    : in_opt  { $$ = Node(F::mode, {$1, kEmptyQuoted}); }
    | IN OUT  { $$ = Node(F::mode, {Word("in"), Word("out")}); }
    ;

generic_subprogram_default_opt
    : %empty     { $$ = kEmpty; }
    | IS name    { $$ = $2; }
    | IS "<>"    { $$ = Word("box"); }
    ;

generic_type_def
    : "(" "<>" ")"     { $$ = Node(F::generic_type_def); }
    | RANGE "<>"       { $$ = Node(F::generic_type_def); }
    | DIGITS "<>"      { $$ = Node(F::generic_type_def); }
    | DELTA "<>"       { $$ = Node(F::generic_type_def); }
    | array_type_def   { $$ = Node(F::generic_type_def, {$1}); }
    | access_type_def  { $$ = Node(F::generic_type_def, {$1}); }
    ;

generic_instantiation
    : PACKAGE IDENTIFIER IS NEW expanded_name generic_actual_part_opt ";"
        { $$ = Clause(Node(F::generic_instantiation, {$2, $5, $6})); }
    | subprogram_spec_is NEW expanded_name generic_actual_part_opt ";"
        { $$ = Clause(Node(F::generic_instantiation, {$1, $3, $4})); }
    | FUNCTION designator IS NEW expanded_name generic_actual_part_opt ";"
        { $$ = Clause(Node(F::generic_instantiation, {$2, $5, $6})); }
    ;

subprogram_spec_is
    : subprogram_spec IS
    ;

generic_actual_part_opt
    : %empty  { $$ = kEmpty; }
    | generic_actual_part
    ;

generic_actual_part
    : "(" generic_association_alias generic_association_tail ")"
        {
            $$ = Node(F::generic_actual_part,
                      {Node(F::generic_association_list, {Prepend($2, $3)})});
        }
    ;

generic_association_tail
    : %empty  { $$ = kNil; }
    | generic_association_tail "," generic_association_alias  { $$ = Append($1, $3); }
    ;

generic_association_alias
    : generic_association
    ;

generic_association
    : generic_actual_param
        { $$ = Node(F::generic_association, {kEmpty, $1}); }
    | generic_formal_param "=>" generic_actual_param
        { $$ = Node(F::generic_association, {$1, $3}); }
    ;

generic_formal_param
    : simple_name  { $$ = Node(F::generic_formal_param, {$1}); }
    | op_symbol    { $$ = Node(F::generic_formal_param, {$1}); }
    ;

generic_actual_param
    : generic_actual_expression  { $$ = Node(F::generic_actual_param, {$1}); }
    ;

generic_actual_expression
    : exp
    ;

/* Representation clauses. */

rep_clause
    : type_rep_clause  { $$ = ClauseFrom(2, Node(F::rep_clause, {$1})); }
    | address_clause   { $$ = ClauseFrom(2, Node(F::rep_clause, {$1})); }
    ;

type_rep_clause
    : length_clause           { $$ = Node(F::type_rep_clause, {$1}); }
    | enumeration_rep_clause  { $$ = Node(F::type_rep_clause, {$1}); }
    | record_rep_clause       { $$ = Node(F::type_rep_clause, {$1}); }
    ;

length_clause
    : FOR attribute USE pruned_simple_exp ";"  { $$ = Node(F::length_clause, {$2, $4}); }
    ;

enumeration_rep_clause
    : for_name_use aggregate ";"  { $$ = Node(F::enumeration_rep_clause, {$1, $2}); }
    ;

record_rep_clause
    : for_name_use RECORD alignment_clause_opt component_clauses END RECORD ";"
        {
            $$ = Node(F::record_rep_clause,
                      {$1, $3, Node(F::component_clause_list, {$4})});
        }
    ;

for_name_use
    : FOR simple_name USE  { $$ = $2; }
    ;

alignment_clause_opt
    : pragma_list                               { $$ = kEmpty; }
    | pragma_list alignment_clause pragma_list  { $$ = $2; }
    ;

alignment_clause
    : AT MOD pruned_simple_exp ";"  { $$ = Node(F::alignment_clause, {$3}); }
    ;

component_clauses
    : %empty  { $$ = kNil; }
    | component_clauses component_clause pragma_list  { $$ = Append($1, $2); }
    ;

component_clause
    : name AT pruned_simple_exp RANGE range ";"
        { $$ = Node(F::component_clause, {$1, $3, $5}); }
    ;

address_clause
    : FOR simple_name USE AT pruned_simple_exp ";"
        { $$ = Node(F::address_clause, {$2, $5}); }
    ;

/* Pragmas leave no trace in the tree. */

pragma_list
    : %empty
    | pragma_list pragma
    ;

pragma
    : PRAGMA IDENTIFIER pragma_args_opt ";"  { Discard($2); }
    ;

pragma_args_opt
    : %empty
    | "(" pragma_arg_list ")"
    ;

pragma_arg_list
    : pragma_arg
    | pragma_arg_list "," pragma_arg
    ;

pragma_arg
    : exp                     { Discard($1); }
    | IDENTIFIER "=>" exp  { Discard($1); Discard($3); }
    ;

%%

namespace td {
void ParseCompilation() { yyparse(); }
}  // namespace td
