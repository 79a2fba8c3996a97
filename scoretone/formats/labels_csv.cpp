#include "formats/labels_csv.h"

#include <charconv>
#include <map>

namespace scoretone {

namespace {

// The shortest text that reads back to `value`, without the locale.
template <class Number>
void append_number(std::string& row, Number value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    row.append(text, written.ptr);
}

constexpr const char* labels_header =
    "index,line,note,height,midi,frequency_hz,start_sample,end_sample,start_seconds,end_seconds";

}  // namespace

std::string labels_of(const std::vector<NoteSpan>& spans) {
    std::string file = labels_header;
    file += '\n';
    file.reserve(file.size() + 80 * spans.size());
    // Each note starts where the one before ends, and a score has few distinct pitches:
    // the shortest forms, the costly part of a row, are made once each.
    std::string end_seconds = "0";
    std::map<float, std::string> frequencies;
    for (const NoteSpan& span : spans) {
        append_number(file, span.index);
        file += ',';
        if (span.line > 0) {
            append_number(file, span.line);
        }
        file += ',';
        file += span.name;
        file += ',';
        append_number(file, span.height);
        file += ',';
        append_number(file, span.midi);
        file += ',';
        std::string& frequency = frequencies[span.frequency_hz];
        if (frequency.empty()) {
            append_number(frequency, span.frequency_hz);
        }
        file += frequency;
        file += ',';
        append_number(file, span.start_sample);
        file += ',';
        append_number(file, span.end_sample);
        file += ',';
        file += end_seconds;  // the note before's end
        file += ',';
        end_seconds.clear();
        append_number(end_seconds, span.end_seconds);
        file += end_seconds;
        file += '\n';
    }
    return file;
}

}  // namespace scoretone
