#include <road/parallel_render.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>

#include <scoretone/tonewright.h>

#include <huge_pages.h>
#include <road/score_length.h>

namespace road {

namespace {

// Distinct notes per thread in one window: enough to even out notes of unequal length,
// few enough to keep the window's renderings small.
constexpr std::size_t notes_per_job = 16;

// The distinct notes of a score, numbered in order of first appearance.
struct DistinctNotes {
    std::vector<NoteRequest> requests;
    std::vector<std::size_t> first_use;  // score index of each one's first appearance
    std::vector<std::size_t> last_use;   // and of its last
    std::vector<std::size_t> uses;       // how many notes of the score it stands for
    std::vector<std::size_t> of_note;    // for every note of the score, its distinct number
};

// Notes are the same when the score gives them the same name, height and duration.
DistinctNotes find_distinct_notes(const Score& score, const RenderSettings& settings) {
    DistinctNotes distinct;
    std::map<std::tuple<Note, int, int>, std::size_t> number_of;
    distinct.of_note.reserve(score.notes.size());
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const auto key = std::make_tuple(score.notes[i], score.heights[i], score.durations[i]);
        const auto [entry, is_new] = number_of.try_emplace(key, distinct.requests.size());
        if (is_new) {
            distinct.requests.push_back(note_request(score, i, settings));
            distinct.first_use.push_back(i);
            distinct.last_use.push_back(i);
            distinct.uses.push_back(0);
        }
        distinct.last_use[entry->second] = i;
        ++distinct.uses[entry->second];
        distinct.of_note.push_back(entry->second);
    }
    return distinct;
}

// Room for the whole sound at once spares the copies and the fresh pages of growing it note
// by note, and a large room is on huge pages. Without that much memory now, the sound grows
// as the notes come, and what fails then fails in file order, as on the plain road. A note
// without a valid sample count adds nothing to `length`; its rendering fails in its turn.
void reserve_room(std::vector<float>& sound, std::uint64_t length) {
    try {
        sound = huge_pages::empty_with_room<float>(
            static_cast<std::size_t>(std::min<std::uint64_t>(length, sound.max_size())));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// A rendered note, or what its rendering threw.
struct Rendering {
    std::vector<float> sound;
    std::exception_ptr error;
};

// Renders distinct notes [first, last): jobs - 1 threads of its own start at once, and the
// calling thread joins in when it calls finish(); each takes the next note from a shared
// counter. Should a thread fail to start, the others render its share. Leaving the scope
// early, by an exception, stops the threads after the note at hand.
class WindowRender {
public:
    WindowRender(const DistinctNotes& distinct, std::size_t first, std::size_t last,
                 unsigned jobs, std::vector<Rendering>& renderings,
                 const NotesRendered& notes_rendered)
        : distinct_(distinct),
          renderings_(renderings),
          notes_rendered_(notes_rendered),
          next_(first),
          last_(last) {
        const std::size_t helper_count = std::min<std::size_t>(jobs, last - first) - 1;
        helpers_.reserve(helper_count);
        try {
            while (helpers_.size() < helper_count) {
                helpers_.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
            // The threads already started and the caller's render the same notes.
        }
    }

    WindowRender(const WindowRender&) = delete;
    WindowRender& operator=(const WindowRender&) = delete;

    ~WindowRender() {
        next_ = last_;
        wait();
    }

    void finish() {
        work();
        wait();
    }

private:
    void work() {
        for (std::size_t number = next_++; number < last_; number = next_++) {
            const NoteRequest& note = distinct_.requests[number];
            try {
                renderings_[number].sound =
                    create_note(note.note, note.height, note.seconds, note.harmonics);
            } catch (...) {
                renderings_[number].error = std::current_exception();
            }
            if (notes_rendered_) {
                notes_rendered_(distinct_.uses[number]);
            }
        }
    }

    void wait() {
        for (std::thread& helper : helpers_) {
            if (helper.joinable()) {
                helper.join();
            }
        }
    }

    const DistinctNotes& distinct_;
    std::vector<Rendering>& renderings_;
    const NotesRendered& notes_rendered_;
    std::atomic<std::size_t> next_;
    const std::size_t last_;
    std::vector<std::thread> helpers_;
};

// Joins score notes [note, end), all rendered, onto `sound` and releases each rendering
// after its last use. The first failed rendering met in file order throws its error.
void join_notes(const DistinctNotes& distinct, std::size_t note, std::size_t end,
                std::vector<Rendering>& renderings, std::vector<float>& sound) {
    for (; note < end; ++note) {
        const std::size_t number = distinct.of_note[note];
        Rendering& rendering = renderings[number];
        if (rendering.error) {
            std::rethrow_exception(rendering.error);
        }
        concatenate_sounds(sound, rendering.sound);
        if (distinct.last_use[number] == note) {
            rendering = Rendering{};
        }
    }
}

}  // namespace

std::vector<float> render_score_in_parallel(const Score& score, const RenderSettings& settings,
                                            unsigned jobs, const NotesRendered& notes_rendered) {
    const DistinctNotes distinct = find_distinct_notes(score, settings);
    const std::size_t count = distinct.requests.size();
    const std::size_t window = std::size_t{jobs} * notes_per_job;
    std::vector<Rendering> renderings(count);
    std::vector<float> sound;
    reserve_room(sound, score_length(score, settings));
    // While a window renders, the caller joins the notes that the windows before it hold:
    // those up to the first appearance of the window's first note.
    std::size_t joined = 0;
    for (std::size_t first = 0; first < count; first += window) {
        WindowRender render(distinct, first, std::min(first + window, count), jobs, renderings,
                            notes_rendered);
        join_notes(distinct, joined, distinct.first_use[first], renderings, sound);
        joined = distinct.first_use[first];
        render.finish();
    }
    join_notes(distinct, joined, score.notes.size(), renderings, sound);
    return sound;
}

}  // namespace road
