#include "parser/writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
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

// A continuation clause still to write: its key number and the rest of the cut list.
struct Continuation {
  std::int32_t key;
  Term rest;
};

struct alignas(64) WriterState {  // apart from the parser's data: see store::TableIndex
  int file = -1;
  std::string path;  // of the parse file being written; kept until it is closed whole
  std::size_t used = 0;
  int column = 0;
  std::vector<Continuation> aux;
  std::int32_t key = 0;
  std::string module;
  std::string progress;  // the text of the last progress line
  std::vector<OpenTerm> stack;  // of the term being written
  Releases released;  // slots and cells written since the last clause ended
  std::vector<std::int32_t> clause_keys;  // of the writer thread: key number by clause place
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

// key(M, n): n an integer, or the place of a clause the writer thread has still to write.
Term KeyTerm(Term n) { return Structure(Functor::key, {kModuleNameTerm, n}); }

void EndClause() { Out(".\r\n"); }

void BeginClause() {
  Out("\r\n");
  w.column = 0;
}

// The constant text reached from a progress-line path, or empty.
std::string_view TextOf(Term t) { return IsConstant(t) ? ConstantText(t) : std::string_view(); }

bool Is(Term t, Functor f) { return GetFunctor(t) == static_cast<int>(f); }

Term Arg(Term t, int n) { return ArgumentOf(t, n); }

std::string_view ProgressName(Term t, Functor f) {
  switch (f) {
    case Functor::object_d:
    case Functor::number_d:
    case Functor::exception_d: return TextOf(Arg(ListHead(Arg(Arg(t, 1), 1)), 1));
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
  if (t.tag < store::TableCount() && static_cast<std::size_t>(buffer + kFlushSize - pen.at) >=
                                        kWordCopyLimit + 2 * sizeof(std::uint64_t)) {
    const store::Table& table = store::index.at[t.tag];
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

// A written structure's slot, given back to the term store with the clause's other releases.
void Released(Term t) {
  store::index.at[t.tag].slots[t.value].functor = 0;
  w.released.Add(t);
}

// Head and tail of a list cell, whose cell is then freed with the clause; false for any other
// term.
bool TakeWrittenCell(Term t, Term& head, Term& tail) {
  store::Cell* c = store::CellOf(t);
  if (c == nullptr) return false;
  head = c->head;
  tail = c->tail;
  c->head = kNull;
  w.released.Add(t);
  return true;
}

// The key number that the writer thread gave the clause at place n of the file.
std::int32_t ClauseKey(std::int32_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= w.clause_keys.size()) Fatal("PutTerm: Illegal term");
  return w.clause_keys[static_cast<std::size_t>(n)];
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
      case kTagClauseKey: pen = Integer(pen, ClauseKey(t.value)); break;
      default: {
        int functor;
        if (const Term* args = StructureArguments(t, functor)) {
          if (IsNull(args[0])) {
            Released(t);
            pen = Name(pen, functor);
            break;
          }
          pen = Open(pen, functor);
          push(OpenTerm{t, args, 1});
          t = args[0];
          continue;
        }
        Term head, tail;
        if (TakeWrittenCell(t, head, tail)) {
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
        Released(open.term);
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
        if (store::CellOf(rest) == nullptr) Fatal("Illegal list term");
        std::int32_t n = NextKeyNumber();
        pen = Piece(WriteRef(pen, n), "]", 1);
        --top;
        w.aux.push_back(Continuation{n, rest});
        continue;
      }
      if (!TakeWrittenCell(rest, t, open.term)) Fatal("Illegal list term");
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

// The continuation clauses of the lists cut while the clause was written, each after the
// one before; a continuation's own cuts add more.
void FlushAux() {
  for (std::size_t i = 0; i < w.aux.size(); ++i) {
    Continuation c = w.aux[i];
    BeginClause();
    PutDown(WriteKeyedTree(PenAtCursor(), c.key, c.rest));
    EndClause();
  }
  w.aux.clear();
}

// One clause with its progress line and continuations; its key number. The slots and cells
// written stay taken until the releases gathered in w.released are given back.
std::int32_t WriteClause(Term t) {
  CheckInterrupt();
  ShowProgress(t);
  std::int32_t n = NextKeyNumber();
  BeginClause();
  PutDown(WriteKeyedTree(PenAtCursor(), n, t));
  EndClause();
  FlushAux();
  return n;
}

// Waits until ready() holds: spinning for a few tens of microseconds first, since the other
// thread mostly answers within a few, then asleep until Ring. The state that ready() reads is
// changed before the other thread rings, both sequentially consistent, so a change never
// passes a sleeper unseen.
class Doorbell {
 public:
  template <typename Ready>
  void Await(Ready ready) {
    if (ready()) return;
    const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
    do {
      for (int i = 0; i < 64; ++i) {
        if (ready()) return;
        Relax();
      }
    } while (std::chrono::steady_clock::now() < give_up);
    std::unique_lock<std::mutex> lock(mutex_);
    asleep_.store(true);
    while (!ready()) wake_.wait(lock);
    asleep_.store(false);
  }
  void Ring() {
    if (!asleep_.load()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }

 private:
  static constexpr auto kSpinTime = std::chrono::microseconds(50);
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> asleep_{false};
};

// The writer thread: takes the clauses the parser puts, in order, and writes them while the
// parser goes on. A clause's ref then holds its place (kTagClauseKey), and the writer writes
// the key number it gave that clause. Only the writer touches the parse file and the writer's
// state while it runs; the parser's own output first waits for it (KeepOutputOrder), so that
// progress lines and messages keep their order, and a failure of the writer ends the run as it
// would have ended had the parser written the clause itself.
class alignas(64) ClauseWriter {
 public:
  bool running() const { return output_order::writer_running; }

  void Start() {
    if (running()) return;
    put_count_ = 0;
    written_seen_ = 0;
    put_.store(0);
    flush_to_.store(0);
    store::clauses_written.store(0);
    stop_.store(false);
    failed_.store(false);
    status_ = kStatusOk;
    out_of_memory_ = false;
    w.clause_keys.clear();
    returns_.resize(kReturnGroups);
    for (Releases& r : returns_) r.words().clear();
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {  // no thread to be had: the parser writes
      return;
    }
    output_order::writer_running = true;
  }

  // Hands the clause to the writer; its place among the file's clauses.
  std::int32_t Put(Term t) {
    const std::uint64_t n = put_count_;
    if (n >= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      Fatal("Too many keyed trees in one run");
    if (n - written_seen_ >= kRing) {
      room_.Await([&] {
        written_seen_ = store::clauses_written.load();
        return n - written_seen_ < kRing || failed_.load();
      });
    }
    if (failed_.load()) Rethrow();
    ring_[n % kRing] = t;
    put_count_ = n + 1;
    if (put_count_ % kGroup == 0) {
      put_.store(put_count_);
      work_.Ring();
    }
    return static_cast<std::int32_t>(n);
  }

  // Returns once every clause put is written; the writer's failure ends the run here.
  void Settle() {
    if (!running()) return;
    const std::uint64_t n = put_count_;
    put_.store(n);
    flush_to_.store(n);
    work_.Ring();
    room_.Await([&] { return store::clauses_written.load() == n || failed_.load(); });
    written_seen_ = n;
    if (failed_.load()) Rethrow();
  }

  // Ends the thread: after the clauses put are written, or at once, leaving the rest.
  void Stop(bool finish) {
    if (!running()) return;
    if (finish) Settle();
    stop_.store(true);
    work_.Ring();
    thread_.join();
    output_order::writer_running = false;
  }

 private:
  // The writer keeps kLag clauses behind the parser, and gives the slots and cells it has
  // written back only kReturnDelay clauses later: each thread then mostly meets the other's
  // data in the shared cache rather than in the other processor's own, which costs far more
  // on every access. Counts and releases go across in groups of kGroup clauses, since every
  // change of a shared count moves its cache line too.
  static constexpr std::uint64_t kLag = 128;
  static constexpr std::uint64_t kGroup = 16;
  static constexpr std::uint64_t kReturnGroups = 64;  // kReturnDelay = kGroup * kReturnGroups
  static constexpr std::uint64_t kRing = 2 * kLag;
  static_assert(kLag % kGroup == 0 && kRing > kLag + kGroup);

  // Keeps the releases of clause n, just written, with those of its group, and hands back the
  // group that kReturnGroups groups before took the same place.
  void DelayReturn(std::uint64_t n) {
    Releases& group = returns_[(n / kGroup) % kReturnGroups];
    if (n % kGroup == 0) HandBackReleased(group);
    std::vector<ReleasedWord>& from = w.released.words();
    std::vector<ReleasedWord>& to = group.words();
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
  }

  [[noreturn]] void Rethrow() {
    if (out_of_memory_) throw std::bad_alloc();
    EndRun(status_);
  }

  // The count of clauses written, for the parser: waiting for room, for the last clause, or
  // for the constant pool's buffers.
  void Publish(std::uint64_t written) {
    store::clauses_written.store(written);
    room_.Ring();
  }

  void Run() {
    output_order::on_writer = true;
    std::uint64_t put_seen = 0;
    for (std::uint64_t n = 0;; ++n) {
      auto ready = [&] {
        if (stop_.load()) return true;
        if (put_seen - n >= kLag) return true;
        put_seen = put_.load();
        return put_seen - n >= kLag || (put_seen > n && flush_to_.load() > n);
      };
      if (!ready()) {
        Publish(n);
        work_.Await(ready);
      }
      if (stop_.load()) return;
      try {
        std::int32_t key = WriteClause(ring_[n % kRing]);
        w.clause_keys.push_back(key);
        DelayReturn(n);
      } catch (const RunEnded& end) {
        status_ = end.status;
        break;
      } catch (const std::bad_alloc&) {
        out_of_memory_ = true;
        break;
      }
      if ((n + 1) % kGroup == 0) Publish(n + 1);
    }
    failed_.store(true);
    room_.Ring();
    work_.Await([&] { return stop_.load(); });
  }

  std::array<Term, kRing> ring_{};
  std::uint64_t put_count_ = 0;  // of the parser's thread: clauses put
  std::uint64_t written_seen_ = 0;  // of the parser's thread: the written count last read
  alignas(64) std::atomic<std::uint64_t> put_{0};  // clauses put, as the writer may see them
  alignas(64) std::atomic<std::uint64_t> flush_to_{0};  // clauses to write within the lag
  alignas(64) std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  int status_ = kStatusOk;  // of a failed writer, set before failed_
  bool out_of_memory_ = false;
  Doorbell work_;  // the writer waits for clauses
  Doorbell room_;  // the parser waits for room, or for the last clause written
  std::thread thread_;
  std::vector<Releases> returns_;  // of the writer thread: releases by group of clauses
};

ClauseWriter clauses;

}  // namespace

void SettleClauseWriter() { clauses.Settle(); }

void StartClauseWriter() { clauses.Start(); }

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
  clauses.Stop(true);
  if (w.file < 0) return;
  OutFlush();
  int file = w.file;
  w.file = -1;
  if (!TheHost().Close(file)) Fatal("Cant write file %s", w.path.c_str());
  w.path.clear();
}

void OutAbort() {
  clauses.Stop(false);
  if (w.file >= 0) TheHost().Close(w.file);
  w.file = -1;
  w.used = 0;
  if (!w.path.empty()) TheHost().Remove(w.path);
  w.path.clear();
}

Term PutClause(Term t) {
  bool unit = Is(t, Functor::compilation_unit);
  if (clauses.running()) {
    std::int32_t place = clauses.Put(t);
    // The constant pool starts again after a compilation unit; its buffers are reused once the
    // unit's clauses are written.
    if (unit) ResetConstantPool(static_cast<std::uint64_t>(place) + 1);
    return Structure(Functor::ref, {KeyTerm(Term{kTagClauseKey, place})});
  }
  std::int32_t n = WriteClause(t);
  ReturnReleased(w.released);
  if (unit) ResetConstantPool();
  return Structure(Functor::ref, {KeyTerm(MakeInteger(n))});
}

std::int32_t NextKeyNumber() {
  if (w.key == std::numeric_limits<std::int32_t>::max()) Fatal("Too many keyed trees in one run");
  return ++w.key;
}

void ShowProgress(Term t) {
  if (store::SlotOf(t) == nullptr) return;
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
