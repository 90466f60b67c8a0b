#include "actions.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"

#include <initializer_list>
#include <variant>

namespace pdf2swf {

namespace {

constexpr uint8_t kActionStop = 0x07;
constexpr uint8_t kActionPop = 0x17;
constexpr uint8_t kActionGetVariable = 0x1C;
constexpr uint8_t kActionSetVariable = 0x1D;
constexpr uint8_t kActionCallFunction = 0x3D;
constexpr uint8_t kActionModulo = 0x3F;
constexpr uint8_t kActionAdd2 = 0x47;
constexpr uint8_t kActionGotoFrame = 0x81;
constexpr uint8_t kActionGetUrl = 0x83;
constexpr uint8_t kActionSetTarget = 0x8B;
constexpr uint8_t kActionPush = 0x96;
constexpr uint8_t kActionDefineFunction = 0x9B;
constexpr uint8_t kActionGotoFrame2 = 0x9F;

void action(std::vector<uint8_t>& out, uint8_t code, const std::vector<uint8_t>& payload) {
    BitWriter header;
    header.u8(code);
    header.u16(u16Field(payload.size(), "action length"));
    out.insert(out.end(), header.bytes().begin(), header.bytes().end());
    out.insert(out.end(), payload.begin(), payload.end());
}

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

} // namespace

std::vector<uint8_t> openUrlActions(const std::string& url) {
    std::vector<uint8_t> payload;
    appendString(payload, url);
    appendString(payload, "_blank");
    std::vector<uint8_t> out;
    action(out, kActionGetUrl, payload);
    return out;
}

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

std::vector<uint8_t> pageTimerActions(int32_t intervalMs) {
    std::vector<uint8_t> step;
    push(step, {"_currentframe"});
    step.push_back(kActionGetVariable);
    push(step, {"_totalframes"});
    step.push_back(kActionGetVariable);
    step.push_back(kActionModulo);
    push(step, {1});
    step.push_back(kActionAdd2);
    action(step, kActionGotoFrame2, {0 /* and stop */});

    std::vector<uint8_t> out{kActionStop};
    push(out, {"pageTimer"});
    out.push_back(kActionGetVariable);
    push(out, {1, "clearInterval"});
    out.push_back(kActionCallFunction);
    out.push_back(kActionPop);
    push(out, {"pageTimer", intervalMs});
    // An anonymous function of no parameters whose body follows the record.
    const uint16_t size = u16Field(step.size(), "function body length");
    action(out, kActionDefineFunction,
           {0, 0, 0, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)});
    out.insert(out.end(), step.begin(), step.end());
    push(out, {2, "setInterval"});
    out.push_back(kActionCallFunction);
    out.push_back(kActionSetVariable);
    return out;
}

} // namespace pdf2swf
