// The parse-file writer: the output layer of the parse file, keyed-tree clauses, terms, the
// pending continuation clauses of cut lists, key numbers and progress lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parser/term.h"

namespace td {

// Once per run: key counter 0, nothing pending, no file open.
void InitWriter();
// The module name written for the module-name term and in every key.
void SetModuleName(std::string_view name);

// Creates the parse file under path, or under its first numbered variant that is free when the
// name is taken (path is changed to the name created). Never replaces an existing file.
void OutInit(std::string& path);
// Raw text into the parse file.
void Out(std::string_view text);
// A text; when quoted, between single quotes with single quotes and back-quotes doubled.
void OutAtomFar(std::string_view text, bool quoted);
void OutAtomNear(std::string_view text, bool quoted);
// Writes the buffered text to the file.
void OutFlush();
// Flushes and closes the parse file; a file that cannot be written whole is fatal.
void OutClose();
// Abnormal end: closes and deletes the parse file being written, if any.
void OutAbort();

// Writes one keyed-tree clause of the term and returns a ref of its key for the parent. While
// the writer thread runs, the clause is handed to it and the ref holds the clause's place.
Term PutClause(Term t);
// Increments and returns the key counter.
std::int32_t NextKeyNumber();
// The progress line of a clause.
void ShowProgress(Term t);

// Writes the clauses of the open parse file on a thread of their own, beside the parser, until
// OutClose or OutAbort; without a thread to be had the parser writes them.
void StartClauseWriter();
// Waits until the writer thread has written every clause put so far; a failure of the writer
// ends the run here, as it would have ended had the parser written the clauses itself.
void SettleClauseWriter();

}  // namespace td
