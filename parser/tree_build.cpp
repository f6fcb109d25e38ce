/*
 * Builds and takes apart terms for reductions that reuse pieces of an earlier node. The helpers
 * take over the terms they get and put them into a new structure, write them out or release them,
 * so a caller must not touch an argument afterwards. An old node is emptied one argument at a
 * time; passing true with the last extraction releases its slot, so that call comes after all
 * other reads of the node.
 */
#include "parser/tree_build.h"

#include <array>

#include "parser/run.h"
#include "parser/term_store.h"
#include "parser/writer.h"

namespace td::tree {

Term Clause(Term t) { return PutClause(t); }

Term ClauseFrom(int level, Term t) {
  if (DetailLevel() >= level) return PutClause(t);
  FreeTerm(t);
  return kDontcare;
}

Term DetailedOnly(Term t) {
  if (DetailLevel() > 2) return t;
  FreeTerm(t);
  return kDontcare;
}

void Discard(Term t) { FreeTerm(t); }

Term DetailedExtendLastList(Term old, int arity, Term x) {
  return Detailed() ? ExtendLastList(old, arity, x) : Pruned({old, x});
}

Term ExtendLastList(Term old, int arity, Term x) {
  // The functor is read before the last extraction releases the slot.
  auto f = static_cast<Functor>(GetFunctor(old));
  // The arity must be 1 to 3, the size of this array; the default case below stands for 3.
  std::array<Term, 3> args{kNull, kNull, kNull};
  for (int i = 1; i <= arity; ++i) args[i - 1] = ExtractArgument(old, i, i == arity);
  args[arity - 1] = Append(args[arity - 1], x);
  switch (arity) {
    case 1: return Structure(f, {args[0]});
    case 2: return Structure(f, {args[0], args[1]});
    default: return Structure(f, {args[0], args[1], args[2]});
  }
}

Term SingleIdentifier(Term id_list) {
  Term list = ExtractArgument(id_list, 1, true);
  return ExtractHead(list, true);
}

Term Relation(Term simple_exp, Term tail) {
  if (!Detailed()) return Pruned({simple_exp, tail});
  if (TermEqual(tail, kEmpty)) return Structure(Functor::relation, {simple_exp, kEmpty, kEmpty});
  Term op = ExtractArgument(tail, 1, false);
  Term right = ExtractArgument(tail, 2, true);
  return Structure(Functor::relation, {simple_exp, op, right});
}

Term AcceptStatement(Term name, Term ent_idx_fml_part, Term do_part) {
  if (!Detailed()) return Pruned({name, ent_idx_fml_part, do_part});
  Term index = ExtractArgument(ent_idx_fml_part, 1, false);
  Term formal = ExtractArgument(ent_idx_fml_part, 2, true);
  return Structure(Functor::accept_stmt, {name, index, formal, do_part});
}

Term WithoutPosition(Term type_d) {
  // The position goes first: taking argument 1 with true gives up the slot that argument 2 is read
  // from.
  FreeTerm(ExtractArgument(type_d, 2, false));
  return ExtractArgument(type_d, 1, true);
}

Term DeclarativePart(Term basic_items) {
  if (TermEqual(basic_items, kNil)) return kEmpty;
  return Structure(Functor::d_part, {Structure(Functor::basic_d_item_list, {basic_items}),
                                     Structure(Functor::later_d_item_list, {kNil})});
}

}  // namespace td::tree
