// Fuzzes parse_music_file: the input bytes become a score file. A normal return gives
// three lists of equal length with every value in range. An error is a std::runtime_error
// with a one-line message about a line or the file, and leaves in the lists exactly the
// notes that reading the lines before the failing one gives.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/staffreader.h>

#include "score_reading.h"

namespace {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

struct Lists {
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;

    bool operator==(const Lists& other) const {
        return notes == other.notes && heights == other.heights && durations == other.durations;
    }
};

// What one call gives: the lists, and the message when it threw.
struct Outcome {
    Lists lists;
    bool failed = false;
    std::string message;
};

// A file of this process's own in the temporary directory, removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const char* role) {
        const char* const dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/staffreader-fuzz-" +
                std::to_string(getpid()) + "-" + role + ".txt";
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& write(const std::string& bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        check(out.good(), "the score file could be written");
        return path_;
    }

private:
    std::string path_;
};

// Reads `bytes` as a score into lists that already hold entries of unequal length, so
// that every way out must have emptied them.
Outcome parse(const ScratchFile& file, const std::string& bytes) {
    Outcome outcome;
    outcome.lists = {{Note::B, Note::B, Note::C}, {-1}, {0, 0}};
    const std::string& path = file.write(bytes);
    try {
        parse_music_file(path, outcome.lists.notes, outcome.lists.heights, outcome.lists.durations);
    } catch (const std::exception& error) {
        check(typeid(error) == typeid(std::runtime_error), "every error is a std::runtime_error");
        outcome.failed = true;
        outcome.message = error.what();
    }
    return outcome;
}

// The lines of a score: cut at each LF, the bytes after the last LF forming a final line.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t lf; (lf = bytes.find('\n', begin)) != std::string::npos; begin = lf + 1) {
        lines.push_back(bytes.substr(begin, lf - begin));
    }
    if (begin < bytes.size()) {
        lines.push_back(bytes.substr(begin));
    }
    return lines;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The decimal integer that makes up the whole of `text`, if it is one.
bool whole_int(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 11) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && std::to_string(value) == text;
}

// Checks the part of a line error after "Line N: " against the failing line itself.
void check_line_error(const std::string& detail, const std::string& line) {
    const std::string format = "expected \"<note> <height> <duration>\", got: \"";
    const std::string height = "height ";
    const std::string range = " out of range [0, 8]";
    const std::string duration = "duration must be positive, got ";
    const std::string unknown = "unknown note \"";
    // what() is a C string: a message that quotes a NUL byte ends right before it.
    const std::string up_to_nul = line.substr(0, line.find('\0'));
    long long value = 0;
    if (starts_with(detail, format)) {
        const std::string quoted = detail.substr(format.size());
        const bool whole = !quoted.empty() && quoted.back() == '"' &&
                           starts_with(line, quoted.substr(0, quoted.size() - 1));
        check(whole || quoted == up_to_nul, "the format error quotes the line without its comment");
    } else if (starts_with(detail, height) && detail.size() > height.size() + range.size() &&
               detail.compare(detail.size() - range.size(), range.size(), range) == 0) {
        const std::string number =
            detail.substr(height.size(), detail.size() - height.size() - range.size());
        check(whole_int(number, value) && (value < 0 || value > 8),
              "the height error gives a height outside 0 to 8");
    } else if (starts_with(detail, duration)) {
        check(whole_int(detail.substr(duration.size()), value) && value <= 0,
              "the duration error gives a duration of 0 or less");
    } else if (starts_with(detail, unknown)) {
        std::string name = detail.substr(unknown.size());
        const bool whole = name.size() >= 2 && name.back() == '"';
        check(whole || up_to_nul.size() < line.size(), "the unknown-note error ends in a quote");
        if (whole) {
            name.pop_back();
        }
        check(line.find(name) != std::string::npos, "the unknown note stands on the line");
    } else {
        check(false, "a line error is one of the four");
    }
}

// The first `count` lines of `bytes`, each with its LF.
std::string first_lines(const std::string& bytes, long long count) {
    std::size_t end = 0;
    for (long long i = 0; i < count; ++i) {
        end = bytes.find('\n', end) + 1;
    }
    return bytes.substr(0, end);
}

void check_lists(const Lists& lists) {
    check(lists.notes.size() == lists.heights.size() &&
              lists.notes.size() == lists.durations.size(),
          "the three lists have equal length");
    for (std::size_t i = 0; i < lists.notes.size(); ++i) {
        const auto note = static_cast<std::int32_t>(lists.notes[i]);
        check(note >= 0 && note <= 11, "notes lie in 0 to 11");
        check(lists.heights[i] >= 0 && lists.heights[i] <= 8, "heights lie in 0 to 8");
        check(lists.durations[i] >= 1, "durations are at least 1");
    }
}

// The line number of a line error, and what follows "Line N: ".
bool split_line_error(const std::string& message, long long& number, std::string& detail) {
    const std::size_t colon = message.find(": ");
    if (!starts_with(message, "Line ") || colon == std::string::npos ||
        !whole_int(message.substr(5, colon - 5), number)) {
        return false;
    }
    detail = message.substr(colon + 2);
    return true;
}

// The reading core on the fuzzer's own buffer, which ends where the score does, so that a
// read past its end is caught: the lists and the message of parse_music_file, and a line
// for every note, in increasing order.
void check_core_agrees(const std::uint8_t* data, std::size_t size, const Outcome& outcome) {
    Lists lists;
    std::vector<std::int32_t> lines;
    const score_reading::ReadError error =
        score_reading::read_text(std::string_view(reinterpret_cast<const char*>(data), size),
                                 {lists.notes, lists.heights, lists.durations, &lines});
    check(lists == outcome.lists, "the core reads the text as parse_music_file reads the file");
    check(static_cast<bool>(error) == outcome.failed &&
              std::string(error.message.c_str()) == outcome.message,
          "the core's message is parse_music_file's");
    check(lines.size() == lists.notes.size(), "every note has its line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        check(lines[i] > (i == 0 ? 0 : lines[i - 1]), "the lines of the notes increase");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile score("score");
    static const ScratchFile before("lines-before");
    static const ScratchFile padded("padded");

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = lines_of(bytes);
    const Outcome outcome = parse(score, bytes);
    check_lists(outcome.lists);
    check_core_agrees(data, size, outcome);
    if (!outcome.failed) {
        check(outcome.lists.notes.size() <= lines.size(), "at most one note per line");
    } else {
        const std::string& message = outcome.message;
        check(message.find('\n') == std::string::npos, "the message is one line");
        long long number = 0;
        std::string detail;
        if (split_line_error(message, number, detail)) {
            check(number >= 1 && number <= static_cast<long long>(lines.size()),
                  "the error names a line of the file");
            check_line_error(detail, lines[static_cast<std::size_t>(number - 1)]);
            const Outcome prefix = parse(before, first_lines(bytes, number - 1));
            check(!prefix.failed, "the lines before the failing one read without error");
            check(outcome.lists == prefix.lists,
                  "after an error the lists hold the notes of the lines before it");
        } else {
            check(starts_with(message, "parse_music_file: "),
                  "the message begins \"Line N: \" or \"parse_music_file: \"");
        }
    }

    // The reader takes its file in pieces of 64 KiB. A comment line in front that puts the
    // end of the first piece somewhere inside the input must change nothing but the line
    // numbers.
    unsigned sum = 0;
    for (const char c : bytes) {
        sum += static_cast<unsigned char>(c);
    }
    const std::size_t piece = std::size_t{1} << 16;
    const std::size_t boundary = sum % (std::min(size, piece - 2) + 1);
    const Outcome shifted =
        parse(padded, "#" + std::string(piece - 2 - boundary, '-') + "\n" + bytes);
    check(shifted.failed == outcome.failed && shifted.lists == outcome.lists,
          "a line across a piece boundary reads like any other");
    long long number = 0;
    std::string detail;
    if (outcome.failed && split_line_error(outcome.message, number, detail)) {
        check(shifted.message == "Line " + std::to_string(number + 1) + ": " + detail,
              "a line across a piece boundary fails like any other");
    }
    return 0;
}
