// Tasking statements and calls met by the walk: selective waits, select alternatives, accepts,
// delays and terminates become records with ids from the entity counter; procedure, entry and
// function calls become call records when their names resolve.
#include "unitlib/bank.h"
#include "unitlib/bank_words.h"
#include "unitlib/program.h"
#include "unitlib/utility.h"

namespace bank {

using ul::Term;

std::int32_t Bank::Owner(const Ctx& ctx) const {
  Term l = ctx.ids.Deref();
  return l.IsList() ? l.Head().AsInt() : 0;
}

void Bank::AlternativeAttribute(std::vector<Term>& attrs) {
  if (!alternative_pos_) return;
  SrcposAttribute(attrs, *alternative_pos_, W().alternative);
  alternative_pos_.reset();
}

bool Bank::HandleTasking(Term node, const Ctx& ctx, std::vector<Frame>& stack) {
  const Words& w = W();
  if (!w.Has(node.Functor(), Words::kTasking))
    return false;  // neither a tasking statement nor a call
  // A statement outside every entity has no owner and makes no record.
  bool owned = ctx.ids.Deref().IsList();
  auto visit = [&](Term t, const Ctx& c) { stack.push_back(Frame{Frame::kVisit, t, c}); };
  auto nested = [&](std::int32_t id) {
    Ctx inner = ctx;
    inner.ids = Term::Cons(Term::Int(id), ctx.ids);
    inner.region = regions_.Child(ctx.region, id);
    return inner;
  };

  auto record = [&](bool alternative) {
    TaskingRecord r;
    r.id = model_.NewId();
    r.owner = Owner(ctx);
    if (alternative) AlternativeAttribute(r.attrs);
    return r;
  };

  if (node.IsAtom(w.terminate_alternative)) {
    if (owned) model_.AddTasking(RunModel::Tasking::kTerminate, record(true));
    return true;
  }
  if (node.Is(w.selective_wait, 2) && owned) {
    TaskingRecord r = record(false);
    model_.AddTasking(RunModel::Tasking::kSelect, r);
    Ctx inner = nested(r.id);
    visit(node.Arg(2), inner);
    visit(node.Arg(1), inner);
    return true;
  }
  if (node.Is(w.select_alternative, 3) && node.Arg(3).Deref().Is(w.srcpos, 3)) {
    alternative_pos_ = node.Arg(3).Deref();
    visit(node.Arg(2), ctx);
    return true;
  }
  if (node.Is(w.accept_stmt, 4) && node.Arg(1).Deref().Is(w.id, 1) && owned) {
    // The entry must resolve before the record takes its id.
    std::int32_t entry = AcceptedEntry(node.Arg(1).Deref());
    TaskingRecord r = record(true);
    r.entry = entry;
    model_.AddTasking(RunModel::Tasking::kAccept, r);
    visit(node.Arg(4), nested(r.id));
    return true;
  }
  if (node.Is(w.delay_alternative, 2) && node.Arg(1).Deref().Is(w.delay_stmt, 2) && owned) {
    TaskingRecord r = record(true);
    AddSrcpos(r.attrs, node, w.delay_stmt);
    model_.AddTasking(RunModel::Tasking::kDelay, r);
    Ctx inner = nested(r.id);
    visit(node.Arg(2), inner);
    visit(node.Arg(1).Deref().Arg(1), inner);
    return true;
  }

  // Calls: the name, and the actual parameters (walked for function calls in them).
  Term name;
  ul::AtomId kind = 0;
  if (node.Is(w.call_stmt, 1)) {
    name = node.Arg(1).Deref();
    kind = w.call_stmt;
  } else if (node.Is(w.entry_call_stmt, 1)) {
    name = node.Arg(1).Deref();
    kind = w.entry_call_stmt;
  } else if ((node.Is(w.timed_entry_call, 3) || node.Is(w.conditional_entry_call, 3)) &&
             node.Arg(1).Deref().Is(w.entry_call_stmt, 1)) {
    name = node.Arg(1).Deref().Arg(1).Deref();
    kind = node.Functor();
  }
  bool function_call = false;
  if (kind == 0 && (node.Is(w.primary, 1) || node.Is(w.prefix, 1))) {
    Term n = node.Arg(1).Deref();
    if (n.Is(w.name, 1)) {
      Term x = n.Arg(1).Deref();
      if (x.Is(w.id, 1) || x.Is(w.indexed_component, 2) || x.Is(w.selected_component, 2)) {
        name = n;
        function_call = true;
      }
    }
  }
  if (kind == 0 && !function_call) return false;
  if (owned) CallRecord(node, name, function_call ? w.call_kind_function : kind, ctx);
  Term inner = name.Is(w.name, 1) ? name.Arg(1).Deref() : Term();
  if (inner.IsValid() && inner.Is(w.indexed_component, 2)) visit(inner.Arg(2), ctx);
  return true;
}

std::int32_t Bank::AcceptedEntry(Term entry_name) {
  std::optional<EntRef> entry = FindInScopeFirst(entry_name);
  const RunEntity* e = entry && entry->layer == Layer::kRun
                           ? model_.Entity(static_cast<std::int32_t>(entry->index))
                           : nullptr;
  if (e == nullptr || e->cls != W().entry) {
    ul::WriteLine({Term::Atom("SEMANTICAL ERROR: "),
                   Term::Atom("Accept stmt for undeclared entry: "), entry_name.Arg(1)});
    ul::Halt(-2);
  }
  return e->id;
}

// A call statement takes the first id its name resolves to, whatever it is; a function call the
// first that is a function.
void Bank::CallRecord(Term node, Term name, ul::AtomId kind, const Ctx& ctx) {
  const Words& w = W();
  std::optional<EntRef> target;
  if (kind == w.call_kind_function) {
    FindInScope(name, [&](EntRef id) {
      auto info = env_.Lookup(id);
      if (info && info->cls == w.subprogram && info->is_function) target = id;
      return target.has_value();
    });
    if (!target) return;
  } else {
    target = FindInScopeFirst(name);
    if (!target) {
      ul::WriteLine({Term::Atom("WARNING: "),
                     Term::Atom("Unable to resolve reference to call destination:")});
      std::string text = ReconstructName(name);
      ul::WriteLine(text);
      return;
    }
  }
  bank::CallRecord r;
  r.id = model_.NewId();
  r.kind = kind;
  r.owner = Owner(ctx);
  r.target = env_.IdTerm(*target);
  // The parameters of a timed or conditional entry call are those of its entry call, never an
  // aggregate of its else or delay alternative; the depth still counts from the call node.
  if (kind == w.timed_entry_call || kind == w.conditional_entry_call)
    AddSrcpos(r.attrs, node.Arg(1), w.aggregate, 1);
  else AddSrcpos(r.attrs, node, w.aggregate);
  if (kind == w.timed_entry_call) AddSrcpos(r.attrs, node, w.delay_stmt);
  model_.AddCall(std::move(r));
}

}  // namespace bank
