// Helpers of the grammar's tests: temporary directories, runs of the real td_syntax program,
// and the clauses of the parse files it writes.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace td::grammar_test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/td_grammar_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) != nullptr) path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a command in the directory, with standard output and error captured.
inline RunResult RunIn(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& args) {
    std::string cmd = "cd " + ShellQuote(dir) + " && " + ShellQuote(program);
    for (const std::string& a : args) cmd += " " + ShellQuote(a);
    std::string out = dir + "/.stdout", err = dir + "/.stderr";
    cmd += " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

inline std::string TdSyntax() { return std::string(TANDOL_BIN_DIR) + "/td_syntax"; }

inline RunResult RunTdSyntax(const std::string& dir, const std::vector<std::string>& args) {
    return RunIn(dir, TdSyntax(), args);
}

// The clauses of a parse file after its header, each with its line breaks removed.
inline std::vector<std::string> Clauses(const std::string& par) {
    std::vector<std::string> clauses;
    std::size_t start = par.find("\r\n\r\n");
    while (start != std::string::npos) {
        start += 4;
        std::size_t end = par.find("\r\n\r\n", start);
        std::string clause = par.substr(start, end == std::string::npos ? std::string::npos
                                                                        : end - start);
        std::string joined;
        for (std::size_t i = 0; i < clause.size(); ++i) {
            if (clause.compare(i, 2, "\r\n") == 0) {
                ++i;
                continue;
            }
            joined += clause[i];
        }
        clauses.push_back(joined);
        start = end;
    }
    return clauses;
}

// The Ada files of a corpus folder, in name order.
inline std::vector<std::string> AdaFiles(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (ext == ".ada" || ext == ".ads" || ext == ".adb") files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string CorpusDir(const std::string& kind) {
    return std::string(TANDOL_TEST_DIR) + "/testdata/corpus/" + kind;
}

// The text with every LF line end turned into CR LF (CR LF ends stay as they are).
inline std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The text with every CR LF line end turned into LF.
inline std::string WithLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace td::grammar_test
