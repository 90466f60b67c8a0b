// The fuzz target: PDF bytes in, movie bytes out, all in memory, through the converter's
// whole path with its default settings. A refusal (pdf2swf::Error) is a clean end; any other
// exception escapes and is a finding, as is anything the sanitizers report.
//
// With PDF2SWF_FUZZ_MOVIES=DIR in the environment each movie is also written to
// DIR/<hash of the input>.swf, for the strict validator to read (replay_corpus.py).
#include "converter.h"
#include "error.h"
#include "log.h"
#include "options.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// FNV-1a, 64 bits: the name replay_corpus.py gives the same input.
std::string inputHash(const uint8_t* data, size_t size) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x100000001b3u;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void keepMovie(const uint8_t* data, size_t size, const std::vector<uint8_t>& movie) {
    const char* folder = std::getenv("PDF2SWF_FUZZ_MOVIES");
    if (!folder) {
        return;
    }
    const std::string path = std::string(folder) + "/" + inputHash(data, size) + ".swf";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(movie.data(), 1, movie.size(), out) != movie.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pdf2swf::Options options;
    options.verbosity = pdf2swf::Verbosity::Quiet;
    const pdf2swf::Log log(options.verbosity);
    const pdf2swf::Converter converter(options, log);
    try {
        keepMovie(data, size, converter.convert(std::vector<char>(data, data + size)));
    } catch (const pdf2swf::Error&) {
        // A clean refusal of this input.
    }
    return 0;
}
