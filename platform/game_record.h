#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/kv_store.h"

namespace grumkin {

/// A game's record: a small text file from which `--replay` plays the game again exactly. Each line
/// ends with a check (` #` and 8 hex digits) chained to the line before, so a cut, a lost line or a
/// hand edit is found before anything is replayed. The header holds what the game started from (the
/// random generator, the clock, the process-wide fields and the table); the body, one line per thing
/// and frame (`FRAME KIND [TEXT]`), what came into the engine: the frame's time step when it changes
/// (`d`), touches (`t`) and the back key (`b`), and everything from outside at the frame the game took
/// it: probe answers (`p`), ad events (`a`), the store's first answer for a key (`g`) and for the kept
/// game (`n`), how the store keeps (`k`), a failed save (`w`) and whether a web address was opened (`u`). Besides, what to check a replay by:
/// the lines logged (`l`), a hash of the table after every frame with input and every 60 frames (`c`),
/// the game's end (`over LOSER TABLE`), and the record's last line (`end LOSER HASH FRAME`: the table as
/// that frame left it; or `kill` where a
/// killed process stopped it).
namespace game_record {

inline constexpr int format_version = 1;
inline constexpr const char* magic = "grumkin-record";
/// Frames between two checkpoints when no input comes.
inline constexpr std::uint64_t checkpoint_every = 60;

/// The record's text helpers shared by its reader and its writer.
namespace detail {
std::string hex(std::uint64_t v, int digits);
std::optional<std::uint64_t> read_hex(std::string_view w);
std::optional<std::uint64_t> read_number(std::string_view w);
/// The check of `line` after the line whose check was `before`.
std::uint32_t chained(std::uint32_t before, std::string_view line);
std::vector<std::string_view> words(std::string_view s);
}  // namespace detail

/// A text as one word of a line: bytes that would break the line or the word are escaped.
std::string escape(std::string_view text, bool keep_spaces = false);
/// The text `escape` wrote; nothing when it is not one.
std::optional<std::string> unescape(std::string_view word);
/// A float or double written exactly (C's %a) and read back.
std::string exact(double v);
std::optional<double> read_exact(std::string_view word);
/// FNV-1a of a text, the record's hash of a table.
std::uint64_t hash_of(std::string_view text);
/// A table's checkpoint as its line writes it.
std::string checkpoint_text(std::string_view table_line);

const char* phase_name(frame_phase p);

std::string keeping_name(store_keeping k);
std::optional<store_keeping> keeping_named(std::string_view name);

/// What the layers above give the record: a line of the process-wide fields a game starts from, the
/// table as a line, and the loser once the game's end has been named (empty before).
struct hooks {
    std::function<std::string()> start_state;
    std::function<std::string()> table_line;
    std::function<std::string()> loser;
};

/// One body line.
struct entry {
    std::uint64_t frame = 0;
    std::string kind;
    std::string text;  // unescaped where the kind carries a text
};

/// A record read back and checked.
struct parsed {
    std::string build;
    std::uint64_t seed = 0;
    random_source::state_words random{};
    engine_clock clock;
    std::string scene;
    std::string start_state;
    std::string table;
    std::vector<entry> body;
    /// The record stops without its `end` (a kill, or the process was cut there).
    bool cut = false;
};

/// The record's lines with their checks written again (each line's own check dropped first): for a
/// record written by hand, in tests and tools.
std::string reseal(std::string_view text);

/// Reads a record; nothing, with `error` saying what is wrong and at which line, when it is not a
/// whole, unedited record of this format.
std::optional<parsed> read(std::string_view text, std::string& error);

/// Writes each game's record from the first frame of the scene named `game_scene` to the next one's
/// (or to `finish`), into a directory, keeping the newest `keep`. Lines of a frame are written when
/// the frame ends, without a sync; a failing write is one log line and ends that record, nothing else.
class recorder final : public frame_watcher {
public:
    struct settings {
        /// Where records go; empty: kept in memory only, until `keep_current_in` names a file.
        std::string directory;
        /// Records kept in `directory`, the newest; 0: all.
        std::size_t keep = 20;
        std::string file_prefix = "game-";
        std::string build;
        std::uint64_t seed = 0;
        std::string game_scene;
    };
    recorder(settings s, hooks h);
    ~recorder() override;

    /// The process's recorder while one records: the store, the ads and the probe tell it what came.
    static inline recorder* active = nullptr;

    /// An answer from outside that the game takes in this frame.
    void arrival(std::string_view kind, std::string_view text = {});
    /// The store's answers, noted the first time in a record (later ones follow from the game's writes).
    void store_read(std::string_view key, int value);
    void store_written(std::string_view key);
    void snapshot_read(const std::optional<stored_snapshot>& s);
    void snapshot_written();
    void store_keeps(store_keeping k);

    /// While held, lines logged are not the game's (a backend's on the way to an answer) and not recorded.
    void hold_log(bool held) { writing_log_ = held; }
    /// Ends the current record as a kill would cut it (`kill`), so that its replay stops there.
    void cut_by_kill();
    /// Ends the current record with its `end` line.
    void finish();
    /// Writes the current record, from its start, into `path` and goes on writing there; the path or
    /// empty when that fails.
    std::string keep_current_in(const std::string& path);
    /// Whether a record is being written (a game scene has been built since the last end).
    bool recording() const { return open_; }
    /// The file of the current record (empty when none, or kept in memory).
    const std::string& current_file() const { return file_name_; }
    /// Records written whole, in order.
    const std::vector<std::string>& written() const { return written_; }

    void frame_begins(std::uint64_t frame, float real_seconds, const std::vector<std::string>& touches,
                      bool back) override;
    void frame_ends(std::uint64_t frame) override;
    void scene_building(const std::string& name) override;
    void logged(std::string_view line) override;

private:
    void begin_record();
    void end_record(const std::string& last_line);
    void line(const std::string& text);
    void body(std::uint64_t frame, std::string_view kind, std::string_view text = {});
    void write_inputs();
    void flush();
    void fail(const std::string& why);
    void checkpoint(std::uint64_t frame);
    void rotate();

    settings settings_;
    hooks hooks_;
    bool open_ = false;
    std::string text_;       // the whole current record
    std::size_t flushed_ = 0;
    std::uint32_t chain_ = 0;
    std::FILE* file_ = nullptr;
    std::string file_name_;
    bool failed_ = false;
    int sequence_ = 0;
    std::vector<std::string> written_;

    // The frame under way, as it began.
    std::uint64_t frame_ = 0;
    float frame_seconds_ = 0.0f;
    std::vector<std::string> frame_touches_;
    bool frame_back_ = false;
    std::optional<float> last_seconds_;
    std::uint64_t last_checkpoint_ = 0;
    std::uint64_t last_frame_ = 0;
    bool input_this_frame_ = false;
    bool inputs_pending_ = false;
    bool holding_inputs_ = false;
    bool over_noted_ = false;
    // The table and loser as the record's last frame ended, and that frame.
    std::string end_table_;
    std::string end_loser_;
    std::uint64_t end_frame_ = 0;
    bool writing_log_ = false;

    std::set<std::string, std::less<>> keys_known_;
    bool snapshot_known_ = false;
    std::optional<store_keeping> keeping_known_;
};

/// The answers a replay gives in place of the outside, in the order and at the frames recorded.
class arrivals {
public:
    explicit arrivals(const parsed& r);
    /// The process's source while a replay runs.
    static inline arrivals* replaying = nullptr;

    /// The next answer of `kind` due by this frame, taken; nothing when none is due.
    std::optional<std::string> take(std::string_view kind, std::string_view prefix = {});
    /// The store's first answer for `key` in the record; nothing when it has none.
    std::optional<int> first_read(std::string_view key) const;
    /// The kept game the store first gave; `known` false when the record has no such answer.
    std::optional<stored_snapshot> first_snapshot(bool& known) const;
    std::optional<store_keeping> keeping_now() const;
    /// Whether a snapshot save fails at this frame (taken).
    bool save_fails();
    /// What the replay met that the record cannot answer: the first such, empty when none.
    std::string unanswered;

private:
    struct lines_of_kind {
        std::vector<std::size_t> lines;
        std::size_t first = 0;  // none before it is left to take
    };
    const parsed& r_;
    std::vector<char> taken_;  // per body line
    std::map<std::string, lines_of_kind, std::less<>> by_kind_;
};

}  // namespace game_record
}  // namespace grumkin
