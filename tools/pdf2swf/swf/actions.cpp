/*
 * Builds the bytecode of the movie's scripts as byte vectors: each ACTIONRECORD is a code byte,
 * then for codes 0x80 and above a 16-bit length and a payload. Small builders for push, branch and
 * function definition are combined into the page timer, the pause and resume steps and the key
 * listener. firstFrameActions ties these together behind a guard so that frame 1 sets them up only
 * once. The public builders leave off the closing ActionEndFlag, so callers can join several lists
 * into one.
 */
#include "actions.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"

#include <initializer_list>
#include <variant>

namespace pdf2swf {

namespace {

constexpr uint8_t kActionNextFrame = 0x04;
constexpr uint8_t kActionPreviousFrame = 0x05;
constexpr uint8_t kActionPlay = 0x06;
constexpr uint8_t kActionStop = 0x07;
constexpr uint8_t kActionOr = 0x11;
constexpr uint8_t kActionNot = 0x12;
constexpr uint8_t kActionPop = 0x17;
constexpr uint8_t kActionGetVariable = 0x1C;
constexpr uint8_t kActionSetVariable = 0x1D;
constexpr uint8_t kActionCallFunction = 0x3D;
constexpr uint8_t kActionModulo = 0x3F;
constexpr uint8_t kActionNewObject = 0x40;
constexpr uint8_t kActionAdd2 = 0x47;
constexpr uint8_t kActionEquals2 = 0x49;
constexpr uint8_t kActionSetMember = 0x4F;
constexpr uint8_t kActionCallMethod = 0x52;
constexpr uint8_t kActionGotoFrame = 0x81;
constexpr uint8_t kActionGetUrl = 0x83;
constexpr uint8_t kActionSetTarget = 0x8B;
constexpr uint8_t kActionPush = 0x96;
constexpr uint8_t kActionJump = 0x99;
constexpr uint8_t kActionDefineFunction = 0x9B;
constexpr uint8_t kActionIf = 0x9D;
constexpr uint8_t kActionGotoFrame2 = 0x9F;

// Flash's key codes (Key.getCode()) of the keys that page.
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyPageUp = 33;
constexpr int32_t kKeyPageDown = 34;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;

// Writes the code, the payload length as a little-endian 16-bit value, then the payload. u16Field
// throws rather than wraps when a payload is longer than 65535 bytes. Only codes 0x80 and above
// carry a length, so codes below that are pushed as single bytes by the callers.
void action(std::vector<uint8_t>& out, uint8_t code, const std::vector<uint8_t>& payload) {
    BitWriter header;
    header.u8(code);
    header.u16(u16Field(payload.size(), "action length"));
    out.insert(out.end(), header.bytes().begin(), header.bytes().end());
    out.insert(out.end(), payload.begin(), payload.end());
}

// Strings are NUL-terminated in the bytecode, so an embedded NUL would end the string early; such
// text is refused with an Error instead of being cut.
void appendString(std::vector<uint8_t>& out, const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        throw Error("actions: a string with a NUL byte");
    }
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// ActionPush of strings and 32-bit integers.
void push(std::vector<uint8_t>& out,
          std::initializer_list<std::variant<std::string, int32_t>> values) {
    std::vector<uint8_t> payload;
    for (const auto& value : values) {
        // Each pushed value starts with a type byte: 0 is followed by a NUL-terminated string, 7
        // by a little-endian 32-bit integer. For example, {"a", 1} gives 00 61 00 07 01 00 00 00.
        if (const auto* text = std::get_if<std::string>(&value)) {
            payload.push_back(0);
            appendString(payload, *text);
        } else {
            BitWriter number;
            number.u8(7);
            number.u32(static_cast<uint32_t>(std::get<int32_t>(value)));
            payload.insert(payload.end(), number.bytes().begin(), number.bytes().end());
        }
    }
    action(out, kActionPush, payload);
}

// A branch over `skipped` bytes, forward.
void branch(std::vector<uint8_t>& out, uint8_t code, size_t skipped) {
    // The branch offset is a signed 16-bit field counted from the end of the branch record, and
    // only forward offsets are built here, so 32767 is the largest.
    if (skipped > 0x7FFF) {
        throw Error("actions: a branch longer than 32767 bytes");
    }
    action(out, code, {static_cast<uint8_t>(skipped), static_cast<uint8_t>(skipped >> 8)});
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// An anonymous function of no parameters, pushed.
void defineFunction(std::vector<uint8_t>& out, const std::vector<uint8_t>& body) {
    // The payload holds an empty name, a zero parameter count and the body size. The body follows
    // the record itself, so size counts only the body and not the five payload bytes.
    const uint16_t size = u16Field(body.size(), "function body length");
    action(out, kActionDefineFunction,
           {0 /* no name */, 0, 0 /* no parameters */, static_cast<uint8_t>(size),
            static_cast<uint8_t>(size >> 8)});
    append(out, body);
}

// The page timer's step: gotoAndStop(_currentframe % _totalframes + 1), back to frame 1 after
// the last.
std::vector<uint8_t> timerStep() {
    // Trace on a movie of 5 frames: on frame 3 it goes to 3 % 5 + 1 = 4; on frame 5 it goes to 0 +
    // 1 = 1. GotoFrame2 takes a 1-based frame number from the stack, and its flag byte 0 means
    // stop there.
    std::vector<uint8_t> step;
    push(step, {"_currentframe"});
    step.push_back(kActionGetVariable);
    push(step, {"_totalframes"});
    step.push_back(kActionGetVariable);
    step.push_back(kActionModulo);
    push(step, {1});
    step.push_back(kActionAdd2);
    action(step, kActionGotoFrame2, {0 /* and stop */});
    return step;
}

// pageTimer = setInterval(pageStep, intervalMs)
std::vector<uint8_t> startTimer(int32_t intervalMs) {
    std::vector<uint8_t> out;
    // The arguments are pushed last to first: intervalMs, then the pageStep function fetched by
    // GetVariable, then the count 2 and the name. CallFunction leaves the interval's id on the
    // stack, and SetVariable stores it under the "pageTimer" name pushed first.
    push(out, {"pageTimer", intervalMs, "pageStep"});
    out.push_back(kActionGetVariable);
    push(out, {2, "setInterval"});
    out.push_back(kActionCallFunction);
    out.push_back(kActionSetVariable);
    return out;
}

// What pauses the pages and what resumes them; pagePaused tells which was last.
std::vector<uint8_t> pauseActions(const PageControl& control) {
    std::vector<uint8_t> out;
    // Sets pagePaused to 1 first, so Space's toggle knows a later press must resume, whichever
    // pace is in use.
    push(out, {"pagePaused", 1});
    out.push_back(kActionSetVariable);
    if (control.pace == PageControl::Pace::Timer) {
        push(out, {"pageTimer"});
        out.push_back(kActionGetVariable);
        push(out, {1, "clearInterval"});
        out.push_back(kActionCallFunction);
        // clearInterval's return value is dropped so it does not stay on the stack.
        out.push_back(kActionPop);
    } else {
        out.push_back(kActionStop);
    }
    return out;
}

std::vector<uint8_t> resumeActions(const PageControl& control) {
    std::vector<uint8_t> out;
    push(out, {"pagePaused", 0});
    out.push_back(kActionSetVariable);
    if (control.pace == PageControl::Pace::Timer) {
        // A new interval is started under the same pageTimer name, replacing the id that pause
        // cleared.
        append(out, startTimer(control.timerMs));
    } else {
        out.push_back(kActionPlay);
    }
    return out;
}

// if (pageKey == keys[0] || pageKey == keys[1] ...) { actions }
void onKeys(std::vector<uint8_t>& out, std::initializer_list<int32_t> keys,
            const std::vector<uint8_t>& actions) {
    // Each key adds pageKey == key to the stack, and from the second key on, an Or joins it to the
    // earlier result. Not then inverts the total, so If jumps over `actions` exactly when none of
    // the keys matched.
    bool first = true;
    for (int32_t key : keys) {
        push(out, {"pageKey"});
        out.push_back(kActionGetVariable);
        push(out, {key});
        out.push_back(kActionEquals2);
        if (!first) {
            out.push_back(kActionOr);
        }
        first = false;
    }
    out.push_back(kActionNot);
    branch(out, kActionIf, actions.size());
    append(out, actions);
}

// The listener's onKeyDown: the key's page turn, which pauses the pages, or Space's pause or
// resume.
std::vector<uint8_t> keyHandler(const PageControl& control) {
    std::vector<uint8_t> out;
    // pageKey = Key.getCode(): CallMethod pops the method name, the Key object and the argument
    // count 0. SetVariable then stores the result under "pageKey", pushed first.
    push(out, {"pageKey", 0, "Key"});
    out.push_back(kActionGetVariable);
    push(out, {"getCode"});
    out.push_back(kActionCallMethod);
    out.push_back(kActionSetVariable);

    // With StopEveryPage the timeline is already stopped on every page, so there is nothing to
    // pause and Space gets no handler.
    const bool pausable = control.pace != PageControl::Pace::StopEveryPage;
    const std::vector<uint8_t> pause = pausable ? pauseActions(control) : std::vector<uint8_t>{};
    auto turn = [&pause](const std::vector<uint8_t>& going) {
        std::vector<uint8_t> actions = pause;
        append(actions, going);
        return actions;
    };
    onKeys(out, {kKeyRight, kKeyDown, kKeyPageDown}, turn({kActionNextFrame}));
    onKeys(out, {kKeyLeft, kKeyUp, kKeyPageUp}, turn({kActionPreviousFrame}));
    std::vector<uint8_t> first;
    // GotoFrame counts frames from 0, so 0 0 is frame 1.
    action(first, kActionGotoFrame, {0, 0});
    onKeys(out, {kKeyHome}, turn(first));
    std::vector<uint8_t> last;
    push(last, {"_totalframes"});
    last.push_back(kActionGetVariable);
    // _totalframes is the number of frames, and GotoFrame2 counts from 1, so it lands on the last
    // frame.
    action(last, kActionGotoFrame2, {0 /* and stop */});
    onKeys(out, {kKeyEnd}, turn(last));
    if (pausable) {
        // if (pagePaused) resume else pause
        const std::vector<uint8_t> resume = resumeActions(control);
        std::vector<uint8_t> toggle;
        push(toggle, {"pagePaused"});
        toggle.push_back(kActionGetVariable);
        // The 5 extra bytes are the Jump record below: a code, a 2-byte length and a 2-byte
        // offset. When pagePaused is set, If skips the pause and the Jump and runs resume.
        // Otherwise pause runs and the Jump skips resume.
        branch(toggle, kActionIf, pause.size() + 5 /* the jump */);
        append(toggle, pause);
        branch(toggle, kActionJump, resume.size());
        append(toggle, resume);
        onKeys(out, {kKeySpace}, toggle);
    }
    return out;
}

} // namespace

// GetURL's payload is the URL and then the target window, each NUL-terminated.
std::vector<uint8_t> openUrlActions(const std::string& url) {
    std::vector<uint8_t> payload;
    appendString(payload, url);
    appendString(payload, "_blank");
    std::vector<uint8_t> out;
    action(out, kActionGetUrl, payload);
    return out;
}

// SetTarget with an empty name sets the target back to the timeline the button belongs to, so only
// the one GotoFrame acts on _level0.
std::vector<uint8_t> gotoMovieFrameActions(uint16_t frame) {
    std::vector<uint8_t> level0;
    appendString(level0, "_level0");
    std::vector<uint8_t> back;
    appendString(back, "");
    std::vector<uint8_t> out;
    action(out, kActionSetTarget, level0);
    action(out, kActionGotoFrame, {static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8)});
    action(out, kActionSetTarget, back);
    return out;
}

std::vector<uint8_t> firstFrameActions(const PageControl& control) {
    std::vector<uint8_t> out;
    // A Timeline pace keeps playing at the header's frame rate. The other paces stop here, leaving
    // the timer or the keys to move between pages.
    if (control.pace != PageControl::Pace::Timeline) {
        out.push_back(kActionStop);
    }
    // Once per run of the movie: frame 1 runs again whenever the pages come back to it.
    std::vector<uint8_t> once;
    // pageKeys = new Object(): NewObject pops "Object" and the count 0, and SetVariable stores the
    // object under the first "pageKeys". The second "pageKeys" is then fetched with GetVariable,
    // so onKeyDown can be set as a member of the new object.
    push(once, {"pageKeys", "pageKeys", 0, "Object"});
    once.push_back(kActionNewObject);
    once.push_back(kActionSetVariable);
    once.push_back(kActionGetVariable);
    push(once, {"onKeyDown"});
    defineFunction(once, keyHandler(control));
    once.push_back(kActionSetMember);
    push(once, {"pageKeys"});
    once.push_back(kActionGetVariable);
    // Key.addListener(pageKeys), with its result popped off the stack.
    push(once, {1, "Key"});
    once.push_back(kActionGetVariable);
    push(once, {"addListener"});
    once.push_back(kActionCallMethod);
    once.push_back(kActionPop);
    if (control.pace == PageControl::Pace::Timer) {
        push(once, {"pageStep"});
        defineFunction(once, timerStep());
        once.push_back(kActionSetVariable);
        append(once, startTimer(control.timerMs));
    }
    // On a later visit to frame 1, pageKeys already holds the object and the If jumps over `once`.
    // On the first run it is undefined, which is false, so `once` runs.
    push(out, {"pageKeys"});
    out.push_back(kActionGetVariable);
    branch(out, kActionIf, once.size());
    append(out, once);
    return out;
}

} // namespace pdf2swf
