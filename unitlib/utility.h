// The list, attribute-list, text, file and number routines that the compiled-rule programs share.
// Routines that can fail return bool (false: nothing bound) or std::optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unitlib/fact_store.h"
#include "unitlib/host.h"
#include "unitlib/term.h"

namespace ul {

// ---- Lists ---------------------------------------------------------------------------------
// A followed by B (A a proper list).
Term append(Term a, Term b);
// Every split of c into (A, B) with A followed by B equal to c, shortest A first.
std::vector<std::pair<Term, Term>> append_splits(Term c);
// Retry over the elements of a list that unify with x, in list order. Each Next() undoes the
// bindings since the previous solution; the last solution's bindings stay.
class Member {
 public:
  Member(Term x, Term list) : x_(x), rest_(list) {}
  bool Next();

 private:
  Term x_;
  Term rest_;
  bool marked_ = false;
  Choice choice_;
};
// The first element of list that unifies with x (x stays bound to it).
bool member(Term x, Term list);
Term reversed(Term list);  // the list in reverse order
// list without the elements that unify with x; the first removed element binds x's unbound
// parts, later elements are compared with x as bound.
Term delete_all(Term list, Term x);
// list without every element that unifies with a later element (each keeps its last occurrence).
Term dedupe_keep_last(Term list);
// The first n elements (all when fewer) and the rest.
void split_at(Term list, std::int32_t n, Term& first, Term& rest);
Term concat_lists(Term lists);
Term sort_keep_duplicates(Term list);

// ---- Attribute lists (open lists) ----------------------------------------------------------
Term new_attribute_list();
// Binds the open tail to [a | NewTail].
void add_attribute(Term attrs, Term a);
// The first element in front of the open tail that unifies with pattern (pattern bound).
bool lookup_attribute(Term attrs, Term pattern);
// When the attribute is missing: the line "Internal error: missing attribute: " and the
// pattern (plain) is written when report is true (a program passes its trace mode, or true);
// it succeeds all the same.
void require_attribute(Term attrs, Term pattern, bool report);
// attrs without its first element that unifies with pattern (pattern bound to it); the result
// shares the open tail. With no match, a copy of the elements in front of the same tail.
Term remove_attribute(Term attrs, Term pattern);
// The closed list of every element in front of the open tail that unifies with pattern, each
// unchanged; pattern is not bound.
Term matching_attributes(Term attrs, Term pattern);

// ---- Texts ---------------------------------------------------------------------------------
// The text of an atom, string or number (numbers in the writer's form). Other terms: plain form.
std::string TextOf(Term t);
// The atom of a text, or the number when the text spells one (name conversion).
Term NameTerm(std::string_view text);
Term concat(Term a, Term b);  // atom
Term concat_text(Term list);  // atom
// Len characters from Start (0 = first); nullopt when the range leaves the text.
std::optional<Term> substring(Term t, std::int32_t start, std::int32_t len);
// a-z raised to A-Z, every other character unchanged (a string stays a string).
Term upper_name(Term n);
std::string UpperText(std::string_view text);
bool names_equal(Term a, Term b);
bool names_list_equal(Term l1, Term l2);
// The next field of a comma argument list: leading blanks dropped, up to the first comma,
// trailing blanks dropped; the rest after the comma keeps its own blanks. False when text holds
// nothing but blanks. NextField gives the field as it is written ("007" stays "007", as a file
// name must); next_field gives it as a term, a field that spells a number being that number.
bool NextField(std::string_view text, std::string& field, std::string& rest);
bool next_field(Term text, Term& field, Term& rest);
// Result is Name with its extension (after the last "." behind the last "/") replaced by Ext;
// a name that begins with "@" stays as it is.
Term default_extension(Term name, Term ext);
Term replace_extension(Term name, Term ext);  // the same, also for names that begin with "@"
std::string DefaultExtension(std::string_view name, std::string_view ext);
std::string ReplaceExtension(std::string_view name, std::string_view ext);
// Dir is path up to and including its last "/" ("" when none), File the rest.
void split_path(Term path, Term& dir, Term& file);
void SplitPath(std::string_view path, std::string& dir, std::string& file);
Term empty_text();  // the empty string
Term atom_text(Term a);  // the string of a's text
Term concat_string(Term a, Term b);  // as concat, a string
Term concat_list_string(Term list);  // as concat_text, a string

// ---- Files and program ---------------------------------------------------------------------
// Streams are small handles. 0 is the standard output, 1 the error output.
using Stream = int;
inline constexpr Stream kStandardOutput = 0;
inline constexpr Stream kErrorOutput = 1;
enum class OpenMode { kRead, kWrite, kAppend };

// Creates (or replaces) a file for writing; nothing reaches the disk before close_file, which
// writes it under a temporary name and renames it over the old file. A failure is a file error
// (status 3). Files left open when the program ends are not written.
Stream create_file(Term name);
// Mode read, write or append; any other mode atom fails (nullopt). A failure is a file error.
std::optional<Stream> open_file(Term name, Term mode);
Stream OpenFile(const std::string& name, OpenMode mode);
// Creates a file that must not exist yet (O_EXCL) when it is closed; a clash is a file error.
Stream CreateExclusive(const std::string& name);
void close_file(Stream s);
// Forgets every file stream, open or closed, writing nothing: a program that ended early leaves
// no stream (and no text read) behind for a later run in the same process.
void DropFileStreams();
// Writing to a stream (an invalid handle is the file error "ERR 1005 Invalid handle").
void WriteText(Stream s, std::string_view text);
void WriteTerm(Stream s, Term t, bool quoted);
void NewLine(Stream s);  // CR LF
// Reading: the next character (nullopt at the end), moving to a byte offset.
std::optional<char> ReadChar(Stream s);
void Seek(Stream s, std::uint64_t offset);
// Reading: the next line without its line end (CR LF or LF); nullopt at the end of the file.
std::optional<std::string> ReadLine(Stream s);
std::optional<Term> read_line_atom(Stream s);
// The next clause of a stream opened for reading, or end_of_file.
Term ReadTerm(Stream s);

// Whether an entry matches name (a name or a pattern with "*" and "?" in its last part).
bool file_exists(Term name);
bool FileExists(const std::string& name);
// Names (without directory) of the entries of dir that match pattern, in byte order.
std::vector<std::string> files_matching(Term dir, Term pattern);
std::vector<std::string> FilesMatching(const std::string& dir, const std::string& pattern);
// Whether a file name matches a pattern of "*" (any run) and "?" (one character).
bool MatchesPattern(std::string_view name, std::string_view pattern);
Term current_directory();
// Size, time and mode of a file or directory; nullopt when there is none.
std::optional<FileInfo> FileStatus(const std::string& name);
// Opens a file for reading: as given; when missing and the name has no directory part, in the
// program's own directory, then in each directory of PATH. A file found nowhere is the file
// error. Gives the path that was opened.
std::string SearchFile(const std::string& name, std::string& content);
// Reads every clause of a file (found by SearchFile) and adds each at the back of the store.
void consult_file(FactStore& store, Term name);
void ConsultText(FactStore& store, std::string_view text);
Term command_tail();
[[noreturn]] void halt_with(std::int32_t status);
// The elements written one after another with the plain writer, then CR LF, on the standard
// output (one variable numbering for the line).
void write_list(Term list);
void WriteLine(std::initializer_list<Term> items);
void WriteLine(std::string_view text);
// Trace mode: dbg_print writes only while it is on.
void SetTraceMode(bool on);
bool TraceMode();
void dbg_print(Term list);
// Region is (file name, offset, length): copies those bytes of the file to out. A bad region
// writes an error line and succeeds.
void copy_text_region(Term region, Stream out);
void remove_all(FactStore& store, Term pattern);

// ---- Numbers -------------------------------------------------------------------------------
Term abs_value(Term x);
Term square_root(Term x);  // a float
// |x| / 3 + 0.5, truncated: the third rounded halves up.
std::int32_t third_rounded(Term x);

}  // namespace ul
