#include "writer.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <limits>
#include <vector>

#include "file_names.h"
#include "functors.h"
#include "host.h"
#include "run.h"
#include "term_store.h"

namespace td {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr int kBreakColumn = 70;     // a clause is broken after "(" or "," from this column on
constexpr int kListCut = 150;        // the 150th element of a list becomes a ref to the rest
constexpr int kProgressWidth = 70;

struct WriterState {
    int file = -1;
    std::string path;     // of the parse file being written; kept until it is closed whole
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kFlushSize);
    std::size_t used = 0;
    int column = 0;
    std::vector<Term> aux;
    std::int32_t key = 0;
    std::string module;
};

WriterState w;

void WriteTerm(Term t);

void RequireFile() {
    if (w.file < 0) Fatal("No Output File");
}

// Writes the buffered text when fewer than n bytes are left in the buffer. Pieces longer than
// the whole buffer are written through Emit, which does not need the room.
void MakeRoom(std::size_t n) {
    if (n > kFlushSize - w.used) OutFlush();
}

// The free part of the buffer, and its end after the bytes put there.
char* Cursor() { return w.buffer.get() + w.used; }
void Advance(const char* end) { w.used = static_cast<std::size_t>(end - w.buffer.get()); }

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

// Between single quotes, each single quote and back-quote doubled.
void EmitQuoted(std::string_view text) {
    if (2 * text.size() + 2 <= kFlushSize) {  // the usual case: one check of the room for all of it
        MakeRoom(2 * text.size() + 2);
        char* p = Cursor();
        *p++ = '\'';
        for (char c : text) {
            *p++ = c;
            if (c == '\'' || c == '`') *p++ = c;
        }
        *p++ = '\'';
        Advance(p);
        return;
    }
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

void Put(std::string_view text, int width) {
    Emit(text);
    w.column += width;
}

// Room for a functor name with its "(" and a line end, or for a "," or ")" with a line end.
constexpr std::size_t kPieceRoom = 64;
static_assert(kLongestFunctorName + 3 <= kPieceRoom);

// After "(" or "," between structure arguments, at p in the buffer: a line end once the
// column has reached the break column.
char* BreakAt(char* p) {
    if (w.column >= kBreakColumn) {
        *p++ = '\r';
        *p++ = '\n';
        w.column = 0;
    }
    return p;
}

// A "," or ")" of a structure, the "," followed by the line-break test.
void PutSeparator(char c) {
    MakeRoom(kPieceRoom);
    char* p = Cursor();
    *p++ = c;
    ++w.column;
    Advance(c == ',' ? BreakAt(p) : p);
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
    case Functor::exception_d:
        return TextOf(Arg(FirstElement(Arg(Arg(t, 1), 1)), 1));
    case Functor::type_d:
    case Functor::package_d:
        return TextOf(Arg(Arg(Arg(t, 1), 1), 1));
    case Functor::subtype_d:
    case Functor::package_b:
    case Functor::task_b:
    case Functor::entry_d:
        return TextOf(Arg(Arg(t, 1), 1));
    case Functor::renaming_d:
        if (Is(Arg(t, 1), Functor::subprogram_spec)) {
            Term x = Arg(Arg(t, 2), 1);
            return Is(x, Functor::id) ? TextOf(Arg(x, 1)) : std::string_view();
        }
        return TextOf(Arg(Arg(t, 1), 1));
    case Functor::task_d:
        return TextOf(Arg(Arg(Arg(t, 1), 2), 1));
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
    default:
        return std::string_view();
    }
}

void PutStructure(int functor, const Term (&args)[kMaxArguments]) {
    std::string_view name = FunctorName(functor);
    MakeRoom(kPieceRoom);
    char* p = Cursor();
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    w.column += static_cast<int>(name.size());
    if (IsNull(args[0])) return Advance(p);
    *p++ = '(';
    ++w.column;
    Advance(BreakAt(p));
    WriteTerm(args[0]);
    for (int i = 1; i < kMaxArguments && !IsNull(args[i]); ++i) {
        PutSeparator(',');
        WriteTerm(args[i]);
    }
    PutSeparator(')');
}

// A list of up to 149 elements is written whole; from the 150th element on, the rest becomes
// a continuation clause of its own, written after the current clause.
void PutList(Term head, Term next) {
    Put("[", 1);
    int count = 1;
    for (;;) {
        WriteTerm(head);
        if (next.tag == kTagNil) break;
        ++count;
        Put(",", 1);
        if (count == kListCut) {
            if (KindOf(next) != TermKind::kList) Fatal("Illegal list term");
            std::int32_t n = NextKeyNumber();
            WriteTerm(Structure(Functor::ref, {KeyTerm(n)}));
            AddAux(Structure(Functor::keyed_tree, {KeyTerm(n), next}));
            break;
        }
        if (!TakeCell(next, head, next)) Fatal("Illegal list term");
    }
    Put("]", 1);
}

// Decimal, counted as two columns whatever its number of digits.
void PutInteger(std::int32_t v) {
    MakeRoom(16);
    Advance(std::to_chars(Cursor(), Cursor() + 16, v).ptr);
    w.column += 2;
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
    if (quoted)
        EmitQuoted(text);
    else
        Emit(text);
}

void OutAtomNear(std::string_view text, bool quoted) { OutAtomFar(text, quoted); }

void OutFlush() {
    if (w.file < 0 || w.used == 0) return;
    std::string_view data(w.buffer.get(), w.used);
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

const std::string& OutPath() { return w.path; }

Term PutClause(Term t) {
    CheckInterrupt();
    ShowProgress(t);
    bool unit = Is(t, Functor::compilation_unit);
    std::int32_t n = NextKeyNumber();
    Term clause = Structure(Functor::keyed_tree, {KeyTerm(n), t});
    BeginClause();
    PutTerm(clause);
    EndClause();
    FlushAux();
    if (unit) ResetConstantPool();
    return Structure(Functor::ref, {KeyTerm(n)});
}

void PutTerm(Term t) {
    RequireFile();
    WriteTerm(t);
}

namespace {

void WriteTerm(Term t) {
    switch (t.tag) {
    case kTagNull: Put("null", 4); return;
    case kTagEmpty: Put("empty", 5); return;
    case kTagDontcare: Put("dontcare", 8); return;
    case kTagNil: Put("[]", 2); return;
    case kTagEmptyQuoted: Put("''", 2); return;
    case kTagModuleName:
        EmitQuoted(w.module);
        w.column += static_cast<int>(w.module.size()) + 2;
        return;
    case kTagInteger: PutInteger(t.value); return;
    default: break;
    }
    int functor;
    Term args[kMaxArguments];
    if (TakeStructure(t, functor, args)) return PutStructure(functor, args);
    Term head, tail;
    if (TakeCell(t, head, tail)) return PutList(head, tail);
    if (KindOf(t) != TermKind::kConstant) Fatal("PutTerm: Illegal term");
    std::string_view text = ConstantText(t);
    EmitQuoted(text);
    w.column += static_cast<int>(text.size()) + 2;
}

}  // namespace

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
    std::string text = "\t";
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
