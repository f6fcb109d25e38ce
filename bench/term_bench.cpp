// Micro-benchmark of the term core: reads a generated text of parse-file clauses (tens of MB)
// into the fact store, then runs a million first-argument queries. Not run by CI; see
// term_bench.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "unitlib/fact_store.h"
#include "unitlib/term_text.h"
#include "unitlib/utility.h"

namespace {

// The steady clock cannot jump when the system time is set, so the differences stay valid.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One keyed tree per declaration, as the parser writes them, with long lists every so often.
std::string Generate(int clauses) {
  std::string text = "ada_file('BENCH','/src/bench.ada','bench.ada').\r\n";
  for (int i = 1; i <= clauses; ++i) {
    text += "\r\nkeyed_tree(key('BENCH'," + std::to_string(i) + "),";
    // Every 50th clause holds 149 references in place of an object declaration: 300000 clauses
    // contain 6000 such lists.
    if (i % 50 == 0) {
      text += "basic_d_item_list(\r\n[";
      // Elements after the first bring their own leading comma, and the references run from 1 to
      // 149.
      for (int j = 0; j < 149; ++j)
        text += (j ? ",basic_d(ref(key('BENCH'," : "basic_d(ref(key('BENCH',") +
                std::to_string(j + 1) + ")))";
      text += "])).\r\n";
    } else {
      text += "object_d(id_list([id('Object_" + std::to_string(i) +
              "')]),'',subtype_indication(type_mark(\r\nexpanded_name([id('Integer')])),empty),"
              "empty,srcpos(" +
              std::to_string(i * 40) + ",31,1))).\r\n";
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int clauses = argc > 1 ? std::atoi(argv[1]) : 300000;
  int queries = argc > 2 ? std::atoi(argv[2]) : 1000000;
  std::string text = Generate(clauses);
  std::printf("text: %d clauses, %.1f MB\n", clauses, text.size() / 1e6);

  ul::FactStore store;
  auto t0 = std::chrono::steady_clock::now();
  ul::ConsultText(store, text);
  double read_s = Seconds(t0);
  // Counts two-argument facts only, so the ada_file fact at the head of the text is not included.
  std::printf("read into the store: %.3f s (%.1f MB/s), %zu keyed_tree facts\n", read_s,
              text.size() / 1e6 / read_s, store.Count("keyed_tree", 2));

  // The fixed seed asks for the same keys in each run with the same library, which keeps timings
  // comparable.
  std::mt19937 rng(1);
  // Spans exactly the keys that Generate wrote, so each query has a fact to find. The range needs
  // at least one clause.
  std::uniform_int_distribution<int> pick(1, clauses);
  ul::Term module = ul::A("BENCH");
  long found = 0;
  t0 = std::chrono::steady_clock::now();
  for (int q = 0; q < queries; ++q) {
    // A fresh variable leaves the tree open, so only the key selects the fact. Building these
    // terms is part of the measured time.
    ul::Term tree = ul::Term::NewVar();
    ul::Term key = ul::Term::Struct("key", {module, ul::I(pick(rng))});
    if (store.First(ul::Term::Struct("keyed_tree", {key, tree}))) ++found;
  }
  double query_s = Seconds(t0);
  std::printf("first-argument queries: %d in %.3f s (%.2f us each), %ld found\n", queries, query_s,
              query_s * 1e6 / queries, found);

  t0 = std::chrono::steady_clock::now();
  // Starts empty, so the time of the writer includes the growth of this string.
  std::string out;
  store.ForEach(ul::Intern("keyed_tree"), 2, [&](ul::Term f) {
    ul::AppendClause(f, out);
    return true;
  });
  double write_s = Seconds(t0);
  std::printf("quoted writer: %.1f MB in %.3f s\n", out.size() / 1e6, write_s);
  ul::HeapUsage h = ul::TermHeapUsage();
  std::printf("term heap: %.1f MB used\n", h.used_bytes / 1e6);
  // A query without an answer makes the run fail, so the status also checks the lookup.
  return found == queries ? 0 : 1;
}
