// The shared list, attribute-list, text, file and number routines.
#include "unitlib/utility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "unitlib/program.h"
#include "unitlib/term_text.h"

namespace ul {

// ---- Lists ----------------------------------------------------------------------------------

Term append(Term a, Term b) { return Term::List(ListElements(a), b); }

// A list of n elements gives n + 1 splits. For [a,b] they are ([],[a,b]), ([a],[b]) and
// ([a,b],[]). Each front is built as a new list, so the total work grows with the square of the
// length, while the backs are shared with c.
std::vector<std::pair<Term, Term>> append_splits(Term c) {
  std::vector<std::pair<Term, Term>> out;
  std::vector<Term> front;
  Term rest = c.Deref();
  for (;;) {
    // Stored before the end test, so the last split, with the whole list in front and its tail
    // behind, is included.
    out.emplace_back(Term::List(front), rest);
    if (!rest.IsList()) break;
    front.push_back(rest.Head());
    rest = rest.Tail().Deref();
  }
  return out;
}

// The first call sets the mark; later calls return to it before trying further elements, so
// bindings made after a solution are lost at the next call. A call that returns false has already
// undone the previous solution.
bool Member::Next() {
  if (marked_) choice_.Undo();
  else choice_.Mark();
  marked_ = true;
  for (Term r = rest_.Deref(); r.IsList(); r = rest_.Deref()) {
    // Advanced before the match is tried, so the next call resumes behind this element whether or
    // not it matched.
    rest_ = r.Tail();
    if (Unify(x_, r.Head())) return true;
  }
  return false;
}

// Commits to the first match and offers no retry; Member is the form for trying further elements.
// The walk ends at an unbound tail without binding it, so searching an open list never extends it.
bool member(Term x, Term list) {
  for (Term r = list.Deref(); r.IsList(); r = r.Tail().Deref()) {
    if (Unify(x, r.Head())) return true;
  }
  return false;
}

// Putting each head in front of the result so far reverses the order in one pass. The result is
// closed: an unbound tail of the input is dropped.
Term reversed(Term list) {
  Term out = Term::Nil();
  for (Term r = list.Deref(); r.IsList(); r = r.Tail().Deref()) out = Term::Cons(r.Head(), out);
  return out;
}

// Because x stays bound after the first removal, f(X) applied to [f(1),g,f(2),f(1)] removes both
// f(1) and leaves [g,f(2)].
Term delete_all(Term list, Term x) {
  std::vector<Term> kept;
  for (Term e : ListElements(list)) {
    if (!Unify(x, e)) kept.push_back(e);
  }
  return Term::List(kept);
}

// Compares every element with those behind it, so the cost is quadratic. [a,b,a] gives [b,a].
// Unifiable serves only as a test here, and an element that is an unbound variable is dropped if
// anything follows it.
Term dedupe_keep_last(Term list) {
  std::vector<Term> all = ListElements(list);
  std::vector<Term> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < all.size() && !later; ++j) later = Unifiable(all[i], all[j]);
    if (!later) kept.push_back(all[i]);
  }
  return Term::List(kept);
}

// With n zero or negative, first is empty and rest is the whole list. Otherwise first is a new
// list, while rest is the remaining part of the original, including an open tail.
void split_at(Term list, std::int32_t n, Term& first, Term& rest) {
  std::vector<Term> front;
  Term r = list.Deref();
  while (static_cast<std::int32_t>(front.size()) < n && r.IsList()) {
    front.push_back(r.Head());
    r = r.Tail().Deref();
  }
  first = Term::List(front);
  rest = r;
}

// Joins one level only: [[a],[b,[c]]] gives [a,b,[c]]. Collecting into one vector avoids copying
// the earlier lists again for each later one.
Term concat_lists(Term lists) {
  std::vector<Term> all;
  for (Term l : ListElements(lists)) {
    std::vector<Term> e = ListElements(l);
    all.insert(all.end(), e.begin(), e.end());
  }
  return Term::List(all);
}

Term sort_keep_duplicates(Term list) {
  std::vector<Term> v = ListElements(list);
  SortKeepDuplicates(v);
  return Term::List(v);
}

// ---- Attribute lists ------------------------------------------------------------------------

Term new_attribute_list() { return Term::NewVar(); }

// Extends the list in place by binding its tail, so every holder of the same open list sees the
// new attribute.
void add_attribute(Term attrs, Term a) {
  Term tail = attrs.Deref();
  while (tail.IsList()) tail = tail.Tail().Deref();
  // The new cell ends in a fresh variable, which keeps the list open for the next addition. A
  // closed list has no variable to bind and is left as it is.
  if (tail.IsVar()) Unify(tail, Term::Cons(a, Term::NewVar()));
}

bool lookup_attribute(Term attrs, Term pattern) { return member(pattern, attrs); }

void require_attribute(Term attrs, Term pattern, bool report) {
  // The lookup comes first in the condition because it also binds the pattern; that must happen
  // even when report is false.
  if (lookup_attribute(attrs, pattern) || !report) return;
  WriteLine({Term::Atom("Internal error: missing attribute: "), pattern});
}

// The elements are rebuilt as new cells in front of the same tail variable. An attribute added
// later through either list therefore appears in both.
Term remove_attribute(Term attrs, Term pattern) {
  Term tail;
  std::vector<Term> elems = ListElements(attrs, &tail);
  for (std::size_t i = 0; i < elems.size(); ++i) {
    if (Unify(pattern, elems[i])) {
      elems.erase(elems.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return Term::List(elems, tail);
}

Term matching_attributes(Term attrs, Term pattern) {
  std::vector<Term> found;
  for (Term e : ListElements(attrs)) {
    // Tests without binding, so each element meets the original pattern. With p(X) and
    // [p(1),q,p(2)] both p terms are found; binding X to 1 would lose the second.
    if (Unifiable(pattern, e)) found.push_back(e);
  }
  return Term::List(found);
}

// ---- Texts ----------------------------------------------------------------------------------

std::string TextOf(Term t) {
  t = t.Deref();
  // Atoms and strings give their bare text without quotes, so the kind cannot be recovered from
  // the result: the atom '12' and the integer 12 have the same text.
  switch (t.kind()) {
    case Kind::kAtom:
    case Kind::kString: return std::string(t.Text());
    case Kind::kInt: return std::to_string(t.AsInt());
    case Kind::kFloat: return FormatFloat(t.AsFloat());
    default: return WritePlain(t);
  }
}

namespace {
bool AllDigits(std::string_view s) {
  // An empty run is no number; this is what keeps "-", "1." and ".5" atoms in NameTerm.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

// Only a leading minus is accepted as a sign, so "+5" stays an atom. Leading zeros are lost when a
// text becomes a number: "007" gives 7.
Term NameTerm(std::string_view text) {
  std::string_view body = text;
  bool negative = !body.empty() && body[0] == '-';
  if (negative) body.remove_prefix(1);
  if (AllDigits(body)) {
    long long v = 0;
    bool fits = true;
    for (char c : body) {
      v = v * 10 + (c - '0');
      // Stops while v is still small, so a digit string of any length cannot overflow it. The
      // limit is 2147483648, one above the largest integer, because that magnitude is valid with a
      // minus sign.
      if (v > 2147483648LL) {
        fits = false;
        break;
      }
    }
    if (negative) v = -v;
    // The sign decides the border case: "-2147483648" becomes an integer, while "2147483648" fails
    // this test and stays an atom.
    if (fits && v <= 2147483647LL) return Term::Int(static_cast<std::int32_t>(v));
    return Term::Atom(text);
  }
  // digits "." digits, then maybe e, a sign and digits
  std::size_t dot = body.find('.');
  // For "1.5e-3" the part after the dot is "5e-3", which splits into fraction "5" and exponent
  // "-3"; its sign is then dropped for the digit check. A dot is required, so "1e5" stays an atom.
  if (dot != std::string_view::npos && AllDigits(body.substr(0, dot))) {
    std::string_view frac = body.substr(dot + 1);
    std::size_t e = frac.find_first_of("eE");
    std::string_view exp = e == std::string_view::npos ? std::string_view() : frac.substr(e + 1);
    if (e != std::string_view::npos) frac = frac.substr(0, e);
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
    // An "e" must be followed by digits, so "1.5e" remains an atom.
    if (AllDigits(frac) && (e == std::string_view::npos || AllDigits(exp))) {
      // Converts the full text, with the signs that were stripped for checking. The copy provides
      // the terminating zero that strtod needs.
      return Term::Float(std::strtod(std::string(text).c_str(), nullptr));
    }
  }
  return Term::Atom(text);
}

// The result is an atom even when it spells a number: joining 1 and 2 gives the atom '12', not the
// integer.
Term concat(Term a, Term b) { return Term::Atom(TextOf(a) + TextOf(b)); }

namespace {
std::string JoinedTexts(Term list) {
  std::string s;
  for (Term r = list.Deref(); r.IsList(); r = r.Tail().Deref()) s += TextOf(r.Head());
  return s;
}
}  // namespace

Term concat_text(Term list) { return Term::Atom(JoinedTexts(list)); }

std::optional<Term> substring(Term t, std::int32_t start, std::int32_t len) {
  std::string s = TextOf(t);
  // The sum is formed in 64 bits, so two large values cannot wrap around and pass the check. A
  // start equal to the length is accepted with len 0 and gives the empty atom.
  if (start < 0 || len < 0 ||
      static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(len) > s.size())
    return std::nullopt;
  return Term::Atom(
      std::string_view(s).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(len)));
}

std::string UpperText(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

Term upper_name(Term n) {
  n = n.Deref();
  if (n.IsString()) return Term::String(UpperText(n.Text()));
  if (n.IsNumber()) return n;
  // An atom goes through NameTerm again, so one that spells a number comes back as that number:
  // '12' gives the integer 12.
  return NameTerm(UpperText(TextOf(n)));
}

// Compares texts, not kinds: an atom, a string and a number with the same text are equal, and case
// is ignored for a-z only.
bool names_equal(Term a, Term b) { return UpperText(TextOf(a)) == UpperText(TextOf(b)); }

bool names_list_equal(Term l1, Term l2) {
  // Identical lists are equal even when open. Past this point both must be closed, of the same
  // length, and match in order.
  if (Identical(l1, l2)) return true;
  Term t1, t2;
  std::vector<Term> a = ListElements(l1, &t1), b = ListElements(l2, &t2);
  if (a.size() != b.size() || !t1.IsNil() || !t2.IsNil()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!names_equal(a[i], b[i])) return false;
  }
  return true;
}

// From " a b , c" the field is "a b" and the rest " c". A leading comma gives an empty field and
// true, so an omitted argument differs from the end of the list. When the result is false, field
// and rest are untouched.
bool NextField(std::string_view text, std::string& field, std::string& rest) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  std::size_t comma = text.find(',');
  std::string_view f = text.substr(0, comma);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  // Both are made before either is stored: text may be a view of field or of rest.
  std::string new_field(f);
  std::string new_rest =
      comma == std::string_view::npos ? std::string() : std::string(text.substr(comma + 1));
  field = std::move(new_field);
  rest = std::move(new_rest);
  return true;
}

bool next_field(Term text, Term& field, Term& rest) {
  std::string f, r;
  if (!NextField(TextOf(text), f, r)) return false;
  field = NameTerm(f);
  // The rest stays an atom even if it spells a number, so its text reaches the next call exactly
  // as written.
  rest = Term::Atom(r);
  return true;
}

std::string ReplaceExtension(std::string_view name, std::string_view ext) {
  std::size_t dot = name.find_last_of('.');
  std::size_t slash = name.find_last_of('/');
  // A dot in a directory name does not count: "a.b/c" with ".o" gives "a.b/c.o". Only the last dot
  // of the file name does, so "x.tar.gz" gives "x.tar.o". Nothing inserts a dot, so ext must bring
  // its own.
  bool has_ext = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  std::string out(has_ext ? name.substr(0, dot) : name);
  out.append(ext);
  return out;
}

std::string DefaultExtension(std::string_view name, std::string_view ext) {
  if (!name.empty() && name[0] == '@') return std::string(name);
  return ReplaceExtension(name, ext);
}

Term default_extension(Term name, Term ext) {
  return Term::Atom(DefaultExtension(TextOf(name), TextOf(ext)));
}
Term replace_extension(Term name, Term ext) {
  return Term::Atom(ReplaceExtension(TextOf(name), TextOf(ext)));
}

// The two parts joined always give path again: "a/b.c" splits into "a/" and "b.c". The path must
// not be a view of dir, which is overwritten before file is cut out.
void SplitPath(std::string_view path, std::string& dir, std::string& file) {
  std::size_t slash = path.find_last_of('/');
  std::size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
  dir.assign(path.substr(0, cut));
  file.assign(path.substr(cut));
}

void split_path(Term path, Term& dir, Term& file) {
  std::string d, f;
  SplitPath(TextOf(path), d, f);
  dir = Term::Atom(d);
  file = Term::Atom(f);
}

Term empty_text() { return Term::String(""); }
Term atom_text(Term a) { return Term::String(TextOf(a)); }
Term concat_string(Term a, Term b) { return Term::String(TextOf(a) + TextOf(b)); }
Term concat_list_string(Term list) { return Term::String(JoinedTexts(list)); }

// ---- Streams --------------------------------------------------------------------------------

namespace {

// A stream is a buffer in memory; the host is involved only when a file is opened for reading or
// closed after writing.
struct StreamState {
  bool open = false;
  bool reading = false;
  WriteMode mode = WriteMode::kReplace;
  std::string path;
  std::string data;  // the whole file when reading; what is written so far when writing
  std::size_t pos = 0;
};

// The table is allocated once and never destroyed, so it stays usable while other static objects
// are torn down. Holding the states by pointer keeps a reference from Get valid when the table
// grows.
std::vector<std::unique_ptr<StreamState>>& StreamTable() {
  static auto* t = new std::vector<std::unique_ptr<StreamState>>();
  return *t;
}

// Maps handle s to slot s - 2, since 0 and 1 are the standard outputs. FileError does not return,
// so the reference is only formed for an open slot.
StreamState& Get(Stream s) {
  auto& table = StreamTable();
  std::size_t i = static_cast<std::size_t>(s) - 2;
  if (s < 2 || i >= table.size() || !table[i] || !table[i]->open)
    FileError(IoError::kInvalidHandle);
  return *table[i];
}

Stream NewStream(std::unique_ptr<StreamState> st) {
  auto& table = StreamTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Slots of closed streams are used again, so a handle kept after close_file may later name a
    // different file.
    if (!table[i] || !table[i]->open) {
      table[i] = std::move(st);
      return static_cast<Stream>(i + 2);
    }
  }
  table.push_back(std::move(st));
  // After the push the new index is size - 1, and adding 2 gives size + 1: the first file gets
  // handle 2.
  return static_cast<Stream>(table.size() + 1);
}

// Nothing is asked of the host here, so a bad path or a clash with an existing file shows up only
// at close_file. For append, data holds just the new text.
Stream OpenForWriting(const std::string& name, WriteMode mode) {
  auto st = std::make_unique<StreamState>();
  st->open = true;
  st->mode = mode;
  st->path = name;
  return NewStream(std::move(st));
}

}  // namespace

Stream OpenFile(const std::string& name, OpenMode mode) {
  if (mode != OpenMode::kRead)
    return OpenForWriting(name,
                          mode == OpenMode::kWrite ? WriteMode::kReplace : WriteMode::kAppend);
  auto st = std::make_unique<StreamState>();
  // The whole file is loaded at once, so later changes on disk are not seen through this stream. A
  // failed read ends here, before a handle is taken.
  IoError e = CurrentHost().ReadFile(name, st->data);
  if (e != IoError::kNone) FileError(e);
  st->open = true;
  st->reading = true;
  st->path = name;
  return NewStream(std::move(st));
}

Stream create_file(Term name) { return OpenFile(TextOf(name), OpenMode::kWrite); }

std::optional<Stream> open_file(Term name, Term mode) {
  std::string m = TextOf(mode);
  if (m == "read") return OpenFile(TextOf(name), OpenMode::kRead);
  if (m == "write") return OpenFile(TextOf(name), OpenMode::kWrite);
  if (m == "append") return OpenFile(TextOf(name), OpenMode::kAppend);
  return std::nullopt;
}

Stream CreateExclusive(const std::string& name) {
  return OpenForWriting(name, WriteMode::kExclusive);
}

void DropFileStreams() { StreamTable().clear(); }

void close_file(Stream s) {
  StreamState& st = Get(s);
  // Marked closed before the write, so the handle is already invalid and its slot free if the
  // write fails.
  st.open = false;
  if (!st.reading) {
    IoError e = CurrentHost().WriteFile(st.path, st.data, st.mode);
    st.data.clear();
    if (e != IoError::kNone) FileError(e);
  }
  st.data.clear();
  // The closed state stays in the table until its slot is reused, so the memory of a large file is
  // given back now.
  st.data.shrink_to_fit();
}

void WriteText(Stream s, std::string_view text) {
  if (s == kStandardOutput) return CurrentHost().Out(text);
  if (s == kErrorOutput) return CurrentHost().Err(text);
  StreamState& st = Get(s);
  if (st.reading) FileError(IoError::kAccessDenied);
  st.data.append(text);
}

// A new writer for each call means variable numbering restarts with every term, unlike a line from
// WriteItems.
void WriteTerm(Stream s, Term t, bool quoted) { WriteText(s, TermWriter(quoted).ToString(t)); }

void NewLine(Stream s) { WriteText(s, kLineEnd); }

std::optional<char> ReadChar(Stream s) {
  StreamState& st = Get(s);
  // A stream opened for writing looks like one at its end here and in ReadLine, whereas ReadTerm
  // treats it as a file error.
  if (!st.reading || st.pos >= st.data.size()) return std::nullopt;
  return st.data[st.pos++];
}

void Seek(Stream s, std::uint64_t offset) {
  StreamState& st = Get(s);
  // An offset beyond the data is cut to its length, so the next read reports the end.
  st.pos = static_cast<std::size_t>(std::min<std::uint64_t>(offset, st.data.size()));
}

std::optional<std::string> ReadLine(Stream s) {
  StreamState& st = Get(s);
  if (!st.reading || st.pos >= st.data.size()) return std::nullopt;
  std::size_t nl = st.data.find('\n', st.pos);
  std::size_t end = nl == std::string::npos ? st.data.size() : nl;
  std::string line = st.data.substr(st.pos, end - st.pos);
  // Only one CR is removed, the one directly before the line feed or the end. For "a\r\nb" the
  // calls give "a", then "b" although no line end follows it, then nullopt.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  st.pos = nl == std::string::npos ? st.data.size() : nl + 1;
  return line;
}

std::optional<Term> read_line_atom(Stream s) {
  auto line = ReadLine(s);
  if (!line) return std::nullopt;
  return Term::Atom(*line);
}

Term ReadTerm(Stream s) {
  StreamState& st = Get(s);
  if (!st.reading) FileError(IoError::kAccessDenied);
  // The reader sees only the unread part, so its offset counts from pos and is added to it
  // afterwards. This lets ReadTerm, ReadChar and ReadLine be mixed on one stream.
  TermReader r(std::string_view(st.data).substr(st.pos));
  Term t = r.Next();
  st.pos += r.offset();
  return t;
}

// ---- Files ----------------------------------------------------------------------------------

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point for the last "*".
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes behind it. For
      // "abcbd" and "a*bd" the first b fits but c is not d; the star then grows to "bc" and the
      // final "bd" matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FilesMatching(const std::string& dir, const std::string& pattern) {
  std::string d, pat;
  SplitPath(dir + pattern, d, pat);
  std::vector<std::string> names, out;
  Host& host = CurrentHost();
  if (!host.ListDirectory(d, names)) return out;
  // Regular files only: a FIFO or a device would hold up the reading of its contents.
  FileInfo info;
  for (auto& n : names)
    if (MatchesPattern(n, pat) && host.Stat(d + n, info) && info.is_regular) out.push_back(n);
  return out;
}

std::vector<std::string> files_matching(Term dir, Term pattern) {
  return FilesMatching(TextOf(dir), TextOf(pattern));
}

bool FileExists(const std::string& name) {
  std::string d, f;
  SplitPath(name, d, f);
  // A pattern counts only regular files, through FilesMatching. A plain name is accepted for
  // whatever Stat finds, directories included.
  if (f.find_first_of("*?") != std::string::npos) return !FilesMatching(d, f).empty();
  FileInfo info;
  return CurrentHost().Stat(name, info);
}

bool file_exists(Term name) { return FileExists(TextOf(name)); }

Term current_directory() { return Term::Atom(CurrentHost().CurrentDirectory()); }

std::optional<FileInfo> FileStatus(const std::string& name) {
  FileInfo info;
  if (!CurrentHost().Stat(name, info)) return std::nullopt;
  return info;
}

std::string SearchFile(const std::string& name, std::string& content) {
  Host& host = CurrentHost();
  IoError first = host.ReadFile(name, content);
  if (first == IoError::kNone) return name;
  // Only a missing file starts the search; another error, such as denied access, is reported at
  // once. If the search finds nothing, the error of the name as given is the one reported.
  bool missing = first == IoError::kFileNotFound || first == IoError::kPathNotFound;
  if (missing && name.find('/') == std::string::npos) {
    for (const std::string& dir : platform::SettingsDirectories(host)) {
      std::string candidate = platform::JoinPath(dir, name);
      if (host.ReadFile(candidate, content) == IoError::kNone) return candidate;
    }
  }
  FileError(first);
}

void ConsultText(FactStore& store, std::string_view text) {
  TermReader r(text);
  for (;;) {
    Term t = r.Next();
    // A clause that is itself the atom end_of_file also stops the loading, and whatever follows it
    // is not added.
    if (t.IsAtom(atoms::kEndOfFile)) return;
    store.AddBackFresh(t);
  }
}

void consult_file(FactStore& store, Term name) {
  std::string content;
  SearchFile(TextOf(name), content);
  ConsultText(store, content);
}

Term command_tail() { return Term::Atom(CommandTail()); }

void halt_with(std::int32_t status) { Halt(status); }

namespace {
bool g_trace = false;

void WriteItems(const std::vector<Term>& items) {
  // One writer for all the items gives a variable the same number throughout the line, and the
  // finished line goes out in a single call.
  TermWriter w(false);
  std::string line;
  for (Term t : items) w.Write(t, line);
  line.append(kLineEnd);
  CurrentHost().Out(line);
}
}  // namespace

void write_list(Term list) { WriteItems(ListElements(list)); }
void WriteLine(std::initializer_list<Term> items) { WriteItems(std::vector<Term>(items)); }
void WriteLine(std::string_view text) {
  std::string line(text);
  line.append(kLineEnd);
  CurrentHost().Out(line);
}

void SetTraceMode(bool on) { g_trace = on; }
bool TraceMode() { return g_trace; }

void dbg_print(Term list) {
  if (g_trace) write_list(list);
}

void copy_text_region(Term region, Stream out) {
  Term r = region.Deref();
  Term file = r.Arg(1), off = r.Arg(2), len = r.Arg(3);
  if (r.Arity() != 3 || !file.IsAtom() || !off.IsInt() || !len.IsInt() || off.AsInt() < 0 ||
      len.AsInt() < 0) {
    WriteLine({Term::Atom("Invalid text region: "), region});
    return;
  }
  std::string text;
  IoError e =
      CurrentHost().ReadRange(std::string(file.Text()), static_cast<std::uint64_t>(off.AsInt()),
                              static_cast<std::uint64_t>(len.AsInt()), text);
  // Checked before the output is touched, so a failed read leaves nothing in out.
  if (e != IoError::kNone) FileError(e);
  WriteText(out, text);
}

void remove_all(FactStore& store, Term pattern) { store.RemoveAll(pattern); }

// ---- Numbers --------------------------------------------------------------------------------

Term abs_value(Term x) {
  x = x.Deref();
  // The lowest integer has no positive counterpart in 32 bits, so it takes the float path and
  // gives 2147483648.0.
  if (x.IsInt() && x.AsInt() != INT32_MIN) return Term::Int(std::abs(x.AsInt()));
  return Term::Float(std::fabs(x.AsFloat()));
}

Term square_root(Term x) { return Term::Float(std::sqrt(x.AsFloat())); }

std::int32_t third_rounded(Term x) {
  // The cast drops the fraction, so adding 0.5 rounds: 4 gives 1.83 and so 1, while 5 gives 2.17
  // and so 2. The sign is dropped first, so -5 also gives 2.
  return static_cast<std::int32_t>(std::fabs(x.AsFloat()) / 3 + 0.5);
}

}  // namespace ul
