// The term store: structures, list cells and constant texts of the parse trees, kept in
// tables that are reused as the writer consumes the trees.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "functors.h"
#include "term.h"

namespace td {

void InitTermStore();   // once per run
void ResetTermStore();  // before each input file

Term MakeInteger(std::int32_t v);
Term MakeConstant(std::string_view text);  // interns the text in the constant pool
void ResetConstantPool();

// A new structure of 0 to 5 arguments.
Term Structure(Functor f, std::initializer_list<Term> args = {});
// The functor id of a structure term; -1 for every other term.
int GetFunctor(Term t);
// The n-th (1-based) argument; with release the structure's slot is freed.
Term ExtractArgument(Term t, int n, bool release);

Term Cons(Term head, Term tail);
// Destructive append of l2 to l1, in constant time.
Term AppendList(Term l1, Term l2);
// The first element of a list; with release its (last) cell is freed.
Term ExtractHead(Term list, bool release);

// Identity of the stored entry (tag and value), not equality of content.
bool TermEqual(Term a, Term b);
// Releases a whole term without writing it.
void FreeTerm(Term t);

}  // namespace td
