#include "actions.h"

#include "bit_writer.h"
#include "error.h"

namespace pdf2swf {

namespace {

constexpr uint8_t kActionGotoFrame = 0x81;
constexpr uint8_t kActionGetUrl = 0x83;
constexpr uint8_t kActionSetTarget = 0x8B;

void action(std::vector<uint8_t>& out, uint8_t code, const std::vector<uint8_t>& payload) {
    if (payload.size() > 0xFFFF) {
        throw Error("actions: an action longer than 65535 bytes");
    }
    BitWriter header;
    header.u8(code);
    header.u16(static_cast<uint16_t>(payload.size()));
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

} // namespace pdf2swf
