#include "formats/file_names.h"

namespace scoretone {

namespace {

// The file's own name, after its last "/".
std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of `name` begins, its dot; npos for none (a leading dot is none).
std::size_t extension_start(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == 0 ? std::string::npos : dot;
}

bool is_midi_extension(const std::string& extension) {
    return extension == ".mid" || extension == ".midi";
}

}  // namespace

std::string stem_of(const std::string& path) {
    const std::string name = base_of(path);
    return name.substr(0, extension_start(name));
}

std::string extension_of(const std::string& path) {
    const std::string name = base_of(path);
    const std::size_t dot = extension_start(name);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (char& c : extension) {
        // ASCII only, whatever the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

Format score_format_of(const std::string& path) {
    return is_midi_extension(extension_of(path)) ? Format::midi : Format::text;
}

Format output_format_of(const std::string& path) {
    const std::string extension = extension_of(path);
    if (is_midi_extension(extension)) {
        return Format::midi;
    }
    return extension == ".txt" ? Format::text : Format::wav;
}

}  // namespace scoretone
