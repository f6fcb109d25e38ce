// Writes a large Ada 83 source of many small compilation units of varied shape for the parser
// bench: package specifications and bodies, generics and instances, tasks with selective waits,
// subprograms with nested statements, long aggregates, deep expressions, comments and blank
// lines. The text is legal for the compiler's syntax check; it is not meant to compile.
//
//   ada_gen LINES [SEED] > file.adb
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The start value is fixed and nonzero: xorshift turns zero into zero for ever, and a fixed start
// makes the same arguments repeat the same text with the same build.
std::uint64_t state = 88172645463325252ull;

// Every random choice draws from this one state, so adding or removing a draw anywhere changes all
// the text that follows it. The result drops the low 11 bits of the state.
unsigned Next() {  // xorshift64
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>(state >> 11);
}
// Gives a value from 0 to n - 1; n must not be zero, since it is the divisor.
unsigned Pick(unsigned n) { return Next() % n; }
// True for draws below the percentage: Chance(14) holds for 0 to 13 out of 0 to 99.
bool Chance(unsigned percent) { return Pick(100) < percent; }

// The whole text is gathered here and written once at the end of main, so memory use grows with
// the size asked for.
std::string out;
// Counts the line breaks in out, with notes and blank lines included; main and Unit compare it
// with the wanted size.
long lines = 0;
int unit = 0;

// All source text is added through this function, which keeps the line count right. The text must
// hold no line break of its own, and the indent must not be negative because it is cast to an
// unsigned size.
void Line(int indent, const std::string& text) {
  out.append(static_cast<std::size_t>(indent), ' ');
  out += text;
  out += '\n';
  ++lines;
  // A note may follow any line, even in the middle of a statement spread over several lines,
  // because an Ada comment can stand between any two lines.
  if (Chance(14)) {
    out.append(static_cast<std::size_t>(indent), ' ');
    out += "-- ";
    static const char* const kNotes[] = {"checks the limits first, before the table is read",
                                         "see the design note on the order of the channels",
                                         "keeps the order of the table as the caller gave it",
                                         "TBD: a faster path once the queue is measured",
                                         "the value 'X' is never stored, only compared",
                                         "one \"quoted\" word, and the rest of the line as it was"};
    // The 6 must match the number of entries in kNotes.
    out += kNotes[Pick(6)];
    out += '\n';
    ++lines;
  }
  // Drawn apart from the note, so one call adds one to three lines, about 1.42 on average.
  if (Chance(28)) {
    out += '\n';
    ++lines;
  }
}

// None of these is a reserved word of Ada 83, so each can stand alone as an identifier. Name draws
// with a fixed 24, which must follow the size of this table.
const char* const kWords[] = {"Sensor", "Reading", "Count",   "Index",   "Total", "Value",
                              "Item",   "Next",    "Buffer",  "Limit",   "Rate",  "Speed",
                              "Level",  "Mode",    "State",   "Channel", "Width", "Depth",
                              "First",  "Error",   "Message", "Queue",   "Table", "Status"};
// Seven names in ten join two words, as in Buffer_Limit. Names can repeat, so a caller that needs
// distinct ones must add its own suffix.
std::string Name() {
  std::string n = kWords[Pick(24)];
  if (Chance(70)) n += std::string("_") + kWords[Pick(24)];
  return n;
}
std::string Num() {
  // Draws 4 and 5 both reach the default, so a plain integer is twice as likely as each special
  // form.
  switch (Pick(6)) {
    case 0: return "16#FF#";
    case 1: return "1_000";
    case 2: return std::to_string(Pick(100)) + ".5";
    case 3: return "2#1010#";
    default: return std::to_string(Pick(1000));
  }
}

// Declared ahead because Expr and Primary call each other.
std::string Primary(int depth);

// Passes its depth on unchanged; Primary is the one that lowers it when it opens a nested
// expression.
std::string Expr(int depth) {
  static const char* const kOps[] = {" + ", " - ", " * ", " / ", " mod ", " & ", " rem "};
  std::string e = Primary(depth);
  // Ranges from -1 to 2, or to 1 at depth 0; both -1 and 0 leave a lone primary. The draw is cast
  // to int before the subtraction, since an unsigned 0 minus 1 would wrap to a huge count.
  int terms = static_cast<int>(Pick(depth > 0 ? 3 : 2)) - (Chance(50) ? 1 : 0);
  for (int i = 0; i < terms; ++i) e += kOps[Pick(7)] + Primary(depth);
  return e;
}

std::string Cond(int depth) {
  static const char* const kRel[] = {" = ", " /= ", " < ", " <= ", " > ", " >= "};
  std::string c = Expr(depth) + kRel[Pick(6)] + Expr(depth);
  // At most one logical operator is added, so "and then" and "or" never meet at one level, which
  // the Ada grammar forbids without parentheses.
  if (Chance(30)) c += (Chance(50) ? " and then " : " or ") + Name() + " in 1 .. 10";
  // The parentheses make "not" cover the whole condition instead of its first operand.
  if (Chance(15)) c = "not (" + c + ")";
  return c;
}

std::string Primary(int depth) {
  // At depth 0 only choices 0 to 5 are possible, and none of them calls Expr, so the recursion
  // ends. Above that, four draws in ten open the full range, where the nested forms use depth - 1.
  unsigned k = Pick(depth > 0 && Chance(40) ? 12 : 6);
  switch (k) {
    case 0: return Num();
    case 1: return Name() + "." + Name();
    case 2: return Name() + "'LAST";
    case 3: return "'" + std::string(1, static_cast<char>('A' + Pick(26))) + "'";
    case 4: return "\"text " + std::to_string(Pick(99)) + "\"";
    case 5:
    case 10:
    case 11: return Name();
    case 6: return "(" + Expr(depth - 1) + ")";
    case 7: return Name() + " (" + Expr(depth - 1) + ", " + Expr(depth - 1) + ")";
    case 8:
      return Chance(50) ? "(abs " + Name() + " (" + Expr(depth - 1) + "))"
                        : "(" + Name() + " ** 2)";
    // Reached for 9 alone, since the other draws have their own cases.
    default: return "Table (" + Expr(depth - 1) + ")." + Name();
  }
}

// Needs n of at least 1, or the named form would start with a comma. With n = 2 and named set, a
// result is "(1 => 1_000, 2 => 16#FF#, others => 0)".
std::string Aggregate(int n, bool named) {
  std::string a = "(";
  for (int i = 0; i < n; ++i) {
    if (i > 0) a += ", ";
    if (named) a += std::to_string(i + 1) + " => ";
    a += Chance(80) ? Num() : Expr(1);
  }
  // Ada wants the others choice last, so it is added after the loop.
  if (named) a += ", others => 0";
  return a + ")";
}

// Declared ahead because compound statements call Statements, which calls Statement again.
void Statements(int indent, int depth, int count);

void Statement(int indent, int depth) {
  // Depth 0 leaves the six simple statements, which bounds the nesting: each compound form passes
  // depth - 1 to its body.
  unsigned k = Pick(depth > 0 ? 14 : 6);
  switch (k) {
    case 0:
    case 1: Line(indent, Name() + " := " + Expr(1) + ";"); break;
    case 2: Line(indent, Name() + " (" + Expr(1) + ") := " + Expr(1) + ";"); break;
    case 3: Line(indent, "Put (" + Expr(1) + ", " + Name() + " => " + Num() + ");"); break;
    case 4:
      Line(indent, "Table := " + Aggregate(3 + static_cast<int>(Pick(20)), Chance(40)) + ";");
      break;
    case 5: Line(indent, Chance(50) ? "null;" : "Log." + Name() + ";"); break;
    case 6:
      Line(indent, "if " + Cond(1) + " then");
      // Bodies get at least one statement here and in the other compound forms, as Ada does not
      // allow an empty sequence.
      Statements(indent + 3, depth - 1, 1 + static_cast<int>(Pick(3)));
      if (Chance(50)) {
        Line(indent, "elsif " + Cond(1) + " then");
        Statements(indent + 3, depth - 1, 1);
      }
      if (Chance(50)) {
        Line(indent, "else");
        Statements(indent + 3, depth - 1, 1 + static_cast<int>(Pick(2)));
      }
      Line(indent, "end if;");
      break;
    case 7:
      Line(indent, "for I in " + std::string(Chance(30) ? "reverse " : "") + "1 .. " + Name() +
                       "'LENGTH loop");
      Statements(indent + 3, depth - 1, 1 + static_cast<int>(Pick(3)));
      Line(indent, "end loop;");
      break;
    case 8:
      Line(indent, "while " + Cond(1) + " loop");
      Statements(indent + 3, depth - 1, 1 + static_cast<int>(Pick(2)));
      if (Chance(40)) Line(indent + 3, "exit when " + Cond(0) + ";");
      Line(indent, "end loop;");
      break;
    case 9:
      Line(indent, "case " + Name() + " is");
      // n is drawn once, giving 2 to 4 alternatives. The labels i and i + 10 cannot collide in
      // that range: for n = 3 they are 0 | 10, 1 | 11 and 2 | 12.
      for (int i = 0, n = 2 + static_cast<int>(Pick(3)); i < n; ++i) {
        Line(indent + 3, "when " + std::to_string(i) + " | " + std::to_string(i + 10) + " =>");
        Statements(indent + 6, depth - 1, 1);
      }
      Line(indent + 3, "when others =>");
      Statements(indent + 6, depth - 1, 1);
      Line(indent, "end case;");
      break;
    case 10:
      Line(indent, "declare");
      Line(indent + 3, Name() + "_L : Integer := " + Expr(1) + ";");
      Line(indent, "begin");
      Statements(indent + 3, depth - 1, 1 + static_cast<int>(Pick(2)));
      Line(indent, "exception");
      Line(indent + 3, "when Constraint_Error | Numeric_Error =>");
      Line(indent + 6, "raise;");
      Line(indent, "end;");
      break;
    case 11: Line(indent, "return " + Expr(1) + ";"); break;
    case 12:
      Line(indent, "select");
      Line(indent + 3, "Server.Request (" + Expr(1) + ");");
      // An entry call in a select takes exactly one second part: "or" with a delay makes it timed,
      // "else" makes it conditional.
      if (Chance(50)) {
        Line(indent, "or");
        Line(indent + 3, "delay " + Num() + ";");
      } else {
        Line(indent, "else");
        Line(indent + 3, "null;");
      }
      Line(indent, "end select;");
      break;
    default:
      Line(indent, Name() + " := " + Name() + " (" + Expr(1) + ") + " + Name() + "." + Name() +
                       " (" + Expr(1) + ", " + Expr(1) + ");");
      break;
  }
}

void Statements(int indent, int depth, int count) {
  for (int i = 0; i < count; ++i) Statement(indent, depth);
}

void Declarations(int indent, int count) {
  for (int i = 0; i < count; ++i) {
    // The index keeps names apart within one list even when Name repeats itself, as in Count_0 and
    // Count_1. Separate lists both start at 0.
    std::string n = Name() + "_" + std::to_string(i);
    switch (Pick(9)) {
      case 0: Line(indent, n + " : Integer := " + Expr(1) + ";"); break;
      case 1: Line(indent, n + " : constant := " + Num() + ";"); break;
      case 2: Line(indent, "type " + n + " is (Red, Green, Blue, Off);"); break;
      case 3: Line(indent, "type " + n + " is array (1 .. " + Num() + ") of Integer;"); break;
      case 4:
        Line(indent, "type " + n + " is record");
        Line(indent + 3, "A, B : Integer := 0;");
        Line(indent + 3, "C : Boolean := False;");
        Line(indent, "end record;");
        break;
      case 5: Line(indent, "subtype " + n + " is Integer range 0 .. " + Num() + ";"); break;
      case 6: Line(indent, n + " : exception;"); break;
      case 7: Line(indent, "type " + n + "_Ptr is access " + Name() + ";"); break;
      default:
        Line(indent, n + "_T : constant Table := " +
                         Aggregate(4 + static_cast<int>(Pick(12)), Chance(50)) + ";");
        break;
    }
  }
}

// The same name is written in the heading and after the final "end", where Ada requires them to
// agree.
void Subprogram(int indent, const std::string& name, bool function) {
  std::string params = " (" + Name() + " : in Integer; " + Name() + " : out Float)";
  Line(indent, (function ? "function " : "procedure ") + name + params +
                   (function ? " return Integer is" : " is"));
  Declarations(indent + 3, static_cast<int>(Pick(4)));
  Line(indent, "begin");
  // Writes 2 to 7 statements at depth 3, so compound statements nest at most three deep.
  Statements(indent + 3, 3, 2 + static_cast<int>(Pick(6)));
  if (Chance(30)) {
    Line(indent, "exception");
    Line(indent + 3, "when others =>");
    Line(indent + 6, "null;");
  }
  Line(indent, "end " + name + ";");
}

void Task(int indent, const std::string& name) {
  Line(indent, "task body " + name + " is");
  Line(indent + 3, "Local : Integer := 0;");
  Line(indent, "begin");
  Line(indent + 3, "loop");
  Line(indent + 6, "select");
  Line(indent + 9, "when Local < 10 =>");
  Line(indent + 12, "accept Start (Id : in Integer) do");
  Line(indent + 15, "Local := Id;");
  Line(indent + 12, "end Start;");
  Line(indent + 6, "or");
  Line(indent + 9, "accept Stop;");
  Line(indent + 9, "exit;");
  Line(indent + 6, "or");
  Line(indent + 9, "delay 0.5;");
  // The one varying part of the task: a statement after the delay, with at most one level of
  // nesting. The entries Start and Stop match those of the Worker task type in the package
  // specification.
  Statements(indent + 9, 1, 1);
  Line(indent + 6, "or");
  Line(indent + 9, "terminate;");
  Line(indent + 6, "end select;");
  Line(indent + 3, "end loop;");
  Line(indent, "end " + name + ";");
}

// Writes one numbered unit, or a generic with its instance. The wanted size is looked at only
// between the subprograms of a package body; other units are finished whatever their length, so
// the text can run past it.
void Unit(long want) {
  std::string u = "Unit_" + std::to_string(++unit);
  switch (Pick(6)) {
    case 0:  // a package specification with a private part
      Line(0, "with Text_Io; use Text_Io;");
      Line(0, "package " + u + " is");
      Declarations(3, 3 + static_cast<int>(Pick(6)));
      Line(3, "procedure Run (X : in out Integer);");
      Line(3, "function Get (N : Natural := 0) return Integer;");
      Line(3, "task type Worker is");
      Line(6, "entry Start (Id : in Integer);");
      Line(6, "entry Stop;");
      Line(3, "end Worker;");
      Line(3, "type Hidden is private;");
      Line(0, "private");
      Line(3, "type Hidden is range 0 .. 100;");
      Line(0, "end " + u + ";");
      break;
    case 1:  // a generic and an instance
      Line(0, "generic");
      Line(3, "type Element is private;");
      Line(3, "with function \"<\" (L, R : Element) return Boolean is <>;");
      Line(0, "package " + u + " is");
      Line(3, "procedure Sort (Data : in out Element);");
      Line(0, "end " + u + ";");
      Line(0, "with " + u + ";");
      Line(0, "package " + u + "_Int is new " + u + " (Integer, \"<\");");
      break;
    case 2: {  // a subunit
      Line(0, "separate (" + u + "_Parent)");
      Subprogram(0, u, Chance(50));
      break;
    }
    // Draws 3 to 5 land here, so about half of the units are package bodies.
    default: {  // a package body with subprograms and a task
      Line(0, "package body " + u + " is");
      Declarations(3, static_cast<int>(Pick(5)));
      int n = 1 + static_cast<int>(Pick(5));
      // Stops early once the target is reached, so a body near the end of the text may hold fewer
      // subprograms than drawn, or none.
      for (int i = 0; i < n && lines < want; ++i)
        Subprogram(3, "Op_" + std::to_string(i), Chance(40));
      if (Chance(35)) Task(3, "Worker");
      Line(0, "begin");
      Statements(3, 2, 1 + static_cast<int>(Pick(3)));
      Line(0, "end " + u + ";");
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A text that is not a number gives 0 from atol, and then nothing is written.
  long want = argc > 1 ? std::atol(argv[1]) : 250000;
  // The multiplier spreads small seeds over all 64 bits before they are mixed in; seed 0 gives the
  // same text as no seed.
  if (argc > 2) state ^= static_cast<std::uint64_t>(std::atoll(argv[2])) * 0x9E3779B97F4A7C15ull;
  while (lines < want) Unit(want);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
