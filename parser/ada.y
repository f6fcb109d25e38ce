/* The Ada 83 grammar of td_syntax. Tokens come from the scanner (scanner.h); the C names of
   the token codes carry the prefix TOK_. */
%code requires {
#include "term.h"
}

%code {
#include "scanner.h"
#include "term_store.h"
#include "writer.h"
#include "run.h"

namespace {
int yylex(YYSTYPE* lval) {
    td::TokenValue v;
    int tok = td::NextToken(v);
    lval->term = v.term;
    lval->pos = v.pos;
    return tok;
}
void yyerror(const char* message) { td::ReportSyntaxError(message); }
}  // namespace
}

%define api.pure full
%define api.token.prefix {TOK_}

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

%%

/* Placeholder until the grammar lands: any sequence of tokens. */
compilation
    : %empty
    | compilation any_token
    ;

any_token
    : ABORT | ABS | ACCEPT | ACCESS | ALL | AND | ARRAY | AT | BEGIN | BODY | CASE | CONSTANT
    | DECLARE | DELAY | DELTA | DIGITS | DO | ELSE | ELSIF | END | ENTRY | EXCEPTION | EXIT
    | FOR | FUNCTION | GENERIC | GOTO | IF | IN | IS | LIMITED | LOOP | MOD | NEW | NOT | NULL
    | OF | OR | OTHERS | OUT | PACKAGE | PRAGMA | PRIVATE | PROCEDURE | RAISE | RANGE | RECORD
    | REM | RENAMES | RETURN | REVERSE | SELECT | SEPARATE | SUBTYPE | TASK | TERMINATE | THEN
    | TYPE | USE | WHEN | WHILE | WITH | XOR
    | IDENTIFIER | NUMERIC_LIT | STRING_LIT | CHAR_LIT
    | "=>" | ".." | "**" | ":=" | "/=" | ">=" | "<=" | "<<" | ">>" | "<>"
    | "&" | "'" | "(" | ")" | "*" | "+" | "," | "-" | "." | "/" | ":" | ";" | "<" | "=" | ">"
    | "|"
    ;

%%

namespace td {
void ParseCompilation() { yyparse(); }
}  // namespace td
