// Script scan: the compiled chunk, read back.
//
// lua_dump writes a compiled function in the binary chunk format of Lua 5.1
// (the format luac writes and every Lua 5.1 reads): a header naming the sizes
// of its numbers, then each function prototype with its instructions, its
// constants, its nested prototypes and its line of every instruction. The
// scan follows the values each register holds through every path of a
// function (a constant loaded, a global fetched, anything else unknown), so
// at each CALL it knows which global is called and which arguments are
// constants, however the expression was spelt.
#include "script_scan.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>

namespace {
// ---------------------------------------------------------------------------
// The chunk format

struct Prototype {
    int nups = 0;                       // upvalues, so CLOSURE knows how many pseudo-instructions follow
    int registers = 0;                  // the most registers it uses
    std::vector<uint32_t> code;         // instructions
    std::vector<ScriptValue> constants; // STRING, NUMBER, BOOLEAN or NIL
    std::vector<Prototype> prototypes;  // nested functions
    std::vector<int> lines;             // the line of each instruction
};

class ChunkReader {
public:
    explicit ChunkReader(const std::string& bytes) : b_(bytes) {}

    // Reads the header and the main function; false when the chunk is not
    // one this reader knows.
    bool read(Prototype& main) {
        static const char SIGNATURE[] = "\x1bLua";
        if (b_.compare(0, 4, SIGNATURE) != 0 || b_.size() < 12) return false;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(b_[i]); };
        if (byte(4) != 0x51 || byte(5) != 0) return false; // Lua 5.1, the official format
        little_ = byte(6) == 1;
        int_size_ = byte(7);
        size_t_size_ = byte(8);
        const int instruction_size = byte(9);
        number_size_ = byte(10);
        integral_ = byte(11) != 0;
        if (instruction_size != 4 || int_size_ < 1 || int_size_ > 8 || size_t_size_ < 1 || size_t_size_ > 8 ||
            (number_size_ != 4 && number_size_ != 8))
            return false;
        p_ = 12;
        return function(main, 0);
    }

private:
    bool unsigned_of(size_t size, uint64_t& out) {
        if (p_ + size > b_.size()) return false;
        out = 0;
        for (size_t i = 0; i < size; ++i) {
            const uint64_t v = static_cast<unsigned char>(b_[p_ + (little_ ? i : size - 1 - i)]);
            out |= v << (8 * i);
        }
        p_ += size;
        return true;
    }
    bool count(int& out) { // a count of items that follow: never more than the bytes left
        uint64_t v = 0;
        if (!unsigned_of(static_cast<size_t>(int_size_), v) || v > b_.size()) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool byte(int& out) {
        uint64_t v = 0;
        if (!unsigned_of(1, v)) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool string(std::string& out) {
        uint64_t n = 0;
        if (!unsigned_of(static_cast<size_t>(size_t_size_), n) || n > b_.size() - p_) return false;
        out = n ? b_.substr(p_, n - 1) : std::string(); // the length counts the terminating zero
        p_ += n;
        return true;
    }
    bool number(double& out) {
        uint64_t bits = 0;
        if (!unsigned_of(static_cast<size_t>(number_size_), bits)) return false;
        if (integral_) {
            out = number_size_ == 8 ? static_cast<double>(static_cast<int64_t>(bits))
                                    : static_cast<double>(static_cast<int32_t>(bits));
        } else if (number_size_ == 8) {
            std::memcpy(&out, &bits, sizeof out);
        } else {
            float f = 0;
            const uint32_t bits32 = static_cast<uint32_t>(bits);
            std::memcpy(&f, &bits32, sizeof f);
            out = f;
        }
        return true;
    }

    bool function(Prototype& f, int depth) {
        if (depth > 200) return false; // the compiler nests no deeper
        std::string source;
        int ignored = 0, n = 0;
        uint64_t skip = 0;
        if (!string(source) || !unsigned_of(static_cast<size_t>(int_size_) * 2, skip)) return false;
        if (!byte(f.nups) || !byte(ignored) || !byte(ignored) || !byte(f.registers)) return false;
        if (!count(n)) return false;
        f.code.resize(static_cast<size_t>(n));
        for (uint32_t& instruction : f.code) {
            uint64_t v = 0;
            if (!unsigned_of(4, v)) return false;
            instruction = static_cast<uint32_t>(v);
        }
        if (!count(n)) return false;
        for (int i = 0; i < n; ++i) {
            int type = 0;
            if (!byte(type)) return false;
            ScriptValue& k = f.constants.emplace_back();
            if (type == LUA_TNIL) {
                k.kind = ScriptValue::NIL;
            } else if (type == LUA_TBOOLEAN) {
                int truth = 0;
                if (!byte(truth)) return false;
                k.kind = ScriptValue::BOOLEAN;
                k.truth = truth != 0;
            } else if (type == LUA_TNUMBER) {
                if (!number(k.number)) return false;
                k.kind = ScriptValue::NUMBER;
            } else if (type == LUA_TSTRING) {
                if (!string(k.text)) return false;
                k.kind = ScriptValue::STRING;
            } else {
                return false;
            }
        }
        if (!count(n)) return false;
        f.prototypes.resize(static_cast<size_t>(n));
        for (Prototype& p : f.prototypes)
            if (!function(p, depth + 1)) return false;
        if (!count(n)) return false; // the line of each instruction
        f.lines.resize(static_cast<size_t>(n));
        for (int& line : f.lines) {
            uint64_t v = 0;
            if (!unsigned_of(static_cast<size_t>(int_size_), v)) return false;
            line = static_cast<int>(v);
        }
        if (!count(n)) return false; // local variables: name, first and last instruction
        for (int i = 0; i < n; ++i)
            if (!string(source) || !unsigned_of(static_cast<size_t>(int_size_) * 2, skip)) return false;
        if (!count(n)) return false; // upvalue names
        for (int i = 0; i < n; ++i)
            if (!string(source)) return false;
        return true;
    }

    const std::string& b_;
    size_t p_ = 0;
    bool little_ = true;
    int int_size_ = 4, size_t_size_ = 8, number_size_ = 8;
    bool integral_ = false;
};

int dump_writer(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// ---------------------------------------------------------------------------
// Instructions (Lua 5.1: 6-bit opcode, then A 8 bits, C 9 bits, B 9 bits; Bx is B and C)

enum OpCode {
    MOVE,
    LOADK,
    LOADBOOL,
    LOADNIL,
    GETUPVAL,
    GETGLOBAL,
    GETTABLE,
    SETGLOBAL,
    SETUPVAL,
    SETTABLE,
    NEWTABLE,
    SELF,
    ADD,
    SUB,
    MUL,
    DIV,
    MOD,
    POW,
    UNM,
    NOT,
    LEN,
    CONCAT,
    JMP,
    EQ,
    LT,
    LE,
    TEST,
    TESTSET,
    CALL,
    TAILCALL,
    RETURN,
    FORLOOP,
    FORPREP,
    TFORLOOP,
    SETLIST,
    CLOSE,
    CLOSURE,
    VARARG
};

struct Instruction {
    int op, a, b, c, bx, sbx;
    explicit Instruction(uint32_t i)
        : op(static_cast<int>(i & 0x3F)), a(static_cast<int>((i >> 6) & 0xFF)),
          b(static_cast<int>((i >> 23) & 0x1FF)), c(static_cast<int>((i >> 14) & 0x1FF)),
          bx(static_cast<int>((i >> 14) & 0x3FFFF)), sbx(bx - 131071) {}
};

// What each register of a function holds; one past the function's own
// registers stands for any the code names beyond them (writes there are lost).
class Registers {
public:
    explicit Registers(int count) : r_(static_cast<size_t>(std::max(count, 0)) + 1) {}
    ScriptValue& operator[](int i) {
        if (i < 0 || static_cast<size_t>(i) >= r_.size() - 1) {
            r_.back() = ScriptValue{};
            return r_.back();
        }
        return r_[static_cast<size_t>(i)];
    }
    const ScriptValue& at(int i) const {
        static const ScriptValue unknown;
        return i < 0 || static_cast<size_t>(i) >= r_.size() - 1 ? unknown : r_[static_cast<size_t>(i)];
    }
    int size() const { return static_cast<int>(r_.size()) - 1; }

    // Where two paths meet a register holds what both agree on, else nothing known.
    bool meet(const Registers& other) {
        bool changed = false;
        for (int i = 0; i < size(); ++i) {
            ScriptValue& v = r_[static_cast<size_t>(i)];
            if (v.kind != ScriptValue::UNKNOWN && !(v == other.at(i))) {
                v = ScriptValue{};
                changed = true;
            }
        }
        return changed;
    }
    void forget_from(int first) {
        for (int i = std::max(first, 0); i < size(); ++i)
            r_[static_cast<size_t>(i)] = ScriptValue{};
    }

private:
    std::vector<ScriptValue> r_;
};

class FunctionScan {
public:
    FunctionScan(const Prototype& f, ScriptScan& out) : f_(f), out_(out) {}

    void run() {
        const size_t n = f_.code.size();
        in_.assign(n, std::nullopt);
        if (n == 0) return;
        in_[0] = Registers(f_.registers);
        std::deque<size_t> work{0};
        while (!work.empty()) {
            const size_t pc = work.front();
            work.pop_front();
            Registers regs = *in_[pc];
            std::vector<size_t> next;
            step(pc, regs, next);
            for (size_t to : next) {
                if (to >= n) continue;
                if (!in_[to]) {
                    in_[to] = regs;
                    work.push_back(to);
                } else if (in_[to]->meet(regs)) {
                    work.push_back(to);
                }
            }
        }
        for (size_t pc = 0; pc < n; ++pc)
            if (in_[pc]) record(pc, *in_[pc]);
        for (const Prototype& p : f_.prototypes)
            FunctionScan(p, out_).run();
    }

private:
    ScriptValue constant(int index, size_t pc) const {
        if (index < 0 || static_cast<size_t>(index) >= f_.constants.size()) return {};
        ScriptValue v = f_.constants[static_cast<size_t>(index)];
        v.line = line(pc);
        return v;
    }
    int line(size_t pc) const { return pc < f_.lines.size() ? f_.lines[pc] : 0; }

    // What one instruction does to the registers, and where it goes on.
    void step(size_t pc, Registers& regs, std::vector<size_t>& next) const {
        const Instruction i(f_.code[pc]);
        ScriptValue& a = regs[i.a];
        const auto jump = [&](int offset) {
            next.push_back(static_cast<size_t>(static_cast<long>(pc) + 1 + offset));
        };
        switch (i.op) {
        case MOVE: a = regs.at(i.b); break;
        case LOADK: a = constant(i.bx, pc); break;
        case LOADBOOL:
            a = ScriptValue{ScriptValue::BOOLEAN, "", 0, i.b != 0, line(pc)};
            if (i.c) {
                jump(1);
                return;
            }
            break;
        case LOADNIL:
            for (int r = i.a; r <= i.b && r < regs.size(); ++r)
                regs[r] = ScriptValue{ScriptValue::NIL, "", 0, false, line(pc)};
            break;
        case GETGLOBAL: {
            const ScriptValue name = constant(i.bx, pc);
            a = ScriptValue{ScriptValue::GLOBAL, name.text, 0, false, line(pc)};
            break;
        }
        case SETGLOBAL:
        case SETUPVAL:
        case SETTABLE:
        case CLOSE: break;
        case SELF: {
            const ScriptValue object = regs.at(i.b);
            regs[i.a + 1] = object;
            regs[i.a] = ScriptValue{};
            break;
        }
        case JMP: jump(i.sbx); return;
        case EQ:
        case LT:
        case LE:
        case TEST:
            jump(0);
            jump(1);
            return;
        case TESTSET:
            a = ScriptValue{};
            jump(0);
            jump(1);
            return;
        case CALL:
        case TAILCALL:
        case VARARG: regs.forget_from(i.a); break;
        case RETURN: return;
        case FORLOOP:
            regs.forget_from(i.a);
            jump(i.sbx);
            jump(0);
            return;
        case FORPREP:
            regs.forget_from(i.a);
            jump(i.sbx);
            return;
        case TFORLOOP:
            regs.forget_from(i.a + 2);
            jump(0);
            jump(1);
            return;
        case SETLIST:
            if (i.c == 0) { // the next word is the block number, no instruction
                jump(1);
                return;
            }
            break;
        case CLOSURE: {
            a = ScriptValue{ScriptValue::FUNCTION, "", 0, false, line(pc)};
            const size_t index = static_cast<size_t>(i.bx);
            const int pseudo = index < f_.prototypes.size() ? f_.prototypes[index].nups : 0;
            jump(pseudo); // the upvalue pseudo-instructions that follow are not run
            return;
        }
        default: a = ScriptValue{}; break; // every other instruction leaves something unknown in A
        }
        jump(0);
    }

    // Calls of globals and assignments to them, with the registers on entry.
    void record(size_t pc, const Registers& regs) {
        const Instruction i(f_.code[pc]);
        if (i.op == SETGLOBAL) {
            const std::string name = constant(i.bx, pc).text;
            out_.globals.insert(name);
            if (regs.at(i.a).kind == ScriptValue::FUNCTION) out_.functions.insert(name);
            return;
        }
        if (i.op != CALL && i.op != TAILCALL) return;
        const ScriptValue& callee = regs.at(i.a);
        if (callee.kind != ScriptValue::GLOBAL || callee.text.empty()) return;
        ScriptCall call;
        call.function = callee.text;
        call.line = line(pc);
        int fixed = i.b - 1;
        if (i.b == 0) {
            // Open: the arguments run up to what the instruction before left on top.
            call.count = -1;
            fixed = 0;
            if (pc > 0) {
                const Instruction before(f_.code[pc - 1]);
                if ((before.op == CALL && before.c == 0) || (before.op == VARARG && before.b == 0))
                    fixed = std::max(0, before.a - i.a - 1);
            }
            call.least = fixed;
        } else {
            call.count = fixed;
        }
        for (int r = i.a + 1; r <= i.a + fixed; ++r)
            call.values.push_back(regs.at(r));
        out_.calls.push_back(std::move(call));
    }

    const Prototype& f_;
    ScriptScan& out_;
    std::vector<std::optional<Registers>> in_; // registers on entry to each instruction; none: never reached
};

// "path:12: message" → 12 and "message".
void split_error(const std::string& message, const std::string& path, ScriptScan& scan) {
    scan.error = message;
    const std::string prefix = path + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) return;
    size_t p = prefix.size();
    int line = 0;
    while (p < message.size() && std::isdigit(static_cast<unsigned char>(message[p])) && line < 100000000)
        line = line * 10 + (message[p++] - '0');
    if (p >= message.size() || message[p] != ':' || line == 0) return;
    scan.error_line = line;
    scan.error = message.substr(p + (message.compare(p, 2, ": ") == 0 ? 2 : 1));
}
} // namespace

ScriptScan script_scan(const std::string& source, const std::string& path) {
    ScriptScan scan;
    lua_State* lua = luaL_newstate();
    if (!lua) {
        scan.error = "out of memory";
        return scan;
    }
    std::string chunk;
    if (luaL_loadbuffer(lua, source.data(), source.size(), ("@" + path).c_str()) != 0) {
        const char* message = lua_tostring(lua, -1);
        split_error(message ? message : "does not compile", path, scan);
    } else {
        lua_dump(lua, dump_writer, &chunk);
        scan.compiles = true;
    }
    lua_close(lua);
    if (!scan.compiles) return scan;
    Prototype main;
    if (!ChunkReader(chunk).read(main)) {
        scan.unread = true; // a Lua whose chunks this reader does not know
        return scan;
    }
    FunctionScan(main, scan).run();
    std::stable_sort(scan.calls.begin(), scan.calls.end(),
                     [](const ScriptCall& a, const ScriptCall& b) { return a.line < b.line; });
    return scan;
}
