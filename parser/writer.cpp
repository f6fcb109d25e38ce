#include "parser/writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "parser/file_names.h"
#include "parser/functors.h"
#include "parser/host.h"
#include "parser/run.h"
#include "parser/term_store.h"

namespace td {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr int kBreakColumn = 70;  // a clause is broken after "(" or "," from this column on
constexpr int kListCut = 150;  // the 150th element of a list becomes a ref to the rest
constexpr int kProgressWidth = 70;

// A structure or list whose writing is under way: a structure with its argument places, left
// in its slot until its ")" is written, and the next of them; or the rest of a list and the
// count of its elements written or begun.
struct OpenTerm {
  Term term;  // the structure; for a list, the rest of it
  const Term* args;  // null for a list
  int next;  // the next argument, or the count of list elements
};

struct WriterState {
  int file = -1;
  std::string path;  // of the parse file being written; kept until it is closed whole
  std::size_t used = 0;
  int column = 0;
  std::vector<Term> aux;
  std::int32_t key = 0;
  std::string module;
  std::string progress;  // the text of the last progress line
  std::vector<OpenTerm> stack;  // of the term being written
};

WriterState w;

// The parse file's buffer. At a fixed address, so that the test for room in it, made for
// nearly every piece written, compares with a constant end.
alignas(64) char buffer[kFlushSize];

void RequireFile() {
  if (w.file < 0) Fatal("No Output File");
}

// The free part of the buffer, and its end after the bytes put there.
char* Cursor() { return buffer + w.used; }
void Advance(const char* end) { w.used = static_cast<std::size_t>(end - buffer); }

// Text into the buffer of the open parse file.
void Emit(std::string_view text) {
  if (text.size() > kFlushSize - w.used) {
    OutFlush();
    if (text.size() > kFlushSize) {
      if (!TheHost().Write(w.file, text)) {
        CheckInterrupt();
        Fatal("Cant write file %s", w.path.c_str());
      }
      return;
    }
  }
  std::memcpy(Cursor(), text.data(), text.size());
  w.used += text.size();
}

// Between single quotes, each single quote and back-quote doubled; in pieces, so that a text
// of any length fits (terms take the faster way of Quoted below).
void EmitQuoted(std::string_view text) {
  Emit("'");
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'' || text[i] == '`') {
      Emit(text.substr(from, i + 1 - from));  // up to the quote, which then comes again
      from = i;
    }
  }
  Emit(text.substr(from));
  Emit("'");
}

Term KeyTerm(std::int32_t n) { return Structure(Functor::key, {kModuleNameTerm, MakeInteger(n)}); }

void EndClause() { Out(".\r\n"); }

void BeginClause() {
  Out("\r\n");
  w.column = 0;
}

// The constant text reached from a progress-line path, or empty.
std::string_view TextOf(Term t) {
  return KindOf(t) == TermKind::kConstant ? ConstantText(t) : std::string_view();
}

bool Is(Term t, Functor f) { return GetFunctor(t) == static_cast<int>(f); }

Term Arg(Term t, int n) { return ArgumentOf(t, n); }

Term FirstElement(Term list) { return KindOf(list) == TermKind::kList ? ListHead(list) : kNull; }

std::string_view ProgressName(Term t, Functor f) {
  switch (f) {
    case Functor::object_d:
    case Functor::number_d:
    case Functor::exception_d: return TextOf(Arg(FirstElement(Arg(Arg(t, 1), 1)), 1));
    case Functor::type_d:
    case Functor::package_d: return TextOf(Arg(Arg(Arg(t, 1), 1), 1));
    case Functor::subtype_d:
    case Functor::package_b:
    case Functor::task_b:
    case Functor::entry_d: return TextOf(Arg(Arg(t, 1), 1));
    case Functor::renaming_d:
      if (Is(Arg(t, 1), Functor::subprogram_spec)) {
        Term x = Arg(Arg(t, 2), 1);
        return Is(x, Functor::id) ? TextOf(Arg(x, 1)) : std::string_view();
      }
      return TextOf(Arg(Arg(t, 1), 1));
    case Functor::task_d: return TextOf(Arg(Arg(Arg(t, 1), 2), 1));
    case Functor::subprogram_d:
    case Functor::subprogram_b: {
      Term x = Arg(Arg(t, 1), 1);
      if (Is(x, Functor::id)) return TextOf(Arg(x, 1));
      Term y = Arg(x, 1);
      if (Is(y, Functor::id)) return TextOf(Arg(y, 1));
      return TextOf(Arg(Arg(y, 1), 1));
    }
    case Functor::generic_d: {
      Term s = Arg(Arg(t, 1), 2);
      return Is(s, Functor::package_spec) ? TextOf(Arg(Arg(s, 1), 1)) : std::string_view();
    }
    case Functor::generic_instantiation: {
      Term x = Arg(t, 1);
      return Is(x, Functor::id) ? TextOf(Arg(x, 1)) : std::string_view();
    }
    default: return std::string_view();
  }
}

// Where the next byte of a term goes in the buffer, and the column it stands in. Passed and
// returned by value while a term is written, so that both stay in registers; the buffer's used
// count and the column are brought up to date when the term is done.
struct Pen {
  char* at;
  int column;
};

// The small helpers below are forced inline: each stands for a few instructions in the
// innermost loop of the writer, and their fixed texts then copy as constants.

Pen PenAtCursor() { return Pen{Cursor(), w.column}; }

void PutDown(Pen pen) {
  Advance(pen.at);
  w.column = pen.column;
}

// At least n bytes of room after the pen, the buffered text written out when there are fewer.
[[gnu::always_inline]] inline Pen Room(Pen pen, std::size_t n) {
  if (static_cast<std::size_t>(buffer + kFlushSize - pen.at) >= n) return pen;
  PutDown(pen);
  OutFlush();
  return PenAtCursor();
}

// Room for a functor name's padded block, or for a "(" or "," with a line end.
constexpr std::size_t kPieceRoom = 64;
static_assert(kPaddedNameSize + 3 <= kPieceRoom);

// A short fixed text that counts `width` columns.
[[gnu::always_inline]] inline Pen Piece(Pen pen, std::string_view text, int width) {
  pen = Room(pen, text.size());
  std::memcpy(pen.at, text.data(), text.size());
  return Pen{pen.at + text.size(), pen.column + width};
}

// After "(" or "," between structure arguments: a line end once the column has reached the
// break column.
[[gnu::always_inline]] inline Pen BreakAt(Pen pen) {
  if (pen.column < kBreakColumn) return pen;
  *pen.at++ = '\r';
  *pen.at++ = '\n';
  return Pen{pen.at, 0};
}

// A quoted text: counts its length and the two quotes, the doubled characters once.
Pen Quoted(Pen pen, std::string_view text) {
  int width = static_cast<int>(text.size()) + 2;
  if (2 * text.size() + 2 > kFlushSize) {  // longer than the buffer can take: in pieces
    PutDown(pen);
    EmitQuoted(text);
    pen = PenAtCursor();
    return Pen{pen.at, pen.column + width};
  }
  pen = Room(pen, 2 * text.size() + 2);
  char* p = pen.at;
  *p++ = '\'';
  for (char c : text) {
    *p++ = c;
    if (c == '\'' || c == '`') *p++ = c;
  }
  *p++ = '\'';
  return Pen{p, pen.column + width};
}

// Bytes of an 8-byte word, as a mask of their high bits: the lowest set bit marks the first byte
// that is zero (or equals the byte b), exactly; bits above it may be set by borrows.
constexpr std::uint64_t kLowBytes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
inline std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kLowBytes) & ~x & kHighBits; }
inline std::uint64_t BytesEqual(std::uint64_t x, unsigned char b) {
  return ZeroBytes(x ^ (kLowBytes * b));
}

// The constant's text as Quoted writes it. Most constants are short texts without a quote, far
// from the end of their buffer: those are copied a word at a time while their end and any quote
// are looked for in the same words. Any other text takes the way of Quoted.
constexpr std::size_t kWordCopyLimit = 128;
Pen QuotedConstant(Pen pen, Term t) {
  static_assert(std::endian::native == std::endian::little);
  if (t.tag < store::table_count && static_cast<std::size_t>(buffer + kFlushSize - pen.at) >=
                                        kWordCopyLimit + 2 * sizeof(std::uint64_t)) {
    const store::Table& table = store::table_at[t.tag];
    if (table.text != nullptr && t.value >= 0 && t.value < table.text_size) {
      const char* from = table.text + t.value;
      const auto readable = static_cast<std::size_t>(table.text_size - t.value);
      char* to = pen.at + 1;
      for (std::size_t i = 0; i < kWordCopyLimit && i + sizeof(std::uint64_t) <= readable;
           i += sizeof(std::uint64_t)) {
        std::uint64_t x;
        std::memcpy(&x, from + i, sizeof x);
        std::memcpy(to + i, &x, sizeof x);
        std::uint64_t quotes = BytesEqual(x, '\'') | BytesEqual(x, '`');
        std::uint64_t zero = ZeroBytes(x);
        if (zero == 0) {
          if (quotes != 0) break;
          continue;
        }
        std::uint64_t before = zero ^ (zero - 1);  // the bits up to the first zero byte
        if ((quotes & before) != 0) break;
        std::size_t n = i + static_cast<std::size_t>(__builtin_ctzll(zero)) / 8;
        pen.at[0] = '\'';
        to[n] = '\'';
        return Pen{to + n + 1, pen.column + static_cast<int>(n) + 2};
      }
    }
  }
  return Quoted(pen, ConstantText(t));
}

// Decimal, counted as two columns whatever its number of digits.
Pen Integer(Pen pen, std::int32_t v) {
  pen = Room(pen, 16);
  return Pen{std::to_chars(pen.at, pen.at + 16, v).ptr, pen.column + 2};
}

// The pieces of a structure: its functor name, and around its arguments "(", "," between
// them and ")"; the line-break test follows "(" and each ",".
[[gnu::always_inline]] inline Pen Name(Pen pen, int functor) {
  const PaddedName& block = PaddedFunctorName(functor);
  const std::size_t length = PaddedNameLength(block);
  pen = Room(pen, kPieceRoom);
  std::memcpy(pen.at, block.data(), kPaddedNameSize);  // only the name counts
  return Pen{pen.at + length, pen.column + static_cast<int>(length)};
}

[[gnu::always_inline]] inline Pen Open(Pen pen, int functor) {
  pen = Name(pen, functor);
  *pen.at++ = '(';
  ++pen.column;
  return BreakAt(pen);
}

[[gnu::always_inline]] inline Pen Next(Pen pen) {
  pen = Room(pen, kPieceRoom);
  *pen.at++ = ',';
  ++pen.column;
  return BreakAt(pen);
}

[[gnu::always_inline]] inline Pen Close(Pen pen) { return Piece(pen, ")", 1); }

// ref(key(M, n)), as that structure would be written.
Pen WriteRef(Pen pen, std::int32_t n) {
  pen = Open(pen, static_cast<int>(Functor::ref));
  pen = Quoted(Open(pen, static_cast<int>(Functor::key)), w.module);
  return Close(Close(Integer(Next(pen), n)));
}

// Writes the term and releases its slots and cells, depth first with an explicit stack, so
// that a term of any depth is written. A list of up to 149 elements is written whole; from
// the 150th element on, the rest becomes a continuation clause of its own, written after the
// current clause.
Pen Write(Pen pen, Term t) {
  // The stack's entries below top are open; its room grows as needed. Write is never entered
  // again while it writes, so the stack starts empty.
  OpenTerm* bottom = w.stack.data();
  OpenTerm* top = bottom;
  OpenTerm* end = bottom + w.stack.size();
  auto push = [&](OpenTerm open) {
    if (top == end) {
      std::size_t used = static_cast<std::size_t>(top - bottom);
      w.stack.resize(std::max<std::size_t>(64, 2 * w.stack.size()));
      bottom = w.stack.data();
      top = bottom + used;
      end = bottom + w.stack.size();
    }
    *top++ = open;
  };
  for (;;) {
    // The term t: fixed terms, integers and constants at once; a structure or list opened.
    switch (t.tag) {
      case kTagNull: pen = Piece(pen, "null", 4); break;
      case kTagEmpty: pen = Piece(pen, "empty", 5); break;
      case kTagDontcare: pen = Piece(pen, "dontcare", 8); break;
      case kTagNil: pen = Piece(pen, "[]", 2); break;
      case kTagEmptyQuoted: pen = Piece(pen, "''", 2); break;
      case kTagModuleName: pen = Quoted(pen, w.module); break;
      case kTagInteger: pen = Integer(pen, t.value); break;
      default: {
        int functor;
        if (const Term* args = StructureArguments(t, functor)) {
          if (IsNull(args[0])) {
            ReleaseStructure(t);
            pen = Name(pen, functor);
            break;
          }
          pen = Open(pen, functor);
          push(OpenTerm{t, args, 1});
          t = args[0];
          continue;
        }
        Term head, tail;
        if (TakeCell(t, head, tail)) {
          pen = Piece(pen, "[", 1);
          push(OpenTerm{tail, nullptr, 1});
          t = head;
          continue;
        }
        if (!IsConstant(t)) Fatal("PutTerm: Illegal term");
        pen = QuotedConstant(pen, t);
        break;
      }
    }
    // The term is done: close what it completes, up to the next term to write.
    for (;;) {
      if (top == bottom) return pen;
      OpenTerm& open = top[-1];
      if (open.args != nullptr) {
        if (open.next < kMaxArguments && !IsNull(open.args[open.next])) {
          pen = Next(pen);
          t = open.args[open.next++];
          break;
        }
        pen = Close(pen);
        ReleaseStructure(open.term);
        --top;
        continue;
      }
      Term rest = open.term;
      if (rest.tag == kTagNil) {
        pen = Piece(pen, "]", 1);
        --top;
        continue;
      }
      pen = Piece(pen, ",", 1);
      if (++open.next == kListCut) {
        if (KindOf(rest) != TermKind::kList) Fatal("Illegal list term");
        std::int32_t n = NextKeyNumber();
        pen = Piece(WriteRef(pen, n), "]", 1);
        --top;
        AddAux(Structure(Functor::keyed_tree, {KeyTerm(n), rest}));
        continue;
      }
      if (!TakeCell(rest, t, open.term)) Fatal("Illegal list term");
      break;
    }
  }
}

// keyed_tree(key(M, n), t), as those structures would be written.
Pen WriteKeyedTree(Pen pen, std::int32_t n, Term t) {
  pen = Open(pen, static_cast<int>(Functor::keyed_tree));
  pen = Quoted(Open(pen, static_cast<int>(Functor::key)), w.module);
  pen = Close(Integer(Next(pen), n));
  return Close(Write(Next(pen), t));
}

}  // namespace

void InitWriter() {
  OutAbort();
  w = WriterState{};
}

void SetModuleName(std::string_view name) { w.module = name; }

void OutInit(std::string& path) {
  if (w.file >= 0) {
    Warning("OutInit: already init.");
    return;
  }
  int file = -1;
  bool found = MakeUniqueName(path, [&](const std::string& candidate) {
    bool taken = false;
    file = TheHost().CreateNew(candidate, taken);
    return file < 0 && taken;
  });
  if (file < 0) {
    CheckInterrupt();
    if (!found) Fatal("No free name for parse file %s", path.c_str());
    Fatal("Cant Open file %s", path.c_str());
  }
  w.file = file;
  w.path = path;
  w.used = 0;
  w.column = 0;
}

void Out(std::string_view text) {
  RequireFile();
  Emit(text);
}

void OutAtomFar(std::string_view text, bool quoted) {
  RequireFile();
  if (quoted) EmitQuoted(text);
  else Emit(text);
}

void OutAtomNear(std::string_view text, bool quoted) { OutAtomFar(text, quoted); }

void OutFlush() {
  if (w.file < 0 || w.used == 0) return;
  std::string_view data(buffer, w.used);
  w.used = 0;
  if (!TheHost().Write(w.file, data)) {
    CheckInterrupt();
    Fatal("Cant write file %s", w.path.c_str());
  }
}

void OutClose() {
  if (w.file < 0) return;
  OutFlush();
  int file = w.file;
  w.file = -1;
  if (!TheHost().Close(file)) Fatal("Cant write file %s", w.path.c_str());
  w.path.clear();
}

void OutAbort() {
  if (w.file >= 0) TheHost().Close(w.file);
  w.file = -1;
  w.used = 0;
  if (!w.path.empty()) TheHost().Remove(w.path);
  w.path.clear();
}

Term PutClause(Term t) {
  CheckInterrupt();
  ShowProgress(t);
  bool unit = Is(t, Functor::compilation_unit);
  std::int32_t n = NextKeyNumber();
  BeginClause();
  PutDown(WriteKeyedTree(PenAtCursor(), n, t));
  EndClause();
  FlushAux();
  if (unit) ResetConstantPool();
  return Structure(Functor::ref, {KeyTerm(n)});
}

void PutTerm(Term t) {
  RequireFile();
  PutDown(Write(PenAtCursor(), t));
}

void AddAux(Term t) { w.aux.push_back(t); }

void FlushAux() {
  for (std::size_t i = 0; i < w.aux.size(); ++i) {  // grows while its lists are cut again
    Term t = w.aux[i];
    BeginClause();
    PutTerm(t);
    EndClause();
  }
  w.aux.clear();
}

std::int32_t NextKeyNumber() {
  if (w.key == std::numeric_limits<std::int32_t>::max()) Fatal("Too many keyed trees in one run");
  return ++w.key;
}

void ShowProgress(Term t) {
  if (KindOf(t) != TermKind::kStructure) return;
  auto f = static_cast<Functor>(GetFunctor(t));
  if (f == Functor::sequence_of_stmts || f == Functor::stmt) return;
  std::string& text = w.progress;  // kept, so that its room is allocated once
  text.clear();
  text += '\t';
  text += FunctorName(f);
  text += ": ";
  text += ProgressName(t, f);
  if (f == Functor::object_d || f == Functor::number_d || f == Functor::exception_d) text += " ...";
  Host& host = TheHost();
  if (VerboseCount() != 0) {
    text += '\n';
    host.WriteOut(text);
    return;
  }
  if (text.size() < kProgressWidth) text.append(kProgressWidth - text.size(), ' ');
  text += '\r';
  host.WriteOut(text);
  host.FlushProgress();
}

}  // namespace td
