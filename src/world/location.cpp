// Location files: the tokenizer, the picture prefetch, the three-state parser
// with one keyword table per object type, frame workers, lookup and clearing.
#include "world/location.h"

#include "core/random.h"
#include "media/media.h"
#include "render/animation.h"
#include "render/particle_system.h"
#include "render/quad.h"
#include "render/scene.h"
#include "render/textures.h"
#include "world/data_report.h"
#include "world/script.h"
#include "world/script_api.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {
constexpr size_t MAX_TOKEN = 255;         // longest token and longest built path
constexpr float OVERLAY_SHIFT_X = 212.0f; // the close-up window's offset on the screen
constexpr float OVERLAY_SHIFT_Y = 159.0f;
const std::string DATA_FOLDER = "share/frostwick/";

struct LocationModule {
    std::atomic<Location*> main{nullptr};    // the gameplay's main location; set by the gameplay
    std::atomic<Location*> overlay{nullptr}; // its close-up location; set by the gameplay
    std::atomic<int> decode_workers{-1};     // prefetch workers; -1 = one per core
    struct {
        std::atomic<void (*)(const std::string&)> go_to{nullptr}; // a portal's location change
        std::atomic<void (*)()> before_load{nullptr};             // ends a hint flight
    } hooks;                                                      // set by the game layer
} g;

thread_local LocationLoadTimes t_times; // the last load on this thread

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool same_word(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// ---------------------------------------------------------------------------
// Tokens: whitespace-separated words read from the whole file in memory, with
// the end-of-file flag set by the read that reaches the end (as a stream's is).

enum class Read { OK, NONE, TOO_LONG };

class Tokens {
public:
    explicit Tokens(std::string text) : text_(std::move(text)) {}

    bool at_end() const { return eof_; }
    // The line, from 1, of the last word or number read (messages point there).
    int line() const { return token_line_; }

    Read word(std::string& out) {
        if (!skip_space()) return Read::NONE;
        size_t start = pos_;
        token_line_ = line_;
        while (pos_ < text_.size() && !is_space(text_[pos_]))
            ++pos_;
        if (pos_ == text_.size()) eof_ = true;
        if (pos_ - start > MAX_TOKEN) return Read::TOO_LONG;
        out.assign(text_, start, pos_ - start);
        return Read::OK;
    }

    // A number at the start of the next word; the rest of the word stays for
    // the next read, as a C stream's number conversion leaves it.
    template <typename T> bool number(T& out) {
        if (!skip_space()) return false;
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + text_.size();
        if (*first == '+') ++first;
        std::from_chars_result result{};
        if constexpr (std::is_floating_point_v<T>)
            result = std::from_chars(first, last, out, std::chars_format::general);
        else
            result = std::from_chars(first, last, out);
        if (result.ec != std::errc()) return false;
        pos_ = static_cast<size_t>(result.ptr - text_.data());
        token_line_ = line_;
        if (pos_ == text_.size()) eof_ = true;
        return true;
    }

private:
    static bool is_space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    bool skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
        if (pos_ == text_.size()) {
            eof_ = true;
            return false;
        }
        return true;
    }

    std::string text_;
    size_t pos_ = 0;
    bool eof_ = false;
    int line_ = 1;       // the line of pos_
    int token_line_ = 1; // the line of the last word or number read
};

bool read_file(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

// ---------------------------------------------------------------------------
// Keywords by object type: what a block may hold, for the outline and for the
// nearest keyword a checker suggests. The parser below has its own branches.

struct TypeKeywords {
    const char* type;
    int kind;
    std::vector<const char*> keywords;   // every property keyword of the type
    std::vector<const char*> references; // those whose word names a picture, object, function or location
};

const std::vector<TypeKeywords>& type_keywords() {
    static const std::vector<TypeKeywords> types = {
        {"STATIC",
         OBJECT_STATIC,
         {"Z", "ALPHA", "POSITION", "SIZE", "TEXTURE", "MEDIATEXTURE", "BLENDING", "CURSOR", "ANIMATION",
          "ON_CLICK", "IGNORE_ALPHA", "SCROLLED_SCREEN", "INSPECT", "FRAMESEQ"},
         {"TEXTURE", "INSPECT", "ON_CLICK", "FRAMESEQ"}},
        {"PORTAL",
         OBJECT_PORTAL,
         {"Z", "POSITION", "SIZE", "TEXTURE", "DESTINATION", "DIRECTION"},
         {"TEXTURE", "DESTINATION"}},
        {"ITEM",
         OBJECT_ITEM,
         {"Z", "POSITION", "SIZE", "TEXTURE", "DESCRIPTION"},
         {"TEXTURE", "DESCRIPTION"}},
        {"PARTICLES",
         OBJECT_PARTICLES,
         {"Z", "POSITION", "SIZE", "TEXTURE", "EMISSION_ANGLE", "EMISSION_SPREAD", "EMISSION_SPEED",
          "EMISSION_INTERVAL", "BLENDING", "PARTICLES_ALPHA", "PARTICLES_COLOR", "PARTICLES_SIZE", "SHAPE",
          "PARTICLES_ROTATION_SPEED", "PARTICLES_LIFETIME"},
         {"TEXTURE"}},
        {"PRELOAD", OBJECT_PRELOAD, {"TEXTURE"}, {"TEXTURE"}},
        {"FRAMESEQ",
         OBJECT_FRAMESEQ,
         {"Z", "POSITION", "SIZE", "TEXTURE", "CYCLES", "INTERVAL", "SHOW_OWNER"},
         {"TEXTURE"}},
    };
    return types;
}

const TypeKeywords* keywords_of_type(const std::string& type) {
    for (const TypeKeywords& t : type_keywords())
        if (same_word(type, t.type)) return &t;
    return nullptr;
}

const TypeKeywords* keywords_of_kind(int kind) {
    for (const TypeKeywords& t : type_keywords())
        if (t.kind == kind) return &t;
    return nullptr;
}

// Edits (insertions, deletions, substitutions) between two words, without regard to case.
size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::toupper(static_cast<unsigned char>(a[i - 1])) ==
                              std::toupper(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "did you mean X?" with the candidate nearest the word, when it is near
// enough to be what was meant; else the list of candidates.
std::string suggestion(const std::string& word, const std::vector<const char*>& candidates,
                       const char* what) {
    const char* best = nullptr;
    size_t best_distance = 0;
    for (const char* candidate : candidates) {
        const size_t distance = edit_distance(word, candidate);
        if (!best || distance < best_distance) best = candidate, best_distance = distance;
    }
    if (best && best_distance <= std::max<size_t>(2, word.size() / 2))
        return std::string("did you mean ") + best + "?";
    std::string list = std::string(what) + " are ";
    for (size_t i = 0; i < candidates.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ") + candidates[i];
    return list + ".";
}

// A token that begins like a number or a colour is some keyword's argument, not a keyword.
bool looks_like_argument(const std::string& token) {
    const char c = token.empty() ? '0' : token[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == '#';
}

// Walks a location file's text the way the parser does (a header, BEGIN,
// properties up to END) without loading anything: the objects declared and
// the words after the keywords of each type that name something.
void walk_outline(const std::string& text, LocationOutline& outline) {
    Tokens tokens(text);
    for (;;) {
        std::string type, name, word;
        if (tokens.word(type) != Read::OK) return;
        const int line = tokens.line();
        if (tokens.word(name) != Read::OK) return;
        outline.objects.push_back({type, name, line});
        if (tokens.word(word) != Read::OK || !same_word(word, "BEGIN")) return; // the parser stops too
        const TypeKeywords* keywords = keywords_of_type(type);
        for (;;) {
            if (tokens.word(word) != Read::OK) return;
            if (same_word(word, "END")) break;
            if (!keywords) continue; // an unknown type's block is skipped
            for (const char* keyword : keywords->references) {
                if (!same_word(word, keyword)) continue;
                std::string argument;
                if (tokens.word(argument) != Read::OK) return;
                outline.references.push_back({keyword, argument, tokens.line()});
                break;
            }
        }
    }
}

// Calls visit with the path of every picture a location file's text names
// (after TEXTURE, INSPECT and DESCRIPTION), in order, repeats included.
void for_each_picture(const std::string& text, const std::function<void(const std::string&)>& visit) {
    LocationOutline outline;
    walk_outline(text, outline);
    for (const LocationOutline::Reference& r : outline.references) {
        if (r.keyword != "TEXTURE" && r.keyword != "INSPECT" && r.keyword != "DESCRIPTION") continue;
        std::string path = DATA_FOLDER + r.word;
        if (path.size() <= MAX_TOKEN) visit(path);
    }
}

// ---------------------------------------------------------------------------
// Prefetch: the pictures a file names are decoded on worker threads while the
// parser runs; the parser still takes each picture into the cache at the
// moment a serial load would, so objects, messages and the exit on a missing
// picture stay exactly those of a serial load.

struct DecodeJob {
    std::string path;
    bool done = false;         // guarded by Prefetch::lock
    bool ok = false;           // decoded; guarded by Prefetch::lock
    std::vector<uint8_t> rgba; // the picture; handed to the cache by the parser
    int width = 0, height = 0;
};

class Prefetch {
public:
    Prefetch(TextureCache* cache, const std::string& text, int workers) {
        collect(cache, text);
        if (workers < 0) workers = std::max(1u, std::thread::hardware_concurrency());
        workers = std::min<int>(workers, static_cast<int>(jobs_.size()));
        for (int i = 0; i < workers; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~Prefetch() {
        cancelled_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

    // The decoded picture for the path, waiting for its worker; none when the
    // path was not prefetched or could not be decoded.
    DecodeJob* take(const std::string& path) {
        if (threads_.empty()) return nullptr;
        auto it = index_.find(path);
        if (it == index_.end()) return nullptr;
        DecodeJob& job = jobs_[it->second];
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [&] { return job.done; });
        return job.ok ? &job : nullptr;
    }

private:
    void collect(TextureCache* cache, const std::string& text) {
        for_each_picture(text, [&](const std::string& path) {
            if (index_.count(path) || textures_find(cache, path)) return;
            index_.emplace(path, jobs_.size());
            jobs_.emplace_back().path = path;
        });
    }

    void work() {
        for (size_t i = next_++; i < jobs_.size() && !cancelled_; i = next_++) {
            DecodeJob& job = jobs_[i];
            std::vector<uint8_t> rgba;
            int width = 0, height = 0;
            bool ok = textures_decode(job.path, rgba, width, height);
            {
                std::lock_guard<std::mutex> hold(lock_);
                job.rgba = std::move(rgba);
                job.width = width;
                job.height = height;
                job.ok = ok;
                job.done = true;
            }
            done_.notify_all();
        }
        // Jobs nobody will decode any more must not keep the parser waiting.
        std::lock_guard<std::mutex> hold(lock_);
        for (size_t i = std::min(next_.load(), jobs_.size()); i < jobs_.size(); ++i)
            jobs_[i].done = true;
        done_.notify_all();
    }

    std::vector<DecodeJob> jobs_;                   // in order of first mention; fixed before workers start
    std::unordered_map<std::string, size_t> index_; // path → job
    std::atomic<size_t> next_{0};                   // next job to take
    std::atomic<bool> cancelled_{false};            // the load ended: skip what is left
    std::mutex lock_;                               // guards the jobs' results
    std::condition_variable done_;                  // a job finished
    std::vector<std::thread> threads_;
};

// ---------------------------------------------------------------------------
// Frame workers

void frame_worker(LocationObject* sequence) {
    size_t frame = 0; // the frame cursor
    std::unique_lock<std::mutex> hold(sequence->frames_lock);
    while (!sequence->stopping) {
        if (sequence->cycles_left == 0) {
            quad_hide(sequence->quad);
            LocationObject* owner = sequence->owner;
            if (owner && owner->quad && sequence->show_owner) quad_show(owner->quad);
            frame = 0;
        } else if (!sequence->frames.empty()) {
            if (frame < sequence->frames.size()) {
                quad_set_texture(sequence->quad, sequence->frames[frame++]);
            } else {
                sequence->cycles_left.add(-1);
                frame = 0;
            }
        }
        // NOTE: an interval of 0 (not read yet, or never given) still sleeps a
        // millisecond, so an idle worker never spins a core.
        const float interval = sequence->interval;
        const long micros = std::max(1000L, static_cast<long>(interval * 1000000.0f));
        sequence->wake.wait_for(hold, std::chrono::microseconds(micros), [&] { return sequence->stopping; });
    }
}

void stop_frame_worker(LocationObject& object) {
    if (!object.worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(object.frames_lock);
        object.stopping = true;
    }
    object.wake.notify_all();
    object.worker.join();
}

// ---------------------------------------------------------------------------
// The loader

enum class ParserState { EXPECT_HEADER, EXPECT_BEGIN, IN_BLOCK };
enum class Step { GO_ON, STOP };

class Loader {
public:
    Loader(Location* location, const std::string& name, bool threaded, bool overlay, std::string text)
        : loc_(location), name_(name), threaded_(threaded), overlay_(overlay), tokens_(text),
          prefetch_(location->textures, text, g.decode_workers) {}

    // Parses the whole file; false when the load stopped.
    bool parse() {
        ParserState state = ParserState::EXPECT_HEADER;
        while (!tokens_.at_end()) {
            if (state == ParserState::EXPECT_HEADER) {
                std::string type, object_name;
                Read r1 = tokens_.word(type);
                Read r2 = r1 == Read::OK ? tokens_.word(object_name) : Read::NONE;
                if (r1 == Read::TOO_LONG || r2 == Read::TOO_LONG) return token_too_long();
                if (r2 != Read::OK) break;
                declare(type, object_name);
                state = ParserState::EXPECT_BEGIN;
            } else if (state == ParserState::EXPECT_BEGIN) {
                std::string word;
                Read r = tokens_.word(word);
                if (r == Read::TOO_LONG) return token_too_long();
                if (r == Read::NONE) {
                    // NOTE: the game stops here without a line; only a checker says why.
                    note("ERROR: %s: the file ends after the object %s: BEGIN expected.\n",
                         object_->name.c_str());
                    return false;
                }
                if (!same_word(word, "BEGIN")) {
                    report("ERROR: %s: unexpected token %s. BEGIN expected.\n", word.c_str());
                    return false;
                }
                state = ParserState::IN_BLOCK;
            } else {
                std::string keyword;
                Read r = tokens_.word(keyword);
                if (r == Read::TOO_LONG) return token_too_long();
                if (r == Read::NONE) {
                    report("ERROR: %s: identifier expected.\n");
                    return false;
                }
                if (same_word(keyword, "END")) {
                    if (object_->kind == OBJECT_PARTICLES) particle_system_prefill(object_->system);
                    state = ParserState::EXPECT_HEADER;
                    unknown_run_ = false;
                } else if (property(keyword) == Step::STOP) {
                    return false;
                }
            }
        }
        if (state != ParserState::EXPECT_HEADER) {
            report("WARNING: %s: unexpected end of file.\n");
            return false;
        }
        return true;
    }

private:
    // Reports one message at the line of the last token read: its first "%s"
    // is the location name, the rest take the arguments.
    void report(const char* format, ...) {
        va_list args;
        va_start(args, format);
        report_at(false, format, args);
        va_end(args);
    }
    // The same for a line only a checker prints (the game goes on silently there).
    void note(const char* format, ...) {
        va_list args;
        va_start(args, format);
        report_at(true, format, args);
        va_end(args);
    }
    void report_at(bool quiet, const char* format, va_list args) {
        const char* rest = std::strstr(format, "%s");
        if (!rest) return;
        char tail[1024];
        std::vsnprintf(tail, sizeof tail, rest + 2, args);
        std::string text(format, static_cast<size_t>(rest - format));
        text += name_;
        text += tail;
        data_report_text(DATA_FOLDER + name_, tokens_.line(), text, quiet);
    }

    // A keyword the object's type does not know: the game warns and reads the
    // tokens after it as keywords in turn. A checker is also told, once for the
    // first word of such a run that is no number, which keyword lies nearest.
    void unknown_keyword(const std::string& keyword, const char* format) {
        report(format, keyword.c_str());
        unknown_run_ = true;
        const TypeKeywords* type = keywords_of_kind(object_->kind);
        if (after_unknown_ || !type || looks_like_argument(keyword)) return;
        const std::string known = std::string("the keywords of ") + type->type;
        note("ERROR: %s: unknown keyword '%s' in %s %s; %s\n", keyword.c_str(), type->type,
             object_->name.c_str(), suggestion(keyword, type->keywords, known.c_str()).c_str());
    }

    bool token_too_long() {
        report("ERROR: %s: token longer than 255 characters.\n");
        return false;
    }

    // ---- header ---------------------------------------------------------
    // Adds a quad of the location to the Scene. A close-up's objects are held
    // back from drawing until the gameplay reveals the whole close-up, so no
    // frame shows it half built and no lock is held while it loads.
    Quad* add_quad(std::unique_ptr<Quad> quad) {
        quad->held = overlay_ ? 1 : 0;
        return scene_add_quad(loc_->scene, std::move(quad));
    }

    void declare(const std::string& type, const std::string& object_name) {
        auto object = std::make_unique<LocationObject>();
        object->name = object_name;
        object->enabled = 1;
        object->interactive = 0;
        LocationObject* o = object.get();
        Scene* scene = loc_->scene;
        if (same_word(type, "STATIC")) {
            o->kind = OBJECT_STATIC;
            auto quad = quad_new();
            if (overlay_) quad_hide(quad.get()); // shown together when the load ends
            o->quad = add_quad(std::move(quad));
        } else if (same_word(type, "PORTAL")) {
            o->kind = OBJECT_PORTAL;
            o->interactive = 1;
            o->quad = add_quad(quad_new());
        } else if (same_word(type, "ITEM")) {
            o->kind = OBJECT_ITEM;
            o->interactive = 1;
            o->quad = add_quad(quad_new());
            o->description = add_quad(quad_new());
        } else if (same_word(type, "PARTICLES")) {
            o->kind = OBJECT_PARTICLES;
            o->interactive = 1;
            auto system = particle_system_new();
            system->held = overlay_ ? 1 : 0;
            o->system = scene_add_particle_system(scene, std::move(system));
        } else if (same_word(type, "PRELOAD")) {
            o->kind = OBJECT_PRELOAD;
        } else if (same_word(type, "FRAMESEQ")) {
            o->kind = OBJECT_FRAMESEQ;
            o->interactive = 1;
            auto quad = quad_new();
            quad_hide(quad.get());
            o->quad = add_quad(std::move(quad));
        } else {
            report("WARNING: %s: unknown object type %s.\n", type.c_str());
            std::vector<const char*> types;
            for (const TypeKeywords& t : type_keywords())
                types.push_back(t.type);
            note("ERROR: %s: unknown object type %s, so %s is skipped; %s\n", type.c_str(),
                 object_name.c_str(), suggestion(type, types, "the types").c_str());
        }
        {
            std::lock_guard<std::mutex> hold(loc_->lock);
            loc_->first_by_name.emplace(o->name, o); // an earlier object of the name stays first
            loc_->objects.push_back(std::move(object));
        }
        // The worker starts with the header: until the block is read it only hides the quad.
        if (o->kind == OBJECT_FRAMESEQ) o->worker = std::thread(frame_worker, o);
        object_ = o;
    }

    // ---- argument readers: each prints its message and returns false ------
    bool read_float(float& v, const char* message) {
        if (tokens_.number(v)) return true;
        report(message);
        return false;
    }
    bool read_floats(float* v, int n, const char* message) {
        for (int i = 0; i < n; ++i)
            if (!tokens_.number(v[i])) {
                report(message);
                return false;
            }
        return true;
    }
    bool read_int(int& v, const char* message) {
        if (tokens_.number(v)) return true;
        report(message);
        return false;
    }
    // A word argument; a word over 255 characters is refused with its own message.
    bool read_word(std::string& word, const char* message) {
        Read r = tokens_.word(word);
        if (r == Read::OK) return true;
        if (r == Read::TOO_LONG)
            token_too_long();
        else
            report(message);
        return false;
    }
    // A file argument: the picture, decoded by the prefetch when it could.
    bool read_picture(Texture*& picture, PictureUse use = PICTURE_DRAWN) {
        std::string file;
        if (!read_word(file, "ERROR: %s: file name expected.\n")) return false;
        std::string path = DATA_FOLDER + file;
        if (path.size() > MAX_TOKEN) {
            report("ERROR: %s: path longer than 255 characters: %s.\n", path.c_str());
            return false;
        }
        picture = load_picture(path, use);
        return true;
    }

    // An object's picture is hit-tested by alpha: it keeps an alpha mask.
    Texture* load_picture(const std::string& path, PictureUse use = PICTURE_DRAWN) {
        if (Texture* cached = textures_find(loc_->textures, path)) {
            if (use == PICTURE_HIT_TESTED) textures_keep_alpha(cached);
            return cached;
        }
        Clock::time_point start = Clock::now();
        DecodeJob* job = prefetch_.take(path);
        if (job) {
            t_times.decode_wait_ms += ms_since(start);
            start = Clock::now();
            Texture* texture = textures_insert_decoded(loc_->textures, path, std::move(job->rgba), job->width,
                                                       job->height, threaded_, use);
            t_times.upload_ms += ms_since(start);
            return texture;
        }
        // Not prefetched, or undecodable: the cache loads it or reports it missing.
        Texture* texture = textures_get_ex(loc_->textures, path, threaded_, use);
        t_times.decode_ms += ms_since(start);
        return texture;
    }

    void shift(float& x, float& y) const {
        if (!overlay_) return;
        x += OVERLAY_SHIFT_X;
        y += OVERLAY_SHIFT_Y;
    }

    // ---- properties by kind ---------------------------------------------
    Step property(const std::string& keyword) {
        after_unknown_ = unknown_run_;
        unknown_run_ = false; // a known keyword ends a run of unknown ones; an unknown one goes on with it
        switch (object_->kind) {
        case OBJECT_STATIC: return static_property(keyword);
        case OBJECT_PORTAL: return portal_property(keyword);
        case OBJECT_ITEM: return item_property(keyword);
        case OBJECT_PARTICLES: return particles_property(keyword);
        case OBJECT_PRELOAD: return preload_property(keyword);
        case OBJECT_FRAMESEQ: return frameseq_property(keyword);
        default: return Step::GO_ON; // unknown types: skipped up to END
        }
    }

    // Z, POSITION, SIZE and TEXTURE, shared by the quad kinds; false when not one of them.
    bool quad_property(const std::string& keyword, Step& step, bool shifted, const char* position_message) {
        LocationObject& o = *object_;
        step = Step::GO_ON;
        if (same_word(keyword, "Z")) {
            float d = 0;
            if (!read_float(d, "ERROR: %s: float value expected.\n"))
                step = Step::STOP;
            else {
                quad_set_depth(o.quad, d);
                o.depth = d;
            }
        } else if (same_word(keyword, "POSITION")) {
            float v[2] = {0, 0};
            if (!read_floats(v, 2, position_message))
                step = Step::STOP;
            else {
                if (shifted) shift(v[0], v[1]);
                quad_set_position(o.quad, v[0], v[1]);
                o.x = v[0];
                o.y = v[1];
            }
        } else if (same_word(keyword, "SIZE")) {
            float v[2] = {0, 0};
            if (!read_floats(v, 2, "ERROR: %s: 2D vector expected.\n"))
                step = Step::STOP;
            else {
                quad_set_size(o.quad, v[0], v[1]);
                o.width = v[0];
                o.height = v[1];
            }
        } else if (same_word(keyword, "TEXTURE")) {
            Texture* picture = nullptr;
            if (!read_picture(picture, PICTURE_HIT_TESTED))
                step = Step::STOP;
            else if (o.kind == OBJECT_FRAMESEQ) {
                o.frame_count.add(1);
                quad_set_texture(o.quad, picture);
                std::lock_guard<std::mutex> hold(o.frames_lock);
                o.frames.push_back(picture);
            } else {
                quad_set_texture(o.quad, picture);
            }
        } else {
            return false;
        }
        return true;
    }

    // BLENDING's word for a quad or a particle system; unknown words keep the mode.
    Step blending(Relaxed<int>& mode) {
        std::string word;
        if (!read_word(word, "ERROR: %s: ALPHA or ADDITIVE expected.\n")) return Step::STOP;
        if (same_word(word, "ALPHA"))
            mode = BLEND_MODE_ALPHA;
        else if (same_word(word, "ADDITIVE"))
            mode = BLEND_MODE_ADDITIVE;
        else
            report("ERROR: %s: ALPHA or ADDITIVE expected.\n");
        return Step::GO_ON;
    }
    static constexpr int BLEND_MODE_ALPHA = 0, BLEND_MODE_ADDITIVE = 1;

    Step static_property(const std::string& keyword) {
        LocationObject& o = *object_;
        Step step;
        if (quad_property(keyword, step, true, "ERROR: %s: 2d vector expected.\n")) return step;
        if (same_word(keyword, "ALPHA")) {
            float a = 0;
            if (!read_float(a, "ERROR: %s: float value expected.\n")) return Step::STOP;
            o.quad->alpha = a;
        } else if (same_word(keyword, "MEDIATEXTURE")) {
            quad_set_texture(o.quad, media_texture()); // the current video frame
        } else if (same_word(keyword, "BLENDING")) {
            return blending(o.quad->blend);
        } else if (same_word(keyword, "CURSOR")) {
            std::string word;
            if (!read_word(word, "ERROR: %s: HAND, MAGNIFIER, DIALOG or EYE expected.\n")) return Step::STOP;
            o.interactive = 1;
            if (same_word(word, "HAND"))
                o.cursor = CURSOR_HAND;
            else if (same_word(word, "MAGNIFIER"))
                o.cursor = CURSOR_MAGNIFIER;
            else if (same_word(word, "REGULAR"))
                o.cursor = CURSOR_REGULAR;
            else if (same_word(word, "DIALOG"))
                o.cursor = CURSOR_DIALOG;
            else if (same_word(word, "EYE"))
                o.cursor = CURSOR_EYE;
            else
                report("ERROR: %s: REGULAR, HAND, MAGNIFIER or EYE expected.\n");
        } else if (same_word(keyword, "ANIMATION")) {
            return animation();
        } else if (same_word(keyword, "ON_CLICK")) {
            std::string function;
            if (!read_word(function, "ERROR: %s: function name expected.\n")) return Step::STOP;
            std::lock_guard<std::mutex> hold(loc_->lock);
            if (!o.on_click.empty()) {
                report("ERROR: %s: only one ON_CLICK handler is allowed.\n");
            } else {
                o.on_click = function;
                o.interactive = 1;
            }
        } else if (same_word(keyword, "IGNORE_ALPHA")) {
            o.ignore_alpha = 1;
        } else if (same_word(keyword, "SCROLLED_SCREEN")) {
            int n = 0;
            if (!read_int(n, "ERROR: %s: integer expected.\n")) return Step::STOP;
            o.quad->scroll = 1;
            o.quad->scroll_width = static_cast<float>(n);
            o.quad->scroll_height = 768.0f;
            o.scrolled = 1;
            o.scroll_width = static_cast<float>(n);
            o.scroll_height = 768.0f;
            // The hit area follows the picture's unscrolled width; a width of 0 has none to follow.
            if (n != 0) o.x = o.x * (1024.0f / static_cast<float>(n));
        } else if (same_word(keyword, "INSPECT")) {
            return inspect();
        } else if (same_word(keyword, "FRAMESEQ")) {
            std::string sequence_name;
            if (!read_word(sequence_name, "ERROR: %s: object name expected.\n")) return Step::STOP;
            LocationObject* sequence = declared_object(sequence_name);
            if (!sequence) {
                report("ERROR: %s: object %s not found.\n", sequence_name.c_str());
            } else {
                o.frame_sequence = sequence;
                o.interactive = 1;
                sequence->owner = &o;
            }
        } else {
            unknown_keyword(keyword, "WARNING: %s: unknown variable '%s'.\n");
        }
        return Step::GO_ON;
    }

    // Objects declared so far, this one included, matched without regard to case.
    LocationObject* declared_object(const std::string& wanted) {
        std::lock_guard<std::mutex> hold(loc_->lock);
        for (auto& object : loc_->objects)
            if (strcasecmp(object->name.c_str(), wanted.c_str()) == 0) return object.get();
        return nullptr;
    }

    Step inspect() {
        LocationObject& o = *object_;
        std::string file;
        if (!read_word(file, "ERROR: %s: file name expected.\n")) return Step::STOP;
        if (o.close_up) {
            report("ERROR: %s: only one INSPECT entry allowed.\n");
            return Step::STOP;
        }
        std::string path = DATA_FOLDER + file;
        if (path.size() > MAX_TOKEN) {
            report("ERROR: %s: path longer than 255 characters: %s.\n", path.c_str());
            return Step::STOP;
        }
        Texture* picture = load_picture(path);
        auto quad = quad_new();
        quad_set_depth(quad.get(), 1.0f);
        quad_set_size(quad.get(), 800.0f, 600.0f);
        quad_set_position(quad.get(), 400.0f, 300.0f);
        quad_set_texture(quad.get(), picture);
        quad_hide(quad.get());
        Quad* close_up = add_quad(std::move(quad));
        // The object is already listed and hovering reads its close-up: set it under the lock.
        std::lock_guard<std::mutex> hold(loc_->lock);
        o.close_up = close_up;
        o.inspect = 1;
        o.interactive = 1;
        return Step::GO_ON;
    }

    Step animation() {
        LocationObject& o = *object_;
        Quad* quad = o.quad;
        std::string word;
        if (!read_word(word, "ERROR: %s: animation name expected.\n")) return Step::STOP;
        float v[4] = {0, 0, 0, 0};
        if (same_word(word, "LINEAR")) {
            if (!read_floats(v, 3, "ERROR: %s: angle, speed and animation time expected.\n"))
                return Step::STOP;
            quad_anim_move(quad, v[0], v[1], v[2]);
            quad->loop = 1;
        } else if (same_word(word, "BLINKING")) {
            quad_anim_blink_rare(quad);
        } else if (same_word(word, "SINEALPHA")) {
            if (!read_floats(v, 3, "ERROR: %s: min, max and period expected.\n")) return Step::STOP;
            quad_anim_pulse(quad, v[0], v[1], v[2]);
            quad->loop = 1;
        } else if (same_word(word, "SINESHAKE") || same_word(word, "SINESHAKED")) {
            if (!read_floats(v, 3, "ERROR: %s: X, Y and period expected.\n")) return Step::STOP;
            shift(v[0], v[1]);
            if (same_word(word, "SINESHAKE")) {
                quad_anim_sway(quad, v[0], v[1], v[2]);
            } else {
                quad_anim_sway(quad, v[0] + o.x, v[1] + o.y, v[2]);
                quad->progress = random_unit(); // a random phase, so such objects sway out of step
            }
            quad->loop = 1;
        } else if (same_word(word, "ROTATION")) {
            if (!read_float(v[0], "ERROR: %s: float value expected.\n")) return Step::STOP;
            quad->rotation = 0.0f;
            quad_anim_rotate(quad, 360.0f, v[0], 1);
        } else if (same_word(word, "FRAME")) {
            int fade = 0;
            const char* message = "ERROR: %s: shift, length, period and fade expected.\n";
            if (!read_floats(v, 3, message) || !read_int(fade, message)) return Step::STOP;
            quad_anim_flash(quad, v[0], v[1], v[2], static_cast<float>(fade));
        } else {
            report("ERROR: %s: unknown animation name: %s.\n", word.c_str());
        }
        return Step::GO_ON;
    }

    Step portal_property(const std::string& keyword) {
        LocationObject& o = *object_;
        Step step;
        if (quad_property(keyword, step, false, "ERROR: %s: 2D vector expected.\n")) return step;
        if (same_word(keyword, "DESTINATION")) {
            std::string destination;
            if (!read_word(destination, "ERROR: %s: file name expected.\n")) return Step::STOP;
            std::lock_guard<std::mutex> hold(loc_->lock);
            o.destination = destination;
            o.interactive = 1;
        } else if (same_word(keyword, "DIRECTION")) {
            std::string word;
            if (!read_word(word, "ERROR: %s: FORWARD, RIGHT, LEFT or BACKWARD expected.\n"))
                return Step::STOP;
            o.interactive = 1;
            if (same_word(word, "FORWARD"))
                o.direction = 0;
            else if (same_word(word, "BACKWARD"))
                o.direction = 3;
            else if (same_word(word, "RIGHT"))
                o.direction = 1;
            else if (same_word(word, "LEFT"))
                o.direction = 2;
            else
                report("ERROR: %s: FORWARD, RIGHT, LEFT or BACKWARD expected.\n");
        } else {
            // NOTE: this text is what tools and logs match; it stays as it is.
            unknown_keyword(keyword, "WARNING: %s: unknolocationwn variable '%s'.\n");
        }
        return Step::GO_ON;
    }

    Step item_property(const std::string& keyword) {
        LocationObject& o = *object_;
        Step step;
        if (quad_property(keyword, step, false, "ERROR: %s: 2D vector expected.\n")) return step;
        if (same_word(keyword, "DESCRIPTION")) {
            Texture* picture = nullptr;
            if (!read_picture(picture)) return Step::STOP;
            // Description pictures line up along the bottom edge, one per item.
            quad_set_depth(o.description, 1.0f);
            quad_set_size(o.description, 128.0f, 128.0f);
            quad_set_position(o.description, static_cast<float>((loc_->description_count + 1) * 128), 64.0f);
            quad_set_texture(o.description, picture);
            loc_->description_count += 1;
        } else {
            unknown_keyword(keyword, "WARNING: %s: unknown variable '%s'.\n");
        }
        return Step::GO_ON;
    }

    // A colour word: '#' and hexadecimal digits, RRGGBB.
    static bool colour(const std::string& word, float rgb[3]) {
        if (word.size() < 2 || word[0] != '#') return false;
        unsigned long v = 0;
        auto [end, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), v, 16);
        if (ec != std::errc() || end != word.data() + word.size()) return false;
        rgb[0] = static_cast<float>((v >> 16) & 255) / 255.0f;
        rgb[1] = static_cast<float>((v >> 8) & 255) / 255.0f;
        rgb[2] = static_cast<float>(v & 255) / 255.0f;
        return true;
    }

    Step particles_property(const std::string& keyword) {
        LocationObject& o = *object_;
        ParticleSystem* s = o.system;
        const char* range_message = "ERROR: %s: range expected.\n";
        float v[2] = {0, 0};
        if (same_word(keyword, "Z")) {
            if (!read_float(v[0], "ERROR: %s: float value expected.\n")) return Step::STOP;
            s->depth = v[0];
            o.depth = v[0];
        } else if (same_word(keyword, "POSITION")) {
            if (!read_floats(v, 2, "ERROR: %s: 2D vector expected.\n")) return Step::STOP;
            shift(v[0], v[1]);
            s->x = v[0];
            s->y = v[1];
            o.x = v[0];
            o.y = v[1];
        } else if (same_word(keyword, "SIZE")) {
            if (!read_floats(v, 2, "ERROR: %s: 2D vector expected.\n")) return Step::STOP;
            s->width = v[0];
            s->height = v[1];
            o.width = v[0];
            o.height = v[1];
        } else if (same_word(keyword, "TEXTURE")) {
            Texture* picture = nullptr;
            if (!read_picture(picture)) return Step::STOP;
            s->texture = picture;
        } else if (same_word(keyword, "EMISSION_ANGLE")) {
            if (!read_float(v[0], "ERROR: %s: float value expected.\n")) return Step::STOP;
            s->angle = v[0];
        } else if (same_word(keyword, "EMISSION_SPREAD")) {
            if (!read_float(v[0], "ERROR: %s: float value expected.\n")) return Step::STOP;
            s->spread = v[0];
        } else if (same_word(keyword, "EMISSION_SPEED")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            s->speed_min = v[0];
            s->speed_max = v[1];
        } else if (same_word(keyword, "EMISSION_INTERVAL")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            s->interval_min = v[0];
            s->interval_max = v[1];
        } else if (same_word(keyword, "BLENDING")) {
            return blending(s->blend);
        } else if (same_word(keyword, "PARTICLES_ALPHA")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            s->alpha_start = v[0];
            s->alpha_end = v[1];
        } else if (same_word(keyword, "PARTICLES_COLOR")) {
            return particle_colours(*s);
        } else if (same_word(keyword, "PARTICLES_SIZE")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            s->size_start = v[0];
            s->size_end = v[1];
        } else if (same_word(keyword, "SHAPE")) {
            std::string word;
            if (!read_word(word, "ERROR: %s: CIRCLE or ELLIPSE expected.\n")) return Step::STOP;
            if (same_word(word, "CIRCLE"))
                s->shape = SHAPE_RING;
            else if (same_word(word, "ELLIPSE"))
                s->shape = SHAPE_ELLIPSE;
            else
                report("ERROR: %s: CIRCLE or ELLIPSE expected.\n");
        } else if (same_word(keyword, "PARTICLES_ROTATION_SPEED")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            s->spin_min = v[0];
            s->spin_max = v[1];
        } else if (same_word(keyword, "PARTICLES_LIFETIME")) {
            if (!read_floats(v, 2, range_message)) return Step::STOP;
            if (!(v[0] > 0) || !(v[1] > 0) || v[1] < v[0]) report("ERROR: %s: incorrect lifetime value.\n");
            s->lifetime_min = v[0];
            s->lifetime_max = v[1];
        } else {
            unknown_keyword(keyword, "WARNING: %s: unknown variable '%s'.\n");
        }
        return Step::GO_ON;
    }

    // NOTE: a word that is not '#' and hexadecimal digits is no colour: it is
    // refused like a missing one, and the load stops.
    Step particle_colours(ParticleSystem& s) {
        std::string words[2];
        float start[3], end[3];
        for (std::string& word : words) {
            Read r = tokens_.word(word);
            if (r == Read::TOO_LONG) {
                token_too_long();
                return Step::STOP;
            }
            if (r != Read::OK) {
                report("ERROR: %s: two colors expected.\n");
                return Step::STOP;
            }
        }
        if (!colour(words[0], start) || !colour(words[1], end)) {
            report("ERROR: %s: two colors expected.\n");
            return Step::STOP;
        }
        s.start_r = start[0];
        s.start_g = start[1];
        s.start_b = start[2];
        s.end_r = end[0];
        s.end_g = end[1];
        s.end_b = end[2];
        return Step::GO_ON;
    }

    Step preload_property(const std::string& keyword) {
        if (!same_word(keyword, "TEXTURE")) return Step::GO_ON; // anything else is skipped silently
        Texture* picture = nullptr;
        return read_picture(picture) ? Step::GO_ON : Step::STOP;
    }

    Step frameseq_property(const std::string& keyword) {
        LocationObject& o = *object_;
        Step step;
        if (quad_property(keyword, step, true, "ERROR: %s: 2D vector expected.\n")) return step;
        if (same_word(keyword, "CYCLES")) {
            int n = 0;
            if (!read_int(n, "ERROR: %s: integer value expected.\n")) return Step::STOP;
            o.cycles = static_cast<int16_t>(n);
        } else if (same_word(keyword, "INTERVAL")) {
            float seconds = 0;
            if (!read_float(seconds, "ERROR: %s: float value expected.\n")) return Step::STOP;
            o.interval = seconds;
        } else if (same_word(keyword, "SHOW_OWNER")) {
            std::string word;
            if (!read_word(word, "ERROR: %s: TRUE or FALSE expected.\n")) return Step::STOP;
            if (same_word(word, "TRUE"))
                o.show_owner = 1;
            else if (same_word(word, "FALSE"))
                o.show_owner = 0;
            else
                report("ERROR: %s: TRUE or FALSE expected.\n");
        } else {
            unknown_keyword(keyword, "WARNING: %s: unknown variable '%s'.\n");
        }
        return Step::GO_ON;
    }

    Location* loc_;
    const std::string& name_;
    bool threaded_;
    bool overlay_;
    Tokens tokens_;
    Prefetch prefetch_;
    LocationObject* object_ = nullptr; // the object whose block is being read
    bool unknown_run_ = false;         // the last property read was an unknown keyword
    bool after_unknown_ = false;       // the one before the property being read was
};

// The end of a complete load: name, script, sort, overlay quads shown, location_init.
void finish_load(Location* location, const std::string& name, bool overlay) {
    {
        std::lock_guard<std::mutex> hold(location->lock);
        location->name = name;
    }
    script_api_stop_sparkles();
    // NOTE: location_init is cleared first, so a missing or broken script
    // never runs the one an earlier location's script defined.
    script_clear_global("location_init");
    const std::string script = DATA_FOLDER + name + ".lua";
    if (std::ifstream(script).good()) script_load(script);
    Clock::time_point start = Clock::now();
    scene_sort(location->scene);
    t_times.sort_ms += ms_since(start);
    if (overlay) {
        std::lock_guard<std::mutex> hold(location->lock);
        for (auto& object : location->objects)
            if (object->kind == OBJECT_STATIC) object->quad->hidden = 0; // alpha stays as loaded
    }
    script_call("location_init");
}
} // namespace

std::unique_ptr<Location> location_new(Scene* scene, TextureCache* textures) {
    auto location = std::make_unique<Location>();
    location->scene = scene;
    location->textures = textures;
    return location;
}

void location_load(Location* location, const std::string& name, bool threaded, bool overlay) {
    t_times = LocationLoadTimes{};
    Clock::time_point start = Clock::now();
    script_api_stop_sparkles(); // running sparkles end early
    location_clear(location);
    if (auto before_load = g.hooks.before_load.load()) before_load(); // a hint flight ends
    const std::string path = DATA_FOLDER + name;
    scene_set_cursor(location->scene, CURSOR_REGULAR);
    if (path.size() > MAX_TOKEN) {
        data_report(path, 0, "ERROR: %s: path longer than 255 characters: %s.\n", name.c_str(), path.c_str());
        return;
    }
    std::string text;
    if (read_file(path, text)) {
        // A missing file is no error: the location is empty and its script still runs.
        Loader loader(location, name, threaded, overlay, std::move(text));
        if (!loader.parse()) {
            t_times.total_ms = ms_since(start);
            return;
        }
    }
    finish_load(location, name, overlay);
    t_times.total_ms = ms_since(start);
}

void location_clear(Location* location) {
    // A drag kept past its objects would have drag_end move a namesake in the next location.
    drag_forget_location(location);
    std::vector<std::unique_ptr<LocationObject>> objects;
    {
        std::lock_guard<std::mutex> hold(location->lock);
        objects.swap(location->objects);
        location->first_by_name.clear();
        location->last_found = nullptr;
        location->description_count = 0;
        location->shown_close_up = nullptr;
    }
    // Out of the list, nobody finds them any more. Workers touch their owners'
    // quads, so every worker ends before any quad goes.
    for (auto& object : objects)
        stop_frame_worker(*object);
    Scene* scene = location->scene;
    for (auto& object : objects) {
        if (object->description) scene_remove_node(scene, object->description);
        if (object->close_up) scene_remove_node(scene, object->close_up);
        if (object->quad) scene_remove_node(scene, object->quad);
        if (object->system) scene_remove_node(scene, object->system);
    }
}

void location_free(std::unique_ptr<Location> location) {
    if (!location) return;
    // The quads stay for the Scene to free; the frame workers must not outlive them.
    std::lock_guard<std::mutex> hold(location->lock);
    for (auto& object : location->objects)
        stop_frame_worker(*object);
}

LocationObject* location_find_locked(Location* location, std::string_view name) {
    if (location->last_found && name == location->last_found_name) return location->last_found;
    auto it = location->first_by_name.find(name);
    if (it == location->first_by_name.end()) return nullptr;
    // Only found objects are remembered: a later declaration may give a missing name its object.
    location->last_found_name.assign(name);
    location->last_found = it->second;
    return it->second;
}

bool location_with_object(Location* location, const std::string& name,
                          const std::function<void(LocationObject&)>& fn) {
    if (!location) return false;
    std::lock_guard<std::mutex> hold(location->lock);
    LocationObject* object = location_find_locked(location, name);
    if (object) fn(*object);
    return object != nullptr;
}

LocationObject* location_find(Location* location, const std::string& name) {
    LocationObject* found = nullptr;
    location_with_object(location, name, [&](LocationObject& object) { found = &object; });
    return found;
}

void location_set_enabled(Location* location, const std::string& name, bool enabled) {
    location_with_object(location, name, [&](LocationObject& object) {
        if (object.quad) scene_set_node_visible(location->scene, object.quad, enabled);
        if (object.system) scene_set_node_visible(location->scene, object.system, enabled);
        object.enabled = enabled ? 1 : 0;
    });
}

std::string location_name(Location* location) {
    std::lock_guard<std::mutex> hold(location->lock);
    return location->name;
}

size_t location_object_count(Location* location) {
    std::lock_guard<std::mutex> hold(location->lock);
    return location->objects.size();
}

void location_start_sequence(LocationObject* sequence) {
    std::lock_guard<std::mutex> hold(sequence->frames_lock);
    if (!sequence->frames.empty() && sequence->quad)
        quad_set_texture(sequence->quad, sequence->frames.front());
    sequence->cycles_left = sequence->cycles;
}

void location_set_main(Location* location) {
    g.main = location;
}
void location_reveal(Location* location) {
    std::lock_guard<std::mutex> hold(location->lock);
    for (auto& object : location->objects) {
        for (Quad* quad : {object->quad, object->description, object->close_up})
            if (quad) quad->held = 0;
        if (object->system) object->system->held = 0;
    }
}

void location_set_hooks(const LocationHooks& hooks) {
    g.hooks.go_to = hooks.go_to;
    g.hooks.before_load = hooks.before_load;
}

void location_go_to(const std::string& destination) {
    if (auto go_to = g.hooks.go_to.load()) go_to(destination);
}

void location_set_overlay(Location* location) {
    g.overlay = location;
}
Location* location_main() {
    return g.main;
}
Location* location_overlay() {
    return g.overlay;
}

std::vector<std::string> location_picture_paths(const std::string& name) {
    std::vector<std::string> paths;
    std::string text;
    if (DATA_FOLDER.size() + name.size() > MAX_TOKEN || !read_file(DATA_FOLDER + name, text)) return paths;
    std::unordered_set<std::string> seen;
    for_each_picture(text, [&](const std::string& path) {
        if (seen.insert(path).second) paths.push_back(path);
    });
    return paths;
}

LocationOutline location_outline(const std::string& name) {
    LocationOutline outline;
    std::string text;
    if (DATA_FOLDER.size() + name.size() > MAX_TOKEN || !read_file(DATA_FOLDER + name, text)) return outline;
    outline.readable = true;
    walk_outline(text, outline);
    return outline;
}

std::vector<std::string> location_object_types() {
    std::vector<std::string> types;
    for (const TypeKeywords& t : type_keywords())
        types.push_back(t.type);
    return types;
}

std::vector<std::string> location_keywords(const std::string& type) {
    std::vector<std::string> keywords;
    if (const TypeKeywords* t = keywords_of_type(type))
        keywords.assign(t->keywords.begin(), t->keywords.end());
    return keywords;
}

LocationLoadTimes location_last_load_times() {
    return t_times;
}
void location_set_decode_workers(int workers) {
    g.decode_workers = workers;
}
