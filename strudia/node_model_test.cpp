// The node model: node kinds, accepts in place of their entries, redirected calls, child order,
// arc codes and unit types.
#include "strudia/node_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strudia/facts_testing.h"
#include "unitlib/host_memory.h"
#include "unitlib/program.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace strudia {
namespace {

using ul::A;
using ul::I;
using ul::Term;

// Checks the node model by loading small libraries written as text, running DeriveNodes and
// comparing both the facts left in the store and the answers of the index. Facts gives the store's
// side as one string per fact, and Texts turns id lists of the index into one string. Order is
// part of most expectations, because derivation moves facts to the front or back and the index
// follows that. An unbound variable appears as _0001 in the expected text.
std::vector<std::string> Facts(ul::FactStore& store, std::string_view functor,
                               std::uint32_t arity) {
  return FactTexts(store, functor, arity, true);
}

// Ids are joined by single blanks, so one comparison covers both membership and order.
std::string Texts(const std::vector<Term>& ids) {
  std::string s;
  for (Term t : ids) {
    if (!s.empty()) s += ' ';
    s += ul::WritePlain(t);
  }
  return s;
}

TEST(NodeModel, KindsMarksAndLabelsOfEveryClass) {
  ul::FactStore store;
  ul::ConsultText(
      store,
      "entity(1,package,['P'],_).\n"
      "entity(2,subprogram,['S','P'],_).\n"
      "entity(3,task,['T','P'],_).\n"
      "entity(4,task_type,['TT','P'],_).\n"
      "entity(5,generic,['GP','P'],[(generic_d , key(m,1)),(subprogram_kind , package)|_]).\n"
      "entity(6,generic,['GS','P'],[(subprogram_kind , procedure)|_]).\n"
      "entity(7,instantiation,['IP','P'],_).\n"
      "entity(8,instantiation,['IF','P'],[(subprogram_kind , function),(subprogram_kind , "
      "package)|_]).\n"
      "entity(9,object,['O','P'],_).\n"
      "entity(10,number,['N','P'],_).\n"
      "entity(11,type,['Ty','P'],_).\n"
      "entity(12,subtype,['St','P'],_).\n"
      "entity(13,entry,['E','T','P'],_).\n"
      "entity(14,exception,['X','P'],_).\n"
      "entity(15,renaming,['R','P'],_).\n"
      "entity(16,pragma,['Odd','P'],_).\n"
      "select_info(20,3,_).\ndelay_info(21,20,_).\nterminate_info(22,20,_).\n");
  NodeModel model;
  DeriveNodes(store, model);
  EXPECT_EQ(Facts(store, "node_info", 5), (std::vector<std::string>{
                                              "node_info(1,'P',package_node,'',5)",
                                              "node_info(2,'S',subprogram_node,'',5)",
                                              "node_info(3,'T',task_node,'',5)",
                                              "node_info(4,'TT',task_node,template,5)",
                                              "node_info(5,'GP',package_node,template,5)",
                                              "node_info(6,'GS',subprogram_node,template,5)",
                                              "node_info(7,'IP',package_node,'',5)",
                                              "node_info(8,'IF',subprogram_node,'',5)",
                                              "node_info(9,'O',data_node,'',5)",
                                              "node_info(10,'N',data_node,'',5)",
                                              "node_info(11,'Ty',data_node,type_def,5)",
                                              "node_info(12,'St',data_node,template,5)",
                                              "node_info(13,'E',entry_node,'',5)",
                                              "node_info(14,'X',declaration_node,'',5)",
                                              "node_info(15,'R',declaration_node,'',5)",
                                              "node_info(20,'',select_node,'',5)",
                                              "node_info(21,delay_info,entry_node,'',5)",
                                              "node_info(22,terminate_info,entry_node,'',5)",
                                          }));
  Term type, name;
  // Generic 5 takes its type from its package_node kind, as its class alone does not tell.
  NodeTypeAndId(model, I(5), type, name);
  EXPECT_EQ(ul::WritePlain(Term::List({type, name})), "[package,GP]");
  // The first subprogram_kind of 8 is function, so the later package pair has no effect.
  NodeTypeAndId(model, I(8), type, name);
  EXPECT_EQ(ul::WritePlain(Term::List({type, name})), "[subprogram,IF]");
  // A task type shares the diagram type of a task; its template mark plays no part here.
  NodeTypeAndId(model, I(4), type, name);
  EXPECT_EQ(ul::WritePlain(Term::List({type, name})), "[task,TT]");

  // A non-unit id is an internal error that ends the run with 254.
  ul::MemoryHost host;
  // The scoped host collects the output in memory, so the message can be compared after the stop.
  ul::ScopedHost scoped(host);
  try {
    // Entity 9 is an object: it has a class and a node, but its class is not a unit class.
    NodeTypeAndId(model, I(9), type, name);
    // Reached only if the call returns, which would mean the bad id went unnoticed.
    ADD_FAILURE() << "no stop";
  } catch (const ul::ProgramExit& e) { EXPECT_EQ(e.status(), 254); }
  EXPECT_EQ(host.out, "Internal error: node_type_and_id: 9\r\n");
}

// Three entries of one task cover the cases: 2 has two accepts and a parameter list, 3 has one
// accept and no parameter list, and 4 has no accept. The calls aim at each of them, at a key
// outside the library and at the task itself.
TEST(NodeModel, AcceptsTakeTheirEntriesPlaceAndCalls) {
  ul::FactStore store;
  ul::ConsultText(
      store,
      "entity(1,task,['T'],_).\n"
      "entity(2,entry,['E','T'],[(entry_d , key(m,1)),srcpos(formal_part,m,10,5,1)|_]).\n"
      "entity(3,entry,['F','T'],_).\n"
      "entity(4,entry,['G','T'],_).\n"
      "entity(5,subprogram,['Caller'],_).\n"
      "encloses(1,2).\nencloses(1,3).\nencloses(1,4).\n"
      "accept_info(10,1,2,[srcpos(accept_stmt,m,40,9,2)|_]).\n"
      "accept_info(11,1,2,_).\n"
      "accept_info(12,1,3,_).\n"
      "call_info(20,entry_call_stmt,5,2,_).\n"
      "call_info(21,timed_entry_call,5,3,_).\n"
      "call_info(22,conditional_entry_call,5,4,_).\n"
      "call_info(23,call_stmt,5,key(predefined_module,7),_).\n"
      "call_info(24,goto,5,1,_).\n");
  NodeModel model;
  DeriveNodes(store, model);
  // E and F leave the model; G, without accept, stays. Both accepts of E carry its node, the
  // first one also its parameter list, and that one moves to the front; F had no parameter
  // list, so its accept stays where it was.
  EXPECT_EQ(Facts(store, "node_info", 5),
            (std::vector<std::string>{
                "node_info(1,'T',task_node,'',5)", "node_info(4,'G',entry_node,'',5)",
                "node_info(5,'Caller',subprogram_node,'',5)", "node_info(10,'E',entry_node,'',5)",
                "node_info(11,'E',entry_node,'',5)", "node_info(12,'F',entry_node,'',5)"}));
  // Only the link to entry 4 is left; the accepts reach the task through accept_info instead.
  EXPECT_EQ(Facts(store, "encloses", 2), (std::vector<std::string>{"encloses(1,4)"}));
  // Accept 10 gains the formal_part position behind its own accept_stmt. Accept 11 belongs to the
  // same entry but stays unchanged, because only the first accept receives it.
  EXPECT_EQ(Facts(store, "accept_info", 4),
            (std::vector<std::string>{
                "accept_info(10,1,2,[srcpos(accept_stmt,m,40,9,2),srcpos(formal_part,m,10,5,1)|"
                "_0001])",
                "accept_info(11,1,2,_0001)", "accept_info(12,1,3,_0001)"}));
  // Call 20 goes from entry 2 to accept 10, not 11, and call 21 from entry 3 to accept 12. Both
  // are stored anew at the back, behind the three calls that kept their targets.
  EXPECT_EQ(Facts(store, "call_info", 5),
            (std::vector<std::string>{"call_info(22,conditional_entry_call,5,4,_0001)",
                                      "call_info(23,call_stmt,5,key(predefined_module,7),_0001)",
                                      "call_info(24,goto,5,1,_0001)",
                                      "call_info(20,entry_call_stmt,5,10,_0001)",
                                      "call_info(21,timed_entry_call,5,12,_0001)"}));
  // The entity fact of a replaced entry must go too, not just its node.
  EXPECT_FALSE(
      store.First(Term::Struct("entity", {I(2), Term::NewVar(), Term::NewVar(), Term::NewVar()})));

  // Children: entities first, then the records in store order.
  EXPECT_EQ(Texts(model.ChildrenOf(I(1))), "4 10 11 12");
  // Accept 10 has no encloses fact, so its parent comes from the owner field of its accept_info.
  EXPECT_EQ(ul::WritePlain(model.ParentOf(I(10))), "1");
  EXPECT_FALSE(model.ParentOf(I(1)).IsValid());
  // An accept is a tasking record like the other three kinds, but the select flag belongs to
  // select_info alone.
  EXPECT_TRUE(model.IsTaskingRecord(I(10)));
  EXPECT_FALSE(model.IsSelect(I(10)));

  // Arcs in call order; the kind that is no call gives none.
  std::string arcs;
  for (const CallArc& a : model.CallArcsFrom(I(5)))
    arcs += ul::WritePlain(Term::List({a.call_id, I(a.code), a.owner, a.target}));
  // Call 24 is missing because goto has code 0. The compound target of call 23 passes through as
  // it is, although no node stands behind it.
  EXPECT_EQ(arcs, "[22,3,5,4][23,1,5,key(predefined_module,7)][20,1,5,10][21,2,5,12]");
}

// Entry 2 has neither a parameter list nor any other attribute, and accept 8 names entry 77, which
// the library does not define.
TEST(NodeModel, AnEntryWithoutParameterListStillLeaves) {
  ul::FactStore store;
  ul::ConsultText(store,
                  "entity(1,task,['T'],_).\nentity(2,entry,['E','T'],_).\nencloses(1,2).\n"
                  "accept_info(9,1,2,[srcpos(accept_stmt,m,1,2,1)|_]).\n"
                  "accept_info(8,1,77,_).\n");
  NodeModel model;
  DeriveNodes(store, model);
  // With no position to hand over, accept 9 keeps both its place and its attributes.
  EXPECT_EQ(Facts(store, "accept_info", 4),
            (std::vector<std::string>{"accept_info(9,1,2,[srcpos(accept_stmt,m,1,2,1)|_0001])",
                                      "accept_info(8,1,77,_0001)"}));
  // The accept of an entry that has no node gets none.
  EXPECT_FALSE(model.NodeInfo(I(8)).IsValid());
  // Accept 8 is still a child although it has no node: children come from the records, not from
  // node_info. Code that walks the children must therefore expect an invalid NodeInfo.
  EXPECT_EQ(Texts(model.ChildrenOf(I(1))), "9 8");
}

// The words with code 0 stand for kinds that Build must not turn into arcs.
TEST(NodeModel, ArcCodes) {
  const std::pair<std::string_view, int> codes[] = {
      {"call_stmt", 1},        {"function_call", 1},
      {"entry_call_stmt", 1},  {"procedure_call", 1},
      {"timed_entry_call", 2}, {"conditional_entry_call", 3},
      {"accept_stmt", 0},      {"", 0}};
  // Streaming the kind into the message names the failing word, which the loop would otherwise
  // hide.
  for (const auto& [kind, code] : codes) EXPECT_EQ(ArcCode(A(kind)), code) << kind;
  // A call kind that is not an atom gives no arc either.
  EXPECT_EQ(ArcCode(I(1)), 0);
}

}  // namespace
}  // namespace strudia
