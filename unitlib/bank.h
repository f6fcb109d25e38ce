// unitbank: reads the parse files that td_syntax writes, walks every compilation unit, makes
// the entities, resolves names and records calls and tasking statements, and writes the
// library file. One Bank object is one run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "unitlib/bank_model.h"
#include "unitlib/bank_predefined.h"
#include "unitlib/bank_scope.h"
#include "unitlib/bank_trees.h"
#include "unitlib/decl_names.h"
#include "unitlib/fact_store.h"
#include "unitlib/host.h"
#include "unitlib/term.h"

namespace bank {

inline constexpr std::string_view kParseExtension = ".par";
inline constexpr std::string_view kLibraryExtension = ".PAL";
inline constexpr std::string_view kPredefinedUnitFile = "unitbank.pdf";
inline constexpr std::string_view kUsage =
    "usage: unitbank [@]parse_file_arg [,library_file {,flag}]";

// The program: runs one Bank on the command tail and gives the exit status.
int Main(ul::Host& platform, int argc, char** argv);

class Bank {
 public:
  Bank();

  // The whole run on the command tail. False when the run fails ("Abnormal termination.");
  // fatal errors end it through ul::ProgramExit.
  bool Execute(const std::string& tail);

 private:
  // Where the walk stands: keys of the enclosing declaration subtrees, names of the enclosing
  // entities, ids of the enclosing entities and tasking records (all innermost first), and the
  // region of that id path.
  struct Ctx {
    ul::Term keys;
    ul::Term names;
    ul::Term ids;
    RegionId region = kOuterRegion;
  };
  // One step of the walk: a term to visit, or the work due after a subtree.
  struct Frame {
    enum Kind { kVisit, kAfterRegion, kEndExpand, kEndUnit } kind = kVisit;
    ul::Term term;  // the term to visit; the key for kEndExpand
    Ctx ctx;  // for kAfterRegion: inside the declaration, so its region is ctx.region
    ul::AtomId node_kind = 0;  // kAfterRegion: the declaration's node kind
  };

  // The run (bank_run.cpp).
  void ProcessFlags(std::string flags);
  bool ProcessParseArgument(const std::string& parse_arg);
  bool AnalyzeParseFile(const std::string& name);
  std::string FullPath(const std::string& name) const;
  // Reads a parse file into a key table; gives the ada_file header and the compilation units.
  struct ParseFileContent {
    std::optional<ul::Term> header;  // the first ada_file clause
    std::vector<std::pair<ul::Term, ul::Term>> units;  // (key, compilation_unit tree) in file order
  };
  ParseFileContent ReadParseFile(const std::string& path, KeyTable& table);
  void RecordParseFile(const std::string& path);
  void WriteLibraryFile();

  // The walk (bank_walk.cpp).
  void AnalyzeKeyedTree(ul::Term key, ul::Term tree);
  void Walk(ul::Term root, const Ctx& ctx);
  void HandleNode(ul::Term node, const Ctx& ctx, std::vector<Frame>& stack);
  bool HandleTasking(ul::Term node, const Ctx& ctx, std::vector<Frame>& stack);
  std::optional<ul::Declaration> DeclarationOf(ul::Term node);
  bool AcceptsDeclaration(ul::Term tree);
  std::int32_t CreateEntity(ul::Term node, const ul::Declaration& d, const Ctx& ctx);
  RunEntity* FindDeclaration(ul::Term name_path, const Ctx& ctx, ul::AtomId body_kind,
                             ul::Term body_key);
  static bool TakesBody(const RunEntity& e, ul::AtomId body_kind);
  bool ProfileMatches(const RunEntity& decl, const std::optional<ul::Term>& body_spec);
  std::optional<ul::Term> SubprogramSpecOf(ul::Term key);
  void CreateObject(ul::Term node, const Ctx& ctx, ul::Term name_path, std::int32_t id);
  void MakeCopies(EntRef source, std::int32_t parent, ul::Term parent_path);
  void Enclose(const Ctx& ctx, std::int32_t id);
  void ExportedTest(std::int32_t id, ul::AtomId cls, const Ctx& ctx);
  void AddSrcpos(std::vector<ul::Term>& attrs, ul::Term node, ul::AtomId functor,
                 int depth_used = 0);
  ul::Term SubprogramKind(ul::Term spec);
  bool RegisterUnit(ul::Term key, ul::Term unit, ul::UnitInfo& info);
  ul::Term SubunitLineage(ul::Term names);

  // Names and resolution (bank_resolve.cpp).
  void ProcessContextClause(ul::Term unit, const ul::UnitInfo& info);
  bool FindUnit(ul::Term name_path, ul::AtomId category);
  void ConsultAuxiliary(ul::Term module);
  // Calls on_hit with each id that the name resolves to, in order, until it returns true.
  bool FindInScope(ul::Term name, const std::function<bool(EntRef)>& on_hit);
  std::optional<EntRef> FindInScopeFirst(ul::Term name);
  std::optional<EntRef> SimpleLookup(ul::Term name);
  std::string ReconstructName(ul::Term name);

  // Tasking and call records (bank_tasking.cpp).
  std::int32_t Owner(const Ctx& ctx) const;
  void AlternativeAttribute(std::vector<ul::Term>& attrs);
  void SrcposAttribute(std::vector<ul::Term>& attrs, ul::Term pos, ul::AtomId functor);
  std::int32_t AcceptedEntry(ul::Term entry_name);
  void CallRecord(ul::Term node, ul::Term name, ul::AtomId kind, const Ctx& ctx);

  ul::FactStore store_;  // the predefined-unit file's terms
  RunModel model_;
  Environment env_{model_};
  KeyedTrees trees_;
  Regions regions_;
  Scope scope_{regions_};
  KeySet expanding_;  // keys whose trees the walk is inside of

  bool task_type_seen_ = false;
  std::string library_file_;  // empty when no library file is to be written

  // The parse file being analysed.
  ul::Term current_module_;
  ul::Term source_file_;
  std::vector<ul::Term> auxiliary_modules_;
  std::optional<ul::Term> alternative_pos_;  // current_alternative_pos
};

}  // namespace bank
