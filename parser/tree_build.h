// Building blocks of the grammar's reduction actions: nodes, lists, clauses by detail level,
// and the taking apart of nodes that a later reduction extends.
#pragma once

#include <initializer_list>
#include <string_view>

#include "parser/functors.h"
#include "parser/run.h"
#include "parser/term.h"
#include "parser/term_store.h"

namespace td::tree {

// f(args...); f() is written as the bare atom f.
[[gnu::always_inline]] inline Term Node(Functor f, std::initializer_list<Term> args = {}) {
  return Structure(f, args);
}
// [x]
inline Term One(Term x) { return Cons(x, kNil); }
// [x | list]
inline Term Prepend(Term x, Term list) { return Cons(x, list); }
// list + [x], extending the list in place.
inline Term Append(Term list, Term x) { return AppendList(list, Cons(x, kNil)); }
// A lower-case word of the tree ('constant', 'in', 'xor' ...).
inline Term Word(std::string_view text) { return MakeConstant(text); }

// Writes the term as a keyed-tree clause and returns the ref that stands for it.
Term Clause(Term t);
// A clause at detail level `level` or more; below it the term is released and the value is
// dontcare.
Term ClauseFrom(int level, Term t);
// Expressions and statements exist only at level 3; below it the term is released and the
// value is dontcare.
Term DetailedOnly(Term t);
// Releases a value that no node takes; the result is null.
void Discard(Term t);

// The nodes, lists and words that only expressions and statements hold. Below level 3 every
// expression and statement is pruned, so they are not built at all there: the parts are
// released at once and the value is dontcare. At level 3 they are Node, Word, One, Prepend,
// Append and ExtendLastList.
inline bool Detailed() { return DetailLevel() > 2; }
// Releases the parts of a pruned node; dontcare.
inline Term Pruned(std::initializer_list<Term> parts) {
  for (Term t : parts) FreeTerm(t);
  return kDontcare;
}
[[gnu::always_inline]] inline Term DetailedNode(Functor f, std::initializer_list<Term> args = {}) {
  return Detailed() ? Structure(f, args) : Pruned(args);
}
inline Term DetailedWord(std::string_view text) {
  return Detailed() ? MakeConstant(text) : kDontcare;
}
inline Term DetailedOne(Term x) { return Detailed() ? One(x) : Pruned({x}); }
inline Term DetailedPrepend(Term x, Term list) {
  return Detailed() ? Prepend(x, list) : Pruned({x, list});
}
inline Term DetailedAppend(Term list, Term x) {
  return Detailed() ? Append(list, x) : Pruned({list, x});
}
Term DetailedExtendLastList(Term old, int arity, Term x);

// A node of `arity` arguments whose last argument is a list that a left-recursive production
// extends (expanded_name, use_clause_list, simple_exp, term): the arguments are taken out of
// the old node, whose slot is released, and a node of the same functor is built around them
// with x appended to the list.
Term ExtendLastList(Term old, int arity, Term x);

// The single identifier of an object or exception renaming: the list is taken out of the
// id_list node and its one cell released. More than one identifier is fatal in the term store.
Term SingleIdentifier(Term id_list);

// relation(simple_exp, Op, Right) from the relational tail holder relation(Op, Right), or
// relation(simple_exp, empty, empty) when the tail is the atom empty. Below level 3 dontcare,
// like the other expression nodes.
Term Relation(Term simple_exp, Term tail);

// accept_stmt(name, I, F, do_part) with I and F taken out of ent_idx_fml_part(I, F). Below
// level 3 dontcare, like the other statement nodes.
Term AcceptStatement(Term name, Term ent_idx_fml_part, Term do_part);

// The declaration inside type_d(decl, srcpos), the srcpos and the type_d slot released: a
// private type declaration that is a generic formal parameter has no position.
Term WithoutPosition(Term type_d);

// d_part of a declarative part without bodies; empty when it has no item at all.
Term DeclarativePart(Term basic_items);

}  // namespace td::tree
