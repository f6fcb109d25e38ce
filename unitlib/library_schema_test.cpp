// The library file's schema and its reader.
#include "unitlib/library_schema.h"

#include <gtest/gtest.h>

#include "unitlib/term_text.h"

namespace ul {
namespace {

TEST(LibrarySchema, TenPredicatesInTheirOrderWithTheirArities) {
  std::string order;
  for (const LibraryPredicateSpec& p : kLibraryPredicates)
    order += std::string(p.name) + "/" + std::to_string(p.arity) + " ";
  EXPECT_EQ(order,
            "parse_file_info/7 compilation_unit/7 entity/4 encloses/2 select_info/3 accept_info/4 "
            "delay_info/3 terminate_info/3 call_info/5 exported/1 ");
  // The static_assert in LibraryFact checks the two arguments when this compiles; the expectation
  // checks the written form, with its CR LF.
  EXPECT_EQ(WriteClause(LibraryFact<LibraryPredicate::encloses>(Term::Int(2), Term::Int(3))),
            "encloses(2,3).\r\n");
  EXPECT_EQ(LibraryPredicateOf(ParseTerm("exported(4)")), LibraryPredicate::exported);
  // The arity is part of the match: exported takes one argument, so the same name with two is no
  // library predicate.
  EXPECT_EQ(LibraryPredicateOf(ParseTerm("exported(4,5)")), std::nullopt);
}

TEST(LibrarySchema, TheReaderKeepsTheFactsByPredicateAndNamesEveryBreachByLine) {
  LibraryFacts facts;
  EXPECT_EQ(
      ReadLibraryText("entity(3,subprogram,['Q','P'],[(subprogram_kind , procedure)|_01A4]).\r\n"
                      "encloses(2,3).\r\nencloses(2,4).\r\nexported(3).\r\n",
                      facts),
      "");
  ASSERT_EQ(facts.facts.size(), 4u);
  // Four facts give the bounds 0,0,0,1,3,3,3,3,3,3,4. A predicate without facts has two equal
  // neighbours, whether it comes before the first fact, as here, or between others, as call_info
  // does below.
  EXPECT_EQ(facts.Count(LibraryPredicate::parse_file_info), 0u);
  EXPECT_EQ(facts.Count(LibraryPredicate::entity), 1u);
  EXPECT_EQ(facts.Count(LibraryPredicate::encloses), 2u);
  EXPECT_EQ(facts.Count(LibraryPredicate::call_info), 0u);
  EXPECT_EQ(WriteQuoted(facts.At(LibraryPredicate::encloses, 1)), "encloses(2,4)");
  EXPECT_EQ(WriteQuoted(facts.At(LibraryPredicate::exported, 0)), "exported(3)");

  EXPECT_EQ(
      ReadLibraryText("exported(1).\r\nencloses(1,2).\r\nentity(1,2).\n\nwhatever(x).\n", facts),
      "line 2: encloses after exported\n"
      "line 3: no predicate of the library file\n"
      "line 5: no predicate of the library file\n");
  // The four facts of the earlier read are gone, because each read starts by resetting its output.
  EXPECT_EQ(facts.facts.size(), 1u);
  EXPECT_EQ(facts.Count(LibraryPredicate::exported), 1u);

  EXPECT_EQ(ReadLibraryText("", facts), "");
  EXPECT_TRUE(facts.facts.empty());
}

}  // namespace
}  // namespace ul
