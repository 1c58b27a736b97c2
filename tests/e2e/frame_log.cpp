// Reading the game's frame log.
#include "frame_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
// Adds one frame's three fill columns to the sums and keeps the largest single-frame value of
// each.
void add_fill(FillSummary& fill, double queued, double filled, double blended) {
    fill.queued += queued;
    fill.filled += filled;
    fill.blended += blended;
    fill.most_queued = std::max(fill.most_queued, queued);
    fill.most_filled = std::max(fill.most_filled, filled);
    fill.most_blended = std::max(fill.most_blended, blended);
}
} // namespace

FrameSummary summarise_frame_log(const std::string& text, double limit_ms) {
    FrameSummary s;
    std::istringstream lines(text);
    std::string line;
    // Sums consecutive load frames and is reset by the first non-load frame, e.g. load frames of
    // 40 and 60 ms give a run of 100 ms.
    double change_ms = 0; // the run of load frames under way
    // phase is a prefix of picture, so picture lines must be tested before phase lines or they
    // would be read as phases.
    const std::string first_frame = "# first frame ", picture = "# start-up picture ", phase = "# start-up ";
    // number counts every line, notes and blanks included, so slow_lines point at the log's own
    // line numbers.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.rfind(first_frame, 0) == 0) {
            s.first_frame_after_launch_ms = std::atof(line.c_str() + first_frame.size());
            continue;
        }
        if (line.rfind(picture, 0) == 0) {
            s.startup_pictures.push_back(line.substr(picture.size()));
            continue;
        }
        if (line.rfind(phase, 0) == 0) {
            s.startup_phases.push_back(line.substr(phase.size()));
            continue;
        }
        double frame_ms = 0, work_ms = 0;
        char state[32] = {};
        int load = 0, shot = 0;
        double queued = 0, filled = 0, blended = 0;
        int fields = 0, saves = 0;
        // At least four fields are needed: frame ms, work ms, state and the load flag. A missing
        // shot flag reads as 0, eight fields bring the fill columns, and nine bring the save
        // count.
        if (line.empty() || line[0] == '#' ||
            (fields = std::sscanf(line.c_str(), "%lf %lf %31s %d %d %lf %lf %lf %d", &frame_ms, &work_ms,
                                  state, &load, &shot, &queued, &filled, &blended, &saves)) < 4)
            continue;
        ++s.frames;
        // Load frames count towards the load figures only, never towards the slow ones.
        if (load) {
            ++s.load_frames;
            change_ms += frame_ms;
            s.slowest_load_frame_ms = std::max(s.slowest_load_frame_ms, frame_ms);
            s.slowest_change_ms = std::max(s.slowest_change_ms, change_ms);
            continue;
        }
        // Any non-load frame, screenshot frames included, ends the current run of load frames.
        change_ms = 0;
        if (shot) {
            ++s.shot_frames;
            continue;
        }
        s.slowest_ms = std::max(s.slowest_ms, frame_ms);
        ++s.frames_by_state[state];
        s.work_by_state[state] += work_ms;
        if (fields >= 8) add_fill(s.fill_by_state[state], queued, filled, blended);
        if (fields == 9 && saves > 0) s.save_frames.emplace_back(state, work_ms);
        // Strictly over the limit: a frame of exactly 33.0 ms with the default limit is not slow.
        if (frame_ms > limit_ms) {
            ++s.slow_frames;
            ++s.slow_by_state[state];
            s.slow_lines.push_back("line " + std::to_string(number) + ": " + line);
        }
    }
    return s;
}

std::string describe_frames(const FrameSummary& s, double limit_ms) {
    // snprintf truncates any line longer than the buffer rather than overrunning it.
    char text[512];
    std::snprintf(
        text, sizeof text,
        "%d frames, %d of them loading, %d with a screenshot; %d over %.0f ms outside those (slowest "
        "%.1f ms); slowest load frame %.1f ms, slowest location change %.1f ms; first frame %.0f ms "
        "after launch\n",
        s.frames, s.load_frames, s.shot_frames, s.slow_frames, limit_ms, s.slowest_ms,
        s.slowest_load_frame_ms, s.slowest_change_ms, s.first_frame_after_launch_ms);
    std::string out = text;
    if (!s.startup_phases.empty()) {
        out += "  before the first frame:";
        for (size_t i = 0; i < s.startup_phases.size(); ++i)
            out += (i ? ", " : " ") + s.startup_phases[i];
        out += "\n";
    }
    // States come out in name order. Every state here has at least one frame, so the averages
    // never divide by zero.
    for (const auto& [state, frames] : s.frames_by_state) {
        const auto slow = s.slow_by_state.find(state);
        std::snprintf(text, sizeof text, "  %-10s %5d frames, %5d slow, %5.1f ms of work on average\n",
                      state.c_str(), frames, slow == s.slow_by_state.end() ? 0 : slow->second,
                      s.work_by_state.at(state) / frames);
        out += text;
        const auto fill = s.fill_by_state.find(state);
        // States from a log without the fill columns get no fill line.
        if (fill == s.fill_by_state.end()) continue;
        const FillSummary& f = fill->second;
        std::snprintf(text, sizeof text,
                      "  %-10s screens a frame (average, most): queued %.2f %.2f, filled %.2f %.2f, "
                      "blended %.2f %.2f\n",
                      "", f.queued / frames, f.most_queued, f.filled / frames, f.most_filled,
                      f.blended / frames, f.most_blended);
        out += text;
    }
    // A frame that handed a save over, against its state's average: what the save cost the frame.
    double most_over = 0;
    for (const auto& [state, work_ms] : s.save_frames)
        most_over = std::max(most_over, work_ms - s.work_by_state.at(state) / s.frames_by_state.at(state));
    if (!s.save_frames.empty()) {
        std::snprintf(
            text, sizeof text,
            "  %zu frames handed a save over; the longest took %.2f ms more than its state's average\n",
            s.save_frames.size(), most_over);
        out += text;
    }
    // The first few slow frames say where they begin; the rest are counted above.
    for (size_t i = 0; i < s.slow_lines.size() && i < 10; ++i)
        out += "  slow " + s.slow_lines[i] + "\n";
    return out;
}
