// Building blocks of the grammar's reduction actions: nodes, lists, clauses by detail level,
// and the taking apart of nodes that a later reduction extends.
#pragma once

#include <initializer_list>
#include <string_view>

#include "functors.h"
#include "term.h"

namespace td::tree {

// A type declaration's term with the positions of its TYPE and of its closing ";".
struct TypeDecl {
    Term term;
    SourcePosition from;
    SourcePosition to;
};

// f(args...); f() is written as the bare atom f.
Term Node(Functor f, std::initializer_list<Term> args = {});
// [x]
Term One(Term x);
// [x | list]
Term Prepend(Term x, Term list);
// list + [x], extending the list in place.
Term Append(Term list, Term x);
// A lower-case word of the tree ('constant', 'in', 'xor' ...).
Term Word(std::string_view text);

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

// A node of `arity` arguments whose last argument is a list that a left-recursive production
// extends (expanded_name, use_clause_list, simple_exp, term): the arguments are taken out of
// the old node, whose slot is released, and a node of the same functor is built around them
// with x appended to the list.
Term ExtendLastList(Term old, int arity, Term x);

// The single identifier of an object or exception renaming: the list is taken out of the
// id_list node and its one cell released. More than one identifier is fatal in the term store.
Term SingleIdentifier(Term id_list);

// relation(simple_exp, Op, Right) from the relational tail holder relation(Op, Right), or
// relation(simple_exp, empty, empty) when the tail is the atom empty.
Term Relation(Term simple_exp, Term tail);

// accept_stmt(name, I, F, do_part) with I and F taken out of ent_idx_fml_part(I, F).
Term AcceptStatement(Term name, Term ent_idx_fml_part, Term do_part);

// d_part of a declarative part without bodies; empty when it has no item at all.
Term DeclarativePart(Term basic_items);

}  // namespace td::tree
